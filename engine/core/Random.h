#pragma once
// Uniform random numbers for game logic (not for secrets: see engine/crypto). Seedable for tests.
#include <cstdint>

namespace engine {

class Random {
  public:
    // Integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    [[nodiscard]] static int Range(int minInclusive, int maxExclusive);
    // Float in [minInclusive, maxInclusive].
    [[nodiscard]] static float Range(float minInclusive, float maxInclusive);
    [[nodiscard]] static float value();
    static void InitState(uint32_t seed);
};

}  // namespace engine
