#include "server/game/economy/RankTree.h"

#include <algorithm>
#include <cassert>

namespace server {

bool RankTree::Before(const Entry& a, const Entry& b) {
    if (a.value != b.value) return a.value > b.value;
    if (a.reachedSeq != b.reachedSeq) return a.reachedSeq < b.reachedSeq;
    return a.playerId < b.playerId;
}

void RankTree::Update(uint32_t n) { nodes_[n].size = 1 + SizeOf(nodes_[n].left) + SizeOf(nodes_[n].right); }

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
    uint32_t left = kNil;
    uint32_t right = kNil;
    Split(root_, nodes_[node].entry, left, right);
    root_ = Merge(Merge(left, node), right);
}

void RankTree::Remove(const Entry& key) {
    // The key's node is the first of the right part of a split at the key; splitting that part at
    // the key's successor isolates it.
    uint32_t left = kNil;
    uint32_t right = kNil;
    Split(root_, key, left, right);
    uint32_t n = right;
    uint32_t parent = kNil;
    while (n != kNil && nodes_[n].left != kNil) {
        parent = n;
        n = nodes_[n].left;
    }
    assert(n != kNil && nodes_[n].entry == key);
    // The leftmost node has no left child: its right subtree takes its place.
    if (parent == kNil) {
        right = nodes_[n].right;
    } else {
        nodes_[parent].left = nodes_[n].right;
        for (uint32_t m = right;; m = nodes_[m].left) {
            --nodes_[m].size;
            if (m == parent) break;
        }
    }
    free_.push_back(n);
    root_ = Merge(left, right);
}

void RankTree::Build(std::vector<Entry> entries) {
    std::sort(entries.begin(), entries.end(), Before);
    nodes_.clear();
    free_.clear();
    byPlayer_.clear();
    root_ = kNil;
    nodes_.reserve(entries.size());
    byPlayer_.reserve(entries.size());
    // A Cartesian tree over the sorted entries with random priorities is a treap, built in one pass.
    std::vector<uint32_t> spine;
    for (const auto& entry : entries) {
        const uint32_t n = NewNode(entry);
        byPlayer_[entry.playerId] = n;
        uint32_t last = kNil;
        while (!spine.empty() && nodes_[spine.back()].priority < nodes_[n].priority) {
            last = spine.back();
            spine.pop_back();
        }
        nodes_[n].left = last;
        if (!spine.empty()) nodes_[spine.back()].right = n;
        spine.push_back(n);
    }
    if (!spine.empty()) root_ = spine.front();
    // Sizes bottom-up: in a post-order walk every child is finished before its parent.
    std::vector<std::pair<uint32_t, bool>> stack;
    if (root_ != kNil) stack.emplace_back(root_, false);
    while (!stack.empty()) {
        auto [n, childrenDone] = stack.back();
        stack.pop_back();
        if (childrenDone) {
            Update(n);
            continue;
        }
        stack.emplace_back(n, true);
        if (nodes_[n].left != kNil) stack.emplace_back(nodes_[n].left, false);
        if (nodes_[n].right != kNil) stack.emplace_back(nodes_[n].right, false);
    }
}

void RankTree::Upsert(const Entry& entry) {
    auto it = byPlayer_.find(entry.playerId);
    if (it != byPlayer_.end()) {
        if (nodes_[it->second].entry == entry) return;
        Remove(nodes_[it->second].entry);
    }
    const uint32_t n = NewNode(entry);
    byPlayer_[entry.playerId] = n;
    Insert(n);
}

bool RankTree::Erase(int64_t playerId) {
    auto it = byPlayer_.find(playerId);
    if (it == byPlayer_.end()) return false;
    Remove(nodes_[it->second].entry);
    byPlayer_.erase(it);
    return true;
}

std::optional<RankTree::Entry> RankTree::Find(int64_t playerId) const {
    auto it = byPlayer_.find(playerId);
    if (it == byPlayer_.end()) return std::nullopt;
    return nodes_[it->second].entry;
}

std::optional<size_t> RankTree::RankOf(int64_t playerId) const {
    auto it = byPlayer_.find(playerId);
    if (it == byPlayer_.end()) return std::nullopt;
    const Entry& key = nodes_[it->second].entry;
    size_t rank = 0;
    uint32_t n = root_;
    while (n != kNil) {
        const Node& node = nodes_[n];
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
    size_t position = start;
    for (uint32_t n = root_; n != kNil;) {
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
