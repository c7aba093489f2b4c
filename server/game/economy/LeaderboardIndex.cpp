#include "server/game/economy/LeaderboardIndex.h"

#include <mutex>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace server {

void LeaderboardIndex::Load(Transaction& tx) {
    // Rows stream in (never all held at once), into one list per board sized in advance: the
    // load's transient memory is freed in a few large blocks, leaving no fragmented heap behind.
    std::map<Key, std::vector<RankTree::Entry>> entries;
    for (const auto& row :
         tx.Query("SELECT statistic, version, COUNT(*) FROM statistic_values GROUP BY statistic, version")) {
        entries[{row.Text(0), static_cast<int>(row.Int(1))}].reserve(static_cast<size_t>(row.Int(2)));
    }
    int64_t lastSeq = 0;
    Key lastKey;
    std::vector<RankTree::Entry>* list = nullptr;
    tx.ForEachRow("SELECT statistic, version, player_id, value, reached_seq FROM statistic_values", {},
                  [&](const SqlRow& row) {
                      const int version = static_cast<int>(row.Int(1));
                      if (!list || lastKey.second != version || lastKey.first != row.TextView(0)) {
                          lastKey = {row.Text(0), version};
                          list = &entries[lastKey];
                      }
                      RankTree::Entry entry{row.Int(2), row.Int(3), row.Int(4)};
                      lastSeq = std::max(lastSeq, entry.reachedSeq);
                      list->push_back(entry);
                  });
    std::map<std::string, int, std::less<>> versions;
    for (const auto& row : tx.Query("SELECT name, current_version FROM statistics")) {
        versions[row.Text(0)] = static_cast<int>(row.Int(1));
    }
    std::map<Key, RankTree> trees;
    for (auto& [key, boardEntries] : entries) {
        trees[key].Build(std::move(boardEntries));
        std::vector<RankTree::Entry>().swap(boardEntries);
    }

    {
        std::unique_lock lock(mutex_);
        trees_ = std::move(trees);
        currentVersions_ = std::move(versions);
        erasedAt_.clear();
        lastSeq_ = std::max(lastSeq_.load(), lastSeq);
    }
#ifdef __GLIBC__
    // The freed blocks of the old trees and of the load go back to the system.
    malloc_trim(0);
#endif
}

void LeaderboardIndex::Upsert(const std::string& statistic, int version, const RankTree::Entry& entry) {
    std::unique_lock lock(mutex_);
    if (auto erased = erasedAt_.find(entry.playerId);
        erased != erasedAt_.end() && erased->second > entry.reachedSeq) {
        return;
    }
    auto& tree = trees_[{statistic, version}];
    if (auto held = tree.Find(entry.playerId); held && held->reachedSeq > entry.reachedSeq) return;
    tree.Upsert(entry);
}

void LeaderboardIndex::ErasePlayer(int64_t playerId, int64_t seq) {
    std::unique_lock lock(mutex_);
    erasedAt_[playerId] = std::max(erasedAt_[playerId], seq);
    for (auto& [key, tree] : trees_) {
        if (auto held = tree.Find(playerId); held && held->reachedSeq < seq) tree.Erase(playerId);
    }
}

void LeaderboardIndex::SetCurrentVersion(const std::string& statistic, int version) {
    std::unique_lock lock(mutex_);
    currentVersions_[statistic] = version;
}

std::optional<int> LeaderboardIndex::CurrentVersion(const std::string& statistic) const {
    std::shared_lock lock(mutex_);
    auto it = currentVersions_.find(statistic);
    if (it == currentVersions_.end()) return std::nullopt;
    return it->second;
}

const RankTree* LeaderboardIndex::Tree(const std::string& statistic, int version) const {
    auto it = trees_.find({statistic, version});
    return it == trees_.end() ? nullptr : &it->second;
}

std::vector<RankedEntry> LeaderboardIndex::Page(const std::string& statistic, int version, size_t start,
                                                size_t count) const {
    std::shared_lock lock(mutex_);
    std::vector<RankedEntry> page;
    const RankTree* tree = Tree(statistic, version);
    if (!tree) return page;
    size_t position = start;
    for (const auto& entry : tree->Page(start, count)) page.push_back({position++, entry});
    return page;
}

std::vector<RankedEntry> LeaderboardIndex::AroundPlayer(const std::string& statistic, int version,
                                                        int64_t playerId, size_t count) const {
    std::shared_lock lock(mutex_);
    std::vector<RankedEntry> page;
    const RankTree* tree = Tree(statistic, version);
    if (!tree) return page;
    auto rank = tree->RankOf(playerId);
    if (!rank) return page;
    size_t position = *rank;
    for (const auto& entry : tree->Page(*rank, count)) page.push_back({position++, entry});
    return page;
}

std::optional<RankTree::Entry> LeaderboardIndex::Find(const std::string& statistic, int version,
                                                      int64_t playerId) const {
    std::shared_lock lock(mutex_);
    const RankTree* tree = Tree(statistic, version);
    return tree ? tree->Find(playerId) : std::nullopt;
}

size_t LeaderboardIndex::Size(const std::string& statistic, int version) const {
    std::shared_lock lock(mutex_);
    const RankTree* tree = Tree(statistic, version);
    return tree ? tree->size() : 0;
}

}  // namespace server
