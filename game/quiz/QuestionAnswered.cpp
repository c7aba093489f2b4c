/*
 * Runs a quiz game from the choice of questions to the score's reply. Start fills the deck and
 * draws a question; answers then extend strikeCount and timerBonus, the two lists a submission is
 * built from, and each right one stores the game's progress. End sends the lists, and OnSetScore
 * shows the reply or OnError schedules End again. Two marks steer this: calculated means sent, and
 * alreadyCalculated means a reply was taken.
 */
#include "game/quiz/QuestionAnswered.h"

#include <algorithm>
#include <span>

#include "engine/core/Clock.h"
#include "engine/core/Guard.h"
#include "engine/core/MainThread.h"
#include "engine/core/Random.h"
#include "engine/log/Log.h"
#include "engine/net/Backoff.h"
#include "engine/ui/Text.h"
#include "game/core/ChallengeInformation.h"
#include "game/core/ReplaceCharacter.h"
#include "game/core/Singleton.h"
#include "game/core/UserData.h"
#include "game/quiz/AnswerButtons.h"
#include "game/quiz/AnswerShuffle.h"
#include "game/quiz/BalancedSelection.h"
#include "game/quiz/QuestionTimer.h"
#include "game/quiz/ScoreSubmission.h"
#include "game/quiz/TypeWriterText.h"
#include "game/quiz/UnfinishedGame.h"
#include "game/widgets/IncreaseNumberAnimation.h"
#include "services/Error.h"
#include "services/Services.h"
#include "services/analytics/Analytics.h"
#include "services/backend/GameBackend.h"

namespace game {

// Constructor and destructor are defined here because the header only forward-declares Backoff,
// and unique_ptr needs the full type to delete it.
QuestionAnswered::QuestionAnswered() : retry_(std::make_unique<engine::Backoff>()) {}
QuestionAnswered::~QuestionAnswered() = default;

// Without levelInfo this gives 0, so the balanced selection is empty and NextQuestion draws from
// the whole bank instead.
int QuestionAnswered::TotalQuestions() const {
    return levelInfo ? levelInfo->totalQuestions : 0;
}

void QuestionAnswered::Start() {
    if (auto* context = Singleton::Instance(); context && context->DataUser())
        questions = context->DataUser()->questions();
    // Must come before AskQuestion, which draws from the deck built here. KeepProgress comes last,
    // so a game closed before its first right answer is already stored, with empty lists.
    FilterQuestions(questions);
    startGame.Invoke();
    AskQuestion();
    KeepProgress();
}

std::string QuestionAnswered::SubmissionName() const {
    if (!levelInfo) return {};
    return levelInfo->challengeName == "Trivolta" || levelInfo->IsMainGame() ? "Trivolta"
                                                                             : levelInfo->challengeName;
}

void QuestionAnswered::KeepProgress() {
    // Once a reply was taken nothing is stored any more; otherwise a late call would bring back
    // the game that OnSetScore made UnfinishedGame forget.
    if (!levelInfo || questions.empty() || alreadyCalculated) return;
    UnfinishedGame::Keep(ScoreSubmission::Argument(SubmissionName(), strikeCount, timerBonus));
}

void QuestionAnswered::FilterQuestions(const std::vector<Questions>& list) {
    const bool themed = levelInfo && !levelInfo->categories.empty();
    const std::span<const std::string> wanted = themed ? std::span<const std::string>(levelInfo->categories)
                                                       : std::span<const std::string>(categories);
    const auto normalize = [](const std::string& s) { return ReplaceCharacter::RemoveDiacritics(s); };
    std::vector<size_t> picked = BalancedIndices(list, wanted, TotalQuestions(), normalize);
    // A themed game whose categories match nothing falls back to the controller's own ten, so it
    // still gets a balanced selection.
    if (themed && picked.empty()) {
        engine::Log::Warning(
            "No question of the challenge's categories in the bank; drawing from all of them");
        picked = BalancedIndices(list, std::span<const std::string>(categories), TotalQuestions(), normalize);
    }
    std::vector<Questions> selection;
    for (size_t i : picked) selection.push_back(list[i]);
    categoriesFiltered["General"] = std::move(selection);
    // The deck holds positions in the member bank, so it is rebuilt only when that very vector was
    // passed; any other list changes just the "General" entry.
    if (&list == &questions) {
        // Reversed because NextQuestion takes from the back: picked {4, 9, 2} is stored as {2, 9,
        // 4}, and question 4 is asked first.
        deck_.assign(picked.rbegin(), picked.rend());
        asked_.assign(questions.size(), false);
    }
}

size_t QuestionAnswered::NextQuestion() {
    if (asked_.size() != questions.size()) asked_.assign(questions.size(), false);
    if (deck_.empty()) {
        // The selection is used up (a bank short of the game's categories): the rest of the bank, in
        // random order; once every question was asked, all of them again.
        for (size_t i = 0; i < questions.size(); ++i)
            if (!asked_[i]) deck_.push_back(i);
        // Still empty means every question has been asked, so the marks are cleared and a new
        // round over the whole bank begins.
        if (deck_.empty()) {
            asked_.assign(questions.size(), false);
            for (size_t i = 0; i < questions.size(); ++i) deck_.push_back(i);
        }
        ForwardShuffle(deck_);
    }
    const size_t pick = deck_.back();
    deck_.pop_back();
    asked_[pick] = true;
    return pick;
}

void QuestionAnswered::AskQuestion() {
    if (!questions.empty()) GenerateQuestion();
}

void QuestionAnswered::GenerateQuestion() {
    if (questions.empty()) return;
    const size_t pick = NextQuestion();
    current_ = static_cast<int>(pick);
    const Questions q = questions[pick];
    answersMix = {q.right, q.wrong, q.worngTwo, q.wrongThree};
    if (category) category->SetText(q.category.empty() ? "Categoria" : q.category);
    ForwardShuffle(answersMix);

    const size_t n = std::min(buttons.size(), answersMix.size());
    for (size_t i = 0; i < n; ++i) {
        AnswerButtons* b = buttons[i];
        // The shuffle loses track of where the right answer went, so it is found again by
        // comparing texts.
        const bool right = answersMix[i] == q.right;
        if (right) {
            // Clears the whole list, not just the previous button's entry: a listener added to
            // questionAnswered from elsewhere lasts until the next draw and has to be added again
            // after it.
            questionAnswered.RemoveAllListeners();
            questionAnswered.AddListener([b] { b->CorrectAnswer(); });
        }
        b->SetText(answersMix[i]);
        b->SetButton([this, b, right] { Answer(b, right); });
    }
    if (typeWriter) typeWriter->InstantWrite(q.question);
}

void QuestionAnswered::Answer(AnswerButtons* chosen, bool right) {
    questionAnswered.Invoke();
    if (right) {
        Combo();
        // A right answer adds one entry here and one in Combo, so the two lists stay equally long
        // and entry i of both belongs to the same answer. Without a timer the bonus is 0 rather
        // than left out, which would shift the later entries.
        IncreaseTimerBonus(timerManager ? timerManager->questionTime : 0);
        ++totalCorrectAnswers;
        // Has to follow both additions, or the stored submission would lack this answer. The wrong
        // branch changes neither list and so stores nothing.
        KeepProgress();
        chosen->EnlargeButton();
        correctAnswer.Invoke();
    } else {
        chosen->ShakeButton(8);
        chosen->WrongAnswer();
        wrongAnswer.Invoke();
        totalCorrectAnswersStrike = 0;
    }
}

void QuestionAnswered::TimeUp() {
    ResetCombo();
    questionAnswered.Invoke();
}

// Records the streak's length at each right answer, not just its final length: right, right,
// wrong, right gives {1, 2, 1}.
void QuestionAnswered::Combo() {
    ++totalCorrectAnswersStrike;
    strikeCount.push_back(totalCorrectAnswersStrike);
}

void QuestionAnswered::End() {
    if (calculated || !levelInfo) return;
    // A quick game can end before the write that opened it reached the back end, which would then
    // score a game it does not know: the score waits for that write, a frame at a time.
    if (auto* context = Singleton::Instance(); !levelInfo->IsMainGame() && context && context->DataUser() &&
                                               context->DataUser()->InternalWritePending()) {
        engine::MainThread::Post(engine::Guard(this, [this] { End(); }));
        return;
    }
    // Counted afresh on each pass, since a repeat after a failure sends everything again;
    // AwaitsPoints reads the count.
    submissions_ = 0;
    auto submit = [this](const std::string& name) {
        UpdatePlayerHighscore(name, totalCorrectAnswers, timerBonus);
        ++submissions_;
    };
    if (levelInfo->challengeName == "Trivolta") submit("Trivolta");
    // Every challenge game is submitted, leaderboard or not: the back end scores it and pays its ticket
    // reward with the score, and the end screen waits for those points.
    const bool challenge = !levelInfo->IsMainGame() && levelInfo->challengeName != "Trivolta";
    if (levelInfo->hasLeaderboard || challenge) submit(levelInfo->challengeName);
    calculated = true;
}

// The count of right answers is accepted but not sent; the submission is built from the streaks
// and the given times.
void QuestionAnswered::UpdatePlayerHighscore(const std::string& leaderboardname, int /*totalCorrectAnswers*/,
                                             const std::vector<float>& time) {
    auto* backend = services::Services::Get().gameBackend;
    if (!backend) return;
    backend->CallServerFunction(ScoreSubmission::kFunction,
                                ScoreSubmission::Argument(leaderboardname, strikeCount, time),
                                engine::Guard(this, [this](const nlohmann::json& r) { OnSetScore(r); }),
                                engine::Guard(this, [this](const services::Error& e) { OnError(e); }));
}

void QuestionAnswered::OnSetScore(const nlohmann::json& result) {
    // The first reply settles the game. Later ones, such as that of a second submission, would
    // otherwise add their points to the total again and raise endGame twice.
    if (alreadyCalculated) return;
    retry_->Reset();
    // The back end has answered for this game, so the copy kept for the next start is no longer
    // needed.
    UnfinishedGame::Forget();
    const ScoreParts parts = ScoreSubmission::ReadReply(result);
    const std::pair<const std::optional<int32_t>&, IncreaseNumberAnimation*> targets[] = {
        {parts.base, baseScore}, {parts.streak, correctAnswerScore}, {parts.time, timerScore}};
    for (auto& [value, label] : targets) {
        // A part missing from the reply leaves its label untouched and adds nothing: base 100 and
        // streak 30 without a time part make a total of 130.
        if (!value) continue;
        if (label) label->SetValue(static_cast<float>(*value));
        acumulatedScore += static_cast<float>(*value);
    }
    const std::string name = levelInfo ? levelInfo->challengeName : std::string();
    if (auto* analytics = services::Services::Get().analytics) {
        const std::string now = engine::Clock::Now().ToString();
        analytics->LogEvent("challenge_end", {{"date_and_time", now},
                                              {"status", std::to_string(totalCorrectAnswers) + "/" +
                                                             std::to_string(TotalQuestions())},
                                              {"points_amount", static_cast<double>(acumulatedScore)},
                                              {"challenge_name", name}});
        if (!levelInfo || levelInfo->name != "Trivolta")
            analytics->LogEvent(
                "gain_tickets",
                {{"date_and_time", now}, {"amount", parts.tickets.value_or(0)}, {"source", name}});
    }
    // Home animates exactly what the back end paid, not what the record promised.
    if (levelInfo && !levelInfo->IsMainGame()) ticketsPaid.Invoke(std::max(0, parts.tickets.value_or(0)));
    if (totalScore) totalScore->SetValue(acumulatedScore);
    endGame.Invoke();
    // Set after endGame, so its listeners still see false. From here on further replies are
    // ignored and KeepProgress does nothing.
    alreadyCalculated = true;
}

void QuestionAnswered::OnError(const services::Error& error) {
    engine::Log::Warning("NewScoreSystem failed: " + error.ToString());
    // Cleared before the retry is scheduled, because End returns at once while the mark is set.
    // Until End runs again AwaitsPoints is false, and the lists are kept, so the repeat sends the
    // same game.
    calculated = false;
    retry_->Retry(engine::Guard(this, [this] { End(); }));
}

}  // namespace game
