/*
 * Moves a game along by events: Awake subscribes to the controller, the timer and the counter, and
 * the handlers start the coroutines that bring the next question. answering_ is the gate: it opens
 * when a question has been timed and closes at the first answer, so one question leads to one
 * pause. The counter decides when the game is over, and finished_ lets the end screen be shown
 * only once, whichever event asks for it first.
 */
#include "game/quiz/QuizRound.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/LayoutLink.h"
#include "engine/ui/Text.h"
#include "game/core/ChallengeInformation.h"
#include "game/quiz/AnswerButtons.h"
#include "game/quiz/QuestionAnswered.h"
#include "game/quiz/QuestionCounter.h"
#include "game/quiz/QuestionTimer.h"
#include "game/ui/ScreenAppear.h"
#include "game/widgets/IncreaseNumberAnimation.h"

namespace game {

std::vector<AnswerButtons*> QuizRound::Buttons() const {
    return quiz ? quiz->buttons : std::vector<AnswerButtons*>{};
}

void QuizRound::Awake() {
    ERR_FAIL_NULL(quiz);
    ERR_FAIL_NULL(timer);
    ERR_FAIL_NULL(counter);
    quiz->startGame.AddPersistent<&QuizRound::OnStart>(this);
    quiz->questionAnswered.AddPersistent<&QuizRound::OnAnswered>(this);
    quiz->endGame.AddPersistent<&QuizRound::ShowEnd>(this);
    timer->failedQuestion.AddPersistent<&QuizRound::OnTimeout>(this);
    counter->sessionEnded.AddPersistent<&QuizRound::OnSessionEnded>(this);
    // The parts count up one after the other, then the total.
    IncreaseNumberAnimation* chain[] = {quiz->baseScore, quiz->correctAnswerScore, quiz->timerScore,
                                        quiz->totalScore};
    // Three links for four numbers; a link needs both neighbours, so a missing number ends the
    // chain there.
    for (size_t i = 0; i + 1 < std::size(chain); ++i)
        if (chain[i] && chain[i + 1])
            chain[i]->EndScore.AddPersistent<&IncreaseNumberAnimation::StartAnimation>(chain[i + 1]);
    if (quiz->totalScore) quiz->totalScore->EndScore.AddPersistent([this] { pointsCounted.Invoke(); });
    if (endScreen) endScreen->SetActive(false);
}

void QuizRound::OnStart() {
    if (quiz->questions.empty()) {
        // Nothing to ask: the game ends at once, with nothing to submit.
        timer->End();
        if (resultText) resultText->SetText("No pudimos cargar las preguntas. Intentá de nuevo más tarde.");
        finished_ = true;
        if (endScreen) endScreen->SetActive(true);
        endShown.Invoke();
        return;
    }
    counter->UpdateCounter();
    // The controller draws the first question right after startGame; it is timed and answered once
    // the screen has appeared.
    StartCoroutine(AnnounceFirst());
}

void QuizRound::Lock(bool locked) {
    for (AnswerButtons* b : Buttons()) b->ButtonInteractable(!locked);
}

void QuizRound::OnAnswered() {
    if (!answering_) return;
    answering_ = false;
    timer->questionAnswered = true;
    Lock(true);
    StartCoroutine(NextAfterPause());
}

void QuizRound::OnTimeout() {
    if (!answering_) return;
    // answering_ stays true here, because OnAnswered must still find it open if TimeUp raises
    // questionAnswered.
    quiz->TimeUp();  // the correct look, and on to the next question
}

engine::Task QuizRound::AnnounceFirst() {
    co_await engine::NextFrame{};
    co_await engine::WaitUntil{[this] { return !appear || appear->appeared(); }};
    // The game can end while this waits for the screen; a timer must not start then.
    if (finished_) co_return;
    timer->SetTimer();
    answering_ = true;
    questionShown.Invoke();
}

engine::Task QuizRound::NextAfterPause() {
    co_await engine::WaitForSeconds{pauseAfterAnswer};
    // Counts the question about to be asked. With 10 questions, the call after the tenth answer
    // sets ended, and no further question is drawn.
    counter->UpdateCounter();
    if (counter->ended) co_return;
    for (AnswerButtons* b : Buttons()) b->ResetColor();
    quiz->AskQuestion();
    // The buttons open only after the new question is in place, so a tap cannot answer the old
    // one.
    Lock(false);
    timer->SetTimer();
    answering_ = true;
    questionShown.Invoke();
}

void QuizRound::OnSessionEnded() {
    timer->End();
    quiz->End();
    // With points on the way, the controller's endGame brings ShowEnd later. If End already raised
    // it, finished_ makes this call do nothing.
    if (!quiz->AwaitsPoints()) ShowEnd();
}

void QuizRound::ShowEnd() {
    if (finished_) return;
    finished_ = true;
    if (resultText) {
        const int total = quiz->levelInfo ? quiz->levelInfo->totalQuestions : 0;
        resultText->SetText(std::to_string(quiz->totalCorrectAnswers) + " de " + std::to_string(total) +
                            " correctas");
    }
    if (endScreen) endScreen->SetActive(true);
    // Starting the first number is enough: the links made in Awake start the others.
    if (quiz->baseScore) quiz->baseScore->StartAnimation();
    endShown.Invoke();
}

}  // namespace game
