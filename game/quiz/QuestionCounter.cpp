/*
 * Moves the count on by one per call and latches ended once it passes the level's total, so later
 * calls change nothing.
 */
#include "game/quiz/QuestionCounter.h"

#include <string>

#include "engine/ui/Text.h"
#include "game/core/ChallengeInformation.h"

namespace game {

void QuestionCounter::UpdateCounter() {
    if (ended) return;
    const int total = levelInfo ? levelInfo->totalQuestions : 0;
    ++questionAsked;
    auto show = [&](int n) {
        if (counter) counter->SetText(std::to_string(n) + "/" + std::to_string(total));
    };
    show(questionAsked);
    if (questionAsked > total) {
        // With a total of 10 the eleventh call lands here.
        show(total);
        ended = true;
        sessionEnded.Invoke();
    }
}

}  // namespace game
