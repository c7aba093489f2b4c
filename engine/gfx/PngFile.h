#pragma once
// PNG through libpng directly: faster than the general picture loader for the image cache's hits.
// Internal to PictureCodec.
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Texture.h"

namespace engine {

class PngFile {
  public:
    [[nodiscard]] static bool IsPng(std::string_view bytes);
    // Any PNG (palette, grey, 16-bit, interlaced, with or without alpha) as 8-bit RGBA.
    [[nodiscard]] static std::optional<Texture> Decode(std::string_view bytes, std::string* error);
    // level: zlib level 0-9; filters: libpng's PNG_FILTER_* mask.
    [[nodiscard]] static std::optional<std::string> Encode(const Texture& texture, int level, int filters,
                                                           std::string* error);
};

}  // namespace engine
