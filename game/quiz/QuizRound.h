#pragma once
// The quiz screen's flow around the controller: each question starts the timer and the counter (the
// first one once the screen has appeared); the first answer (handled by the controller) or the
// timeout, which counts as a wrong answer, stops the timer from reporting and locks the buttons;
// after a short pause the next question
// comes, or, after the last one, the game ends and is submitted; the points that come back are
// counted up on the end screen, one part after another.
#include <vector>

#include "engine/core/ActionList.h"
#include "engine/core/Component.h"
#include "engine/core/Task.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace game {

class AnswerButtons;
class QuestionAnswered;
class QuestionCounter;
class QuestionTimer;
class ScreenAppear;

class QuizRound : public engine::Component {
  public:
    QuestionAnswered* quiz = nullptr;
    QuestionTimer* timer = nullptr;
    QuestionCounter* counter = nullptr;
    engine::GameObject* endScreen = nullptr;
    engine::Text* resultText = nullptr;  // "7 de 10 correctas"
    ScreenAppear* appear = nullptr;      // optional: the first question waits for the screen to appear
    float pauseAfterAnswer = 1.2f;

    // A question is on screen and takes an answer.
    engine::ActionList<> questionShown;
    // The end screen is shown (points received, or none to wait for).
    engine::ActionList<> endShown;
    // The last count-up has finished.
    engine::ActionList<> pointsCounted;

    [[nodiscard]] bool answering() const { return answering_; }
    [[nodiscard]] bool finished() const { return finished_; }

    void Awake() override;

  private:
    void OnStart();
    void OnAnswered();
    void OnTimeout();
    void OnSessionEnded();
    void ShowEnd();
    void Lock(bool locked);
    engine::Task NextAfterPause();
    engine::Task AnnounceFirst();
    std::vector<AnswerButtons*> Buttons() const;

    bool answering_ = false;
    bool finished_ = false;
};

}  // namespace game
