/*
 * Sends open, close, loading and visibility requests to screens, pop-ups, a loading bar and a
 * canvas, mostly through the UIManager, and checks what is active, how opaque it is and which
 * events ran. The manager must exist before the views are created, because they attach to it while
 * being built. Each view writes its open and close events to a journal owned by the test, so order
 * and repetition can be compared as a list. Frames last a sixtieth of a second, which turns fade
 * durations into frame counts: a one-second fade takes 60 of them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "game/core/Singleton.h"
#include "game/core/UIManager.h"
#include "game/ui/UICanvasHide.h"
#include "game/ui/UILoadingScreen.h"
#include "game/ui/UIPopUp.h"
#include "game/ui/UIScreen.h"
#include "support/World.h"

using namespace engine;
using namespace game;

namespace {
// A screen and a pop-up as the layouts build them: the component on an object that stays active,
// its fade group a child that starts closed. Their events write to the journal.
struct Layout {
    UIManager* manager = nullptr;
    std::vector<UIScreen*> screens;
    std::vector<UIPopUp*> popUps;

    // Works for any view that has screenObj, openEvent and closeEvent. The event handlers hold the
    // journal by reference and the name by value, so the journal must outlive the world; the tests
    // declare it first for that reason.
    template <class T>
    T* Add(const std::string& name, std::vector<std::string>& journal) {
        auto* holder = GameObject::Create(name);
        auto* panel = GameObject::Create(name + "Panel", holder->transform());
        // Only the child with the fade group is switched off. The component sits on the active
        // holder, so it can receive requests while its view is closed.
        panel->SetActive(false);
        auto* view = holder->AddComponent<T>();
        view->screenObj = panel->AddComponent<CanvasGroup>();
        view->openEvent.AddPersistent([&journal, name] { journal.push_back(name + " open"); });
        view->closeEvent.AddPersistent([&journal, name] { journal.push_back(name + " closed"); });
        return view;
    }
};

// Must run before any view is added to the scene, since a view that finds no manager has nothing
// to listen to.
UIManager* BuildContext() {
    auto* context = GameObject::Create("Singleton");
    context->AddComponent<Singleton>();
    return GameObject::Create("UIManager", context->transform())->AddComponent<UIManager>();
}

// Open means that the fade group's object is active; opacity plays no part. A view at alpha 0 that
// has just begun to open therefore counts as open.
bool IsOpen(const UIScreen* s) {
    return s->screenObj->gameObject()->activeSelf();
}
bool IsOpen(const UIPopUp* p) {
    return p->screenObj->gameObject()->activeSelf();
}
}  // namespace

TEST(UIScreen, OpensWithAnInOutQuadFadeOnRealTime) {
    std::vector<std::string> journal;
    test::World world;
    Layout layout;
    UIScreen *logIn = nullptr, *other = nullptr;
    world.Load([&](Scene&) {
        layout.manager = BuildContext();
        logIn = layout.Add<UIScreen>("LogIn", journal);
        logIn->screenType = ScreenType::LogIn;
        // Keeps the default type, so the request for LogIn must pass it by.
        other = layout.Add<UIScreen>("Register", journal);
    });
    Time::SetTimeScale(0);  // a paused game still fades
    layout.manager->SetScreen(ScreenType::LogIn, true, 1);
    // No frame has run yet: the open event fires inside the request, at the start of the fade and
    // not at its end.
    EXPECT_EQ(journal, (std::vector<std::string>{"LogIn open"}));
    EXPECT_TRUE(IsOpen(logIn));
    EXPECT_EQ(logIn->screenObj->alpha, 0);
    EXPECT_FALSE(IsOpen(other));
    world.Frames(15);
    EXPECT_NEAR(logIn->screenObj->alpha, 0.125f, 1e-3f);  // 2t² at a quarter
    world.Frames(30);
    EXPECT_NEAR(logIn->screenObj->alpha, 0.875f, 1e-3f);  // 1 − (−2t + 2)² / 2 at three quarters
    // This makes 61 frames in all, one more than the fade needs, so the tween has ended and must
    // report itself inactive.
    world.Frames(16);
    EXPECT_EQ(logIn->screenObj->alpha, 1);
    EXPECT_FALSE(logIn->fadeTween->active());
}

TEST(UIScreen, ClosingAClosedScreenRunsItsCloseEventAgainWhenTheFadeEnds) {
    std::vector<std::string> journal;
    test::World world;
    Layout layout;
    UIScreen* screen = nullptr;
    world.Load([&](Scene&) {
        layout.manager = BuildContext();
        screen = layout.Add<UIScreen>("Loading", journal);
        screen->screenType = ScreenType::Loading;
    });
    // The screen is closed from the beginning, and still each request plays a full fade from alpha
    // 1 and ends with the close event. Half a second is 30 frames: nothing is written after 20,
    // and one entry has been added after 32.
    for (int round = 1; round <= 2; ++round) {
        layout.manager->SetScreen(ScreenType::Loading, false, 0.5f);
        EXPECT_EQ(screen->screenObj->alpha, 1);
        world.Frames(20);
        EXPECT_EQ(journal.size(), static_cast<size_t>(round - 1));
        world.Frames(12);
        EXPECT_EQ(journal.size(), static_cast<size_t>(round));
        EXPECT_FALSE(IsOpen(screen));
        EXPECT_EQ(screen->screenObj->alpha, 0);
    }
    EXPECT_EQ(journal, (std::vector<std::string>{"Loading closed", "Loading closed"}));
}

// A close that is interrupted must leave nothing behind, neither its event nor its switching off
// of the group.
TEST(UIScreen, ReopeningDuringACloseStopsItAndNeverRunsTheCloseEvent) {
    std::vector<std::string> journal;
    test::World world;
    Layout layout;
    UIScreen* screen = nullptr;
    world.Load([&](Scene&) {
        layout.manager = BuildContext();
        screen = layout.Add<UIScreen>("Claim", journal);
        screen->screenType = ScreenType::ClaimPrice;
    });
    screen->FadeIn(true, 0);
    world.Frames(1);
    EXPECT_EQ(screen->screenObj->alpha, 1);  // a duration of 0 lands at once
    screen->FadeIn(false, 1);
    world.Frames(30);
    // Half of the close has run, but the new opening begins again from alpha 0 instead of
    // continuing from the current opacity.
    screen->FadeIn(true, 1);
    EXPECT_EQ(screen->screenObj->alpha, 0);
    EXPECT_TRUE(IsOpen(screen));
    // 90 frames would also cover the 30 that the stopped close had left, so a close still running
    // would show in the checks below.
    world.Frames(90);
    EXPECT_EQ(screen->screenObj->alpha, 1);
    EXPECT_TRUE(IsOpen(screen));
    EXPECT_EQ(journal, (std::vector<std::string>{"Claim open", "Claim open"}));
}

TEST(UIScreen, EveryScreenOfTheTypeAnswersAndClosingAtOnceMayRunTheEvent) {
    std::vector<std::string> journal;
    test::World world;
    Layout layout;
    UIScreen *a = nullptr, *b = nullptr, *gone = nullptr;
    world.Load([&](Scene&) {
        layout.manager = BuildContext();
        a = layout.Add<UIScreen>("A", journal);
        b = layout.Add<UIScreen>("B", journal);
        gone = layout.Add<UIScreen>("Gone", journal);
        // A view without a fade group also hears the request and must ignore it, so no "NoGroup
        // open" may appear in the journal.
        layout.Add<UIScreen>("NoGroup", journal)->screenObj = nullptr;
    });
    Destroy(gone->gameObject());
    world.Frames(1);
    // Raises the manager's event directly instead of using SetScreen. None of these screens was
    // given a type, so they all answer to the default, Register.
    layout.manager->OnScreenSelection.Raise(ScreenType::Register, true, 0.1f);
    EXPECT_EQ(journal, (std::vector<std::string>{"A open", "B open"}));
    EXPECT_TRUE(IsOpen(a) && IsOpen(b));
    // Both calls close without waiting for a frame, although the opening fade is still running.
    // They differ only in the event: one new entry for A, none for B.
    a->CloseScreen();
    b->CloseScreenWithoutEvent();
    EXPECT_FALSE(IsOpen(a) || IsOpen(b));
    EXPECT_EQ(journal.back(), "A closed");
    EXPECT_EQ(journal.size(), 3u);
}

TEST(UIPopUp, ASecondFadeRunsAlongsideTheFirst) {
    std::vector<std::string> journal;
    test::World world;
    Layout layout;
    UIPopUp* popUp = nullptr;
    UIScreen* screen = nullptr;
    world.Load([&](Scene&) {
        layout.manager = BuildContext();
        popUp = layout.Add<UIPopUp>("Info", journal);
        popUp->popupType = PopUpType::Info;
        screen = layout.Add<UIScreen>("Register", journal);
    });
    // Open over a second, close over a fifth of one half-way: the screen drops its opening fade,
    // the pop-up's goes on and ends it fully opaque, though closed.
    layout.manager->SetPopUp(PopUpType::Info, true, 1);
    layout.manager->SetScreen(ScreenType::Register, true, 1);
    world.Frames(30);
    layout.manager->SetPopUp(PopUpType::Info, false, 0.2f);
    layout.manager->SetScreen(ScreenType::Register, false, 0.2f);
    // By frame 70 everything is over. The closes last 12 frames and end at frame 42; the pop-up's
    // opening goes on to frame 60 and writes the last alpha, 1.
    world.Frames(40);
    EXPECT_FALSE(IsOpen(popUp));
    EXPECT_FALSE(IsOpen(screen));
    EXPECT_EQ(screen->screenObj->alpha, 0);
    EXPECT_EQ(popUp->screenObj->alpha, 1);
    EXPECT_EQ(journal,
              (std::vector<std::string>{"Info open", "Register open", "Info closed", "Register closed"}));
}

TEST(UIPopUp, ARequestForATypeNobodyHasDoesNothing) {
    std::vector<std::string> journal;
    test::World world;
    Layout layout;
    UIPopUp* popUp = nullptr;
    world.Load([&](Scene&) {
        layout.manager = BuildContext();
        popUp = layout.Add<UIPopUp>("Settings", journal);
        popUp->popupType = PopUpType::Settings;
    });
    layout.manager->SetPopUp(PopUpType::Notification, true, 0);
    world.Frames(2);
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(IsOpen(popUp));
    // A request that matches nothing is not an error, so it must not be reported in the log
    // either.
    EXPECT_TRUE(world.log().empty());
}

TEST(UILoadingScreen, FillsItsBarWithTheLoadingProgress) {
    test::World world;
    UIManager* manager = nullptr;
    Image* bar = nullptr;
    world.Load([&](Scene&) {
        manager = BuildContext();
        auto* screen = GameObject::Create("LoadingScreen")->AddComponent<UILoadingScreen>();
        bar = GameObject::Create("Bar", screen->transform())->AddComponent<Image>();
        bar->type = Image::Type::Filled;
        bar->fillAmount = 0;
        screen->loadingScreenFill = bar;
    });
    // The bar is read right after the call with no frame in between, so the progress must reach it
    // directly and without smoothing.
    manager->Loading(0.4f);
    EXPECT_FLOAT_EQ(bar->fillAmount, 0.4f);
    manager->Loading(1);
    EXPECT_FLOAT_EQ(bar->fillAmount, 1);
}

TEST(UICanvasHide, StaysHiddenAfterALoadUntilShownAndIgnoresOtherStatuses) {
    test::World world;
    UIManager* manager = nullptr;
    UICanvasHide* hider = nullptr;
    world.Load([&](Scene&) {
        manager = BuildContext();
        auto* root = GameObject::Create("Canvas");
        root->AddComponent<Canvas>();
        hider = root->AddComponent<UICanvasHide>();
    });
    ASSERT_NE(hider->canvas, nullptr);  // found on its own object
    // The end of loading does not bring the canvas back; only ShowUI does.
    manager->LoadingStart();
    manager->LoadingFinished();
    EXPECT_FALSE(hider->canvas->enabled());
    // Unknown values are tried once while hidden and once while shown, so a wrong reaction in
    // either direction would be seen.
    hider->HideUI(static_cast<UIStatus>(7));
    EXPECT_FALSE(hider->canvas->enabled());
    manager->ShowUI();
    EXPECT_TRUE(hider->canvas->enabled());
    hider->HideUI(static_cast<UIStatus>(-1));
    EXPECT_TRUE(hider->canvas->enabled());
    manager->HideUI();
    EXPECT_FALSE(hider->canvas->enabled());
}

// No manager is built here. The message must already be in the log after loading, before the first
// frame, and it names the object so that the faulty layout can be found.
TEST(UIScreen, BuiltWithoutAManagerItSaysSo) {
    std::vector<std::string> journal;
    test::World world;
    Layout layout;
    world.Load([&](Scene&) { layout.Add<UIScreen>("Orphan", journal); });
    EXPECT_TRUE(world.LogContains("UIScreen Orphan: no UIManager to listen to"));
}
