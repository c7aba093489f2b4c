/*
 * Encodes a small texture to PNG and reads it back, then feeds the codec input it has to refuse.
 */
#include <gtest/gtest.h>

#include "engine/render/PictureCodec.h"

using engine::PictureCodec;
using engine::Texture;

TEST(PictureCodec, PngRoundTripKeepsEveryPixelAndAlpha) {
    Texture t(7, 5);  // an odd width, so rows are not padded to a power of two
    // The low byte, x + y * 7, runs from 0 to 34, so all 35 pixels differ and a swapped or shifted
    // one shows up.
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x) t.SetPixel(x, y, (uint32_t(x * 30) << 24) | (uint32_t(y * 50) << 16) | 0x8000u | uint32_t(x + y * 7));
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
    // Empty, too short, and a right signature with a broken body.
    for (std::string bytes : {std::string(), std::string("hola"), std::string("\x89PNG\r\n\x1a\n truncated")}) {
        EXPECT_FALSE(PictureCodec::Decode(bytes, &error)) << bytes;
        EXPECT_FALSE(error.empty());
    }
    EXPECT_FALSE(PictureCodec::EncodePng(Texture{}));
}
