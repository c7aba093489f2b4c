// Changing tab on the real Home scene with the pointer, in a window half the design's size: one tab
// index for the bar, the drag and the swipe; a swipe needs a real distance or speed; the strip
// follows the finger one to one; a swipe outside the strip works too.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/ui/Input.h"
#include "engine/ui/Screen.h"
#include "game/core/GameEvents.h"
#include "game/core/PrefsKeys.h"
#include "game/core/Singleton.h"
#include "game/core/UserData.h"
#include "game/ui/UIHomeScreen.h"
#include "game/ui/UIHomeScreenManager.h"
#include "scenes/SceneRegistry.h"
#include "scenes/StartScene.h"
#include "services/Services.h"
#include "support/FakeAnalytics.h"
#include "support/FakeGameBackend.h"
#include "support/UiInput.h"
#include "support/World.h"

namespace {

using engine::GameObject;
using engine::Vector2;
using game::UIHomeScreenType;

class HomeSwipe : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Screen::SetSize(540, 960);
        game::prefs::Set(game::prefs::kTutorialSeen, 1);
        game::prefs::Set(game::prefs::kHowsToPlay, 1);
        // A challenge list, so that the challenges tab is built and its loading screen gone.
        backend.titleData["DesafiosDisponibles"] =
            R"({"Items":[{"Nombre":"Gol de Oro","Id":"105","Priority":1,"Prendido":"si","PreguntasAResponder":5}]})";
        services::Services::Install({&backend, &analytics, nullptr, nullptr});
        scenes::SceneRegistry::RegisterAll();
        world.Load([](engine::Scene&) { scenes::StartScene::BuildContext(); }, "Boot");
        game::GameEvents::FinishLoadingBackend();  // the start-up gates fetch the title data
        world.Frames(3);
        engine::SceneManager::LoadScene("Home");
        world.Advance(2);
    }

    static UIHomeScreenType Active() {
        game::UIHomeScreenManager* manager = nullptr;
        for (GameObject* root : engine::SceneManager::GetActiveScene()->GetRootGameObjects())
            if (!manager) manager = root->GetComponentInChildren<game::UIHomeScreenManager>();
        return manager && manager->ActiveScreen ? manager->ActiveScreen->Category : UIHomeScreenType::Menu;
    }
    static float StripX() { return GameObject::Find("Tiras")->transform()->anchoredPosition().x; }
    // A horizontal swipe at height y (pixels, y up) over `frames` frames.
    void Swipe(float fromX, float toX, float y, int frames) {
        ui.Drag({fromX, y}, {toX, y}, frames);
        world.Advance(1);
    }

    test::FakeGameBackend backend;
    test::FakeAnalytics analytics;
    test::World world;
    test::UiInput ui{world};
};

TEST_F(HomeSwipe, OneSwipeMovesOneTabFromWhereverTheBarLeftIt) {
    ASSERT_EQ(Active(), UIHomeScreenType::Menu);
    ASSERT_TRUE(ui.Click("Boton Ranking"));
    world.Advance(1);
    ASSERT_EQ(Active(), UIHomeScreenType::Leaderboard);
    Swipe(100, 400, 500, 6);  // to the right: the previous tab
    EXPECT_EQ(Active(), UIHomeScreenType::Challenges);
    Swipe(100, 400, 500, 6);
    EXPECT_EQ(Active(), UIHomeScreenType::Menu);
    Swipe(400, 100, 500, 6);  // to the left: the next tab
    EXPECT_EQ(Active(), UIHomeScreenType::Challenges);
    // The strip shows the selected tab.
    EXPECT_NEAR(StripX(), -1080 * 2, 1);
}

TEST_F(HomeSwipe, ADriftIsNoSwipeButAQuickFlickIs) {
    Swipe(270, 271, 500, 3);
    EXPECT_EQ(Active(), UIHomeScreenType::Menu);
    Swipe(270, 230, 500, 20);  // 40 px, slowly
    EXPECT_EQ(Active(), UIHomeScreenType::Menu);
    Swipe(300, 220, 500, 2);  // 80 px within two frames
    EXPECT_EQ(Active(), UIHomeScreenType::Challenges);
}

TEST_F(HomeSwipe, TheStripFollowsTheFingerOneToOne) {
    const float before = StripX();
    engine::Input::PointerDown({400, 500});
    world.Frames(1);
    for (int i = 1; i <= 5; ++i) {
        engine::Input::PointerMove({400 - 20.0f * static_cast<float>(i), 500});
        world.Frames(1);
    }
    // 100 pixels of a half-size window are 200 design units.
    EXPECT_NEAR(StripX() - before, -200, 1) << before;
    engine::Input::PointerUp({300, 500});
    world.Advance(1);
}

TEST_F(HomeSwipe, ASwipeOverTheHeaderChangesTabToo) {
    Swipe(400, 100, 920, 6);  // the header's bare background, above the strip
    EXPECT_EQ(Active(), UIHomeScreenType::Challenges);
}

}  // namespace
