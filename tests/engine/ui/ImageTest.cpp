/*
 * Checks which part of an image is drawn, which draw commands a small canvas yields, and how the
 * static screen and keyboard state reacts to changes. The first image test asks each panel for its
 * rectangle directly, while the second runs a frame and then collects a DrawList. The last test
 * needs no scene objects and works through the static Screen and TouchScreenKeyboard functions.
 */
#include <gtest/gtest.h>

#include "UiScene.h"
#include "engine/gfx/DrawList.h"
#include "engine/ui/Screen.h"
#include "engine/ui/TouchScreenKeyboard.h"
#include "engine/ui/UiWalk.h"
#include "support/World.h"

using namespace engine;

// The part of a 200 x 100 image (pivot at its centre) that is drawn.
TEST(Image, FillAmountAndPreservedAspectChooseTheDrawnRectangle) {
    struct Case {
        const char* what;
        Image::Type type;
        Image::FillMethod method;
        int origin;
        float amount;
        bool preserve;
        Rect expected;
    };
    // A Filled image keeps fillAmount of its width or height, measured from the side that
    // fillOrigin picks: 0.25 of 200 is 50, so origin 0 covers x from -100 to -50 and origin 1
    // covers x from 50 to 100. An amount of 3 counts as 1, and a Simple image ignores the amount.
    const Case cases[] = {
        {"simple", Image::Type::Simple, Image::FillMethod::Horizontal, 0, 0.5f, false, {-100, -50, 200, 100}},
        {"bar from the left",
         Image::Type::Filled,
         Image::FillMethod::Horizontal,
         0,
         0.25f,
         false,
         {-100, -50, 50, 100}},
        {"bar from the right",
         Image::Type::Filled,
         Image::FillMethod::Horizontal,
         1,
         0.25f,
         false,
         {50, -50, 50, 100}},
        {"bar from the bottom",
         Image::Type::Filled,
         Image::FillMethod::Vertical,
         0,
         0.5f,
         false,
         {-100, -50, 200, 50}},
        {"fill clamped",
         Image::Type::Filled,
         Image::FillMethod::Horizontal,
         0,
         3,
         false,
         {-100, -50, 200, 100}},
        {"square picture kept square",
         Image::Type::Simple,
         Image::FillMethod::Horizontal,
         0,
         1,
         true,
         {-50, -50, 100, 100}},
    };
    test::World world;
    GameObject* canvas = nullptr;
    world.Load([&](Scene&) { canvas = test::MakeCanvas(); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Image* image = test::MakePanel("Image", canvas, {0, 0}, {200, 100});
        // An 8 x 8 sprite has aspect 1, so keeping its shape inside 200 x 100 leaves a centred 100
        // x 100 square.
        image->sprite = std::make_shared<Texture>(8, 8);
        image->type = c.type;
        image->fillMethod = c.method;
        image->fillOrigin = c.origin;
        image->fillAmount = c.amount;
        image->preserveAspect = c.preserve;
        EXPECT_EQ(image->DrawnRect(), c.expected);
    }
}

TEST(Image, ShapesAndGreyMaterialBecomeDrawCommands) {
    test::World world;
    world.Load([&](Scene&) {
        auto* canvas = test::MakeCanvas();
        auto* round = test::MakePanel("Round", canvas, {0, 0}, {200, 100}, Color::FromHex(0xE6007E));
        round->cornerRadius = 32;
        auto* grey = test::MakePanel("Grey", canvas, {0, 300}, {100, 100}, Color::FromHex(0xFF0000));
        grey->material = Image::Material::Grayscale;
        test::MakePanel("Gone", canvas, {5000, 0}, {100, 100});  // off screen: culled
    });
    world.Frames(1);
    DrawList list;
    UiWalk::BuildDrawList(list);
    // Three panels give two commands, in creation order; stopping here on a mismatch also protects
    // the indexing below.
    ASSERT_EQ(list.commands.size(), 2u);
    EXPECT_FLOAT_EQ(list.commands[0].radius, 32);  // 1080-wide screen: one unit is one pixel
    const Color g = list.commands[1].color;
    EXPECT_FLOAT_EQ(g.r, g.g);
    // Pure red becomes grey at its luminance weight, 0.299 of full brightness, already in the
    // command's colour.
    EXPECT_NEAR(g.r, 0.299f, 1e-4f);
}

TEST(Screen, SafeAreaFollowsTheSizeUntilSetAndChangesAreAnnounced) {
    test::World world;
    int changes = 0;
    auto c = Screen::changed().Connect([&] { ++changes; });
    Screen::SetSize(720, 1280);
    EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, 720, 1280}));
    Screen::SetSafeArea({0, 60, 720, 1160});
    Screen::SetSize(1080, 1920);
    // A safe area set by hand survives a later resize.
    EXPECT_EQ(Screen::safeArea(), (Rect{0, 60, 720, 1160}));
    Screen::SetOrientation(ScreenOrientation::LandscapeRight);
    // Two sizes, one safe area and one orientation: 2 + 1 + 1 = 4 notifications.
    EXPECT_EQ(changes, 4);
    EXPECT_FALSE(TouchScreenKeyboard::visible());
    TouchScreenKeyboard::Simulate(true, {0, 0, 1080, 700});
    EXPECT_EQ(TouchScreenKeyboard::area().height, 700);
    TouchScreenKeyboard::Simulate(false);
    EXPECT_EQ(TouchScreenKeyboard::area(), Rect{});
}
