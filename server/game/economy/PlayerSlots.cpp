#include "server/game/economy/PlayerSlots.h"

#include <atomic>

namespace server {

namespace {
// At most 5/8 full: short probe runs, and a power of two for the mask.
size_t CapacityFor(size_t count) {
    size_t capacity = 16;
    while (capacity * 5 < count * 8) capacity *= 2;
    return capacity;
}
}  // namespace

size_t PlayerSlots::Home(int64_t player) const {
    // splitmix64's finaliser: ids handed out in order spread over the table.
    uint64_t x = static_cast<uint64_t>(player) + 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return static_cast<size_t>(x ^ (x >> 31)) & mask_;
}

void PlayerSlots::Reserve(size_t count) {
    const size_t capacity = CapacityFor(count);
    if (capacity > slots_.size()) Grow(capacity);
}

void PlayerSlots::Clear() {
    std::vector<Slot>().swap(slots_);
    size_ = 0;
    mask_ = 0;
}

void PlayerSlots::Grow(size_t capacity) {
    std::vector<Slot> old(capacity);
    old.swap(slots_);
    mask_ = capacity - 1;
    size_ = 0;
    for (const Slot& s : old) {
        if (s.node != kNone) Set(s.player, s.node);
    }
}

void PlayerSlots::Prefetch(int64_t player) const {
    if (!slots_.empty()) __builtin_prefetch(&slots_[Home(player)]);
}

uint32_t PlayerSlots::Find(int64_t player) const {
    if (slots_.empty()) return kNone;
    for (size_t i = Home(player);; i = (i + 1) & mask_) {
        const Slot& s = slots_[i];
        if (s.node == kNone) return kNone;
        if (s.player == player) return s.node;
    }
}

void PlayerSlots::Set(int64_t player, uint32_t node) {
    if (slots_.empty() || (size_ + 1) * 8 > slots_.size() * 5) Grow(CapacityFor(size_ + 1) * 2);
    for (size_t i = Home(player);; i = (i + 1) & mask_) {
        Slot& s = slots_[i];
        if (s.node == kNone) {
            s = {player, node};
            ++size_;
            return;
        }
        if (s.player == player) {
            s.node = node;
            return;
        }
    }
}

void PlayerSlots::Claim(int64_t player, uint32_t node) {
    for (size_t i = Home(player);; i = (i + 1) & mask_) {
        uint32_t free = kNone;
        if (std::atomic_ref<uint32_t>(slots_[i].node).compare_exchange_strong(free, node)) {
            // Only this thread writes the claimed slot's player, and no filler reads players.
            slots_[i].player = player;
            return;
        }
    }
}

bool PlayerSlots::Erase(int64_t player) {
    if (slots_.empty()) return false;
    size_t i = Home(player);
    while (slots_[i].node != kNone && slots_[i].player != player) i = (i + 1) & mask_;
    if (slots_[i].node == kNone) return false;
    // Backward shift: later entries of the run move up into the hole unless their home lies
    // between the hole and them.
    for (size_t j = (i + 1) & mask_; slots_[j].node != kNone; j = (j + 1) & mask_) {
        const size_t home = Home(slots_[j].player);
        const bool between = i <= j ? (i < home && home <= j) : (i < home || home <= j);
        if (between) continue;
        slots_[i] = slots_[j];
        i = j;
    }
    slots_[i] = Slot{};
    --size_;
    return true;
}

}  // namespace server
