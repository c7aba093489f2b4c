/*
 * Turns a screen change on the home screen and a card switch into fetches of one board. tabShown_
 * and onView_ are the state both paths share: each path updates its own flag first, then calls
 * Refresh, which picks the board from onView_. Start makes the connection that feeds the first
 * path.
 */
#include "game/leaderboards/LeaderboardRefresh.h"

#include "engine/core/LayoutLink.h"
#include "game/leaderboards/AddPlayerToLeaderboard.h"
#include "game/leaderboards/LeaderboardChallengeSelector.h"
#include "game/leaderboards/LeaderboardManager.h"
#include "game/ui/UIHomeScreen.h"
#include "game/ui/UIHomeScreenManager.h"

namespace game {

void LeaderboardRefresh::Start() {
    if (enrolment) enrolment->AddToLeaderBoard();
    ERR_FAIL_NULL(homeManager);
    shown_ = homeManager->OnShowScreen.Connect<&LeaderboardRefresh::OnShowScreen>(this);
}

void LeaderboardRefresh::OnShowScreen(UIHomeScreen* screen) {
    tabShown_ = screen && screen->Category == UIHomeScreenType::Leaderboard;
    if (tabShown_) Refresh();
}

void LeaderboardRefresh::ShowBoard(Board board) {
    if (board == onView_) return;
    // Recorded even while the tab is hidden, so the next showing fetches this board rather than
    // the earlier one.
    onView_ = board;
    if (tabShown_) Refresh();
}

void LeaderboardRefresh::Refresh() {
    if (onView_ == Board::Seasons) {
        ERR_FAIL_NULL(mainBoard);
        mainBoard->UpdateLeaderboard(LeaderboardManager::kMainStatistic);
    } else {
        ERR_FAIL_NULL(challengeSelector);
        challengeSelector->Refresh();
    }
}

}  // namespace game
