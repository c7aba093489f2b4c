/*
 * Builds the JSON list of a ranking and caches the profile part of each entry, so that a repeated
 * ranking needs fewer reads of the players table. Each shard has its own lock and two generations,
 * recent and older: rows enter recent, and when it is full it becomes older and the former older
 * rows are dropped. A cached row counts only while its stamp equals the one asked for. The
 * forgets_ counter keeps a row read before a profile change from being cached after it.
 */
#include "server/game/economy/BoardRows.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace server {

namespace {

// As the routes' serialiser writes a text: bytes that are no valid UTF-8 become U+FFFD.
std::string Quoted(const std::string& text) {
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

// Half of a shard's share for each generation. A capacity below 2 * kShards would give 0, so it is
// raised to 1.
BoardRows::BoardRows(size_t capacity) : generationSize_(std::max<size_t>(1, capacity / kShards / 2)) {}

std::optional<BoardRows::Row> BoardRows::Find(int64_t playerId, uint64_t stamp) {
    Shard& shard = ShardOf(playerId);
    std::lock_guard lock(shard.mutex);
    if (auto it = shard.recent.find(playerId); it != shard.recent.end()) {
        if (it->second.stamp == stamp) return it->second;
        shard.recent.erase(it);
        return std::nullopt;
    }
    auto it = shard.older.find(playerId);
    if (it == shard.older.end()) return std::nullopt;
    Row row = std::move(it->second);
    // Erased before Remember, which may replace the whole older map and leave the iterator
    // dangling. A row found here moves to recent and so outlives the next turnover.
    shard.older.erase(it);
    if (row.stamp != stamp) return std::nullopt;
    Remember(shard, playerId, row);
    return row;
}

void BoardRows::Remember(Shard& shard, int64_t playerId, Row row) {
    // With a size of 2, recent {1, 2} and older {0}, adding 3 leaves recent {3} and older {1, 2}.
    // The player is then erased from older, since the moved map may hold their former row; a
    // player is thus in one generation at most.
    if (shard.recent.size() >= generationSize_) {
        shard.older = std::move(shard.recent);
        shard.recent.clear();
        shard.older.erase(playerId);
    }
    shard.recent.insert_or_assign(playerId, std::move(row));
}

void BoardRows::Keep(int64_t playerId, Row row, uint64_t forgets) {
    Shard& shard = ShardOf(playerId);
    std::lock_guard lock(shard.mutex);
    // Checked under the shard's lock: a Forget counted after this check erases the row kept here.
    if (forgets_.load() != forgets) return;
    shard.older.erase(playerId);
    Remember(shard, playerId, std::move(row));
}

void BoardRows::Forget(int64_t playerId) {
    // Counted before erasing: the other way round, a Keep between the two steps would still see
    // the old count and leave an outdated row. For the same reason, call this after the change has
    // committed.
    ++forgets_;
    Shard& shard = ShardOf(playerId);
    std::lock_guard lock(shard.mutex);
    shard.recent.erase(playerId);
    shard.older.erase(playerId);
}

size_t BoardRows::size() {
    size_t rows = 0;
    for (auto& shard : shards_) {
        // Shards are locked one after another, so under concurrent use the sum need not match a
        // single moment.
        std::lock_guard lock(shard.mutex);
        rows += shard.recent.size() + shard.older.size();
    }
    return rows;
}

std::string BoardRows::Entries(Store& store, const std::vector<RankedEntry>& ranked) {
    std::vector<std::optional<Row>> rows(ranked.size());
    std::vector<size_t> missing;
    for (size_t i = 0; i < ranked.size(); ++i) {
        rows[i] = Find(ranked[i].entry.playerId, ranked[i].rowStamp);
        if (!rows[i]) missing.push_back(i);
    }
    if (!missing.empty()) {
        // Taken before the snapshot begins: a change that commits after it is either in the
        // snapshot or counted by then.
        const uint64_t forgets = forgets_.load();
        // One query for every missing row: a statement per entry costs more than the ranking itself.
        std::string sql = "SELECT id, public_id, display_name, avatar_url FROM players WHERE id IN (?";
        SqlParams ids = {ranked[missing[0]].entry.playerId};
        for (size_t i = 1; i < missing.size(); ++i) {
            sql += ",?";
            ids.emplace_back(ranked[missing[i]].entry.playerId);
        }
        sql += ")";
        std::unordered_map<int64_t, std::string> read;
        {
            auto tx = store.Begin(TxMode::Read);
            for (const auto& row : tx->Query(sql, ids)) {
                // A fragment without braces, because position and value differ between rankings
                // and are put in front of it later.
                std::string json = "\"PlayerId\":";
                json += Quoted(row.Text(1));
                json += ",\"DisplayName\":";
                json += Quoted(row.Text(2));
                json += ",\"AvatarUrl\":";
                json += Quoted(row.Text(3));
                read[row.Int(0)] = std::move(json);
            }
        }
        for (const size_t i : missing) {
            auto it = read.find(ranked[i].entry.playerId);
            // A player without a row is left out of the list; the others keep their positions, so
            // a gap can show.
            if (it == read.end()) continue;
            rows[i] = Row{std::make_shared<const std::string>(std::move(it->second)), ranked[i].rowStamp};
            // Keep may decline the row, but this reply still uses it.
            Keep(ranked[i].entry.playerId, *rows[i], forgets);
        }
    }
    std::string list = "[";
    list.reserve(ranked.size() * 128);
    for (size_t i = 0; i < ranked.size(); ++i) {
        if (!rows[i]) continue;
        // Goes by what was written, not by the index, since the first entry may have been skipped.
        if (list.size() > 1) list += ',';
        list += "{\"Position\":";
        list += std::to_string(ranked[i].position);
        list += ",\"StatValue\":";
        list += std::to_string(ranked[i].entry.value);
        list += ',';
        list += *rows[i]->json;
        list += '}';
    }
    list += ']';
    return list;
}

}  // namespace server
