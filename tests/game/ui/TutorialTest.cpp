// The first-time tutorial, the how-to-play window and the screen starter.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "game/core/PrefsKeys.h"
#include "game/core/Singleton.h"
#include "game/core/UIManager.h"
#include "game/ui/ExecuteLevelStart.h"
#include "game/ui/OpenHowToPlay.h"
#include "game/ui/TutorialManager.h"
#include "support/World.h"

namespace {

using game::TutorialManager;

class TutorialTest : public ::testing::Test {
  protected:
    // Builds a tutorial whose panels all start hidden. The panels are added to the list after the
    // component is created, so the tutorial can only show the first one later, in the frame run at
    // the end. Calling this again loads a new scene and points the fixture at the new tutorial.
    void Build(int panels = 3) {
        world.Load([this, panels](engine::Scene&) {
            auto* root = engine::GameObject::Create("Tutorial");
            tutorial = root->AddComponent<TutorialManager>();
            for (int i = 0; i < panels; ++i) {
                auto* panel = engine::GameObject::Create("Panel " + std::to_string(i), root->transform());
                // A decoy first, then the real one: the tutorial binds the first one by name only.
                engine::GameObject::Create("Otro", panel->transform())->AddComponent<engine::Button>();
                // Every panel gets all three buttons, even where the tutorial does not use them,
                // so a test can check that such a button stays unbound.
                for (const char* name : {TutorialManager::kNextButton, TutorialManager::kExitButton,
                                         TutorialManager::kBackButton})
                    engine::GameObject::Create(name, panel->transform())->AddComponent<engine::Button>();
                panel->SetActive(false);
                tutorial->tutorialPanels.push_back(panel);
            }
        });
        world.Frames(1);
    }
    // Uses the tutorial's own lookup, so the tests press the very button that the tutorial would
    // find.
    engine::Button* ButtonOf(int panel, const char* name) {
        return TutorialManager::FindButtonInPanel(tutorial->tutorialPanels[static_cast<size_t>(panel)], name);
    }
    // Returns the first active panel, or -1 if there is none. It reads each panel's own flag, so a
    // panel can count as visible while the tutorial around it is hidden.
    [[nodiscard]] int Visible() const {
        for (size_t i = 0; i < tutorial->tutorialPanels.size(); ++i)
            if (tutorial->tutorialPanels[i]->activeSelf()) return static_cast<int>(i);
        return -1;
    }
    test::World world;
    TutorialManager* tutorial = nullptr;
};

// With three panels, two presses turn pages and the third, on the last panel, ends the tutorial
// and stores that it was seen.
TEST_F(TutorialTest, ThreeNextsEndTheTutorialAndAFourthDoesNothing) {
    Build();
    EXPECT_EQ(Visible(), 0);
    for (int expected : {1, 2}) {
        ButtonOf(expected - 1, TutorialManager::kNextButton)->Press();
        // Waits out the lock that follows each page turn; without it the next press would be
        // ignored.
        world.Advance(0.2);
        EXPECT_EQ(Visible(), expected);
    }
    ButtonOf(2, TutorialManager::kNextButton)->Press();
    EXPECT_FALSE(tutorial->gameObject()->activeSelf());
    EXPECT_EQ(game::prefs::Get(game::prefs::kTutorialSeen), 1);
    ButtonOf(2, TutorialManager::kNextButton)->Press();  // hidden: no click gets through
    EXPECT_EQ(tutorial->currentPanelIndex, 2);
}

// A turn locks further turns for a short time. The second call comes at once and is dropped, not
// queued; after 0.15 seconds a new call works again.
TEST_F(TutorialTest, TwoQuickNextsTurnOnePage) {
    Build();
    ButtonOf(0, TutorialManager::kNextButton)->Press();
    tutorial->NextPanel();
    EXPECT_EQ(tutorial->currentPanelIndex, 1);
    world.Advance(0.15);
    tutorial->NextPanel();
    EXPECT_EQ(tutorial->currentPanelIndex, 2);
}

// Going back from panel 0 leaves the index alone but still starts the lock, so a Next right after
// it is lost as well.
TEST_F(TutorialTest, BackOnTheFirstPanelOnlyLocksPageTurns) {
    Build();
    tutorial->PreviousPanel();
    EXPECT_EQ(tutorial->currentPanelIndex, 0);
    EXPECT_TRUE(tutorial->isTransitioning);
    tutorial->NextPanel();
    EXPECT_EQ(tutorial->currentPanelIndex, 0);
    world.Advance(0.15);
    ButtonOf(0, TutorialManager::kNextButton)->Press();
    world.Advance(0.15);
    ButtonOf(1, TutorialManager::kBackButton)->Press();
    EXPECT_EQ(Visible(), 0);
    // The first panel's back button is never bound.
    EXPECT_EQ(ButtonOf(0, TutorialManager::kBackButton)->onClick.runtimeCount(), 0u);
}

// Exit counts as having seen the tutorial just as finishing it does, from the middle panel too.
TEST_F(TutorialTest, LeavingFromAnyPanelIsRememberedForTheNextStart) {
    Build();
    ButtonOf(0, TutorialManager::kNextButton)->Press();
    ButtonOf(1, TutorialManager::kExitButton)->Press();
    EXPECT_FALSE(tutorial->gameObject()->activeSelf());
    // Drops the loaded preferences, so the flag has to survive outside the running session before
    // the second start is tried.
    engine::PlayerPrefs::Unload();
    EXPECT_EQ(game::prefs::Get(game::prefs::kTutorialSeen), 1);
    Build();
    EXPECT_FALSE(tutorial->gameObject()->activeSelf());
    // The new tutorial hides itself before it shows any panel.
    EXPECT_EQ(Visible(), -1);
}

// The automatic opening happens once and is remembered in the preferences, while OpenWindows works
// every time.
TEST_F(TutorialTest, HowToPlayOpensByItselfOnceAndMovesItsTextBackOnEveryOpening) {
    game::UIManager* manager = nullptr;
    game::OpenHowToPlay* howTo = nullptr;
    world.Load([&](engine::Scene&) {
        auto* context = engine::GameObject::Create("Singleton");
        context->AddComponent<game::Singleton>();
        manager =
            engine::GameObject::Create("UIManager", context->transform())->AddComponent<game::UIManager>();
        howTo = engine::GameObject::Create("HowToPlay")->AddComponent<game::OpenHowToPlay>();
        howTo->howToPlayText = engine::GameObject::Create("Texto", howTo->transform());
        howTo->howToPlayText->SetActive(false);
    });
    int opened = 0;
    auto c = manager->OnPopUpSelection.Connect([&](game::PopUpType type, bool on, float fade) {
        // Adds 1 only for a request that opens the Info pop-up with a fade of 0.1; any other
        // request leaves the counter alone.
        opened += type == game::PopUpType::Info && on && fade == 0.1f;
    });
    // Two requests before the first frame must lead to a single opening.
    howTo->OpenOnStart();
    howTo->OpenOnStart();
    EXPECT_EQ(opened, 0) << "asked for while the screen is built: waits for its first frame";
    world.Frames(1);
    EXPECT_EQ(opened, 1);
    // Now the stored flag holds it back, so the counter stays at 1.
    howTo->OpenOnStart();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(game::prefs::Get(game::prefs::kHowsToPlay), 1);
    EXPECT_TRUE(howTo->howToPlayText->activeSelf());
    howTo->OpenWindows();
    EXPECT_EQ(opened, 2);
    // Two openings have happened by now, one automatic and one by hand, and the text's z stands at
    // 4.
    EXPECT_FLOAT_EQ(howTo->howToPlayText->transform()->localPosition().z, 4.0f);
}

// The handlers are attached after the component was added and the awake list still reaches them,
// so that list runs later during loading and not inside AddComponent.
TEST(ExecuteLevelStart, RunsItsListsWhenCreatedAndOnItsFirstFrame) {
    std::vector<std::string> got;
    test::World world;
    world.Load([&](engine::Scene&) {
        auto* starter = engine::GameObject::Create("Starter")->AddComponent<game::ExecuteLevelStart>();
        starter->onAwake.AddPersistent([&] { got.push_back("awake"); });
        starter->onStart.AddPersistent([&] { got.push_back("start"); });
    });
    EXPECT_EQ(got, std::vector<std::string>{"awake"});
    // Two frames, to show that the start list runs on the first one and is not repeated on the
    // second.
    world.Frames(2);
    EXPECT_EQ(got, (std::vector<std::string>{"awake", "start"}));
}

}  // namespace
