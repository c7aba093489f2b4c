#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>

#include "../ui/UiScene.h"
#include "engine/core/Engine.h"
#include "engine/gfx/Font.h"
#include "engine/platform/Renderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Input.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "support/World.h"

using namespace engine;

namespace {
uint32_t Rgb(const Texture& t, int x, int y) {
    return t.GetPixel(x, y) >> 8;
}

void Paint(Texture& t, uint32_t rgba) {
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x) t.SetPixel(x, y, rgba);
}

struct PauseProbe : Component {
    std::vector<bool>* seen = nullptr;
    void OnApplicationPause(bool paused) override { seen->push_back(paused); }
};
}  // namespace

TEST(Renderer, DrawsInSiblingOrderWithFadeGroupsRotationAndClearColour) {
    test::World world;
    auto renderer = Renderer::Create({Renderer::Backend::Offscreen, 540, 960, ""});
    ASSERT_TRUE(renderer);
    renderer->Install();
    world.Load([&](Scene&) {
        auto* canvas = test::MakeCanvas();
        test::MakePanel("Under", canvas, {-200, 0}, {200, 200}, Color::FromHex(0xFF0000));
        test::MakePanel("Over", canvas, {-100, 0}, {200, 200},
                        Color::FromHex(0x0000FF));  // later sibling: on top
        auto* faded = test::MakePanel("Faded", canvas, {200, 300}, {200, 200}, Color::white());
        faded->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
        auto* turned = test::MakePanel("Turned", canvas, {200, -300}, {200, 200}, Color::FromHex(0x00FF00));
        turned->transform()->SetLocalEulerZ(45);
    });
    world.Frames(1);
    const Texture shot = renderer->ReadPixels();
    ASSERT_EQ(shot.width, 540);
    // Design (x, y) is screen pixel (270 + x / 2, 480 - y / 2) at half size.
    EXPECT_EQ(Rgb(shot, 270 - 125, 480), 0xFF0000u);  // only the red one there
    EXPECT_EQ(Rgb(shot, 270 - 75, 480), 0x0000FFu);   // the overlap shows the later sibling
    const uint32_t half = Rgb(shot, 270 + 100, 480 - 150);
    const uint32_t ground = 0x3B1370;
    EXPECT_NEAR(static_cast<int>(half >> 16), ((ground >> 16) + 255) / 2, 2);
    // The turned square reaches its corner along the diagonal, beyond its unturned edge.
    EXPECT_EQ(Rgb(shot, 270 + 100 + 65, 480 + 150), 0x00FF00u);
    EXPECT_EQ(Rgb(shot, 270 + 100 + 45, 480 + 150 - 45), ground);
    EXPECT_EQ(Rgb(shot, 5, 5), ground);
}

TEST(Renderer, TextIsDrawnThroughTheGlyphCache) {
    test::World world;
    auto renderer = Renderer::Create({Renderer::Backend::Offscreen, 540, 960, ""});
    ASSERT_TRUE(renderer);
    renderer->Install();
    Text* label = nullptr;
    world.Load([&](Scene&) {
        label = test::MakeRect("Label", test::MakeCanvas(), {0, 0}, {1000, 200})->AddComponent<Text>();
        label->SetText("ÑÑÑÑ");
        label->fontSize = 120;
        label->alignment = TextAnchor::MiddleCenter;
    });
    world.Frames(2);
    const Texture shot = renderer->ReadPixels();
    int white = 0;
    for (int y = 430; y < 530; ++y)
        for (int x = 0; x < 540; ++x) white += Rgb(shot, x, y) == 0xFFFFFF;
    EXPECT_GT(white, 400);
    ASSERT_EQ(renderer->drawList().commands.size(), 4u);  // one glyph each, all from one cached face
    EXPECT_EQ(renderer->drawList().commands[0].pixelSize, 60);
}

// SDL_ttf draws a capital with an accent on a taller picture that starts above the font's ascent
// line: the letter must still sit on the baseline of its neighbours, and the first line's box must
// hold the accent, or a clipped view (the terms' scroll view) cuts it off.
TEST(Renderer, AccentedCapitalsSitOnTheBaselineAndKeepTheirAccentInsideAClip) {
    test::World world;
    auto renderer = Renderer::Create({Renderer::Backend::Offscreen, 540, 960, ""});
    ASSERT_TRUE(renderer);
    renderer->Install();
    world.Load([&](Scene&) {
        auto* canvas = test::MakeCanvas();
        const std::pair<const char*, float> labels[] = {{"E", -200}, {"É", 200}};
        for (const auto& [text, x] : labels) {
            auto* clip = test::MakeRect("Clip", canvas, {x, 0}, {300, 300});
            clip->AddComponent<RectMask2D>();
            auto* label = test::MakeRect(text, clip, {0, 0}, {300, 300})->AddComponent<Text>();
            label->SetText(text);
            label->alignment = TextAnchor::UpperCenter;
            label->fontSize = 160;
            label->font = Font::Get("Lato-Black");
        }
    });
    world.Frames(2);
    const Texture shot = renderer->ReadPixels();
    // Ink rows of each label: screen x 270 + x / 2 +- 75.
    const auto inkRows = [&](int centre) {
        int top = -1, bottom = -1;
        for (int y = 0; y < 960; ++y)
            for (int x = centre - 75; x < centre + 75; ++x)
                if (Rgb(shot, x, y) == 0xFFFFFF) {
                    if (top < 0) top = y;
                    bottom = y;
                }
        return std::pair{top, bottom};
    };
    const auto [plainTop, plainBottom] = inkRows(270 - 100);
    const auto [accentTop, accentBottom] = inkRows(270 + 100);
    ASSERT_GE(plainTop, 0);
    ASSERT_GE(accentTop, 0);
    EXPECT_NEAR(accentBottom, plainBottom, 1);
    // The whole accent stands above the capital (about 0.2 em; the labels are 80 px tall).
    EXPECT_LT(accentTop, plainTop - 12);
}

TEST(Renderer, TheNoneBackEndDrawsNothingButTheUiStillLaysOut) {
    test::World world;
    auto renderer = Renderer::Create({Renderer::Backend::None, 720, 1280, ""});
    ASSERT_TRUE(renderer);
    renderer->Install();
    GameObject* canvas = nullptr;
    world.Load([&](Scene&) { canvas = test::MakeCanvas(); });
    world.Frames(1);
    EXPECT_EQ(Screen::width(), 720);
    EXPECT_EQ(canvas->transform()->size(), (Vector2{1080, 1920}));
    EXPECT_TRUE(renderer->ReadPixels().empty());
    EXPECT_FALSE(renderer->SavePng(world.dataDir() + "/none.png"));
}

// The window back end on SDL's dummy video driver: window events become pauses and input.
TEST(Renderer, WindowMinimisePausesAndMouseBecomesInput) {
    std::vector<bool> pauses;
    test::World world;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    auto renderer = Renderer::Create({Renderer::Backend::Window, 540, 960, "test"});
    if (!renderer) GTEST_SKIP() << "no video driver";
    renderer->Install();
    world.Load([&](Scene&) { test::MakeCanvas()->AddComponent<PauseProbe>()->seen = &pauses; });
    world.Frames(1);
    EXPECT_EQ(Screen::width(), 540);
    EXPECT_EQ(Screen::height(), 960);

    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_MINIMIZED;
    SDL_PushEvent(&e);
    Engine::Get().pump.Raise();
    EXPECT_TRUE(Engine::Get().suspended());
    e.window.event = SDL_WINDOWEVENT_RESTORED;
    SDL_PushEvent(&e);
    Engine::Get().pump.Raise();
    EXPECT_FALSE(Engine::Get().suspended());
    EXPECT_EQ(pauses, (std::vector<bool>{true, false}));

    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    click.button.x = 100;
    click.button.y = 900;
    SDL_PushEvent(&click);
    Engine::Get().pump.Raise();
    (void)Input::BeginFrame();
    EXPECT_TRUE(Input::GetMouseButtonDown());
    EXPECT_EQ(Input::mousePosition(), (Vector2{100, 60}));  // y up from the bottom
}

// A frame is painted when anything drawn changed, whoever changed it (a field set directly, as a
// tween step does, a text, a picture or its pixels, an object shown or hidden), and only then.
TEST(Renderer, PaintsAFrameOnlyWhenSomethingDrawnChangedAndShowsItAtOnce) {
    test::World world;
    auto renderer = Renderer::Create({Renderer::Backend::Offscreen, 540, 960, ""});
    ASSERT_TRUE(renderer);
    renderer->Install();
    Image* panel = nullptr;
    Image* picture = nullptr;
    Text* label = nullptr;
    auto pixels = std::make_shared<Texture>(4, 4);
    world.Load([&](Scene&) {
        auto* canvas = test::MakeCanvas();
        panel = test::MakePanel("Panel", canvas, {0, 400}, {200, 200}, Color::FromHex(0xFF0000));
        picture = test::MakePanel("Picture", canvas, {0, -400}, {200, 200});
        label = test::MakeRect("Label", canvas, {0, 0}, {1000, 200})->AddComponent<Text>();
        label->SetText("12");
        label->fontSize = 120;
    });
    world.Frames(1);
    const uint64_t first = renderer->paintedFrames();
    EXPECT_GE(first, 1u);
    world.Frames(5);
    EXPECT_EQ(renderer->paintedFrames(), first);  // nothing changed: nothing painted

    const struct { int x, y; } pictureAt{270, 480 + 200};  // the picture's centre in pixels, y down
    struct Change {
        const char* what;
        std::function<void()> make;
        std::function<bool(const Texture&)> shown;
    };
    const Change changes[] = {
        {"a colour set directly", [&] { panel->color = Color::FromHex(0x0000FF); },
         [](const Texture& t) { return Rgb(t, 270, 280) == 0x0000FFu; }},
        {"a move",
         [&] {
             panel->transform()->SetAnchoredPosition({100, 400});
         },
         [](const Texture& t) { return Rgb(t, 270 + 95, 280) == 0x0000FFu; }},
        {"a text", [&] { label->SetText("13"); }, [&](const Texture&) { return true; }},
        {"a picture set",
         [&] {
             Paint(*pixels, 0x00FF00FFu);
             picture->sprite = pixels;
         },
         [&](const Texture& t) { return Rgb(t, pictureAt.x, pictureAt.y) == 0x00FF00u; }},
        {"its pixels changed",
         [&] {
             Paint(*pixels, 0xFF0000FFu);
             pixels->MarkChanged();
         },
         [&](const Texture& t) { return Rgb(t, pictureAt.x, pictureAt.y) == 0xFF0000u; }},
        {"an object hidden", [&] { panel->gameObject()->SetActive(false); },
         [](const Texture& t) { return Rgb(t, 270 + 95, 280) == 0x3B1370u; }},
    };
    for (const Change& change : changes) {
        const uint64_t before = renderer->paintedFrames();
        const Texture old = renderer->ReadPixels();
        change.make();
        world.Frames(1);
        EXPECT_EQ(renderer->paintedFrames(), before + 1) << change.what;
        const Texture now = renderer->ReadPixels();
        EXPECT_NE(now.pixels, old.pixels) << change.what;
        EXPECT_TRUE(change.shown(now)) << change.what;
        world.Frames(3);
        EXPECT_EQ(renderer->paintedFrames(), before + 1) << change.what << ": painted again unchanged";
    }
    renderer->Invalidate();
    world.Frames(1);
    EXPECT_EQ(renderer->paintedFrames(), first + std::size(changes) + 1);
}

// What a window showed may be gone once it is uncovered or shown again: that repaints even though
// nothing drawn changed, and an unchanged frame after it does not.
TEST(Renderer, AnExposedWindowIsPaintedAgain) {
    test::World world;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    auto renderer = Renderer::Create({Renderer::Backend::Window, 540, 960, "test"});
    if (!renderer) GTEST_SKIP() << "no video driver";
    renderer->Install();
    world.Load([&](Scene&) { test::MakePanel("Panel", test::MakeCanvas(), {0, 0}, {200, 200}); });
    world.Frames(3);
    const uint64_t painted = renderer->paintedFrames();
    EXPECT_GE(painted, 1u);
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_EXPOSED;
    SDL_PushEvent(&e);
    Engine::Get().pump.Raise();
    world.Frames(3);
    EXPECT_EQ(renderer->paintedFrames(), painted + 1);
}

// A player's name may hold emoji, which Lato lacks: they come from the colour emoji font, in their
// own colours (a star is yellow in dark text), beside the letters and no bigger than the line;
// the presentation selector after one draws nothing.
TEST(Renderer, EmojiInTextDrawInColourFromTheEmojiFont) {
    if (!Font::EmojiHandle()) GTEST_SKIP() << "fonts-noto-color-emoji is not installed";
    test::World world;
    auto renderer = Renderer::Create({Renderer::Backend::Offscreen, 540, 960, ""});
    ASSERT_TRUE(renderer);
    renderer->Install();
    world.Load([&](Scene&) {
        auto* label = test::MakeRect("Nombre", test::MakeCanvas(), {0, 0}, {1000, 300})->AddComponent<Text>();
        label->SetText("Luz \xF0\x9F\x8C\x9F\xEF\xB8\x8F");  // "Luz 🌟" and U+FE0F
        label->fontSize = 120;
        label->color = Color::FromHex(0x2A0E52);
        label->alignment = TextAnchor::MiddleCenter;
    });
    world.Frames(2);
    const Texture shot = renderer->ReadPixels();
    int yellow = 0, top = 960, bottom = -1;
    for (int y = 380; y < 580; ++y)
        for (int x = 0; x < 540; ++x) {
            const uint32_t rgb = Rgb(shot, x, y);
            const int r = static_cast<int>(rgb >> 16), g = static_cast<int>((rgb >> 8) & 0xFF),
                      b = static_cast<int>(rgb & 0xFF);
            if (r > 200 && g > 150 && b < 100) {
                ++yellow;
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    EXPECT_GT(yellow, 300) << "the star is drawn in its own colour";
    EXPECT_LE(bottom - top, 75) << "about one em (60 px on screen), not the font's 136 px bitmap";
    EXPECT_EQ(Font::Default()->Advance(0xFE0F, 120, false), 0.0f);
}
