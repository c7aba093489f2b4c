// The UI's speed: a screen of 300 elements (60 of them texts) drawn into a 540 x 960 window-sized
// target by SDL's software renderer; 300 pictures drawn at the 1080 x 1920 design size (PNG
// writing excluded); and the update and layout of 1,000 UI elements without drawing.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/ProcessState.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {
// Called at both ends of each benchmark, so that no scene or process-wide state passes from one to
// the next.
void Fresh() {
    Engine::Get().Reset();
    ProcessState::ResetAll();
}

// This function hides the component class of the same name, hence the qualified engine::Canvas
// inside.
GameObject* Canvas(const char* name) {
    auto* o = GameObject::Create(name);
    o->AddComponent<engine::Canvas>();
    o->AddComponent<CanvasScaler>();
    return o;
}

// Returns the Image rather than its object; callers set a sprite on it or reach the object through
// gameObject() to nest children.
Image* Panel(GameObject* parent, Vector2 pos, Vector2 size, Color c, float radius) {
    auto* o = GameObject::Create("Panel", parent->transform());
    o->transform()->SetAnchoredPosition(pos);
    o->transform()->SetSizeDelta(size);
    auto* image = o->AddComponent<Image>();
    image->color = c;
    image->cornerRadius = radius;
    return image;
}

// The seed shifts the horizontal ramp, which wraps at 256, and sets a constant third byte. That
// byte holds seeds up to 8 (240); 9 would give 270 and spill into the byte of y. The caller uses 0
// to 7.
std::shared_ptr<Texture> Picture(int seed) {
    auto t = std::make_shared<Texture>(256, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            t->SetPixel(x, y,
                        (uint32_t((x + seed * 40) & 0xFF) << 24) | (uint32_t(y) << 16) |
                            (uint32_t(seed * 30) << 8) | 0xFF);
    return t;
}

// 20 cards of 12 shapes and 3 labels each: 240 shapes and 60 texts.
void BuildMixedScreen() {
    auto* canvas = Canvas("Screen");
    for (int card = 0; card < 20; ++card) {
        // Four columns and five rows around the canvas centre: card 0 lands at (-390, 860), card
        // 19 at (390, -660).
        const Vector2 at{static_cast<float>((card % 4) * 260 - 390),
                         static_cast<float>(860 - (card / 4) * 380)};
        Image* c = Panel(canvas, at, {240, 360}, Color::white(), 32);
        // Eleven bars step down from 150 to -130 and, with the card itself, make the 12 shapes.
        // Odd ones have a radius of half their height, which rounds their ends fully, so square
        // and rounded shapes are both drawn.
        for (int k = 0; k < 11; ++k)
            Panel(c->gameObject(), {0, 150.0f - static_cast<float>(k) * 28}, {200, 22},
                  Color::FromHex(0xE6007E), k % 2 ? 11.0f : 0.0f);
        for (int k = 0; k < 3; ++k) {
            auto* o = GameObject::Create("Label", c->gameObject()->transform());
            o->transform()->SetAnchoredPosition({0, -120.0f - static_cast<float>(k) * 40});
            o->transform()->SetSizeDelta({220, 40});
            auto* t = o->AddComponent<Text>();
            t->SetText(k == 0 ? "¡Jugar ahora!" : k == 1 ? "1.250 puntos" : "Quedan 3 días");
            t->fontSize = 30;
            t->color = Color::FromHex(0x2A0E52);
        }
    }
}

void BuildPictureScreen(const std::vector<std::shared_ptr<Texture>>& pictures) {
    auto* canvas = Canvas("Pictures");
    for (int i = 0; i < 300; ++i) {
        // Fifteen columns and twenty rows run from (-490, 900) to (490, -905). The steps of 70 and
        // 95 are smaller than the 180 side, so neighbours overlap and much of the screen is
        // painted several times.
        Image* image =
            Panel(canvas, {static_cast<float>((i % 15) * 70 - 490), static_cast<float>(900 - (i / 15) * 95)},
                  {180, 180}, Color::white(), 0);
        // Pictures are reused in turn, so eight of them serve 37 or 38 elements each. The list
        // must not be empty, or the remainder divides by zero.
        image->sprite = pictures[static_cast<size_t>(i) % pictures.size()];
    }
}

void BM_Render300ElementsWith60TextsAt540x960(benchmark::State& state) {
    Fresh();
    auto renderer = Renderer::Create({Renderer::Backend::Offscreen, 540, 960, ""});
    SceneManager::Register("Bench", [](Scene&) { BuildMixedScreen(); });
    SceneManager::LoadScene("Bench");
    renderer->RenderFrame();  // fills the glyph cache, as any frame after the first finds it
    for (auto _ : state) {
        renderer->Invalidate();  // painted in full although nothing changed
        renderer->RenderFrame();
    }
    // Read after the loop, so it describes the last frame's draw list, and before the reset below
    // destroys the renderer.
    state.counters["commands"] = static_cast<double>(renderer->drawList().commands.size());
    // The renderer goes first, while the engine state it was drawing still exists.
    renderer.reset();
    Fresh();
}
BENCHMARK(BM_Render300ElementsWith60TextsAt540x960)->Unit(benchmark::kMillisecond);

void BM_Render300PicturesAt1080x1920(benchmark::State& state) {
    Fresh();
    std::vector<std::shared_ptr<Texture>> pictures;
    // The textures are made before timing, so filling their pixels is not measured.
    for (int i = 0; i < 8; ++i) pictures.push_back(Picture(i));
    auto renderer = Renderer::Create({Renderer::Backend::Offscreen, 1080, 1920, ""});
    // The builder keeps a reference to the local `pictures`, so the scene has to be built while
    // this function is still running.
    SceneManager::Register("Bench", [&](Scene&) { BuildPictureScreen(pictures); });
    SceneManager::LoadScene("Bench");
    // One frame outside the loop keeps first-frame work out of the measurement.
    renderer->RenderFrame();
    for (auto _ : state) {
        renderer->Invalidate();
        renderer->RenderFrame();
    }
    renderer.reset();
    Fresh();
}
BENCHMARK(BM_Render300PicturesAt1080x1920)->Unit(benchmark::kMillisecond);

// 1,000 elements: 10 columns laid out by vertical groups, each of 33 buttons with a label and a
// background, under a root canvas; one engine frame with no renderer (update, late update and
// the canvas layout step).
void BM_UpdateAndLayout1000Elements(benchmark::State& state) {
    Fresh();
    SceneManager::Register("Bench", [](Scene&) {
        auto* canvas = Canvas("Screen");
        // The thousand counts components: 330 each of Image, Button and Text, plus the 10 column
        // groups. The game objects are fewer, 671 with the canvas, because a button shares its
        // object with its background.
        for (int col = 0; col < 10; ++col) {
            auto* column = GameObject::Create("Column", canvas->transform());
            column->transform()->SetSizeDelta({100, 1900});
            // Columns are 105 apart and 100 wide, leaving gaps of 5; their centres run from -480
            // to 465.
            column->transform()->SetAnchoredPosition({static_cast<float>(col * 105 - 480), 0});
            auto* group = column->AddComponent<VerticalLayoutGroup>();
            group->spacing = 4;
            for (int k = 0; k < 33; ++k) {
                // All faces start at the same position and rely on the group to spread them. 33
                // faces of 50 with 32 gaps of 4 take 1,778, which fits the column's 1,900.
                Image* face = Panel(column, {0, 0}, {100, 50}, Color::white(), 12);
                face->gameObject()->AddComponent<Button>();
                auto* label = GameObject::Create("Label", face->gameObject()->transform());
                label->transform()->StretchToParent();
                label->AddComponent<Text>()->SetText(std::to_string(k));
            }
        }
    });
    SceneManager::LoadScene("Bench");
    // The first frame after loading runs untimed, so the loop measures a screen that has already
    // been through a frame.
    Engine::Get().RunFrame(1.0 / 60);
    for (auto _ : state) Engine::Get().RunFrame(1.0 / 60);
    Fresh();
}
BENCHMARK(BM_UpdateAndLayout1000Elements)->Unit(benchmark::kMicrosecond);

}  // namespace
