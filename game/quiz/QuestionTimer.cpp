/*
 * Runs one countdown at a time: SetTimer arms it, and Update drains it each frame until it reports
 * a timeout, unless questionAnswered is set or End is called first. An answer only suppresses the
 * report; the clock itself keeps falling until the next SetTimer.
 */
#include "game/quiz/QuestionTimer.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "game/core/ChallengeInformation.h"
#include "game/quiz/TimerText.h"

namespace game {

void QuestionTimer::StopSound() {
    if (countdownTimer) countdownTimer->Stop();
}

void QuestionTimer::SetTimer() {
    StopSound();
    const float seconds = levelInfo ? levelInfo->questionTime : 0;
    // An untimed question counts as answered from the start, which keeps Update from reporting a
    // timeout at 0.
    questionAnswered = !(seconds > 0);
    isStarted = true;
    countdownStarted = false;
    eventTriggered = false;
    questionTime = seconds;
    if (clockFace) clockFace->SetActive(seconds > 0);
    if (timeUp) timeUp->SetActive(false);
}

void QuestionTimer::Update() {
    if (levelEnded) return;
    questionTime -= engine::Time::deltaTime();
    if (questionTime < 0) questionTime = 0;
    if (timerText) timerText->SetText(TimerText::Format(questionTime));
    if (questionTime >= 60) return;
    if (questionTime > 0) {
        if (!countdownStarted && questionTime <= 5) {
            if (countdownTimer) countdownTimer->Play();
            countdownStarted = true;
        }
        return;
    }
    if (!eventTriggered && !questionAnswered) {
        StopSound();
        if (timeUp) timeUp->SetActive(true);
        // Listeners run before the flags below are set, so the next SetTimer must come after they
        // return.
        failedQuestion.Invoke();
        eventTriggered = true;
        isStarted = false;
    }
}

void QuestionTimer::OnApplicationPause(bool paused) {
    if (!isStarted) return;
    if (paused) {
        pauseDateTime = engine::Clock::Now();
        return;
    }
    const double away = (engine::Clock::Now() - pauseDateTime).TotalSeconds();
    // 7.9 seconds away cost 7; a clock set back gives a negative value and costs nothing.
    if (away > 0) questionTime -= static_cast<float>(std::floor(away));
}

}  // namespace game
