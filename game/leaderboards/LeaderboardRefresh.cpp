#include "game/leaderboards/LeaderboardRefresh.h"

#include "game/leaderboards/AddPlayerToLeaderboard.h"
#include "game/leaderboards/LeaderboardChallengeSelector.h"
#include "game/leaderboards/LeaderboardManager.h"
#include "game/ui/UIHomeScreen.h"
#include "game/ui/UIHomeScreenManager.h"

namespace game {

void LeaderboardRefresh::Start() {
    if (enrolment) enrolment->AddToLeaderBoard();
    // The connection ends with this component, whichever of it and the manager goes first.
    if (auto* manager = UIHomeScreenManager::Instance())
        shown_ = manager->OnShowScreen.Connect([this](UIHomeScreen* screen) { OnShowScreen(screen); });
}

void LeaderboardRefresh::OnShowScreen(UIHomeScreen* screen) {
    if (screen && screen->Category == UIHomeScreenType::Leaderboard) Refresh();
}

void LeaderboardRefresh::Refresh() {
    if (mainBoard) mainBoard->UpdateLeaderboard(LeaderboardManager::kMainStatistic);
    if (challengeSelector && challengeSelector->isActiveAndEnabled()) challengeSelector->Refresh();
}

}  // namespace game
