/*
 * Runs small motion widgets in a simulated world and compares their scale, width, position, angle
 * or events with values worked out by hand. Objects are built and configured inside World::Load,
 * directly or through Make, so start-up code already sees their settings; frames or seconds then
 * move the world on. A plain frame lasts 1/60 s, which is how a speed and a frame count turn into
 * an expected value. The time scale is shared by the whole process, so a test that sets it to 0
 * sets it back to 1 before it goes on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/widgets/ConstantRotation.h"
#include "game/widgets/EnlargeButton.h"
#include "game/widgets/LoadingIcon.h"
#include "game/widgets/LoadingSweep.h"
#include "game/widgets/MovingBg.h"
#include "game/widgets/MovingSprite.h"
#include "game/widgets/Shake.h"
#include "game/widgets/ShrinkButton.h"
#include "game/widgets/TurnObjectsOff.h"
#include "game/widgets/WaitEvent.h"
#include "support/World.h"

using namespace engine;
using namespace game;

namespace {
// The setup runs after the component exists but before Load returns. That order lets a test choose
// the sizes that start-up code applies, and check the result without running a frame.
template <class W>
W* Make(test::World& world, const std::function<void(W*)>& setup = nullptr) {
    W* widget = nullptr;
    world.Load([&](Scene&) {
        widget = GameObject::Create("Widget")->AddComponent<W>();
        if (setup) setup(widget);
    });
    return widget;
}

// The tight default suits a scale at rest. A moving one needs more room: growing from 1 to 2 in 30
// frames changes it by about 0.03 a frame.
void ExpectScale(const Transform* t, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(t->localScale().x, expected.x, tolerance);
    EXPECT_NEAR(t->localScale().y, expected.y, tolerance);
    EXPECT_NEAR(t->localScale().z, expected.z, tolerance);
}

// The scale goes from 1 up to 2, then down to 1.5. At speed 2 each phase takes 30 frames, so a
// whole run takes 60.
void Configure(TwoPhaseScale* w) {
    w->startSize = {1, 1, 1};
    w->enlargeSize = {2, 2, 2};
    w->finalSize = {1.5f, 1.5f, 1.5f};
    w->animSpeed = 2;  // half a second per phase
}
}  // namespace

TEST(EnlargeButton, IsIdleAtItsStartSizeAndRaisesEndOnlyAfterStartAnimation) {
    int ends = 0;
    test::World world;
    auto* button = Make<EnlargeButton>(world, [](EnlargeButton* b) {
        Configure(b);
        // 3 is none of the configured sizes, so finding 1 after loading shows that start-up wrote
        // startSize over it.
        b->transform()->SetLocalScale({3, 3, 3});
    });
    button->End.AddListener([&] { ++ends; });
    ExpectScale(button->transform(), {1, 1, 1});
    // Both timers stand at 1 while the button is idle, so nothing plays until a start method is
    // called.
    EXPECT_EQ(button->timer, 1);
    EXPECT_EQ(button->timerShrink, 1);

    world.Frames(1);
    // Plays the same motion with the listener attached: 75 frames go by, more than the 60 of a
    // full run, and the count stays 0.
    button->StartAnimationWithoutEvent();
    world.Frames(15);
    ExpectScale(button->transform(), {1.5f, 1.5f, 1.5f}, 0.02f);  // half way up
    world.Frames(60);
    ExpectScale(button->transform(), {1.5f, 1.5f, 1.5f});
    EXPECT_EQ(ends, 0);

    button->StartAnimation();
    // Starting again puts the scale back to the start size at once, before a frame has run.
    ExpectScale(button->transform(), {1, 1, 1});
    // 30 frames / 60 * speed 2 = 1, the end of the first phase. The event must still be silent
    // here, because it belongs to the end of the second.
    world.Frames(30);
    ExpectScale(button->transform(), {2, 2, 2}, 1e-3f);  // top of the grow phase
    EXPECT_EQ(ends, 0);
    // Twice the 30 frames the second phase needs, so a count of 1 also shows that the idle frames
    // afterwards do not raise the event again.
    world.Frames(60);
    EXPECT_EQ(ends, 1);
    ExpectScale(button->transform(), {1.5f, 1.5f, 1.5f});
}

TEST(ShrinkButton, RaisesEndEachTimeItCompletesAndLeavesTheIdleScaleAlone) {
    int ends = 0;
    test::World world;
    auto* button = Make<ShrinkButton>(world, [](ShrinkButton* b) {
        Configure(b);
        b->transform()->SetLocalScale({3, 3, 3});
    });
    button->End.AddListener([&] { ++ends; });
    // Unlike EnlargeButton, this one does not apply startSize when it loads: the scale of 3 is
    // still there after two frames.
    world.Frames(2);
    ExpectScale(button->transform(), {3, 3, 3});
    for (int run = 1; run <= 2; ++run) {
        button->StartAnimation();
        // 70 frames leave a margin over the 60 of both phases. The second pass shows that a
        // finished button can be started again and reports again.
        world.Frames(70);
        EXPECT_EQ(ends, run);
    }
    button->StartAnimation();
    // StartConfiguration calls off the run just started: the same 70 frames pass and the count
    // stays at 2.
    button->StartConfiguration();
    world.Frames(70);
    EXPECT_EQ(ends, 2);
}

TEST(MovingBg, WidensByTheFixedStepWhateverTheFrameDurationAndStartsOver) {
    test::World world;
    auto* bg = Make<MovingBg>(world, [](MovingBg* b) { b->speed = 100; });
    world.Frames(1);  // Start sets 1200, then the first Update adds one step
    EXPECT_NEAR(bg->transform()->sizeDelta().x, 1202, 1e-3f);
    const float height = bg->transform()->sizeDelta().y;
    // 1202 + 10 * 2 = 1222. Growth by frame time would have given 100 * 0.1 = 10 units a frame, or
    // 1302.
    world.Advance(1.0, 0.1);  // ten long frames: still two units each
    EXPECT_NEAR(bg->transform()->sizeDelta().x, 1222, 1e-2f);
    EXPECT_EQ(bg->transform()->sizeDelta().y, height);
    // One more step would reach 2501. The width is exactly 1200 instead, so the frame that starts
    // over adds no step of its own.
    bg->transform()->SetSizeDelta({2499, height});
    world.Frames(1);
    EXPECT_EQ(bg->transform()->sizeDelta().x, 1200);
}

TEST(MovingSprite, WidensOnGameTimeOrOnTheFixedStepWhenItCannotBePaused) {
    test::World world;
    MovingSprite *paused = nullptr, *unpausable = nullptr;
    world.Load([&](Scene&) {
        // The two sprites differ only in cantBePaused, so any difference in width comes from that
        // flag.
        for (bool cant : {false, true}) {
            auto* s = GameObject::Create("Sprite")->AddComponent<MovingSprite>();
            s->transform()->SetSizeDelta({500, 80});
            s->speed = 60;  // one unit a frame on game time
            // Lies between the fifth step (505) and the sixth (506), so rounding cannot move the
            // reset to another frame.
            s->sizeTilReset = 505.5f;
            s->cantBePaused = cant;
            (cant ? unpausable : paused) = s;
        }
    });
    Time::SetTimeScale(0);
    world.Frames(4);
    EXPECT_EQ(paused->transform()->sizeDelta().x, 500);
    // The fixed step is 0.02 s: 4 frames * 60 * 0.02 = 4.8 units, although game time stands still.
    EXPECT_NEAR(unpausable->transform()->sizeDelta().x, 504.8f, 1e-3f);
    Time::SetTimeScale(1);
    world.Frames(5);
    EXPECT_NEAR(paused->transform()->sizeDelta().x, 505, 1e-3f);
    // The sixth step passes 505.5 and the width returns to the 500 it had at load, with the height
    // untouched.
    world.Frames(1);
    EXPECT_EQ(paused->transform()->sizeDelta().x, 500);
    EXPECT_EQ(paused->transform()->sizeDelta().y, 80);
}

TEST(LoadingSweep, SweepsToItsEndOncePerSecondAndJumpsBack) {
    test::World world;
    LoadingSweep* sweep = nullptr;
    world.Load([&](Scene&) {
        auto* parent = GameObject::Create("Bar");
        // The sweep and its end share a parent, so their local positions can be compared directly.
        sweep = GameObject::Create("Shine", parent->transform())->AddComponent<LoadingSweep>();
        sweep->transform()->SetLocalPosition({-100, 0, 0});
        sweep->endPos = GameObject::Create("End", parent->transform())->transform();
        sweep->endPos->SetLocalPosition({100, 0, 0});
    });
    world.Frames(30);
    // Half of the 200 units from -100 is 0. One frame covers about 3.3 units, so the tolerance is
    // well under a frame.
    EXPECT_NEAR(sweep->transform()->localPosition().x, 0, 0.5f);
    world.Frames(29);
    // After 59 frames x is about 96.7: nearly there, and not yet jumped back.
    EXPECT_GT(sweep->transform()->localPosition().x, 95);
    world.Frames(2);  // sixty steps of 1/60 s add up to a hair under one second
    EXPECT_NEAR(sweep->transform()->localPosition().x, -100, 1e-3f);
    EXPECT_NEAR(sweep->timer, 0, 1e-3f);
}

TEST(RotationWidgets, TurnPulseAndShakeAsConfigured) {
    test::World world;
    ConstantRotation* spinner = nullptr;
    LoadingIcon* icon = nullptr;
    Shake* shake = nullptr;
    world.Load([&](Scene&) {
        spinner = GameObject::Create("Spinner")->AddComponent<ConstantRotation>();
        spinner->rotationSpeed = 45;
        icon = GameObject::Create("Icon")->AddComponent<LoadingIcon>();
        shake = GameObject::Create("Shaken")->AddComponent<Shake>();
    });
    world.Frames(1);  // the icon's tweens start on its first frame
    // The shake starts one frame after the other two widgets, so at the first full check it has
    // run 60 frames and the spinner 61.
    shake->ShakeObject(20);
    world.Frames(15);
    EXPECT_NE(shake->transform()->localEulerZ(), 0);
    world.Frames(45);
    EXPECT_NEAR(spinner->transform()->localEulerZ(), 45.75f, 1e-2f);  // 61 frames
    EXPECT_NEAR(icon->transform()->localEulerZ(), -180, 1);           // half a turn in a second
    EXPECT_NEAR(icon->transform()->localScale().x, 1.2f, 1e-2f);
    EXPECT_EQ(shake->transform()->localEulerZ(), 0);  // back at rest after half a second
    world.Frames(60);
    // The angle may read near 0, 360 or -360 after a full turn; the remainder folds all of these
    // to a value near 0.
    const float turn = std::remainder(icon->transform()->localEulerZ(), 360.0f);
    EXPECT_NEAR(turn, 0, 1);                                   // a full turn, restarting
    EXPECT_NEAR(icon->transform()->localScale().x, 1, 1e-2f);  // and back down
}

TEST(TurnObjectsOff, HidesItsObjectsThenShowsTheOthers) {
    test::World world;
    TurnObjectsOff* switcher = nullptr;
    GameObject *a = nullptr, *b = nullptr;
    world.Load([&](Scene&) {
        switcher = GameObject::Create("Switch")->AddComponent<TurnObjectsOff>();
        a = GameObject::Create("A");
        b = GameObject::Create("B");
        // b starts hidden and is in both lists, so it can end up visible only if objectsOn is
        // handled after objects.
        b->SetActive(false);
        switcher->objects = {a, b};
        switcher->objectsOn = {b};  // shown last wins
    });
    switcher->TurnOff();
    EXPECT_FALSE(a->activeSelf());
    EXPECT_TRUE(b->activeSelf());
}

TEST(WaitEvent, RaisesBeforeAtOnceAndAfterEachWaitOnGameTime) {
    std::vector<std::string> journal;
    test::World world;
    auto* wait = Make<WaitEvent>(world);
    wait->beforeTimer.AddListener([&] { journal.push_back("before"); });
    wait->afterTimer.AddListener([&] { journal.push_back("after"); });
    wait->WaitFor(1);
    // No frame has run yet, so "before" was raised inside WaitFor itself.
    EXPECT_EQ(journal, (std::vector<std::string>{"before"}));
    world.Advance(0.5);
    // Starts while the first wait still has 0.5 s to go. At 0.8 s only the short wait, due at 0.7
    // s, has ended; it neither replaces nor cancels the first.
    wait->WaitFor(0.2f);
    world.Advance(0.3);
    EXPECT_EQ(journal, (std::vector<std::string>{"before", "before", "after"}));
    // A second at time scale 0 would be enough to end the first wait if it ran on real time.
    Time::SetTimeScale(0);
    world.Advance(1);
    EXPECT_EQ(journal.size(), 3u);
    Time::SetTimeScale(1);
    // Game time goes from 0.8 s to 1.1 s and passes the 1 s of the first wait.
    world.Advance(0.3);
    EXPECT_EQ(journal, (std::vector<std::string>{"before", "before", "after", "after"}));
}
