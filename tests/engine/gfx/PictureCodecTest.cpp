/*
 * Checks that PictureCodec turns textures into PNG bytes and back without loss, decodes files
 * written by SDL_image, and refuses bad input. Pixels are 32-bit values with red in the top byte,
 * then green, blue and alpha. Pictures made with SDL pass through a temporary file, so that
 * decoding is also tested on bytes the codec did not produce.
 */
#include <gtest/gtest.h>

#include <SDL_image.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "engine/gfx/PictureCodec.h"

using engine::PictureCodec;
using engine::Texture;

TEST(PictureCodec, PngRoundTripKeepsEveryPixelAndAlpha) {
    Texture t(7, 5);  // an odd width, so rows are not padded to a power of two
    // Each pixel gets its own value, so swapped rows or columns would show. Alpha runs only from 0
    // to 34: at (6, 4) the value is B4C88022. Colours must survive under such low alpha, even at
    // (0, 0), where it is zero and blue is still 80.
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x)
            t.SetPixel(x, y,
                       (uint32_t(x * 30) << 24) | (uint32_t(y * 50) << 16) | 0x8000u | uint32_t(x + y * 7));
    auto png = PictureCodec::EncodePng(t);
    ASSERT_TRUE(png);
    EXPECT_EQ(png->substr(0, 8), "\x89PNG\r\n\x1a\n");
    auto back = PictureCodec::Decode(*png);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 7);
    EXPECT_EQ(back->height, 5);
    EXPECT_EQ(back->pixels, t.pixels);
}

TEST(PictureCodec, RefusesWhatIsNotAPicture) {
    std::string error;
    for (std::string bytes :
         {std::string(), std::string("hola"), std::string("\x89PNG\r\n\x1a\n truncated")}) {
        // The third text starts with a valid PNG signature but holds no picture, so checking the
        // first eight bytes is not enough.
        EXPECT_FALSE(PictureCodec::Decode(bytes, &error)) << bytes;
        EXPECT_FALSE(error.empty());
    }
    // A texture without pixels has nothing to encode and gives an empty result.
    EXPECT_FALSE(PictureCodec::EncodePng(Texture{}));
}

namespace {
std::string SaveWithSdl(SDL_Surface* surface, bool jpeg) {
    // The process id keeps test processes running at the same time from sharing a file.
    const std::string path = "/tmp/trivia-codec-" + std::to_string(::getpid()) + (jpeg ? ".jpg" : ".png");
    if (jpeg)
        IMG_SaveJPG(surface, path.c_str(), 95);
    else
        IMG_SavePNG(surface, path.c_str());
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses stop the compiler from reading this line as a function declaration. If
    // saving failed, the stream is not open and the result is an empty string, which Decode
    // refuses.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(path.c_str());
    return bytes;
}
}  // namespace

TEST(PictureCodec, DecodesPalettePngsAndJpegsToRgba) {
    SDL_Surface* palette = SDL_CreateRGBSurfaceWithFormat(0, 4, 2, 8, SDL_PIXELFORMAT_INDEX8);
    SDL_Color colours[2] = {{0xE6, 0x00, 0x7E, 0xFF}, {0x3B, 0x13, 0x70, 0xFF}};
    SDL_SetPaletteColors(palette->format->palette, colours, 0, 2);
    // Rows are addressed by pitch, which may be larger than the width of 4. The indices form a
    // chessboard, so (0, 0) shows the first colour and (1, 0) the second.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            static_cast<uint8_t*>(palette->pixels)[y * palette->pitch + x] =
                static_cast<uint8_t>((x + y) % 2);
    auto fromPalette = PictureCodec::Decode(SaveWithSdl(palette, false));
    SDL_FreeSurface(palette);
    ASSERT_TRUE(fromPalette);
    EXPECT_EQ(fromPalette->GetPixel(0, 0), 0xE6007EFFu);
    EXPECT_EQ(fromPalette->GetPixel(1, 0), 0x3B1370FFu);

    SDL_Surface* rgb = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(rgb, nullptr, SDL_MapRGBA(rgb->format, 0xFF, 0xC8, 0x3D, 0xFF));
    auto fromJpeg = PictureCodec::Decode(SaveWithSdl(rgb, true));
    SDL_FreeSurface(rgb);
    ASSERT_TRUE(fromJpeg);
    EXPECT_EQ(fromJpeg->width, 16);
    const uint32_t p = fromJpeg->GetPixel(8, 8);
    // JPEG is lossy, so the colours may be off by up to 4. Alpha must be exactly FF, since the
    // format stores none and the decoder has to supply it.
    EXPECT_NEAR(static_cast<int>(p >> 24), 0xFF, 4);
    EXPECT_NEAR(static_cast<int>((p >> 16) & 0xFF), 0xC8, 4);
    EXPECT_EQ(p & 0xFF, 0xFFu);
}

TEST(PictureCodec, FastToDecodeStoresIncompressiblePixelsAndStillRoundTrips) {
    Texture noisy(64, 64), flat(64, 64);
    uint32_t seed = 1;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // Unsigned arithmetic wraps at 32 bits, and the fixed start value makes the noise
            // identical in each run.
            seed = seed * 1664525u + 1013904223u;
            noisy.SetPixel(x, y, seed);
            flat.SetPixel(x, y, x < 32 ? 0x2ECC71FFu : 0xE74C3CFFu);
        }
    for (const Texture* t : {&noisy, &flat}) {
        auto png = PictureCodec::EncodePng(*t, nullptr, engine::PngPacking::FastToDecode);
        ASSERT_TRUE(png);
        auto back = PictureCodec::Decode(*png);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->pixels, t->pixels);
    }
    // The same packing must give opposite results: noise ends up above pixels.size(), two plain
    // halves below a tenth of it. Both results can be dereferenced because the loop has already
    // asserted that these textures encode.
    EXPECT_GT(PictureCodec::EncodePng(noisy, nullptr, engine::PngPacking::FastToDecode)->size(),
              noisy.pixels.size());
    EXPECT_LT(PictureCodec::EncodePng(flat, nullptr, engine::PngPacking::FastToDecode)->size(),
              flat.pixels.size() / 10);
}
