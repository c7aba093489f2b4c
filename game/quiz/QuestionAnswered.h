#pragma once
// The quiz controller: one game per quiz screen. On its first frame it takes the question bank as
// it is then (later pages are not used by this game), builds the balanced selection under
// "General" over the game's categories (the challenge's, or all ten), raises startGame and draws
// the first question. Questions are drawn from that selection, then, should a game outlast it, from
// the rest of the bank; no question comes twice in a game until the bank is used up. Each draw
// shuffles the four answers onto the buttons and rebuilds every click action, so nothing of an
// earlier question survives. The controller alone handles an answer (Answer): it raises
// questionAnswered (the correct button shows its look), then runs the chosen button's own steps and
// looks.
// End submits the two lists to "NewScoreSystem" (once per game, repeated on failure); the first
// reply is shown and raises endGame.
#include <array>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/ActionList.h"
#include "engine/core/Component.h"
#include "game/core/Questions.h"

namespace engine {
class Text;
class Backoff;
}  // namespace engine
namespace services {
struct Error;
}

namespace game {

class AnswerButtons;
class TypeWriterText;
class QuestionTimer;
struct ChallengeInformation;
class IncreaseNumberAnimation;

class QuestionAnswered : public engine::Component {
  public:
    QuestionAnswered();
    ~QuestionAnswered() override;

    // Selection.
    std::vector<Questions> questions;
    std::vector<AnswerButtons*> buttons;
    std::vector<std::string> answersMix;
    TypeWriterText* typeWriter = nullptr;
    engine::Text* category = nullptr;
    QuestionTimer* timerManager = nullptr;
    ChallengeInformation* levelInfo = nullptr;
    engine::ActionList<> questionAnswered;
    engine::ActionList<> correctAnswer;
    engine::ActionList<> wrongAnswer;
    engine::ActionList<> startGame;
    std::array<std::string, 10> categories{"Historia",   "Geografia",  "Biologia", "Ciencia",
                                           "Tecnologia", "Literatura", "Musica",   "Cine y Series",
                                           "Deportes",   "Gastronomia"};
    std::map<std::string, std::vector<Questions>> categoriesFiltered;

    // Scoring.
    int totalCorrectAnswers = 0;
    int totalCorrectAnswersStrike = 0;
    std::vector<int> strikeCount;
    std::vector<float> timerBonus;
    bool calculated = false;
    bool alreadyCalculated = false;
    float acumulatedScore = 0;
    IncreaseNumberAnimation* baseScore = nullptr;
    IncreaseNumberAnimation* correctAnswerScore = nullptr;
    IncreaseNumberAnimation* timerScore = nullptr;
    IncreaseNumberAnimation* totalScore = nullptr;
    engine::ActionList<> endGame;
    // A challenge's points arrived with the tickets the back end paid for it (raised before endGame).
    engine::ActionList<int> ticketsPaid;

    // Draws the next question; nothing when the bank is empty.
    void AskQuestion();
    // The question on screen; nullptr before the first draw.
    [[nodiscard]] const Questions* CurrentQuestion() const {
        return current_ < 0 ? nullptr : &questions[static_cast<size_t>(current_)];
    }
    void GenerateQuestion();
    void FilterQuestions(const std::vector<Questions>& list);

    // One tap on an answer button: questionAnswered, then, for the right answer, the streak, the
    // time bonus, the count, the enlarge and correctAnswer; for a wrong one the shake, the wrong
    // look, wrongAnswer and the end of the streak.
    void Answer(AnswerButtons* chosen, bool right);
    // The question's time ran out: the streak ends and questionAnswered shows the right answer.
    void TimeUp();

    void Combo();
    void ResetCombo() { totalCorrectAnswersStrike = 0; }
    void IncreaseTimerBonus(float time) { timerBonus.push_back(time); }
    // Submits the game; does nothing once submitted (until a failure clears the mark).
    void End();
    // Whether End sent a submission whose points the end screen can wait for.
    [[nodiscard]] bool AwaitsPoints() const { return calculated && submissions_ > 0; }
    void UpdatePlayerHighscore(const std::string& leaderboardname, int totalCorrectAnswers,
                               const std::vector<float>& time);
    void OnSetScore(const nlohmann::json& result);
    void OnError(const services::Error& error);

    void Start() override;

  private:
    [[nodiscard]] int TotalQuestions() const;
    [[nodiscard]] size_t NextQuestion();
    // The name End submits first: "Trivolta" for the main game, the challenge's name otherwise.
    [[nodiscard]] std::string SubmissionName() const;
    // Keeps the game's submission as it stands, for a start after the app was closed mid-game.
    void KeepProgress();
    std::unique_ptr<engine::Backoff> retry_;
    int current_ = -1;
    int submissions_ = 0;
    std::vector<size_t> deck_;  // bank positions still to ask, the next at the back
    std::vector<bool> asked_;   // bank positions asked in this game
};

}  // namespace game
