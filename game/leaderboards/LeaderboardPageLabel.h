#pragma once
// The page number beside a board's page controls, 1-based, following the board's page index
// whoever moves it (one of the main board's seasons, or the challenge board).
#include "engine/core/Component.h"

namespace engine {
class Text;
}

namespace game {

class LeaderboardChallenges;
class LeaderboardManager;

class LeaderboardPageLabel : public engine::Component {
  public:
    engine::Text* text = nullptr;
    // Exactly one of the two is set.
    LeaderboardManager* mainBoard = nullptr;
    bool previousSeason = false;  // with mainBoard: its previous-season page
    LeaderboardChallenges* challengeBoard = nullptr;

    void LateUpdate() override;

  private:
    int shown_ = -1;
};

}  // namespace game
