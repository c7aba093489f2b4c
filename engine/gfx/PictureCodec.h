#pragma once
// Pictures from and to bytes: PNG (libpng) and JPEG and the other formats of SDL2_image decoded into
// an RGBA texture, and a texture encoded as PNG. Needs no window or video subsystem.
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Texture.h"

namespace engine {

// Compact: the usual zlib level and adaptive filters, for files that travel.
// FastToDecode: for files read back often (the image cache): zlib level 1 without filters, and
// stored uncompressed when that would not save at least half, since inflating incompressible
// pixels costs far more time than the disk space it saves.
enum class PngPacking { Compact, FastToDecode };

class PictureCodec {
  public:
    // Empty when the bytes are not a picture; the reason goes to *error.
    [[nodiscard]] static std::optional<Texture> Decode(std::string_view bytes, std::string* error = nullptr);
    // Empty only when the texture is empty or libpng fails.
    [[nodiscard]] static std::optional<std::string> EncodePng(const Texture& texture,
                                                              std::string* error = nullptr,
                                                              PngPacking packing = PngPacking::Compact);
};

}  // namespace engine
