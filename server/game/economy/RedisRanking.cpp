/*
 * Keeps each ranking as a board and a player hash in Redis, changed together by Lua scripts so
 * that concurrent processes see them agree. Writes go straight to a script that compares flipped
 * reach orders and drops what is older; a failed write raises resync_. Board reads pass through
 * Reading, which takes a nil answer as a missing loaded mark, calls RebuildFromStore and tries
 * once more. Load comes first, since NextSeq counts on from the largest order it finds.
 */
#include "server/game/economy/RedisRanking.h"

#include <unistd.h>

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <functional>
#include <mutex>
#include <thread>

#include "server/core/ServerLog.h"
#include "server/store/RedisClient.h"

namespace server {

namespace {

// A board key is this prefix plus the Suffix text. EraseScript spells out the players prefix and
// cuts this one off by its length of 10, so a change to either has to reach that script too.
const std::string kBoard = "trivia:lb:";
const std::string kPlayers = "trivia:lbp:";
// Hash from player id to the flipped reach order of the latest erasure, which stops older changes
// that arrive afterwards.
const std::string kErased = "trivia:lb-erased";
const std::string kBoards = "trivia:lb-boards";
const std::string kLoaded = "trivia:lb-loaded";
const std::string kRebuilding = "trivia:lb-rebuilding";
// Per player (as its members end): a count of the committed changes of its name or icon.
const std::string kRows = "trivia:lb-rows";
// The largest int64_t: subtracting a non-negative value from it reverses the order without going
// below zero, and subtracting again restores the value.
constexpr uint64_t kFlip = 0x7FFFFFFFFFFFFFFFull;

// Reverse order lists equal scores by member, largest first: the reach order is stored flipped, so
// that the earliest comes first; the player id likewise, as in memory.
std::string Hex(uint64_t v) {
    char buffer[17];
    std::snprintf(buffer, sizeof buffer, "%016" PRIx64, v);
    return buffer;
}
// Reach order 5 and player 7 give 7ffffffffffffffa followed by 7ffffffffffffff8. Reach order 9
// starts with 7ffffffffffffff6, which is smaller, so reverse order lists it after 5.
std::string Member(int64_t seq, int64_t playerId) {
    return Hex(kFlip - static_cast<uint64_t>(seq)) + Hex(kFlip - static_cast<uint64_t>(playerId));
}
RankTree::Entry Decode(const std::string& member, const std::string& score) {
    RankTree::Entry entry;
    if (member.size() != 32) return entry;
    entry.reachedSeq = static_cast<int64_t>(kFlip - std::stoull(member.substr(0, 16), nullptr, 16));
    entry.playerId = static_cast<int64_t>(kFlip - std::stoull(member.substr(16), nullptr, 16));
    entry.value = std::stoll(score);
    return entry;
}
std::string Suffix(const std::string& statistic, int version) {
    return statistic + ":" + std::to_string(version);
}

// A smaller flipped order means a later moment, so a change is dropped when the erasure's order or
// the held member is smaller than its own. The held member has to be removed first: a new reach
// order makes a different member, and the player would otherwise be listed twice.
const RedisScript& UpsertScript() {
    // KEYS: board, players, erased, boards; ARGV: player, value, member.
    static const RedisScript script(R"(
local erased = redis.call('HGET', KEYS[3], ARGV[1])
if erased and erased < string.sub(ARGV[3], 1, 16) then return 0 end
local held = redis.call('HGET', KEYS[2], ARGV[1])
if held then
  if held < ARGV[3] then return 0 end
  redis.call('ZREM', KEYS[1], held)
end
redis.call('ZADD', KEYS[1], ARGV[2], ARGV[3])
redis.call('HSET', KEYS[2], ARGV[1], ARGV[3])
redis.call('SADD', KEYS[4], KEYS[1])
return 1)");
    return script;
}

// The `seen` table saves repeated SADD calls for one board. As newer held members win here too, a
// change written while a rebuild runs is not replaced by the older row it read.
const RedisScript& BulkUpsertScript() {
    // KEYS: erased, boards; ARGV: groups of board, players, player, value, member. The rule of
    // UpsertScript, for many entries in one call (a rebuild).
    static const RedisScript script(R"(
local seen = {}
for i = 1, #ARGV, 5 do
  local board, players, player, value, member = ARGV[i], ARGV[i + 1], ARGV[i + 2], ARGV[i + 3], ARGV[i + 4]
  local erased = redis.call('HGET', KEYS[1], player)
  if not (erased and erased < string.sub(member, 1, 16)) then
    local held = redis.call('HGET', players, player)
    if not (held and held < member) then
      if held then redis.call('ZREM', board, held) end
      redis.call('ZADD', board, value, member)
      redis.call('HSET', players, player, member)
      if not seen[board] then
        redis.call('SADD', KEYS[2], board)
        seen[board] = true
      end
    end
  end
end
return 1)");
    return script;
}

// Keeps the smallest flipped order, so an erasure arriving late cannot replace a newer one. Only
// members reached before the erasure are removed: with an erasure at 8, an entry reached at 5 goes
// and one reached at 9 stays.
const RedisScript& EraseScript() {
    // KEYS: erased, boards; ARGV: player, flipped reach order.
    static const RedisScript script(R"(
local held = redis.call('HGET', KEYS[1], ARGV[1])
if (not held) or held > ARGV[2] then redis.call('HSET', KEYS[1], ARGV[1], ARGV[2]) end
for _, board in ipairs(redis.call('SMEMBERS', KEYS[2])) do
  local players = 'trivia:lbp:' .. string.sub(board, 11)
  local member = redis.call('HGET', players, ARGV[1])
  if member and string.sub(member, 1, 16) > ARGV[2] then
    redis.call('ZREM', board, member)
    redis.call('HDEL', players, ARGV[1])
  end
end
return 1)");
    return script;
}

// Mark, page and stamps are read in one script, so they belong to the same moment. Cutting from
// character 17 keeps the player half of a member, its field name in the rows hash. An empty page
// returns early because HMGET without fields is an error.
const RedisScript& PageScript() {
    // KEYS: loaded, board, rows; ARGV: start, stop. Answers {epoch, page, row stamps}.
    static const RedisScript script(R"(
local epoch = redis.call('GET', KEYS[1])
if not epoch then return false end
local page = redis.call('ZREVRANGE', KEYS[2], ARGV[1], ARGV[2], 'WITHSCORES')
local players = {}
for i = 1, #page, 2 do players[#players + 1] = string.sub(page[i], 17) end
if #players == 0 then return {epoch, page, {}} end
return {epoch, page, redis.call('HMGET', KEYS[3], unpack(players))})");
    return script;
}

// A player without an entry answers {}, which is not nil and so sets off no rebuild. Rank and page
// come from one script, so no write can shift the entries in between. The count has to be at least
// 1, which AroundPlayer ensures.
const RedisScript& AroundScript() {
    // KEYS: loaded, board, players, rows; ARGV: player, count. Answers {rank, page, epoch, row stamps}
    // or {}.
    static const RedisScript script(R"(
local epoch = redis.call('GET', KEYS[1])
if not epoch then return false end
local member = redis.call('HGET', KEYS[3], ARGV[1])
if not member then return {} end
local rank = redis.call('ZREVRANK', KEYS[2], member)
if not rank then return {} end
local page = redis.call('ZREVRANGE', KEYS[2], rank, rank + tonumber(ARGV[2]) - 1, 'WITHSCORES')
local players = {}
for i = 1, #page, 2 do players[#players + 1] = string.sub(page[i], 17) end
return {rank, page, epoch, redis.call('HMGET', KEYS[4], unpack(players))})");
    return script;
}

const RedisScript& RowChangedScript() {
    // KEYS: rows; ARGV: the player as its members end.
    static const RedisScript script(R"(return redis.call('HINCRBY', KEYS[1], ARGV[1], 1))");
    return script;
}

const RedisScript& FindScript() {
    // KEYS: loaded, board, players; ARGV: player. Answers {member, score} or {}.
    static const RedisScript script(R"(
if redis.call('EXISTS', KEYS[1]) == 0 then return false end
local member = redis.call('HGET', KEYS[3], ARGV[1])
if not member then return {} end
return {member, redis.call('ZSCORE', KEYS[2], member)})");
    return script;
}

const RedisScript& SizeScript() {
    static const RedisScript script(R"(
if redis.call('EXISTS', KEYS[1]) == 0 then return false end
return redis.call('ZCARD', KEYS[2]))");
    return script;
}

// A row stamp: the player's change count within one filling of Redis (the loaded mark's epoch), so
// that counts which restart with an emptied Redis never match a row read before.
uint64_t RowStamp(const std::string& epoch, const RedisReply& count) {
    // A player without a count is taken as 0. std::hash promises equal results only within one run
    // of a program, so stamps are for comparing inside this process.
    uint64_t z = std::hash<std::string>{}(epoch) + (count.IsNil() ? 0 : std::stoull(count.text));
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Members and scores alternate in `flat`: elements 4 and 5 form the third entry, which with
// `first` 10 gets position 12 and the third stamp.
std::vector<RankedEntry> Entries(const RedisReply& flat, size_t first, const RedisReply& epoch,
                                 const RedisReply& stamps) {
    std::vector<RankedEntry> page;
    for (size_t i = 0; i + 1 < flat.elements.size(); i += 2) {
        const size_t n = i / 2;
        page.push_back(
            {first + n, Decode(flat.elements[i].text, flat.elements[i + 1].text),
             RowStamp(epoch.text, n < stamps.elements.size() ? stamps.elements[n] : RedisReply{})});
    }
    return page;
}

// Has to equal the second half of Member, since the page scripts cut the field name out of the
// member.
std::string PlayerField(int64_t playerId) {
    return Hex(kFlip - static_cast<uint64_t>(playerId));
}

}  // namespace

RedisRanking::RedisRanking(RedisClient& redis, Store& store) : redis_(redis), store_(store) {}

void RedisRanking::Load(Store& store) {
    // Filled before the lock is taken, so that readers of the current versions wait for a move and
    // not for the database.
    std::map<std::string, int, std::less<>> versions;
    int64_t lastSeq = 0;
    {
        auto tx = store.Begin(TxMode::Read);
        for (const auto& row : tx->Query("SELECT name, current_version FROM statistics")) {
            versions[row.Text(0)] = static_cast<int>(row.Int(1));
        }
        lastSeq = tx->QueryOne("SELECT COALESCE(MAX(reached_seq), 0) FROM statistic_values")->Int(0);
    }
    {
        std::unique_lock lock(mutex_);
        currentVersions_ = std::move(versions);
    }
    lastSeq_ = std::max(lastSeq_.load(), lastSeq);
    if (redis_.Command({"EXISTS", kLoaded}).integer == 0) RebuildFromStore();
}

// A StoreError does not reach the caller, whose change is already in the store; resync_ makes a
// later read fetch it from there.
void RedisRanking::Upsert(const std::string& statistic, int version, const RankTree::Entry& entry) {
    const std::string suffix = Suffix(statistic, version);
    try {
        (void)redis_.Eval(UpsertScript(), {kBoard + suffix, kPlayers + suffix, kErased, kBoards},
                          {std::to_string(entry.playerId), std::to_string(entry.value),
                           Member(entry.reachedSeq, entry.playerId)});
    } catch (const StoreError& e) {
        // The write committed; only the cache missed it.
        resync_ = true;
        ServerLog::Warning(std::string("ranking change not in Redis, boards to be rebuilt: ") + e.what());
    }
}

void RedisRanking::ErasePlayer(int64_t playerId, int64_t seq) {
    try {
        (void)redis_.Eval(EraseScript(), {kErased, kBoards},
                          {std::to_string(playerId), Hex(kFlip - static_cast<uint64_t>(seq))});
    } catch (const StoreError& e) {
        resync_ = true;
        ServerLog::Warning(std::string("ranking erasure not in Redis, boards to be rebuilt: ") + e.what());
    }
}

void RedisRanking::RowChanged(int64_t playerId) {
    try {
        (void)redis_.Eval(RowChangedScript(), {kRows}, {PlayerField(playerId)});
    } catch (const StoreError& e) {
        // Another process could go on showing the row it holds: the rebuild this makes starts a
        // new epoch, which no held row matches.
        resync_ = true;
        ServerLog::Warning(std::string("row change not in Redis, boards to be rebuilt: ") + e.what());
    }
}

void RedisRanking::SetCurrentVersion(const std::string& statistic, int version) {
    std::unique_lock lock(mutex_);
    currentVersions_[statistic] = version;
}

std::optional<int> RedisRanking::CurrentVersion(const std::string& statistic) const {
    std::shared_lock lock(mutex_);
    auto it = currentVersions_.find(statistic);
    if (it == currentVersions_.end()) return std::nullopt;
    return it->second;
}

template <typename Read>
auto RedisRanking::Reading(Read read) const {
    // The exchange lets one thread take the request when several read at once. Deleting the mark
    // makes the read below answer nil, here and in other processes, until a fill is complete.
    if (resync_.exchange(false)) {
        try {
            (void)redis_.Command({"DEL", kLoaded});
        } catch (...) {
            // Raised again, or the request would be lost and the missed change with it.
            resync_ = true;
            throw;
        }
    }
    RedisReply reply = read();
    if (reply.IsNil()) {
        RebuildFromStore();
        reply = read();
    }
    return reply;
}

std::vector<RankedEntry> RedisRanking::Page(const std::string& statistic, int version, size_t start,
                                            size_t count) const {
    // With a count of 0 the stop index would be start - 1, which wraps around for start 0.
    if (count == 0) return {};
    const std::string board = kBoard + Suffix(statistic, version);
    auto reply = Reading([&] {
        return redis_.Eval(PageScript(), {kLoaded, board, kRows},
                           {std::to_string(start), std::to_string(start + count - 1)});
    });
    if (reply.elements.size() != 3) return {};
    return Entries(reply.elements[1], start, reply.elements[0], reply.elements[2]);
}

std::vector<RankedEntry> RedisRanking::AroundPlayer(const std::string& statistic, int version,
                                                    int64_t playerId, size_t count) const {
    if (count == 0) return {};
    const std::string suffix = Suffix(statistic, version);
    auto reply = Reading([&] {
        return redis_.Eval(AroundScript(), {kLoaded, kBoard + suffix, kPlayers + suffix, kRows},
                           {std::to_string(playerId), std::to_string(count)});
    });
    // The script's {} for a player without an entry ends here.
    if (reply.elements.size() != 4) return {};
    return Entries(reply.elements[1], static_cast<size_t>(reply.elements[0].integer), reply.elements[2],
                   reply.elements[3]);
}

std::optional<RankTree::Entry> RedisRanking::Find(const std::string& statistic, int version,
                                                  int64_t playerId) const {
    const std::string suffix = Suffix(statistic, version);
    auto reply = Reading([&] {
        return redis_.Eval(FindScript(), {kLoaded, kBoard + suffix, kPlayers + suffix},
                           {std::to_string(playerId)});
    });
    if (reply.elements.size() != 2) return std::nullopt;
    return Decode(reply.elements[0].text, reply.elements[1].text);
}

size_t RedisRanking::Size(const std::string& statistic, int version) const {
    auto reply = Reading([&] {
        return redis_.Eval(SizeScript(), {kLoaded, kBoard + Suffix(statistic, version)}, {});
    });
    return static_cast<size_t>(reply.integer);
}

void RedisRanking::Rebuild() {
    // The set of boards is read before its deletion below, as it is the list of what to empty.
    // Cutting the prefix off a board key leaves the suffix of its players key. The loaded mark has
    // to go as well, or RebuildFromStore would return at once.
    for (const auto& board : redis_.Command({"SMEMBERS", kBoards}).elements) {
        (void)redis_.Command({"DEL", board.text, kPlayers + board.text.substr(kBoard.size())});
    }
    (void)redis_.Command({"DEL", kLoaded, kBoards, kErased});
    RebuildFromStore();
}

void RedisRanking::RebuildFromStore() const {
    const std::string token = std::to_string(getpid()) + "-" +
                              std::to_string(reinterpret_cast<uintptr_t>(this)) + "-" +
                              std::to_string(std::chrono::system_clock::now().time_since_epoch().count());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        if (redis_.Command({"EXISTS", kLoaded}).integer != 0) return;
        // NX gives the lock to one process; the others get nil and wait. It expires after 120000
        // milliseconds, so a holder that died does not block rebuilding for good.
        if (!redis_.Command({"SET", kRebuilding, token, "NX", "PX", "120000"}).IsNil()) {
            try {
                auto tx = store_.Begin(TxMode::Read);
                // The mark is set after the last row is in, so until then the read scripts answer
                // nil. It is also set before the lock is released, so that a waiter finds the mark
                // instead of filling again.
                Fill(*tx);
                // A new epoch: rows that other processes read under the old one are not used again.
                (void)redis_.Command({"SET", kLoaded, token + "-" + std::to_string(++epochs_)});
            } catch (...) {
                (void)redis_.Command({"DEL", kRebuilding});
                throw;
            }
            (void)redis_.Command({"DEL", kRebuilding});
            ServerLog::Info("leaderboards rebuilt in Redis from the store");
            return;
        }
        // Another process is rebuilding.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    throw StoreUnavailable("the leaderboards are being rebuilt");
}

void RedisRanking::Fill(Transaction& tx) const {
    // Many entries a call and many calls a round trip: a million players in a few seconds.
    constexpr size_t kPerCall = 500;
    constexpr size_t kCallsPerTrip = 20;
    std::vector<std::vector<std::string>> calls;
    std::vector<std::string> call;
    auto startCall = [&] { call = {"EVALSHA", BulkUpsertScript().sha1, "2", kErased, kBoards}; };
    auto send = [&] {
        if (calls.empty()) return;
        // A failed call shows up as an error among the replies; throwing here keeps
        // RebuildFromStore from setting the loaded mark over incomplete boards.
        for (const auto& reply : redis_.Pipeline(calls)) {
            if (reply.kind == RedisReply::Kind::Error) throw StoreError("Redis: " + reply.text);
        }
        calls.clear();
    };
    // The script may be new to this Redis: loaded before the first pipeline uses its digest.
    (void)redis_.Command({"SCRIPT", "LOAD", BulkUpsertScript().source});
    startCall();
    tx.ForEachRow("SELECT statistic, version, player_id, value, reached_seq FROM statistic_values", {},
                  [&](const SqlRow& row) {
                      const std::string suffix = Suffix(row.Text(0), static_cast<int>(row.Int(1)));
                      call.push_back(kBoard + suffix);
                      call.push_back(kPlayers + suffix);
                      call.push_back(std::to_string(row.Int(2)));
                      call.push_back(std::to_string(row.Int(3)));
                      call.push_back(Member(row.Int(4), row.Int(2)));
                      // Five head words and five per entry make a call full at 2505. With 1200
                      // rows, two full calls are queued and 200 entries remain.
                      if (call.size() >= 5 + 5 * kPerCall) {
                          calls.push_back(std::move(call));
                          startCall();
                          if (calls.size() >= kCallsPerTrip) send();
                      }
                  });
    // After exactly 1000 rows the last call holds its head alone and is not sent.
    if (call.size() > 5) calls.push_back(std::move(call));
    send();
}

}  // namespace server
