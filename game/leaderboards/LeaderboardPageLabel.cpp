/*
 * Polls the chosen board's page index once a frame and rewrites the label only when it differs
 * from the last value written. shown_ starts at -1, so page 0 still counts as a change and appears
 * as "1".
 */
#include "game/leaderboards/LeaderboardPageLabel.h"

#include <string>

#include "engine/core/LayoutLink.h"
#include "engine/ui/Text.h"
#include "game/leaderboards/LeaderboardChallenges.h"
#include "game/leaderboards/LeaderboardManager.h"

namespace game {

void LeaderboardPageLabel::LateUpdate() {
    ERR_FAIL_NULL(text);
    const int page = mainBoard        ? (previousSeason ? mainBoard->oldPage : mainBoard->page)
                     : challengeBoard ? challengeBoard->page
                                      : 0;
    if (page == shown_) return;
    shown_ = page;
    text->SetText(std::to_string(page + 1));
}

}  // namespace game
