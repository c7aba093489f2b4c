#pragma once
// The rankings of every statistic version and every statistic's current version, as the
// leaderboard routes read them. Writers hand changes over only after their transaction committed,
// so a ranking shows committed data; a change older (by reach order) than what the ranking holds
// for the player, or than the player's erasure, is dropped, since committed changes may arrive out
// of order. Safe from every worker thread.
//
// LeaderboardIndex keeps them in this process's memory (one process per database); RedisRanking
// keeps them in Redis, shared by every process on one PostgreSQL database.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/game/economy/RankTree.h"
#include "server/store/Store.h"

namespace server {

struct RankedEntry {
    size_t position = 0;  // 0-based
    RankTree::Entry entry;
    // Moves with every committed change of the player's name or icon seen by other processes
    // (BoardRows); 0 where this process sees every change itself.
    uint64_t rowStamp = 0;
};

class Ranking {
  public:
    virtual ~Ranking() = default;

    // Takes what the store holds (at start, while nothing writes the statistics yet).
    virtual void Load(Store& store) = 0;
    // A reach order larger than every one handed out or loaded so far in this process.
    [[nodiscard]] virtual int64_t NextSeq() = 0;

    virtual void Upsert(const std::string& statistic, int version, const RankTree::Entry& entry) = 0;
    // `seq`: a reach order taken inside the erasing transaction.
    virtual void ErasePlayer(int64_t playerId, int64_t seq) = 0;
    virtual void SetCurrentVersion(const std::string& statistic, int version) = 0;
    // After a change of the player's name or icon has committed: moves the player's row stamp.
    virtual void RowChanged(int64_t playerId) = 0;

    // nullopt for a statistic nobody has written yet.
    [[nodiscard]] virtual std::optional<int> CurrentVersion(const std::string& statistic) const = 0;
    [[nodiscard]] virtual std::vector<RankedEntry> Page(const std::string& statistic, int version,
                                                        size_t start, size_t count) const = 0;
    // The player's entry and those after it, up to `count`; empty when the player has none.
    [[nodiscard]] virtual std::vector<RankedEntry> AroundPlayer(const std::string& statistic, int version,
                                                                int64_t playerId, size_t count) const = 0;
    [[nodiscard]] virtual std::optional<RankTree::Entry> Find(const std::string& statistic, int version,
                                                              int64_t playerId) const = 0;
    [[nodiscard]] virtual size_t Size(const std::string& statistic, int version) const = 0;
};

}  // namespace server
