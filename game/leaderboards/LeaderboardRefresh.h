#pragma once
// When the leaderboards are fetched again: the enrolment runs on the first frame of the home
// screen, and every time the leaderboard tab is shown both boards are fetched again, so scores
// made or enrolments finished since the last fetch appear.
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace game {

class AddPlayerToLeaderboard;
class LeaderboardChallengeSelector;
class LeaderboardManager;
class UIHomeScreen;

class LeaderboardRefresh : public engine::Component {
  public:
    LeaderboardManager* mainBoard = nullptr;
    LeaderboardChallengeSelector* challengeSelector = nullptr;
    AddPlayerToLeaderboard* enrolment = nullptr;

    void Start() override;
    void Refresh();

  private:
    void OnShowScreen(UIHomeScreen* screen);
    engine::ScopedConnection shown_;
};

}  // namespace game
