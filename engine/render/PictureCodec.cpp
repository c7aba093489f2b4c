/*
 * Turns encoded picture bytes into a tightly packed RGBA texture, and such a texture into PNG
 * bytes, passing through an SDL surface both ways. Decoding loads from memory, converts to RGBA32
 * when needed and copies the rows out. Encoding wraps the texture's own pixels and lets SDL_image
 * write into a string through a small custom stream. Failures come back as nullopt, with the
 * reason in the error string if the caller passed one.
 */
#include "engine/render/PictureCodec.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <memory>
#include <mutex>

namespace engine {
namespace {

void InitOnce() {
    // Concurrent first calls wait here until the one initialisation is done.
    static std::once_flag once;
    std::call_once(once, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); });
}

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// A write-only SDL stream that appends to a string, since SDL has no growable memory stream.
size_t AppendWrite(SDL_RWops* ops, const void* data, size_t size, size_t count) {
    // data1 holds the address of EncodePng's local string.
    static_cast<std::string*>(ops->hidden.unknown.data1)->append(static_cast<const char*>(data), size * count);
    return count;
}
Sint64 AppendSize(SDL_RWops* ops) { return static_cast<Sint64>(static_cast<std::string*>(ops->hidden.unknown.data1)->size()); }
// The offset is ignored and the end reported, because writes can only append.
Sint64 AppendSeek(SDL_RWops* ops, Sint64, int) { return AppendSize(ops); }
size_t NoRead(SDL_RWops*, void*, size_t, size_t) { return 0; }
// Frees the stream alone; the string belongs to EncodePng.
int FreeClose(SDL_RWops* ops) {
    SDL_FreeRW(ops);
    return 0;
}

}  // namespace

std::optional<Texture> PictureCodec::Decode(std::string_view bytes, std::string* error) {
    InitOnce();
    if (bytes.empty()) {
        if (error) *error = "no bytes";
        return std::nullopt;
    }
    // The stream reads the caller's bytes in place, and the 1 passed below closes it after
    // loading.
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SurfacePtr loaded(IMG_Load_RW(source, 1));
    if (!loaded) {
        if (error) *error = IMG_GetError();
        return std::nullopt;
    }
    // Release hands the surface over without a copy, so exactly one pointer frees it.
    SurfacePtr rgba(loaded->format->format == SDL_PIXELFORMAT_RGBA32 ? loaded.release()
                                                                     : SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) {
        if (error) *error = SDL_GetError();
        return std::nullopt;
    }
    Texture texture(rgba->w, rgba->h);
    const size_t row = static_cast<size_t>(rgba->w) * 4;
    const auto* src = static_cast<const uint8_t*>(rgba->pixels);
    // SDL may pad rows: at width 3 a row is 12 bytes, and a larger pitch needs the row-by-row
    // copy.
    if (static_cast<size_t>(rgba->pitch) == row) {
        std::memcpy(texture.pixels.data(), src, row * static_cast<size_t>(rgba->h));
    } else {
        for (int y = 0; y < rgba->h; ++y)
            std::memcpy(texture.pixels.data() + row * static_cast<size_t>(y), src + static_cast<size_t>(rgba->pitch) * y, row);
    }
    return texture;
}

std::optional<std::string> PictureCodec::EncodePng(const Texture& texture, std::string* error) {
    InitOnce();
    // The surface below reads width * height * 4 bytes, so a shorter buffer must stop here.
    if (texture.empty() || texture.pixels.size() < static_cast<size_t>(texture.width) * texture.height * 4) {
        if (error) *error = "empty texture";
        return std::nullopt;
    }
    // The surface borrows the pixels; freeing it leaves the texture's buffer alone.
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(texture.pixels.data()), texture.width,
                                                          texture.height, 32, texture.width * 4, SDL_PIXELFORMAT_RGBA32));
    if (!surface) {
        if (error) *error = SDL_GetError();
        return std::nullopt;
    }
    std::string out;
    SDL_RWops* sink = SDL_AllocRW();
    sink->type = SDL_RWOPS_UNKNOWN;
    sink->hidden.unknown.data1 = &out;
    sink->size = &AppendSize;
    sink->seek = &AppendSeek;
    sink->read = &NoRead;
    sink->write = &AppendWrite;
    sink->close = &FreeClose;
    if (IMG_SavePNG_RW(surface.get(), sink, 1) != 0) {
        if (error) *error = IMG_GetError();
        return std::nullopt;
    }
    return out;
}

}  // namespace engine
