// The autoplay bot: plays main games through the screens as a player would (name prompt, terms,
// tutorial, play button, answers, end screen), answering some questions right, some wrong and
// letting some time out, and prints a transcript. It never grants itself tickets: when the play
// button stays hidden it says so and stops.
#pragma once
#include <chrono>
#include <functional>
#include <iosfwd>
#include <string>

namespace engine {
class Button;
}

namespace game {
class QuizRound;
}

class AutoplayBot {
  public:
    // `shoot(name)` writes a picture of the screen as drawn at the end of this frame.
    AutoplayBot(int games, std::ostream& out, std::function<void(const std::string&)> shoot);

    // Once a frame, after the frame ran.
    void Step();
    [[nodiscard]] bool done() const { return done_; }
    [[nodiscard]] int exitStatus() const { return status_; }

  private:
    enum class Plan { Right, Wrong, Timeout };
    void StepStart();
    void StepHome();
    void StepQuiz();
    void Shot(const std::string& name);
    void Finish(int status);
    bool PressIfShown(const char* name);
    void Wait(double seconds);

    int games_;
    std::ostream& out_;
    std::function<void(const std::string&)> shoot_;
    int played_ = 0;
    int shots_ = 0;
    bool done_ = false;
    int status_ = 0;
    double nextAction_ = 0;
    double homeSince_ = -1;
    std::string scene_;
    bool inGame_ = false;
    // Quiz state of the current game.
    game::QuizRound* round_ = nullptr;
    int question_ = 0;
    bool planned_ = false;
    Plan plan_ = Plan::Right;
    double answerAt_ = 0;
    bool answered_ = false;
    bool reported_ = false;
    std::string pendingLine_;
    std::chrono::steady_clock::time_point gameStart_;
};
