/*
 * Checks the notifications that connect the UI manager with the screens, pop-ups and objects that
 * follow it. Calls on the manager, or on the selector components that forward to it, raise
 * signals, which a recorder turns into lines of text to compare. Other tests cover changes to the
 * listener list during a notification, a missing manager, and objects that switch on and off with
 * the login signals. The manager is built below the singleton object through which the rest of the
 * game finds it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "game/core/PopUpType.h"
#include "game/core/ScreenType.h"
#include "game/core/Singleton.h"
#include "game/core/UIManager.h"
#include "game/core/UIStatus.h"
#include "game/ui/UIHideOnLogin.h"
#include "game/ui/UIHomeScreenType.h"
#include "game/ui/UIPopUpSelector.h"
#include "game/ui/UIScreenSelector.h"
#include "support/EventRecorder.h"
#include "support/World.h"

using namespace engine;
using namespace game;

namespace {
// The manager's object is a child of the one holding the Singleton. The order test below confirms
// that Singleton::Instance() then returns this same manager.
UIManager* BuildContext() {
    auto* context = GameObject::Create("Singleton");
    context->AddComponent<Singleton>();
    return GameObject::Create("UIManager", context->transform())->AddComponent<UIManager>();
}

// The names given here are the ones the expected lines begin with. A signal must be watched here
// to appear in the comparisons at all.
void WatchAll(test::EventRecorder& recorder, UIManager* m) {
    recorder.Watch("OnChangeUIStatus", m->OnChangeUIStatus);
    recorder.Watch("OnScreenSelection", m->OnScreenSelection);
    recorder.Watch("OnPopUpSelection", m->OnPopUpSelection);
    recorder.Watch("onLoadingScreen", m->onLoadingScreen);
    recorder.Watch("onLoadingScreenStart", m->onLoadingScreenStart);
    recorder.Watch("onLoadingScreenEnd", m->onLoadingScreenEnd);
    recorder.Watch("onUIRefresh", m->onUIRefresh);
    recorder.Watch("onHideObj", m->onHideObj);
    recorder.Watch("onShowObj", m->onShowObj);
}

// Each raise becomes one line, the name followed by its arguments: SetPopUp(PopUpType::Info,
// false, 0.1f) reads "OnPopUpSelection 5 false 0.1". Enumerators appear as numbers.
std::vector<std::string> Flatten(const test::EventRecorder& recorder) {
    std::vector<std::string> out;
    for (const auto& r : recorder.raises()) {
        std::string line = r.name;
        for (const auto& a : r.args) line += " " + a;
        out.push_back(line);
    }
    return out;
}
}  // namespace

// The numbers are part of the contract, so a new enumerator must not shift the existing ones. The
// expected lines in the other tests rely on them too, such as 3 for ClaimPrice.
TEST(UIEnumerations, KeepTheirFixedValues) {
    static_assert(sizeof(ScreenType) == 4 && sizeof(PopUpType) == 4 && sizeof(UIHomeScreenType) == 4 &&
                  sizeof(UIStatus) == 4);
    EXPECT_EQ(static_cast<int>(ScreenType::Register), 0);
    EXPECT_EQ(static_cast<int>(ScreenType::ClaimPrice), 3);
    EXPECT_EQ(static_cast<int>(PopUpType::PlayChallenge), 0);
    EXPECT_EQ(static_cast<int>(PopUpType::NotificationLeaderboard), 6);
    EXPECT_EQ(static_cast<int>(PopUpType::LoadingData), 14);
    EXPECT_EQ(static_cast<int>(PopUpType::Notification), 15);
    EXPECT_EQ(static_cast<int>(UIHomeScreenType::Leaderboard), 3);
    EXPECT_EQ(static_cast<int>(UIStatus::Show), 1);
}

TEST(UIManager, EachOperationRaisesItsNotificationsInOrder) {
    struct Case {
        std::function<void(UIManager*)> call;
        std::vector<std::string> raised;
    };
    // Every case lists all that its call may raise, in order. LoadingStart is the one with two
    // lines: it hides the UI first and then announces the start.
    const std::vector<Case> cases = {
        {[](UIManager* m) { m->SetScreen(ScreenType::Loading, true, 0); }, {"OnScreenSelection 2 true 0"}},
        {[](UIManager* m) { m->SetPopUp(PopUpType::Info, false, 0.1f); }, {"OnPopUpSelection 5 false 0.1"}},
        {[](UIManager* m) { m->HideUI(); }, {"OnChangeUIStatus 0"}},
        {[](UIManager* m) { m->ShowUI(); }, {"OnChangeUIStatus 1"}},
        {[](UIManager* m) { m->LoadingStart(); }, {"OnChangeUIStatus 0", "onLoadingScreenStart"}},
        {[](UIManager* m) { m->Loading(0.25f); }, {"onLoadingScreen 0.25"}},
        {[](UIManager* m) { m->LoadingFinished(); }, {"onLoadingScreenEnd"}},
        {[](UIManager* m) { m->HideObjects(); }, {"onHideObj"}},
        {[](UIManager* m) { m->ShowObjects(); }, {"onShowObj"}},
        {[](UIManager* m) { m->RefreshUI(nullptr, LoadSceneMode::Additive); }, {"onUIRefresh"}},
    };
    // Declared before the world and therefore destroyed after it, so a notification raised while
    // the world is torn down still finds a live recorder.
    test::EventRecorder recorder;
    test::World world;
    UIManager* manager = nullptr;
    world.Load([&](Scene&) { manager = BuildContext(); });
    ASSERT_EQ(Singleton::Instance()->UIManager(), manager);
    WatchAll(recorder, manager);
    for (size_t i = 0; i < cases.size(); ++i) {
        // Cleared before each call, so that a case sees its own notifications and none from the
        // case before.
        recorder.Clear();
        cases[i].call(manager);
        EXPECT_EQ(Flatten(recorder), cases[i].raised) << "case " << i;
    }
}

TEST(UIManager, ANotificationRunsOverTheListAsItWasWhenItBegan) {
    std::vector<std::string> order;
    // The connections are declared outside the listeners because the first listener changes both
    // of them while the notification is running.
    ScopedConnection second;
    ScopedConnection added;
    test::World world;
    UIManager* manager = nullptr;
    world.Load([&](Scene&) { manager = BuildContext(); });
    // In the first round this listener removes second and connects added. The round still works
    // through the list it began with, so second runs once more and added has to wait.
    auto first = manager->onUIRefresh.Connect([&] {
        order.push_back("first");
        second.Disconnect();  // still runs this time
        added = manager->onUIRefresh.Connect([&] { order.push_back("added"); });
    });
    second = manager->onUIRefresh.Connect([&] { order.push_back("second"); });
    manager->RefreshUI(nullptr, LoadSceneMode::Single);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
    order.clear();
    // With first taken off as well, the next round shows what the earlier changes left behind:
    // second is gone and added is the one listener remaining.
    first.Disconnect();
    manager->RefreshUI(nullptr, LoadSceneMode::Single);
    EXPECT_EQ(order, (std::vector<std::string>{"added"}));
}

TEST(UISelectors, AskForTheirTypeWithATenthOfASecondFade) {
    test::EventRecorder recorder;
    test::World world;
    UIManager* manager = nullptr;
    UIScreenSelector* screen = nullptr;
    UIPopUpSelector* popUp = nullptr;
    world.Load([&](Scene&) {
        manager = BuildContext();
        auto* control = GameObject::Create("Control");
        screen = control->AddComponent<UIScreenSelector>();
        // The type is a field on the component, and the open and close calls take no argument.
        // ClaimPrice appears as 3 and ServerOff as 13 in the expected lines.
        screen->screenType = ScreenType::ClaimPrice;
        popUp = control->AddComponent<UIPopUpSelector>();
        popUp->type = PopUpType::ServerOff;
    });
    WatchAll(recorder, manager);
    screen->OpenScreen();
    screen->CloseScreen();
    popUp->OpenScreen();
    popUp->CloseScreen();
    EXPECT_EQ(Flatten(recorder),
              (std::vector<std::string>{"OnScreenSelection 3 true 0.1", "OnScreenSelection 3 false 0.1",
                                        "OnPopUpSelection 13 true 0.1", "OnPopUpSelection 13 false 0.1"}));
}

TEST(UISelectors, DoNothingWithoutAManager) {
    test::World world;
    UIScreenSelector* screen = nullptr;
    // No context is built here, so there is no manager to ask. The call has to return without a
    // log entry.
    world.Load([&](Scene&) { screen = GameObject::Create("Control")->AddComponent<UIScreenSelector>(); });
    screen->OpenScreen();
    EXPECT_TRUE(world.log().empty());
}

// After HideObjects a target's active state equals its hider's status, and after ShowObjects it is
// the opposite. The pair with true and false covers both directions.
TEST(UIHideOnLogin, FollowsTheLogInSignalsFromItsFirstFrameUntilDestroyed) {
    test::World world;
    UIManager* manager = nullptr;
    UIHideOnLogin *shownWhenLoggedIn = nullptr, *hiddenWhenLoggedIn = nullptr;
    world.Load([&](Scene&) {
        manager = BuildContext();
        for (bool status : {true, false}) {
            auto* hider =
                GameObject::Create(status ? "ShowOnLogin" : "HideOnLogin")->AddComponent<UIHideOnLogin>();
            // The target is a separate child object, so switching it off leaves the hider itself
            // active and able to react to the next signal.
            hider->target = GameObject::Create("Target", hider->transform());
            hider->status = status;
            (status ? shownWhenLoggedIn : hiddenWhenLoggedIn) = hider;
        }
    });
    manager->HideObjects();  // before the first frame: not subscribed yet
    // This hider would switch its target off on the signal, so an active target shows that it was
    // not listening yet.
    EXPECT_TRUE(hiddenWhenLoggedIn->target->activeSelf());
    world.Frames(1);
    manager->HideObjects();
    EXPECT_TRUE(shownWhenLoggedIn->target->activeSelf());
    EXPECT_FALSE(hiddenWhenLoggedIn->target->activeSelf());
    manager->ShowObjects();
    EXPECT_FALSE(shownWhenLoggedIn->target->activeSelf());
    EXPECT_TRUE(hiddenWhenLoggedIn->target->activeSelf());

    Destroy(hiddenWhenLoggedIn->gameObject());
    world.Frames(1);
    // Two hiders were subscribed to each signal, and destroying one must leave exactly one
    // listener on both.
    EXPECT_EQ(manager->onHideObj.size(), 1u);
    EXPECT_EQ(manager->onShowObj.size(), 1u);
}
