#include "server/game/economy/Statistics.h"

#include <algorithm>

namespace server {

int Statistics::CurrentVersion(Transaction& tx, const std::string& statistic, int64_t nowMs) {
    if (auto row = tx.QueryOne("SELECT current_version FROM statistics WHERE name = ?", {statistic})) {
        return static_cast<int>(row->Int(0));
    }
    // Another process may write the same first value at the same moment: the row that lands first wins.
    tx.Execute(
        "INSERT INTO statistics (name, current_version, season_started_ms) VALUES (?, 0, ?) ON CONFLICT DO "
        "NOTHING",
        {statistic, nowMs});
    return static_cast<int>(
        tx.QueryOne("SELECT current_version FROM statistics WHERE name = ?", {statistic})->Int(0));
}

void Statistics::Write(Transaction& tx, int64_t playerId, const std::string& statistic, int version,
                       int64_t value, int64_t nowMs, AfterCommit& afterCommit) {
    const int64_t seq = NextSeq(tx);
    tx.Execute(
        "INSERT INTO statistic_values (statistic, version, player_id, value, reached_seq, updated_ms) "
        "VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT(statistic, version, player_id) DO UPDATE SET "
        "value = excluded.value, reached_seq = excluded.reached_seq, updated_ms = excluded.updated_ms",
        {statistic, static_cast<int64_t>(version), playerId, value, seq, nowMs});
    afterCommit.push_back([this, statistic, version, entry = RankTree::Entry{playerId, value, seq}] {
        index_.Upsert(statistic, version, entry);
        // A statistic's first write also makes its version known to readers.
        if (!index_.CurrentVersion(statistic)) index_.SetCurrentVersion(statistic, version);
    });
}

int64_t Statistics::Add(Transaction& tx, int64_t playerId, const std::string& statistic, int64_t delta,
                        int64_t nowMs, AfterCommit& afterCommit) {
    // The version and the player's value in one statement: every scored game asks both.
    auto row = tx.QueryOne(
        "SELECT s.current_version, v.value FROM statistics s LEFT JOIN statistic_values v ON "
        "v.statistic = s.name AND v.version = s.current_version AND v.player_id = ? WHERE s.name = ?",
        {playerId, statistic});
    const int version = row ? static_cast<int>(row->Int(0)) : CurrentVersion(tx, statistic, nowMs);
    const bool had = row && !row->IsNull(1);
    const int64_t old = had ? row->Int(1) : 0;
    const int64_t value = std::min(kMaxValue, old + std::max<int64_t>(delta, 0));
    // An unchanged value keeps its place among equal values.
    if (!had || value != old) Write(tx, playerId, statistic, version, value, nowMs, afterCommit);
    return value;
}

void Statistics::Enrol(Transaction& tx, int64_t playerId, const std::string& statistic, int64_t nowMs,
                       AfterCommit& afterCommit) {
    const int version = CurrentVersion(tx, statistic, nowMs);
    if (tx.QueryOne("SELECT 1 FROM statistic_values WHERE statistic = ? AND version = ? AND player_id = ?",
                    {statistic, static_cast<int64_t>(version), playerId})) {
        return;
    }
    Write(tx, playerId, statistic, version, 0, nowMs, afterCommit);
}

nlohmann::json Statistics::OfPlayer(Transaction& tx, int64_t playerId) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& row :
         tx.Query("SELECT v.statistic, v.value, v.version FROM statistic_values v JOIN statistics s "
                  "ON s.name = v.statistic AND s.current_version = v.version WHERE v.player_id = ? ORDER BY "
                  "v.statistic",
                  {playerId})) {
        list.push_back({{"StatisticName", row.Text(0)}, {"Value", row.Int(1)}, {"Version", row.Int(2)}});
    }
    return list;
}

int64_t Statistics::NextSeq(Transaction& tx) {
    // Processes sharing a PostgreSQL database draw from one sequence; a lone SQLite process counts in
    // memory, from the largest order it loaded.
    if (tx.dialect() == SqlDialect::Postgres) return tx.QueryOne("SELECT nextval('reach_order')")->Int(0);
    return index_.NextSeq();
}

void Statistics::ErasePlayer(Transaction& tx, int64_t playerId, AfterCommit& afterCommit) {
    const int64_t seq = NextSeq(tx);
    afterCommit.push_back([this, playerId, seq] { index_.ErasePlayer(playerId, seq); });
}

}  // namespace server
