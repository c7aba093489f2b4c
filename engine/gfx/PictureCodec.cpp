/*
 * Converts picture bytes to tightly packed RGBA textures and textures to PNG bytes. Decode sends
 * PNG data to PngFile and leaves other formats to SDL_image, whose surface is converted to RGBA
 * and copied row by row if it is padded. EncodePng checks the pixel buffer and then picks the zlib
 * level and filters for PngFile. Failures come back as an empty optional, with a reason if the
 * caller passed an error string.
 */
#include "engine/gfx/PictureCodec.h"

#include <png.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <memory>
#include <mutex>

#include "engine/gfx/PngFile.h"

namespace engine {
namespace {

void InitOnce() {
    static std::once_flag once;
    std::call_once(once, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); });
}

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

}  // namespace

std::optional<Texture> PictureCodec::Decode(std::string_view bytes, std::string* error) {
    InitOnce();
    if (bytes.empty()) {
        if (error) *error = "no bytes";
        return std::nullopt;
    }
    if (PngFile::IsPng(bytes)) return PngFile::Decode(bytes, error);
    // The stream reads the caller's bytes in place; the 1 passed to IMG_Load_RW closes it, even
    // when loading fails.
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SurfacePtr loaded(IMG_Load_RW(source, 1));
    if (!loaded) {
        if (error) *error = IMG_GetError();
        return std::nullopt;
    }
    // A surface already in RGBA32 changes owner through release; otherwise a converted copy is
    // made and the loaded one is freed at scope exit.
    SurfacePtr rgba(loaded->format->format == SDL_PIXELFORMAT_RGBA32
                        ? loaded.release()
                        : SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) {
        if (error) *error = SDL_GetError();
        return std::nullopt;
    }
    Texture texture(rgba->w, rgba->h);
    const size_t row = static_cast<size_t>(rgba->w) * 4;
    const auto* src = static_cast<const uint8_t*>(rgba->pixels);
    // SDL may pad rows, so one block copy is right only when the pitch equals width times 4.
    if (static_cast<size_t>(rgba->pitch) == row) {
        std::memcpy(texture.pixels.data(), src, row * static_cast<size_t>(rgba->h));
    } else {
        for (int y = 0; y < rgba->h; ++y)
            std::memcpy(texture.pixels.data() + row * static_cast<size_t>(y),
                        src + static_cast<size_t>(rgba->pitch) * y, row);
    }
    return texture;
}

std::optional<std::string> PictureCodec::EncodePng(const Texture& texture, std::string* error,
                                                   PngPacking packing) {
    // The row pointers made in PngFile::Encode rely on this size check to stay inside the buffer.
    if (texture.empty() || texture.pixels.size() < static_cast<size_t>(texture.width) * texture.height * 4) {
        if (error) *error = "empty texture";
        return std::nullopt;
    }
    if (packing == PngPacking::Compact) return PngFile::Encode(texture, 6, PNG_ALL_FILTERS, error);
    auto fast = PngFile::Encode(texture, 1, PNG_FILTER_NONE, error);
    // A 100x100 texture holds 40000 bytes, so a level 1 result above 20000 is dropped and the
    // picture is stored at level 0.
    if (fast && fast->size() * 2 > texture.pixels.size())
        return PngFile::Encode(texture, 0, PNG_FILTER_NONE, error);
    return fast;
}

}  // namespace engine
