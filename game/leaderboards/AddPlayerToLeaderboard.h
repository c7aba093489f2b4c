#pragma once
// Enrols the signed-in player on the main statistic and on every challenge statistic with a score
// of 0, through the server function "SetScoreWithoutTickets", so that a player who has not played
// yet still has a row. Keeps the challenge list read at the last enrolment.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/core/Challenges.h"

namespace game {

class AddPlayerToLeaderboard : public engine::Component {
  public:
    static constexpr const char* kFunction = "SetScoreWithoutTickets";

    std::vector<Challenges> challenges;

    // The main statistic, then (when signed in) every challenge that has a leaderboard, in the
    // title data's order.
    void AddToLeaderBoard();
    void UpdatePlayerHighscore(const std::string& leaderboardname);
    // Without a session it does nothing; a failed title-data request is ignored.
    void LoadChallenge();
};

}  // namespace game
