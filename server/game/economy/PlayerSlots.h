#pragma once
// Where each player's node is in a RankTree: an open-addressing hash table (linear probing,
// deletion by backward shift) of 16-byte slots in one array, so that a board of ten million
// players costs one allocation and about 27 bytes a player, not a heap node each.
#include <cstddef>
#include <cstdint>
#include <thread>
#include <vector>

namespace server {

class PlayerSlots {
  public:
    static constexpr uint32_t kNone = 0xFFFFFFFFu;

    // Makes room for `count` players without growing again.
    void Reserve(size_t count);
    void Clear();
    [[nodiscard]] size_t size() const { return size_; }
    [[nodiscard]] size_t Bytes() const { return slots_.capacity() * sizeof(Slot); }
    // kNone when the player has no node.
    [[nodiscard]] uint32_t Find(int64_t player) const;
    void Set(int64_t player, uint32_t node);
    // Asks the cache for the player's slot ahead of a Set (a bulk fill hides the misses this way).
    void Prefetch(int64_t player) const;
    // Answers false when the player had no node.
    bool Erase(int64_t player);
    // Sets node i for the player `playerOf(i)`, for every i < count, on `threads` threads: the bulk
    // fill of a cleared, reserved table, each player once.
    template <typename PlayerOf>
    void FillNodes(size_t count, size_t threads, PlayerOf playerOf);

  private:
    struct Slot {
        int64_t player = 0;
        uint32_t node = kNone;
    };
    [[nodiscard]] size_t Home(int64_t player) const;
    void Grow(size_t capacity);
    // FillNodes' step: takes the first free slot of the player's run, beside other threads doing
    // the same for other players.
    void Claim(int64_t player, uint32_t node);

    std::vector<Slot> slots_;
    size_t size_ = 0;
    size_t mask_ = 0;
};

template <typename PlayerOf>
void PlayerSlots::FillNodes(size_t count, size_t threads, PlayerOf playerOf) {
    Reserve(count);
    std::vector<std::thread> fillers;
    for (size_t t = 0; t < threads; ++t) {
        fillers.emplace_back([&, t] {
            constexpr size_t kAhead = 16;
            const size_t end = count * (t + 1) / threads;
            for (size_t i = count * t / threads; i < end; ++i) {
                if (i + kAhead < end) Prefetch(playerOf(i + kAhead));
                Claim(playerOf(i), static_cast<uint32_t>(i));
            }
        });
    }
    for (auto& f : fillers) f.join();
    size_ += count;
}

}  // namespace server
