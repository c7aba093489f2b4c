#pragma once
// Times each question of a game: counts down the settings' seconds per question, shows the time
// left, starts the countdown sound at 5 seconds and raises failedQuestion once when the time runs
// out. An untimed game (0 seconds or less) never reports a timeout. Time spent with the app paused
// counts, in whole seconds, while a question is being timed.
#include "engine/core/ActionList.h"
#include "engine/core/Component.h"
#include "engine/core/DateTime.h"

namespace engine {
class Text;
class AudioSource;
}  // namespace engine

namespace game {

struct ChallengeInformation;

class QuestionTimer : public engine::Component {
public:
    float questionTime = 0;
    bool isStarted = false;
    bool questionAnswered = false;
    bool eventTriggered = true;
    bool countdownStarted = false;
    bool levelEnded = false;
    engine::DateTime pauseDateTime;
    engine::Text* timerText = nullptr;
    engine::AudioSource* countdownTimer = nullptr;
    engine::ActionList<> failedQuestion;
    ChallengeInformation* levelInfo = nullptr;

    // Starts timing a new question.
    void SetTimer();
    [[nodiscard]] float ExtraTime() const { return questionTime; }
    // Stops the timer for the rest of the game.
    void End() { levelEnded = true; }

    void Update() override;
    void OnApplicationPause(bool paused) override;

private:
    void StopSound();
};

}  // namespace game
