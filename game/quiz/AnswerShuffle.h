#pragma once
// The forward Fisher-Yates shuffle of a question's answers: for each position i, swap with a
// position drawn uniformly from i to the last (both included), so every order is equally likely
// and an answer may stay where it was. Draws through engine::Random, which tests seed.
#include <utility>
#include <vector>

#include "engine/core/Random.h"

namespace game {

template <class T>
void ForwardShuffle(std::vector<T>& items) {
    const int n = static_cast<int>(items.size());
    for (int i = 0; i < n; ++i) {
        const int j = engine::Random::Range(i, n);
        std::swap(items[i], items[j]);
    }
}

}  // namespace game
