/*
 * Reads and writes PNG in memory by giving libpng callbacks that work on a byte view or a string.
 * Decode and Encode own the buffers and the state, while ReadPng and WritePng make the libpng
 * calls and hold the jump target for errors. An error callback copies its text into the state and
 * jumps back, the libpng structs are destroyed, and the caller turns the false result into an
 * empty optional with a message.
 */
#include "engine/gfx/PngFile.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

namespace engine {
namespace {

// libpng reports errors by longjmp, so the functions that call it keep every object with a
// destructor outside their own frame: the caller owns the buffers and the message.
struct ReadState {
    std::string_view bytes;
    // Never exceeds bytes.size(), which keeps the subtraction in ReadBytes from wrapping.
    size_t offset = 0;
    // Zeroed, and filled with at most 199 characters, so the text always ends in a NUL. Empty
    // means that libpng gave no reason.
    char message[200] = {};
};

// libpng requires that an error handler does not return, hence the jump to the setjmp in ReadPng.
void OnError(png_structp png, png_const_charp text) {
    auto* state = static_cast<ReadState*>(png_get_error_ptr(png));
    std::strncpy(state->message, text, sizeof state->message - 1);
    png_longjmp(png, 1);
}
void OnWarning(png_structp, png_const_charp) {}

// libpng expects exactly `size` bytes. With 100 bytes and an offset of 90, a request for 20 finds
// 10 left and ends in png_error, which does not return.
void ReadBytes(png_structp png, png_bytep out, png_size_t size) {
    auto* state = static_cast<ReadState*>(png_get_io_ptr(png));
    if (state->bytes.size() - state->offset < size) png_error(png, "truncated PNG");
    std::memcpy(out, state->bytes.data() + state->offset, size);
    state->offset += size;
}

struct Header {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
};

// Returns false with state.message set on failure. `pixels` and `rows` belong to the caller.
bool ReadPng(ReadState& state, Header& header, std::vector<uint8_t>& pixels, std::vector<png_bytep>& rows) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, &OnError, &OnWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // setjmp returns 0 when first called; a later png_error returns here with 1, so cleanup for
    // the calls below happens in this one place.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &state, &ReadBytes);
    png_read_info(png, info);
    header.width = png_get_image_width(png, info);
    header.height = png_get_image_height(png, info);
    // Checked before the pixel buffer is allocated, which limits it to 16384 * 16384 * 4 bytes, or
    // 1 GiB.
    if (header.width > 16384 || header.height > 16384) png_error(png, "picture too large");
    const int colour = png_get_color_type(png, info);
    // Palette entries become RGB, grey below 8 bits becomes 8 bits, and tRNS transparency becomes
    // an alpha channel.
    png_set_expand(png);
    png_set_strip_16(png);
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    // Opaque alpha is added only where neither the colour type nor a tRNS chunk supplies one.
    if (!(colour & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    // Applies the transformations to the info struct, so the row size checked next is that of the
    // output: 1200 bytes for a width of 300.
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<size_t>(header.width) * 4)
        png_error(png, "unexpected row layout");
    pixels.resize(static_cast<size_t>(header.width) * header.height * 4);
    // Row pointers are taken after the pixel buffer has its final size, since a resize could move
    // it.
    rows.resize(header.height);
    for (png_uint_32 y = 0; y < header.height; ++y)
        rows[y] = pixels.data() + static_cast<size_t>(y) * header.width * 4;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// The output string belongs to Encode, so a jump out of WritePng skips no destructor.
struct WriteState {
    std::string* out;
    char message[200] = {};
};

void OnWriteError(png_structp png, png_const_charp text) {
    auto* state = static_cast<WriteState*>(png_get_error_ptr(png));
    std::strncpy(state->message, text, sizeof state->message - 1);
    png_longjmp(png, 1);
}
void WriteBytes(png_structp png, png_bytep data, png_size_t size) {
    static_cast<WriteState*>(png_get_io_ptr(png))->out->append(reinterpret_cast<const char*>(data), size);
}
// Nothing to flush in memory, but a null callback would make libpng fall back to its stdio flush.
void Flush(png_structp) {}

bool WritePng(WriteState& state, const Texture& texture, int level, int filters,
              std::vector<png_bytep>& rows) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, &OnWriteError, &OnWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &state, &WriteBytes, &Flush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(texture.width), static_cast<png_uint_32>(texture.height),
                 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Level and filters must be set before png_write_image starts compressing rows.
    png_set_compression_level(png, level);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, filters);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

// The length test comes first because png_sig_cmp reads all eight signature bytes.
bool PngFile::IsPng(std::string_view bytes) {
    return bytes.size() >= 8 && png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) == 0;
}

std::optional<Texture> PngFile::Decode(std::string_view bytes, std::string* error) {
    ReadState state;
    state.bytes = bytes;
    Header header;
    std::vector<uint8_t> pixels;
    std::vector<png_bytep> rows;
    if (!ReadPng(state, header, pixels, rows)) {
        if (error) *error = state.message[0] ? state.message : "cannot read PNG";
        return std::nullopt;
    }
    Texture texture;
    texture.width = static_cast<int>(header.width);
    texture.height = static_cast<int>(header.height);
    // The decoded buffer is already packed RGBA, so it is moved into the texture without a copy.
    texture.pixels = std::move(pixels);
    return texture;
}

std::optional<std::string> PngFile::Encode(const Texture& texture, int level, int filters,
                                           std::string* error) {
    std::string out;
    // A guess of half the raw size to save reallocations; the string still grows when needed.
    out.reserve(texture.pixels.size() / 2 + 1024);
    WriteState state{&out};
    std::vector<png_bytep> rows(static_cast<size_t>(texture.height));
    for (int y = 0; y < texture.height; ++y)
        rows[static_cast<size_t>(y)] =
            const_cast<png_bytep>(texture.pixels.data()) + static_cast<size_t>(y) * texture.width * 4;
    if (!WritePng(state, texture, level, filters, rows)) {
        if (error) *error = state.message[0] ? state.message : "cannot write PNG";
        return std::nullopt;
    }
    return out;
}

}  // namespace engine
