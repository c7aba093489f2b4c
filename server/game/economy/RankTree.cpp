#include "server/game/economy/RankTree.h"

#include <algorithm>
#include <cassert>
#include <thread>

namespace server {

bool RankTree::Before(const Entry& a, const Entry& b) {
    if (a.value != b.value) return a.value > b.value;
    if (a.reachedSeq != b.reachedSeq) return a.reachedSeq < b.reachedSeq;
    return a.playerId < b.playerId;
}

void RankTree::Update(uint32_t n) {
    nodes_[n].size = 1 + SizeOf(nodes_[n].left) + SizeOf(nodes_[n].right);
}

void RankTree::Split(uint32_t n, const Entry& key, uint32_t& left, uint32_t& right) {
    if (n == kNil) {
        left = right = kNil;
        return;
    }
    if (Before(nodes_[n].entry, key)) {
        uint32_t rest = kNil;
        Split(nodes_[n].right, key, rest, right);
        nodes_[n].right = rest;
        left = n;
    } else {
        uint32_t rest = kNil;
        Split(nodes_[n].left, key, left, rest);
        nodes_[n].left = rest;
        right = n;
    }
    Update(n);
}

uint32_t RankTree::Merge(uint32_t left, uint32_t right) {
    if (left == kNil) return right;
    if (right == kNil) return left;
    if (nodes_[left].priority >= nodes_[right].priority) {
        nodes_[left].right = Merge(nodes_[left].right, right);
        Update(left);
        return left;
    }
    nodes_[right].left = Merge(left, nodes_[right].left);
    Update(right);
    return right;
}

uint32_t RankTree::NewNode(const Entry& entry) {
    Node node{entry, kNil, kNil, 1, static_cast<uint32_t>(random_())};
    if (!free_.empty()) {
        const uint32_t n = free_.back();
        free_.pop_back();
        nodes_[n] = node;
        return n;
    }
    nodes_.push_back(node);
    return static_cast<uint32_t>(nodes_.size() - 1);
}

void RankTree::Insert(uint32_t node) {
    // Down from the root while the nodes outrank the new one (counting it in on the way), then the
    // new node takes that place with the rest split under it: one walk, and a split of a subtree
    // that is small on average.
    const Entry key = nodes_[node].entry;
    const uint32_t priority = nodes_[node].priority;
    uint32_t* link = &root_;
    while (*link != kNil && nodes_[*link].priority >= priority) {
        Node& n = nodes_[*link];
        ++n.size;
        link = Before(key, n.entry) ? &n.left : &n.right;
    }
    uint32_t left = kNil;
    uint32_t right = kNil;
    Split(*link, key, left, right);
    nodes_[node].left = left;
    nodes_[node].right = right;
    Update(node);
    *link = node;
}

void RankTree::Remove(const Entry& key) {
    // Down to the key's node (counting it out on the way); its two subtrees, merged, take its place.
    uint32_t* link = &root_;
    while (*link != kNil && !(nodes_[*link].entry == key)) {
        Node& n = nodes_[*link];
        --n.size;
        link = Before(key, n.entry) ? &n.left : &n.right;
    }
    assert(*link != kNil);
    const uint32_t n = *link;
    *link = Merge(nodes_[n].left, nodes_[n].right);
    free_.push_back(n);
}

namespace {

// Sorts in rank order on a few threads for a large board (a start with millions of players): chunks
// sorted side by side, then merged pairwise.
void SortInRankOrder(std::vector<RankTree::Entry>& entries,
                     bool (*before)(const RankTree::Entry&, const RankTree::Entry&)) {
    auto less = [before](const RankTree::Entry& a, const RankTree::Entry& b) { return before(a, b); };
    constexpr size_t kParallelFrom = 1 << 18;
    const size_t chunks = entries.size() < kParallelFrom ? 1 : 4;
    std::vector<size_t> bounds;
    for (size_t i = 0; i <= chunks; ++i) bounds.push_back(entries.size() * i / chunks);
    std::vector<std::thread> sorters;
    for (size_t i = 0; i < chunks; ++i) {
        sorters.emplace_back(
            [&, i] { std::sort(entries.begin() + bounds[i], entries.begin() + bounds[i + 1], less); });
    }
    for (auto& t : sorters) t.join();
    for (size_t width = 1; width < chunks; width *= 2) {
        for (size_t i = 0; i + width < chunks; i += 2 * width) {
            const size_t end = std::min(chunks, i + 2 * width);
            std::inplace_merge(entries.begin() + bounds[i], entries.begin() + bounds[i + width],
                               entries.begin() + bounds[end], less);
        }
    }
}

}  // namespace

void RankTree::Build(std::vector<Entry> entries) {
    SortInRankOrder(entries, Before);
    BuildSorted(entries);
}

uint32_t RankTree::BuildRun(std::span<const Entry> entries, uint32_t begin, uint32_t end, uint32_t seed) {
    // A Cartesian tree over sorted entries with random priorities is a treap, built in one pass.
    // Each subtree holds a run of consecutive nodes: a node's size is known once it leaves the
    // spine, from the first node of its run (kept beside it) and the node that pushed it off.
    std::minstd_rand random(seed);
    struct Open {
        uint32_t node;
        uint32_t first;
    };
    std::vector<Open> spine;
    const auto close = [&](const Open& open, uint32_t next) { nodes_[open.node].size = next - open.first; };
    for (uint32_t n = begin; n < end; ++n) {
        nodes_[n] = Node{entries[n], kNil, kNil, 1, static_cast<uint32_t>(random())};
        uint32_t last = kNil;
        uint32_t first = n;
        while (!spine.empty() && nodes_[spine.back().node].priority < nodes_[n].priority) {
            close(spine.back(), n);
            last = spine.back().node;
            first = spine.back().first;
            spine.pop_back();
        }
        nodes_[n].left = last;
        if (!spine.empty()) nodes_[spine.back().node].right = n;
        spine.push_back({n, first});
    }
    for (const auto& open : spine) close(open, end);
    return spine.empty() ? kNil : spine.front().node;
}

void RankTree::BuildSorted(std::span<const Entry> entries) {
    assert(std::is_sorted(entries.begin(), entries.end(), Before));
    // Exactly the room needed, in fresh arrays: a reload leaves no oversized capacity behind.
    std::vector<Node>().swap(nodes_);
    std::vector<uint32_t>().swap(free_);
    byPlayer_.Clear();
    root_ = kNil;
    const auto count = static_cast<uint32_t>(entries.size());
    // Large boards (a start with millions of players) on a few threads: node n is the n-th entry in
    // rank order, its player's slot filled beside; the treaps of consecutive runs, merged in order,
    // are the treap of the whole (a treap's shape follows from its keys and priorities alone).
    constexpr uint32_t kParallelFrom = 1 << 18;
    const uint32_t runs = count < kParallelFrom ? 1 : 4;
    nodes_.resize(count);
    std::thread slots(
        [&] { byPlayer_.FillNodes(count, runs, [&](size_t i) { return entries[i].playerId; }); });
    std::vector<uint32_t> roots(runs, kNil);
    std::vector<std::thread> builders;
    for (uint32_t r = 0; r < runs; ++r) {
        builders.emplace_back([&, r, seed = static_cast<uint32_t>(random_())] {
            roots[r] = BuildRun(entries, static_cast<uint32_t>(uint64_t{count} * r / runs),
                                static_cast<uint32_t>(uint64_t{count} * (r + 1) / runs), seed);
        });
    }
    for (auto& b : builders) b.join();
    for (const uint32_t root : roots) root_ = Merge(root_, root);
    slots.join();
}

void RankTree::Upsert(const Entry& entry) {
    const uint32_t held = byPlayer_.Find(entry.playerId);
    if (held == PlayerSlots::kNone) {
        const uint32_t n = NewNode(entry);
        byPlayer_.Set(entry.playerId, n);
        Insert(n);
        return;
    }
    if (nodes_[held].entry == entry) return;
    if (Move(held, entry, static_cast<uint32_t>(random_()))) return;
    Remove(nodes_[held].entry);
    const uint32_t n = NewNode(entry);
    byPlayer_.Set(entry.playerId, n);
    Insert(n);
}

bool RankTree::Move(uint32_t held, const Entry& entry, uint32_t priority) {
    // The walk down to the player's node and the walk down to where its new entry goes, side by
    // side and read-only: each step of a walk in a tree of millions is a cache miss, and the two
    // walks' misses overlap. A new place under the node itself is left to Remove and Insert.
    const Entry old = nodes_[held].entry;
    removePath_.clear();
    insertPath_.clear();
    uint32_t* removeLink = &root_;
    uint32_t* insertLink = &root_;
    bool removeFound = false;
    bool insertFound = false;
    while (!removeFound || !insertFound) {
        if (!removeFound) {
            if (*removeLink == held) {
                removeFound = true;
            } else {
                Node& n = nodes_[*removeLink];
                removePath_.push_back(*removeLink);
                removeLink = Before(old, n.entry) ? &n.left : &n.right;
            }
        }
        if (!insertFound) {
            if (*insertLink == kNil || nodes_[*insertLink].priority < priority) {
                insertFound = true;
            } else if (*insertLink == held) {
                return false;
            } else {
                Node& n = nodes_[*insertLink];
                insertPath_.push_back(*insertLink);
                insertLink = Before(entry, n.entry) ? &n.left : &n.right;
            }
        }
    }
    // The insert walk never entered the node's subtree, which the removal reshapes: its links stay
    // valid, and one that pointed at the node now points at what took its place.
    for (const uint32_t n : removePath_) --nodes_[n].size;
    for (const uint32_t n : insertPath_) ++nodes_[n].size;
    *removeLink = Merge(nodes_[held].left, nodes_[held].right);
    nodes_[held] = Node{entry, kNil, kNil, 1, priority};
    Split(*insertLink, entry, nodes_[held].left, nodes_[held].right);
    Update(held);
    *insertLink = held;
    return true;
}

bool RankTree::Erase(int64_t playerId) {
    const uint32_t held = byPlayer_.Find(playerId);
    if (held == PlayerSlots::kNone) return false;
    Remove(nodes_[held].entry);
    byPlayer_.Erase(playerId);
    return true;
}

std::optional<RankTree::Entry> RankTree::Find(int64_t playerId) const {
    const uint32_t held = byPlayer_.Find(playerId);
    if (held == PlayerSlots::kNone) return std::nullopt;
    return nodes_[held].entry;
}

size_t RankTree::Bytes() const {
    return nodes_.capacity() * sizeof(Node) + free_.capacity() * sizeof(uint32_t) + byPlayer_.Bytes();
}

std::optional<size_t> RankTree::RankOf(int64_t playerId) const {
    const uint32_t held = byPlayer_.Find(playerId);
    if (held == PlayerSlots::kNone) return std::nullopt;
    const Entry& key = nodes_[held].entry;
    size_t rank = 0;
    uint32_t n = root_;
    while (n != kNil) {
        const Node& node = nodes_[n];
        PrefetchChildren(node);
        if (node.entry == key) return rank + SizeOf(node.left);
        if (Before(key, node.entry)) {
            n = node.left;
        } else {
            rank += SizeOf(node.left) + 1;
            n = node.right;
        }
    }
    assert(false && "player indexed but not in the tree");
    return std::nullopt;
}

std::vector<RankTree::Entry> RankTree::Page(size_t start, size_t count) const {
    std::vector<Entry> page;
    const size_t end = std::min(size(), start + std::min(count, size()));
    if (start >= end) return page;
    page.reserve(end - start);
    // One descent to `start`, then an in-order walk: a descent per entry would miss the cache at
    // every level of a million-node tree for each of them. The stack keeps the nodes still to come:
    // those where the descent turned left, then the left spine of each visited node's right side.
    std::vector<uint32_t> next;
    next.reserve(64);  // deeper than a treap of millions goes, in all likelihood: one allocation
    size_t position = start;
    for (uint32_t n = root_; n != kNil;) {
        PrefetchChildren(nodes_[n]);
        const size_t leftSize = SizeOf(nodes_[n].left);
        if (position < leftSize) {
            next.push_back(n);
            n = nodes_[n].left;
        } else if (position == leftSize) {
            next.push_back(n);
            break;
        } else {
            position -= leftSize + 1;
            n = nodes_[n].right;
        }
    }
    while (page.size() < end - start && !next.empty()) {
        const uint32_t n = next.back();
        next.pop_back();
        page.push_back(nodes_[n].entry);
        for (uint32_t m = nodes_[n].right; m != kNil; m = nodes_[m].left) next.push_back(m);
    }
    return page;
}

}  // namespace server
