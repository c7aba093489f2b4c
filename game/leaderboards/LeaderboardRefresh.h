#pragma once
// The one place that decides when the leaderboard tab's boards are fetched: a board is fetched
// once each time it comes into view, that is when the tab is shown (the board of the card on
// view) and when the card switch brings the other board into view. Nothing is fetched while the
// tab is hidden. Within a showing, only the player's own moves fetch more: a page control its
// page, a challenge chosen its board. The enrolment runs on the home screen's first frame.
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace game {

class AddPlayerToLeaderboard;
class LeaderboardChallengeSelector;
class LeaderboardManager;
class UIHomeScreen;
class UIHomeScreenManager;

class LeaderboardRefresh : public engine::Component {
  public:
    // The two boards the tab's cards show: both seasons are one board.
    enum class Board { Seasons, Challenges };

    UIHomeScreenManager* homeManager = nullptr;
    LeaderboardManager* mainBoard = nullptr;
    LeaderboardChallengeSelector* challengeSelector = nullptr;
    AddPlayerToLeaderboard* enrolment = nullptr;

    // The card switch: the tab now shows `board`; fetches it when it was not on view and the tab
    // is shown.
    void ShowBoard(Board board);
    // Fetches the board on view.
    void Refresh();

    void Start() override;

  private:
    void OnShowScreen(UIHomeScreen* screen);
    Board onView_ = Board::Seasons;
    bool tabShown_ = false;
    engine::ScopedConnection shown_;
};

}  // namespace game
