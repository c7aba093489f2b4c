#pragma once
// The games a player opened and how they were scored, one row per player and statistic: a main game
// is opened by "JugarTrivolta", a challenge by the write of "1" under its id once its cooldown, counted
// from the last game it opened, is over. A game is scored once; its points and the tickets it paid are
// kept so that a repeated submission (a lost reply) answers them again.
#include <cstdint>
#include <string>

#include "server/game/economy/ScoreRules.h"
#include "server/store/Store.h"

namespace server {

struct ScoredGame {
    GamePoints points;
    int64_t tickets = 0;  // the challenge's reward paid with the score
    bool operator==(const ScoredGame&) const = default;
};

class Games {
  public:
    static void Open(Transaction& tx, int64_t playerId, const std::string& statistic, int64_t nowMs);
    // Opens a game unless the last one was opened less than `cooldownMs` ago (open or scored, it is
    // then left as it is). Answers whether a game was opened.
    static bool OpenAfterCooldown(Transaction& tx, int64_t playerId, const std::string& statistic,
                                  int64_t nowMs, int64_t cooldownMs);
    // Closes the open game of the statistic with its points; false (nothing changed) when none is open.
    [[nodiscard]] static bool Score(Transaction& tx, int64_t playerId, const std::string& statistic,
                                    const ScoredGame& game);
    // The last scored game, zeros when there was none.
    [[nodiscard]] static ScoredGame Last(Transaction& tx, int64_t playerId, const std::string& statistic);
};

}  // namespace server
