/*
 * Calls the public methods of screen widgets as a button or game screen would, runs frames where
 * something moves, and checks the resulting flags, positions, texts and events. The references a
 * widget needs are wired inside World::Load, before its start-up code can use them. Widgets that
 * animate expose a flag such as canTransition or started, which tells whether a run is under way
 * and, for the first of these, whether a new request is accepted.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "game/widgets/ButtonSelectionAnimation.h"
#include "game/widgets/CameraResize.h"
#include "game/widgets/ConfirmationWindow.h"
#include "game/widgets/FlyingAsset.h"
#include "game/widgets/IncreaseNumberAnimation.h"
#include "game/widgets/LateralButtonAnimation.h"
#include "game/widgets/UISweepImage.h"
#include "support/World.h"

using namespace engine;
using namespace game;

TEST(ButtonSelectionAnimation, StartsOnTheMenuAndIgnoresARequestBeforeItArrives) {
    test::World world;
    ButtonSelectionAnimation* marker = nullptr;
    Transform *menu = nullptr, *challenges = nullptr, *ranking = nullptr;
    world.Load([&](Scene&) {
        auto* bar = GameObject::Create("Bar");
        marker = bar->AddComponent<ButtonSelectionAnimation>();
        marker->selection = GameObject::Create("Marker", bar->transform())->transform();
        marker->animSpeed = 2;
        menu = GameObject::Create("Menu", bar->transform())->transform();
        challenges = GameObject::Create("Challenges", bar->transform())->transform();
        ranking = GameObject::Create("Ranking", bar->transform())->transform();
        menu->SetLocalPosition({-100, 0, 0});
        challenges->SetLocalPosition({100, 0, 0});
        ranking->SetLocalPosition({300, 0, 0});
        marker->mainMenuSelection = menu;
    });
    // No frame has run since loading: start-up alone placed the marker on mainMenuSelection.
    EXPECT_NEAR(marker->selection->position().x, -100, 1e-3f);
    EXPECT_TRUE(marker->canTransition);
    world.Frames(1);
    marker->StartAnimation(challenges);
    EXPECT_FALSE(marker->canTransition);
    // 10 frames at speed 2 is a third of the way, so the next request comes in mid-move.
    world.Frames(10);
    marker->StartAnimation(ranking);  // ignored: still on the way
    EXPECT_EQ(marker->currentSelection, challenges);
    // 35 frames in all, past the 30 the move takes. The marker rests at 100, so the refused
    // request was dropped, not queued for later.
    world.Frames(25);
    EXPECT_NEAR(marker->selection->position().x, 100, 1e-3f);
    EXPECT_TRUE(marker->canTransition);
    // On arrival the reached button becomes the starting point of the next move.
    EXPECT_EQ(marker->previousSelection, challenges);
    marker->StartAnimation(ranking);
    world.Frames(15);
    // From 100 to 300 the middle is 200. Blending from the menu at -100 would have given 100.
    EXPECT_NEAR(marker->selection->position().x, 200, 2);  // half way, blending from the last button
}

TEST(LateralButtonAnimation, IsReadyAtCreationRisesGreenAndComesBackWhite) {
    test::World world;
    LateralButtonAnimation* nudge = nullptr;
    Image* picture = nullptr;
    world.Load([&](Scene&) {
        nudge = GameObject::Create("Tabs")->AddComponent<LateralButtonAnimation>();
        nudge->speed = 2;
        picture = GameObject::Create("Icon")->AddComponent<Image>();
        picture->transform()->SetLocalPosition({5, 40, 0});
    });
    // The resting state is set up at creation; without it the first ButtonAnimation call would be
    // refused.
    EXPECT_EQ(nudge->timer, 2);
    EXPECT_TRUE(nudge->canTransition);
    nudge->ButtonAnimation(picture);
    world.Frames(15);
    EXPECT_EQ(picture->color, (Color{0, 1, 0, 1}));
    EXPECT_NEAR(picture->transform()->localPosition().y, 45, 0.1f);
    // A request during the animation is ignored, even a null one, so the picture in motion stays
    // the current one and is still brought back.
    nudge->ButtonAnimation(nullptr);
    EXPECT_EQ(nudge->currentButtonImage, picture);
    // 32 frames in all, two more than half a second. The exact comparisons show that the resting
    // colour and the picture's own height of 40 are restored, not just approached.
    world.Frames(17);
    EXPECT_EQ(picture->color, (Color{1, 1, 1, 1}));
    EXPECT_EQ(picture->transform()->localPosition().y, 40);
    EXPECT_TRUE(nudge->canTransition);
}

TEST(FlyingAsset, AcceleratesToTheTargetThenShowsItAndHidesItself) {
    test::World world;
    FlyingAsset* ticket = nullptr;
    Transform *balance = nullptr, *last = nullptr;
    world.Load([&](Scene&) {
        ticket = GameObject::Create("Flying")->AddComponent<FlyingAsset>();
        ticket->speed = 0.5f;
        balance = GameObject::Create("Balance")->transform();
        balance->SetLocalPosition({0, 600, 0});
        // Both targets start hidden, so seeing them active later proves that the arrival showed
        // them.
        balance->gameObject()->SetActive(false);
        last = GameObject::Create("LastTicket")->transform();
        last->gameObject()->SetActive(false);
    });
    ticket->StartFlying(balance, last);
    std::vector<float> heights;
    // The cap ends the loop if started never clears, so a broken flight fails a check instead of
    // hanging.
    while (ticket->started && heights.size() < 200) {
        world.Frames(1);
        heights.push_back(ticket->transform()->position().y);
    }
    // Guards the indexes below, which reach back three samples from the end.
    ASSERT_GT(heights.size(), 10u);
    // The last sample is left out because the arriving frame may cover only part of a step. With
    // 100 samples this compares the rise from 97 to 98 with the rise from 1 to 2.
    EXPECT_GT(heights[heights.size() - 2] - heights[heights.size() - 3],
              heights[2] - heights[1]);  // faster at the end
    EXPECT_TRUE(balance->gameObject()->activeSelf());
    EXPECT_TRUE(last->gameObject()->activeSelf());
    EXPECT_FALSE(ticket->gameObject()->activeSelf());
}

TEST(IncreaseNumberAnimation, ShowsTheTargetInTheLastFrameBeforeEndScore) {
    std::vector<std::string> shownAtEnd;
    test::World world;
    IncreaseNumberAnimation* counter = nullptr;
    world.Load([&](Scene&) {
        counter = GameObject::Create("Score")->AddComponent<IncreaseNumberAnimation>();
        counter->number = counter->gameObject()->AddComponent<Text>();
        counter->speed = 2;
    });
    // Copies the text at the moment of the event, so a target written only afterwards would show
    // up as a wrong entry.
    counter->EndScore.AddListener([&] { shownAtEnd.push_back(counter->number->text()); });
    counter->SetValue(136);
    counter->StartAnimation();
    world.Frames(15);
    // 15 frames at speed 2 is half the run: 136 * 0.5 = 68.
    EXPECT_EQ(counter->number->text(), "68");
    world.Frames(30);
    // 45 frames are well past the end at 30; the single entry shows that the event is raised once.
    EXPECT_EQ(shownAtEnd, (std::vector<std::string>{"136"}));
    EXPECT_FALSE(counter->started);
    // The progress is back at 0, ready for the next run.
    EXPECT_EQ(counter->currentSize, 0);

    counter->SetValue(250);
    counter->StartAnimation();
    world.Frames(5);
    // Skipping after 5 of 30 frames shows the target at once. It also ends the run without
    // EndScore: the list keeps its one entry, and later frames do not write a smaller number.
    counter->Skip();
    EXPECT_EQ(counter->number->text(), "250");
    world.Frames(60);
    EXPECT_EQ(shownAtEnd.size(), 1u);
    EXPECT_EQ(counter->number->text(), "250");
}

TEST(CameraResize, WidensNarrowerScreensOnly) {
    struct Case {
        float aspect, factor;
    };
    // The limit is an aspect of 1.778455, and narrower views grow by limit / aspect. 4:3 gives
    // about 1.334 and a size of 13.34; 1080 x 1920 gives about 3.162 and 31.6; an aspect of 2 is
    // wide enough and keeps 10.
    for (const Case& c :
         {Case{4.0f / 3, 1.778455f * 3 / 4}, Case{2, 1}, Case{1080.0f / 1920, 1.778455f * 1920 / 1080}}) {
        test::World world;
        Camera* camera = nullptr;
        world.Load([&](Scene&) {
            auto* object = GameObject::Create("Camera");
            camera = object->AddComponent<Camera>();
            camera->orthographicSize = 10;
            // Set before the resizer is added, since the size is checked straight after loading,
            // with no frame in between.
            camera->SetAspect(c.aspect);
            object->AddComponent<CameraResize>();
        });
        EXPECT_NEAR(camera->orthographicSize, 10 * c.factor, 1e-3f) << c.aspect;
    }
}

TEST(ConfirmationWindow, ConfirmRunsTheRunTimeActionsOnceAndCancelDropsThem) {
    int confirmed = 0, layoutActions = 0;
    test::World world;
    ConfirmationWindow* window = nullptr;
    world.Load([&](Scene&) {
        window = GameObject::Create("Confirm")->AddComponent<ConfirmationWindow>();
        window->title = GameObject::Create("Title", window->transform())->AddComponent<Text>();
        // A persistent action stands for one set in the layout: it stays attached when the window
        // drops the listeners added at run time.
        window->actionConfirmed.AddPersistent([&] { ++layoutActions; });
    });
    window->SetTitle("¿Borrar la cuenta?");
    EXPECT_EQ(window->title->text(), "¿Borrar la cuenta?");
    window->actionConfirmed.AddListener([&] { ++confirmed; });
    window->ConfirmAction();
    EXPECT_EQ(confirmed, 1);
    EXPECT_FALSE(window->gameObject()->activeSelf());
    // Confirming hid the window, so it is shown again for the second round.
    window->gameObject()->SetActive(true);
    window->actionConfirmed.AddListener([&] { confirmed += 10; });
    window->Cancel();
    // Neither the first listener nor the cancelled one runs: the count would be 2 or more
    // otherwise. The layout action ran for both confirmations and not for the cancel, hence 2.
    window->ConfirmAction();
    EXPECT_EQ(confirmed, 1);
    EXPECT_EQ(layoutActions, 2);
}

TEST(UISweepImage, SwitchesItsShimmerAndSetsItsPicture) {
    test::World world;
    UISweepImage* sweep = nullptr;
    world.Load([&](Scene&) {
        sweep = GameObject::Create("Card")->AddComponent<UISweepImage>();
        sweep->image = sweep->gameObject()->AddComponent<RawImage>();
        sweep->sweep = GameObject::Create("Shine", sweep->transform());
    });
    sweep->SetSweep(false);
    EXPECT_FALSE(sweep->sweep->activeSelf());
    sweep->SetSweep(true);
    EXPECT_TRUE(sweep->sweep->activeSelf());
    auto texture = std::make_shared<Texture>();
    sweep->SetImage(texture);
    // Compares shared pointers, so the widget must hold this very texture and not an equal copy.
    EXPECT_EQ(sweep->image->texture, texture);
}
