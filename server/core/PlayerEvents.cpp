#include "server/core/PlayerEvents.h"

namespace server {

namespace {
// Each filed event id of the owners' rows as `j.value`, beside its row `o`.
constexpr const char* kFiledIds = "event_owners o, json_each('[' || o.event_ids || ']') j";
}  // namespace

void PlayerEvents::Record(Transaction& tx, int64_t playerId, std::string_view name, std::string body,
                          int64_t nowMs) {
    tx.Execute("INSERT INTO events (player_id, name, body, created_ms) VALUES (?, ?, ?, ?)",
               {playerId, std::string(name), std::move(body), nowMs});
    // Counted in memory: a filing that a rolled-back batch undid only leaves the next one more to do.
    // A process files at its first event too, so what short runs before it left stays short.
    if (tx.dialect() == SqlDialect::Sqlite && recorded_.fetch_add(1) % kFileEvery == 0) FileOwners(tx);
}

void PlayerEvents::FileOwners(Transaction& tx) {
    if (tx.dialect() != SqlDialect::Sqlite) return;
    const int64_t last = tx.QueryOne("SELECT COALESCE(MAX(id), 0) FROM events")->Int(0);
    const int64_t mark = tx.QueryOne("SELECT last_event_id FROM event_owners_mark")->Int(0);
    if (last <= mark) return;
    tx.Execute(
        "INSERT INTO event_owners (player_id, first_event_id, event_ids) SELECT player_id, MIN(id), "
        "group_concat(id) FROM events WHERE id > ? AND id <= ? AND player_id IS NOT NULL GROUP BY player_id",
        {mark, last});
    tx.Execute("UPDATE event_owners_mark SET last_event_id = ?", {last});
}

void PlayerEvents::ErasePlayer(Transaction& tx, int64_t playerId) {
    if (tx.dialect() != SqlDialect::Sqlite) {
        tx.Execute("DELETE FROM events WHERE player_id = ?", {playerId});
        return;
    }
    tx.Execute(std::string("DELETE FROM events WHERE id IN (SELECT j.value FROM ") + kFiledIds +
                   " WHERE o.player_id = ?)",
               {playerId});
    tx.Execute(
        "DELETE FROM events WHERE id > (SELECT last_event_id FROM event_owners_mark) AND player_id = ?",
        {playerId});
    tx.Execute("DELETE FROM event_owners WHERE player_id = ?", {playerId});
    // The newest events may have been the player's: a new event then takes an id at or below the mark
    // (SQLite numbers rows from the largest one left), which must still count as unfiled.
    tx.Execute(
        "UPDATE event_owners_mark SET last_event_id = MIN(last_event_id, (SELECT COALESCE(MAX(id), 0) FROM "
        "events))");
}

int64_t PlayerEvents::Count(Transaction& tx, int64_t playerId, const std::string& name) {
    if (tx.dialect() != SqlDialect::Sqlite) {
        return tx.QueryOne("SELECT COUNT(*) FROM events WHERE player_id = ? AND name = ?", {playerId, name})
            ->Int(0);
    }
    const int64_t filed = tx.QueryOne(std::string("SELECT COUNT(*) FROM ") + kFiledIds +
                                          " JOIN events e ON e.id = j.value WHERE "
                                          "o.player_id = ? AND e.name = ?",
                                      {playerId, name})
                              ->Int(0);
    const int64_t unfiled = tx.QueryOne(
                                  "SELECT COUNT(*) FROM events WHERE id > (SELECT last_event_id FROM "
                                  "event_owners_mark) AND player_id = ? AND name = ?",
                                  {playerId, name})
                                ->Int(0);
    return filed + unfiled;
}

}  // namespace server
