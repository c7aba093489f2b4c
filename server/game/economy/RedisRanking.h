#pragma once
// The rankings in Redis, shared by every server process on one database: a sorted set per
// statistic version (score: the value; member: the reach order and the player, encoded so that
// equal values list who reached them first), with a hash from player to member beside it.
// Current versions are kept per process, as in memory: the season check brings them in from the
// store every second.
//
// Redis is a cache of the store: when it comes back empty (a restart), the first process to read
// rebuilds every board from statistic_values, under a lock in Redis so that one process does it.
// A change Redis could not take (it was away) makes this process rebuild the boards on its next
// read, since its change would be missing otherwise.
//
// Beside the boards, a count per player of the committed changes of its name or icon, read with
// every page as each entry's row stamp (BoardRows); the loaded mark holds the filling's epoch, which
// each stamp includes.
#include <atomic>
#include <map>
#include <shared_mutex>

#include "server/game/economy/Ranking.h"

namespace server {

class RedisClient;

class RedisRanking final : public Ranking {
  public:
    RedisRanking(RedisClient& redis, Store& store);

    // Reads the current versions and the largest reach order; fills Redis unless another process
    // did already.
    void Load(Store& store) override;
    [[nodiscard]] int64_t NextSeq() override { return ++lastSeq_; }

    void Upsert(const std::string& statistic, int version, const RankTree::Entry& entry) override;
    void ErasePlayer(int64_t playerId, int64_t seq) override;
    void SetCurrentVersion(const std::string& statistic, int version) override;
    void RowChanged(int64_t playerId) override;

    // Reads throw StoreUnavailable while Redis is away.
    [[nodiscard]] std::optional<int> CurrentVersion(const std::string& statistic) const override;
    [[nodiscard]] std::vector<RankedEntry> Page(const std::string& statistic, int version, size_t start,
                                                size_t count) const override;
    [[nodiscard]] std::vector<RankedEntry> AroundPlayer(const std::string& statistic, int version,
                                                        int64_t playerId, size_t count) const override;
    [[nodiscard]] std::optional<RankTree::Entry> Find(const std::string& statistic, int version,
                                                      int64_t playerId) const override;
    [[nodiscard]] size_t Size(const std::string& statistic, int version) const override;

    // Empties every board of Redis and fills them from the store (tests and benchmarks).
    void Rebuild();

  private:
    // Runs a read script, rebuilding first when Redis has lost the boards (the script answers nil).
    template <typename Read>
    auto Reading(Read read) const;
    void RebuildFromStore() const;
    void Fill(Transaction& tx) const;

    RedisClient& redis_;
    Store& store_;
    mutable std::shared_mutex mutex_;
    std::map<std::string, int, std::less<>> currentVersions_;
    std::atomic<int64_t> lastSeq_{0};
    mutable std::atomic<bool> resync_{false};
    mutable std::atomic<uint64_t> epochs_{0};
};

}  // namespace server
