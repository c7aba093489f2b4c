// Home left alone, drawn off-screen: once its entrance has settled it paints no frame until
// something drawn changes, and the frame in which the ticket countdown turns to its next minute
// paints that minute.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/DateTime.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Renderer.h"
#include "engine/ui/Text.h"
#include "game/core/PrefsKeys.h"
#include "game/core/Singleton.h"
#include "game/core/UserData.h"
#include "scenes/SceneRegistry.h"
#include "scenes/StartScene.h"
#include "services/Services.h"
#include "support/FakeAnalytics.h"
#include "support/FakeGameBackend.h"
#include "support/HomeScene.h"
#include "support/World.h"

namespace {

// An absent object or one without a Text reads as an empty string, so the test checks its first
// reading for emptiness before comparing later ones with it.
std::string Countdown() {
    engine::GameObject* o = engine::GameObject::Find("Reinicio Tiempo");
    auto* text = o ? o->GetComponent<engine::Text>() : nullptr;
    return text ? text->text() : std::string();
}

TEST(HomeAtRest, PaintsNothingUntilTheCountdownTurnsAndPaintsTheFrameItTurnsIn) {
    test::FakeGameBackend backend;
    test::FakeAnalytics analytics;
    test::World world;
    game::prefs::Set(game::prefs::kTutorialSeen, 1);
    game::prefs::Set(game::prefs::kHowsToPlay, 1);
    backend.displayName = "Ana";
    backend.titleData["ResetTime"] =
        R"({"Items":[{"Desafio":"Trivolta","Dia":0,"Hora":0,"Min":0,"Seg":0,"TotalDiasHastaElReset":1}]})";
    backend.inventory.VirtualCurrency = {{"TK", 15}};
    services::Services::Install({&backend, &analytics, nullptr, nullptr});
    auto renderer = engine::Renderer::Create({engine::Renderer::Backend::Offscreen, 540, 960, ""});
    ASSERT_TRUE(renderer);
    renderer->Install();
    scenes::SceneRegistry::RegisterAll();
    // Ten seconds before a minute boundary: five go to the entrance, and the 600 frames watched
    // below then pass 20:31:00 about halfway.
    world.SetLocalNow(engine::DateTime::FromParts(2026, 12, 24, 20, 30, 50));
    test::LoadHomeOfAna(world);
    world.Advance(5);  // the entrance's fades and counters end
    const std::string before = Countdown();
    ASSERT_FALSE(before.empty());

    // 20:30:55 to 20:31:05: one minute boundary.
    int turns = 0;
    // Taken after the entrance has ended, so the total checked at the end leaves its frames out.
    const uint64_t start = renderer->paintedFrames();
    std::string shown = before;
    engine::Texture picture = renderer->ReadPixels();
    for (int frame = 0; frame < 600; ++frame) {
        // Read right before the single frame, so the difference afterwards is what that one frame
        // painted.
        const uint64_t painted = renderer->paintedFrames();
        world.Frames(1);
        const std::string now = Countdown();
        if (now == shown) {
            EXPECT_EQ(renderer->paintedFrames(), painted)
                << "frame " << frame << " painted with nothing changed";
            continue;
        }
        ++turns;
        // The paint must come in the very frame whose text differs; one frame later would already
        // fail here.
        EXPECT_EQ(renderer->paintedFrames(), painted + 1)
            << "the countdown turned to " << now << " unpainted";
        const engine::Texture next = renderer->ReadPixels();
        // The counter shows only that a paint took place; comparing pixels shows that the picture
        // really changed with it.
        EXPECT_NE(next.pixels, picture.pixels);
        picture = next;
        shown = now;
    }
    // Without this count the loop would also pass if the countdown never moved.
    EXPECT_EQ(turns, 1);
    EXPECT_EQ(renderer->paintedFrames(), start + 1);
}

}  // namespace
