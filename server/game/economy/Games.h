#pragma once
// The games a player opened and how they were scored, one row per player and statistic: a main game
// is opened by "JugarTrivolta", a challenge by the write of "1" under its id. A game is scored once;
// its points are kept so that a repeated submission (a lost reply) answers them again.
#include <cstdint>
#include <string>

#include "server/game/economy/ScoreRules.h"
#include "server/store/Store.h"

namespace server {

class Games {
public:
    static void Open(Transaction& tx, int64_t playerId, const std::string& statistic, int64_t nowMs);
    // Whether a game of the statistic is open and unscored.
    [[nodiscard]] static bool IsOpen(Transaction& tx, int64_t playerId, const std::string& statistic);
    // Closes the open game with its points.
    static void Scored(Transaction& tx, int64_t playerId, const std::string& statistic, const GamePoints& points);
    // The points of the last scored game, zeros when there was none.
    [[nodiscard]] static GamePoints LastPoints(Transaction& tx, int64_t playerId, const std::string& statistic);
};

}  // namespace server
