/*
 * Runs tweens against a test world whose frames last 1/60 s, so the expected values follow from
 * counting frames. A tween reads its start through a getter, writes through a setter, and is
 * advanced by the shared TweenRunner as the world steps. The tests cover the easing curves first,
 * then the life of a tween: start, completion, killing, loops, time scale, and the end of the
 * object it acts on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenRunner.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "support/World.h"

using namespace engine;

namespace {
struct Sample {
    Ease ease;
    float t;
    float expected;
};
}  // namespace

TEST(Ease, CurvesFollowTheirFormulas) {
    // InOutQuad is 2t² in the first half (0.25 gives 0.125) and 1 - 2(1 - t)² in the second (0.75
    // gives 0.875). InOutSine is (1 - cos(πt)) / 2. The last two rows show that t is clamped to
    // the range 0 to 1.
    const Sample samples[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InOutQuad, 0, 0},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.5f, 0.5f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InOutQuad, 1, 1},
        {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InOutSine, 0.25f, 0.1464466f},
        {Ease::InOutSine, 1, 1},
        {Ease::InOutQuad, 1.5f, 1},
        {Ease::Linear, -1, 0},
    };
    for (const auto& s : samples)
        EXPECT_NEAR(Evaluate(s.ease, s.t), s.expected, 1e-5f) << static_cast<int>(s.ease) << " at " << s.t;
}

TEST(Tween, StartsNextFrameAndLandsOnTheEndOnce) {
    test::World world;
    float value = 0;
    int completions = 0;
    auto tween = Tweens::To([&] { return value; }, [&](float v) { value = v; }, 10, 0.5f);
    tween->OnComplete([&] { ++completions; });
    EXPECT_EQ(value, 0);  // nothing happens before the next frame
    world.Frames(15);
    // 15 frames are 0.25 s, half of the 0.5 s duration, hence half of 10.
    EXPECT_NEAR(value, 5, 1e-3f);
    EXPECT_TRUE(tween->active());
    world.Frames(20);
    // The end value is compared exactly: a tween that runs past its duration must land on it
    // without rounding error.
    EXPECT_EQ(value, 10);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(tween->active());
    // A finished tween must also leave the runner, even while the test still holds a pointer to
    // it.
    EXPECT_EQ(TweenRunner::Get().activeCount(), 0u);
}

TEST(Tween, ZeroDurationGoesStraightToTheEnd) {
    test::World world;
    float value = 1;
    bool done = false;
    Tweens::To([&] { return value; }, [&](float v) { value = v; }, 0, 0)->OnComplete([&] { done = true; });
    // One frame has to deliver both the end value and the callback.
    world.Frames(1);
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(done);
}

TEST(Tween, KillStopsWhereItIsWithoutCompleting) {
    test::World world;
    float value = 0;
    bool done = false;
    auto tween = Tweens::To([&] { return value; }, [&](float v) { value = v; }, 1, 1);
    tween->OnComplete([&] { done = true; });
    world.Frames(30);
    tween->Kill();
    const float stopped = value;
    // Without the kill, these 60 frames would carry the tween to its end and set done.
    world.Frames(60);
    EXPECT_EQ(value, stopped);
    EXPECT_GT(stopped, 0.4f);
    EXPECT_LT(stopped, 0.6f);
    EXPECT_FALSE(done);
}

TEST(Tween, RealTimeIgnoresTheTimeScaleAndGameTimeFollowsIt) {
    test::World world;
    float real = 0, game = 0;
    Tweens::To([&] { return real; }, [&](float v) { real = v; }, 1, 1)->SetRealTime();
    Tweens::To([&] { return game; }, [&](float v) { game = v; }, 1, 1);
    // At scale 0 the game-time tween stands still while the real-time one covers 30 / 60 = 0.5.
    Time::SetTimeScale(0);
    world.Frames(30);
    EXPECT_NEAR(real, 0.5f, 1e-3f);
    EXPECT_EQ(game, 0);
    Time::SetTimeScale(2);
    // 15 frames at double speed are 0.5 s of game time.
    world.Frames(15);
    EXPECT_NEAR(game, 0.5f, 1e-3f);
}

TEST(Tween, LoopsRestartOrGoBackAndForth) {
    test::World world;
    float restart = 0, yoyo = 0;
    int restartDone = 0;
    auto r = Tweens::To([&] { return restart; }, [&](float v) { restart = v; }, 1, 0.5f);
    r->SetLoops(2, LoopType::Restart).OnComplete([&] { ++restartDone; });
    auto y = Tweens::To([&] { return yoyo; }, [&](float v) { yoyo = v; }, 1, 0.5f);
    y->SetLoops(-1, LoopType::Yoyo).OnComplete([] { FAIL() << "an endless tween never completes"; });

    world.Frames(36);  // 0.6 s: a tenth into the second loop
    // 0.1 s into a 0.5 s loop is a fifth of the way: Restart gives 0.2, and Yoyo, now running
    // backwards, gives 1 - 0.2 = 0.8.
    EXPECT_NEAR(restart, 0.2f, 1e-3f);
    EXPECT_NEAR(yoyo, 0.8f, 1e-3f);
    world.Frames(30);  // 1.1 s
    // Both loops ended at 1.0 s, so the value rests at 1. Yoyo is in its third loop, going
    // forwards again.
    EXPECT_EQ(restart, 1);
    EXPECT_EQ(restartDone, 1);
    EXPECT_NEAR(yoyo, 0.2f, 1e-3f);
    world.Advance(100);
    EXPECT_TRUE(y->active());
}

TEST(Tween, TransformTweensStopWithTheirObject) {
    test::World world;
    GameObject* icon = nullptr;
    world.Load([&](Scene&) { icon = GameObject::Create("Icon"); });
    Tweens::Scale(icon->transform(), {2, 2, 2}, 1);
    // Endless, so it cannot leave the runner by completing; the count of 0 below depends on the
    // object's destruction.
    Tweens::RotateZ(icon->transform(), -360, 2)->SetLoops(-1);
    icon->SetActive(false);  // tweens keep running on inactive objects
    world.Frames(30);
    EXPECT_NEAR(icon->transform()->localScale().x, 1.5f, 1e-3f);
    // 0.5 s of 2 s is a quarter of -360. The angle is read back as -90, not as 270.
    EXPECT_NEAR(icon->transform()->localEulerZ(), -90, 1e-2f);
    Destroy(icon);
    world.Frames(2);
    EXPECT_EQ(TweenRunner::Get().activeCount(), 0u);
}

TEST(Tween, FadesAGroupsAlphaUntilTheGroupIsGone) {
    test::World world;
    CanvasGroup* group = nullptr;
    world.Load([&](Scene&) { group = GameObject::Create("Panel")->AddComponent<CanvasGroup>(); });
    auto fade = Tweens::Fade(group, 0, 1);
    // The target is the group itself, which ties the fade to the group's lifetime.
    EXPECT_EQ(fade->target(), group);
    world.Frames(30);
    EXPECT_NEAR(group->alpha, 0.5f, 1e-3f);
    Destroy(group->gameObject());
    world.Frames(2);
    EXPECT_FALSE(fade->active());
}

TEST(Tween, RotationShakeSwingsAndComesBackToRest) {
    test::World world;
    GameObject* button = nullptr;
    world.Load([&](Scene&) { button = GameObject::Create("Button"); });
    button->transform()->SetLocalEulerZ(5);
    Tweens::ShakeRotationZ(button->transform(), 0.5f, 20);
    float widest = 0;
    // The shake lasts 30 frames, so the loop runs ten frames past its end and the final check sees
    // the button at rest.
    for (int i = 0; i < 40; ++i) {
        world.Frames(1);
        // Measured from the rest angle of 5, since the swing goes around that and not around 0.
        widest = std::max(widest, std::abs(button->transform()->localEulerZ() - 5));
    }
    EXPECT_GT(widest, 5);
    EXPECT_LE(widest, 20);
    EXPECT_FLOAT_EQ(button->transform()->localEulerZ(), 5);
}

TEST(Tween, CallbacksMayStartNewTweensAndKillByTarget) {
    test::World world;
    float value = 0;
    int target = 0;
    TweenPtr second;
    // With zero duration this completes in the first frame, so the callback adds a tween while the
    // runner is busy with that frame.
    Tweens::To([&] { return value; }, [&](float v) { value = v; }, 1, 0)->OnComplete([&] {
        second = Tweens::To([&] { return value; }, [&](float v) { value = v; }, 3, 1);
        // The target serves as a key for Kill, which returns how many tweens it stopped.
        second->SetTarget(&target);
    });
    world.Frames(1);
    ASSERT_TRUE(second);
    EXPECT_EQ(value, 1);  // the new tween waits for the next frame
    world.Frames(30);
    EXPECT_EQ(TweenRunner::Get().Kill(&target), 1u);
    EXPECT_FALSE(second->active());
}
