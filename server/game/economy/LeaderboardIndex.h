#pragma once
// Every statistic version's ranking in memory (one RankTree each) and every statistic's current
// version. Loaded from the store at start; writers change it only after their transaction committed,
// so it always shows committed data. Safe from every worker thread: reads share a lock, writes take
// it alone for O(log n).
//
// It assumes that this process is the only writer of the statistics in its database file.
#include <atomic>
#include <cstdint>
#include <map>
#include <optional>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/game/economy/RankTree.h"
#include "server/store/Store.h"

namespace server {

struct RankedEntry {
    size_t position = 0;  // 0-based
    RankTree::Entry entry;
};

class LeaderboardIndex {
public:
    // Replaces everything with what the store holds.
    void Load(Transaction& tx);

    // A number larger than every reach order handed out or loaded so far.
    [[nodiscard]] int64_t NextSeq() { return ++lastSeq_; }

    // Changes that committed transactions hand over may arrive out of order: a change older (by
    // reach order) than what the index holds for the player, or than the player's erasure, is dropped.
    void Upsert(const std::string& statistic, int version, const RankTree::Entry& entry);
    // `seq`: a NextSeq() taken inside the erasing transaction.
    void ErasePlayer(int64_t playerId, int64_t seq);
    void SetCurrentVersion(const std::string& statistic, int version);

    // nullopt for a statistic nobody has written yet.
    [[nodiscard]] std::optional<int> CurrentVersion(const std::string& statistic) const;
    [[nodiscard]] std::vector<RankedEntry> Page(const std::string& statistic, int version, size_t start,
                                                size_t count) const;
    // The player's entry and those after it, up to `count`; empty when the player has none.
    [[nodiscard]] std::vector<RankedEntry> AroundPlayer(const std::string& statistic, int version, int64_t playerId,
                                                        size_t count) const;
    [[nodiscard]] std::optional<RankTree::Entry> Find(const std::string& statistic, int version,
                                                      int64_t playerId) const;
    [[nodiscard]] size_t Size(const std::string& statistic, int version) const;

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
