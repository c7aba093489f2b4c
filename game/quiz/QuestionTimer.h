#pragma once
// Times each question of a game: counts down the settings' seconds per question, shows the time
// left, starts the countdown sound at 5 seconds and raises failedQuestion once when the time runs
// out. An untimed game (0 seconds or less) never reports a timeout. Time spent with the app paused
// counts, in whole seconds, while a question is being timed. The clock face shows only in a timed
// game (an untimed one has no time to show), and the time-up sign from a timeout to the next question.
#include "engine/core/ActionList.h"
#include "engine/core/Component.h"
#include "engine/core/DateTime.h"

namespace engine {
class GameObject;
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
    engine::GameObject* clockFace = nullptr;  // the time left, with its frame; hidden when untimed
    engine::GameObject* timeUp = nullptr;     // "¡Tiempo!": shown when a question's time runs out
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
