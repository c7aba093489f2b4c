#pragma once
// The ranking in this process's memory: one RankTree per statistic version. Reads share a lock,
// writes take it alone for O(log n). It assumes that this process is the only writer of the
// statistics in its database (the embedded default); RedisRanking serves many processes.
#include <atomic>
#include <cstdint>
#include <map>
#include <optional>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/game/economy/Ranking.h"

namespace server {

class LeaderboardIndex final : public Ranking {
  public:
    // Replaces everything with what the store holds.
    void Load(Store& store) override;
    [[nodiscard]] int64_t NextSeq() override { return ++lastSeq_; }

    void Upsert(const std::string& statistic, int version, const RankTree::Entry& entry) override;
    void ErasePlayer(int64_t playerId, int64_t seq) override;
    void SetCurrentVersion(const std::string& statistic, int version) override;
    // One process sees every change itself: no stamps.
    void RowChanged(int64_t) override {}

    [[nodiscard]] std::optional<int> CurrentVersion(const std::string& statistic) const override;
    [[nodiscard]] std::vector<RankedEntry> Page(const std::string& statistic, int version, size_t start,
                                                size_t count) const override;
    [[nodiscard]] std::vector<RankedEntry> AroundPlayer(const std::string& statistic, int version,
                                                        int64_t playerId, size_t count) const override;
    [[nodiscard]] std::optional<RankTree::Entry> Find(const std::string& statistic, int version,
                                                      int64_t playerId) const override;
    [[nodiscard]] size_t Size(const std::string& statistic, int version) const override;

  private:
    using Key = std::pair<std::string, int>;
    [[nodiscard]] const RankTree* Tree(const std::string& statistic, int version) const;

    mutable std::shared_mutex mutex_;
    std::map<Key, RankTree> trees_;
    std::map<std::string, int, std::less<>> currentVersions_;
    std::unordered_map<int64_t, int64_t> erasedAt_;
    std::atomic<int64_t> lastSeq_{0};
};

}  // namespace server
