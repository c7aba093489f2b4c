#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "WidgetGallery.h"
#include "engine/platform/Renderer.h"
#include "engine/ui/InputField.h"
#include "support/World.h"

using namespace engine;

namespace {
int Channel(uint32_t rgba, int shift) {
    return static_cast<int>((rgba >> shift) & 0xFF);
}
}  // namespace

// Renders every widget off-screen at the design size, writes the PNG (to $TRIVIA_GALLERY_PNG when
// set) and checks that the picture is not blank and that chosen places have their colours.
TEST(WidgetGallery, RendersOffScreenWithTheColoursLaidOut) {
    test::World world;
    auto renderer = Renderer::Create({Renderer::Backend::Offscreen, 1080, 1920, "gallery"});
    ASSERT_TRUE(renderer);
    renderer->Install();
    test::WidgetGallery gallery;
    world.Load([&](Scene&) { gallery.Build(); });
    gallery.email->ActivateInputField();
    world.Frames(2);

    const char* env = std::getenv("TRIVIA_GALLERY_PNG");
    const std::string path = env ? env : world.dataDir() + "/gallery.png";
    ASSERT_TRUE(renderer->SavePng(path));
    EXPECT_GT(std::filesystem::file_size(path), 10000u);

    const Texture shot = renderer->ReadPixels();
    ASSERT_EQ(shot.width, 1080);
    ASSERT_EQ(shot.height, 1920);
    std::set<uint32_t> colours;
    for (int y = 0; y < shot.height; y += 7)
        for (int x = 0; x < shot.width; x += 7) colours.insert(shot.GetPixel(x, y));
    EXPECT_GT(colours.size(), 200u) << "the picture looks blank";

    for (const test::GallerySpot& spot : gallery.spots) {
        const int x = static_cast<int>(spot.design.x + 540), y = static_cast<int>(960 - spot.design.y);
        const uint32_t got = shot.GetPixel(x, y);
        const int want[3] = {static_cast<int>(spot.color.r * 255 + 0.5f),
                             static_cast<int>(spot.color.g * 255 + 0.5f),
                             static_cast<int>(spot.color.b * 255 + 0.5f)};
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(Channel(got, 24 - 8 * c), want[c], 6) << spot.what << " at " << x << "," << y;
    }
    // A password field shows asterisks, never its text.
    EXPECT_EQ(gallery.password->displayText(), "**********");
}
