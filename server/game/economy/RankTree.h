#pragma once
// The ranking of one statistic version, in memory: an order-statistic tree (a treap whose nodes
// count their subtree) over (value descending, reach order ascending, player ascending), so that the
// rank of a player, the entry at a rank and every update cost O(log n). An SQLite index can order the
// values but can only count a rank by walking every row above it.
//
// Not thread-safe: LeaderboardIndex guards each tree with a lock.
#include <cstdint>
#include <optional>
#include <random>
#include <span>
#include <vector>

#include "server/game/economy/PlayerSlots.h"

namespace server {

class RankTree {
  public:
    struct Entry {
        int64_t playerId = 0;
        int64_t value = 0;
        // When the player reached `value`: a number that grows with every write; earlier ranks first.
        int64_t reachedSeq = 0;
        bool operator==(const Entry&) const = default;
    };

    RankTree() = default;

    // Replaces the tree with these entries (any order; one per player) in O(n log n) for the sort
    // and O(n) for the build.
    void Build(std::vector<Entry> entries);
    // The same for entries already in rank order (InRankOrder), in O(n).
    void BuildSorted(std::span<const Entry> entries);
    // The board's order: value descending, then reach order ascending, then player ascending.
    [[nodiscard]] static bool InRankOrder(const Entry& a, const Entry& b) { return Before(a, b); }
    // Inserts the player or moves it to its new value.
    void Upsert(const Entry& entry);
    // Answers false when the player had no entry.
    bool Erase(int64_t playerId);

    [[nodiscard]] size_t size() const { return byPlayer_.size(); }
    // Bytes the tree holds (nodes and player slots), for the memory benchmark.
    [[nodiscard]] size_t Bytes() const;
    [[nodiscard]] std::optional<Entry> Find(int64_t playerId) const;
    // 0-based position of the player, or nullopt without an entry.
    [[nodiscard]] std::optional<size_t> RankOf(int64_t playerId) const;
    // Up to `count` entries from position `start` on, in rank order.
    [[nodiscard]] std::vector<Entry> Page(size_t start, size_t count) const;

  private:
    static constexpr uint32_t kNil = 0xFFFFFFFFu;
    struct Node {
        Entry entry;
        uint32_t left = kNil;
        uint32_t right = kNil;
        uint32_t size = 1;
        uint32_t priority = 0;
    };

    [[nodiscard]] static bool Before(const Entry& a, const Entry& b);
    [[nodiscard]] uint32_t SizeOf(uint32_t n) const { return n == kNil ? 0 : nodes_[n].size; }
    // A walk by position reads the left child's size and then often goes right: both children
    // asked for at once, so that their cache misses overlap.
    void PrefetchChildren(const Node& node) const {
        if (node.left != kNil) __builtin_prefetch(&nodes_[node.left]);
        if (node.right != kNil) __builtin_prefetch(&nodes_[node.right]);
    }
    void Update(uint32_t n);
    // Splits `n` into the nodes ordered before `key` and the rest.
    void Split(uint32_t n, const Entry& key, uint32_t& left, uint32_t& right);
    [[nodiscard]] uint32_t Merge(uint32_t left, uint32_t right);
    [[nodiscard]] uint32_t NewNode(const Entry& entry);
    void Insert(uint32_t node);
    // Moves the node `held` to `entry` with a new priority in one pass; false (nothing changed) when
    // its new place lies under itself.
    [[nodiscard]] bool Move(uint32_t held, const Entry& entry, uint32_t priority);
    // The treap of nodes [begin, end), filled from their entries: answers its root.
    [[nodiscard]] uint32_t BuildRun(std::span<const Entry> entries, uint32_t begin, uint32_t end,
                                    uint32_t seed);
    void Remove(const Entry& key);

    std::vector<Node> nodes_;
    std::vector<uint32_t> free_;
    PlayerSlots byPlayer_;
    uint32_t root_ = kNil;
    // Move's walks, kept between calls.
    std::vector<uint32_t> removePath_;
    std::vector<uint32_t> insertPath_;
    std::minstd_rand random_{0x5eed};
};

}  // namespace server
