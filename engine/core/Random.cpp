/*
 * Draws numbers from one shared generator, seeded from the system at first use. InitState reseeds
 * it, which affects every later draw of either type.
 */
#include "engine/core/Random.h"

#include <random>

#include "engine/core/ProcessState.h"

namespace engine {
namespace {
std::mt19937& Generator() {
    static std::mt19937 generator{std::random_device{}()};
    return generator;
}
}  // namespace

int Random::Range(int minInclusive, int maxExclusive) {
    // The distribution requires min <= max, so an empty or reversed range returns early and
    // consumes no random number.
    if (maxExclusive <= minInclusive) return minInclusive;
    // The distribution includes both ends, hence the -1: Range(0, 3) gives 0, 1 or 2.
    return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(Generator());
}

float Random::Range(float minInclusive, float maxInclusive) {
    if (maxInclusive <= minInclusive) return minInclusive;
    return std::uniform_real_distribution<float>(minInclusive, maxInclusive)(Generator());
}

float Random::value() {
    return Range(0.0f, 1.0f);
}

void Random::InitState(uint32_t seed) {
    Generator().seed(seed);
}

}  // namespace engine
