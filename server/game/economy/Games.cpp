/*
 * Keeps the open or scored state of a player's game in one row that is reused for each new game.
 */
#include "server/game/economy/Games.h"

namespace server {

// Reopening leaves the points and tickets columns alone, so Last still answers the previous game
// until the new one is scored.
void Games::Open(Transaction& tx, int64_t playerId, const std::string& statistic, int64_t nowMs) {
    tx.Execute(
        "INSERT INTO games (player_id, statistic, open, opened_ms) VALUES (?, ?, 1, ?) "
        "ON CONFLICT(player_id, statistic) DO UPDATE SET open = 1, opened_ms = excluded.opened_ms",
        {playerId, statistic, nowMs});
}

bool Games::OpenAfterCooldown(Transaction& tx, int64_t playerId, const std::string& statistic, int64_t nowMs,
                              int64_t cooldownMs) {
    auto row = tx.QueryOne("SELECT opened_ms FROM games WHERE player_id = ? AND statistic = ?",
                           {playerId, statistic});
    // The limit itself is enough: opened at 5000 with a cooldown of 1000, a try at 5999 is refused
    // and one at 6000 opens.
    if (row && nowMs - row->Int(0) < cooldownMs) return false;
    Open(tx, playerId, statistic, nowMs);
    return true;
}

bool Games::Score(Transaction& tx, int64_t playerId, const std::string& statistic, const ScoredGame& game) {
    // The open = 1 condition makes a second call match no row, so it answers false and the first
    // result stays.
    return tx.Execute(
               "UPDATE games SET open = 0, points_base = ?, points_streak = ?, points_time = ?, tickets = ? "
               "WHERE player_id = ? AND statistic = ? AND open = 1",
               {game.points.base, game.points.streak, game.points.time, game.tickets, playerId, statistic}) ==
           1;
}

ScoredGame Games::Last(Transaction& tx, int64_t playerId, const std::string& statistic) {
    auto row = tx.QueryOne(
        "SELECT points_base, points_streak, points_time, tickets FROM games WHERE player_id = ? AND "
        "statistic = ?",
        {playerId, statistic});
    if (!row) return {};
    return {{row->Int(0), row->Int(1), row->Int(2)}, row->Int(3)};
}

}  // namespace server
