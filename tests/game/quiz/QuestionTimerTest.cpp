/*
 * Checks the countdown of a question and the counter that ends a session after the set number of
 * questions. A timer test calls SetTimer, which starts the countdown from the settings, then lets
 * frames or clock time pass and reads the label, the clock and time-up objects and the recorded
 * timeouts. Several tests write questionTime directly to reach a threshold without waiting for it.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/core/ChallengeInformation.h"
#include "game/quiz/QuestionCounter.h"
#include "game/quiz/QuestionTimer.h"
#include "support/EventRecorder.h"
#include "support/World.h"

using namespace engine;
using game::ChallengeInformation;
using game::QuestionCounter;
using game::QuestionTimer;

namespace {
// The timer keeps a pointer to settings, so settings is declared before world and outlives the
// scene. The constructor runs no frame and does not start the countdown, which leaves the state
// before the first question open to testing.
struct TimerFixture {
    test::EventRecorder events;
    ChallengeInformation settings;
    test::World world;
    QuestionTimer* timer = nullptr;
    Text* label = nullptr;
    AudioSource* sound = nullptr;
    GameObject* face = nullptr;
    GameObject* timeUp = nullptr;

    explicit TimerFixture(float seconds) {
        settings.questionTime = seconds;
        world.Load([this](Scene&) {
            face = GameObject::Create("Reloj");
            timeUp = GameObject::Create("Tiempo Agotado");
            auto* o = GameObject::Create("Timer");
            label = o->AddComponent<Text>();
            sound = o->AddComponent<AudioSource>();
            timer = o->AddComponent<QuestionTimer>();
            timer->timerText = label;
            timer->countdownTimer = sound;
            timer->levelInfo = &settings;
            timer->clockFace = face;
            timer->timeUp = timeUp;
        });
        events.Watch("failedQuestion", timer->failedQuestion);
    }
};
}  // namespace

// Follows one countdown across its display changes. From a minute up the label shows minutes and
// seconds, cut down to whole seconds: 90 less one frame gives "01:29". Under a minute it shows
// seconds alone and does not cut down, so 59.6 reads "60".
TEST(QuestionTimer, ShowsMinutesThenSecondsAndReportsTheTimeoutOnce) {
    TimerFixture f(90);
    f.world.Frames(2);
    EXPECT_EQ(f.events.Count("failedQuestion"), 0u) << "nothing is reported before the first question";
    f.timer->SetTimer();
    f.world.Frames(1);
    EXPECT_EQ(f.label->text(), "01:29");
    // Adds the 1/60 second that the next frame takes off, so the label is worked out from 59.6.
    f.timer->questionTime = 59.6f + 1.0f / 60;
    f.world.Frames(1);
    EXPECT_EQ(f.label->text(), "60");
    EXPECT_FALSE(f.timer->countdownStarted);
    // The first frame leaves 5.01 and the second about 4.99, which places the start of the final
    // countdown between those two values.
    f.timer->questionTime = 5.01f + 1.0f / 60;
    f.world.Frames(1);
    EXPECT_FALSE(f.timer->countdownStarted) << "not yet at 5.01";
    f.world.Frames(1);
    EXPECT_TRUE(f.timer->countdownStarted);
    EXPECT_TRUE(f.face->activeSelf());
    EXPECT_FALSE(f.timeUp->activeSelf());
    // Longer than the 4.99 seconds left, so the timeout falls inside this span. The extra second
    // further down shows that it is not reported again.
    f.world.Advance(6);
    EXPECT_EQ(f.events.Count("failedQuestion"), 1u);
    EXPECT_EQ(f.label->text(), "");
    EXPECT_TRUE(f.timeUp->activeSelf()) << "a timeout says so";
    EXPECT_FALSE(f.timer->isStarted);
    f.world.Advance(1);
    EXPECT_EQ(f.events.Count("failedQuestion"), 1u);

    // Starting again hides the time-up object and reloads the full 90 seconds, so 91 more are
    // enough for a second timeout.
    f.timer->SetTimer();  // the next question can time out again
    EXPECT_FALSE(f.timeUp->activeSelf());
    f.world.Advance(91);
    EXPECT_EQ(f.events.Count("failedQuestion"), 2u);
}

// A questionTime of 0 means no limit, not an immediate timeout: the label stays empty and both the
// clock and the time-up object stay hidden.
TEST(QuestionTimer, UntimedGameNeverTimesOut) {
    TimerFixture untimed(0);
    untimed.timer->SetTimer();
    untimed.world.Advance(3);
    EXPECT_EQ(untimed.label->text(), "");
    EXPECT_EQ(untimed.events.Count("failedQuestion"), 0u);
    EXPECT_FALSE(untimed.face->activeSelf()) << "no empty stopwatch";
    EXPECT_FALSE(untimed.timeUp->activeSelf());
}

// About 14 seconds remain when End is called, so the 20 that follow would cause a timeout if the
// countdown were still running. Exact equality is intended, since nothing may change the value
// after End.
TEST(QuestionTimer, EndFreezesTheTimeLeft) {
    TimerFixture f(15);
    f.timer->SetTimer();
    f.world.Advance(1);
    f.timer->End();
    const float left = f.timer->ExtraTime();
    f.world.Advance(20);
    EXPECT_EQ(f.timer->ExtraTime(), left);
    EXPECT_EQ(f.events.Count("failedQuestion"), 0u);
}

// The clock moves on while paused and no frame runs, so the 20.7 seconds can only be charged on
// resuming. They exceed the 15 available, and the timeout is reported by the next frame.
TEST(QuestionTimer, TimeAwayWhilePausedCountsInWholeSeconds) {
    TimerFixture f(15);
    f.timer->SetTimer();
    f.world.Frames(1);
    Engine::Get().SetPaused(true);
    f.world.clock().AdvanceSeconds(20.7);
    Engine::Get().SetPaused(false);
    f.world.Frames(1);
    EXPECT_EQ(f.events.Count("failedQuestion"), 1u) << "reported on the first frame after resuming";
}

// Of 3.9 seconds away only 3 are taken off. The value is read before another frame runs, so the
// difference comes from the pause alone.
TEST(QuestionTimer, PauseTakesOffWholeSecondsOnly) {
    TimerFixture g(15);
    g.timer->SetTimer();
    g.world.Frames(1);
    const float before = g.timer->questionTime;
    Engine::Get().SetPaused(true);
    g.world.clock().AdvanceSeconds(3.9);
    Engine::Get().SetPaused(false);
    EXPECT_FLOAT_EQ(g.timer->questionTime, before - 3);
}

// Reaching 10/10 does not end the session, because the tenth question still has to be answered.
// The eleventh update raises sessionEnded and leaves the label at "10/10".
TEST(QuestionCounter, CountsToTheTotalThenEndsOnce) {
    test::EventRecorder events;
    ChallengeInformation settings;
    settings.totalQuestions = 10;
    test::World world;
    QuestionCounter* counter = nullptr;
    Text* label = nullptr;
    world.Load([&](Scene&) {
        auto* o = GameObject::Create("Counter");
        label = o->AddComponent<Text>();
        counter = o->AddComponent<QuestionCounter>();
        counter->counter = label;
        counter->levelInfo = &settings;
    });
    events.Watch("sessionEnded", counter->sessionEnded);
    for (int i = 1; i <= 10; ++i) {
        counter->UpdateCounter();
        EXPECT_EQ(label->text(), std::to_string(i) + "/10");
    }
    EXPECT_EQ(events.Count("sessionEnded"), 0u);
    counter->UpdateCounter();
    EXPECT_EQ(label->text(), "10/10");
    EXPECT_EQ(events.Count("sessionEnded"), 1u);
    counter->UpdateCounter();
    // The twelfth update changes nothing: the count stays at 11 and the event is not raised again.
    EXPECT_EQ(counter->questionAsked, 11);
    EXPECT_EQ(events.Count("sessionEnded"), 1u);
}
