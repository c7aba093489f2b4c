#pragma once
// Pictures from and to bytes: PNG and JPEG (and whatever else SDL2_image reads) decoded into an
// RGBA texture, and a texture encoded as PNG. Needs no window or video subsystem.
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Texture.h"

namespace engine {

class PictureCodec {
public:
    // Empty when the bytes are not a picture SDL2_image knows; the reason goes to *error.
    [[nodiscard]] static std::optional<Texture> Decode(std::string_view bytes, std::string* error = nullptr);
    // Empty only when the texture is empty or libpng fails.
    [[nodiscard]] static std::optional<std::string> EncodePng(const Texture& texture, std::string* error = nullptr);
};

}  // namespace engine
