#pragma once
// What a leaderboard row shows of its player (public id, name, icon), held in memory for the
// players the boards showed lately: a page of seven random players otherwise costs seven store
// lookups, each a cache miss in a table of a million players, several times the ranking's own work.
//
// Rows stay right on the next read after a change:
// - in this process, the change's commit forgets the player's row (`Forget`), and a row read from a
//   store snapshot older than a forget is not kept;
// - across processes (Redis), each ranked entry carries a stamp read from Redis beside the page
//   (RankedEntry::rowStamp), which every committed change of the player moves; a row is used only
//   under the stamp it was read with, and misses are read in a snapshot taken after the stamps.
//
// Bounded: two generations per shard, the older dropped when the newer fills up (a row shown again
// moves to the newer). Safe from every worker thread.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/game/economy/Ranking.h"
#include "server/store/Store.h"

namespace server {

class BoardRows {
  public:
    static constexpr size_t kDefaultCapacity = 1 << 16;

    explicit BoardRows(size_t capacity = kDefaultCapacity);

    // The board entries as the leaderboard routes answer them, as JSON text: an array of
    // {"Position", "StatValue", "PlayerId", "DisplayName", "AvatarUrl"}. Rows not held are read from
    // `store` in a read transaction of their own, so the caller holds none. A player deleted since
    // the ranking was read is left out.
    [[nodiscard]] std::string Entries(Store& store, const std::vector<RankedEntry>& ranked);
    // After a change of the player's name or icon, or its erasure, has committed.
    void Forget(int64_t playerId);

    // Rows held, for tests.
    [[nodiscard]] size_t size();

  private:
    struct Row {
        // `"PlayerId":…,"DisplayName":…,"AvatarUrl":…` as JSON text: an entry is written, not built
        // as a value and serialised (seven values cost several times the rest of the request).
        // Shared: a page takes its rows out of the shard's lock with no copy of their text.
        std::shared_ptr<const std::string> json;
        uint64_t stamp = 0;
    };
    struct Shard {
        std::mutex mutex;
        std::unordered_map<int64_t, Row> recent;
        std::unordered_map<int64_t, Row> older;
    };
    static constexpr size_t kShards = 16;

    [[nodiscard]] Shard& ShardOf(int64_t playerId) {
        return shards_[static_cast<uint64_t>(playerId) % kShards];
    }
    [[nodiscard]] std::optional<Row> Find(int64_t playerId, uint64_t stamp);
    // Keeps a row read after `forgets` forgets, unless another came since.
    void Keep(int64_t playerId, Row row, uint64_t forgets);
    void Remember(Shard& shard, int64_t playerId, Row row);

    const size_t generationSize_;
    std::array<Shard, kShards> shards_;
    std::atomic<uint64_t> forgets_{0};
};

}  // namespace server
