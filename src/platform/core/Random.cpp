#include "platform/core/Random.h"

#include <utility>

namespace engine {

std::mt19937_64& Random::Generator() {
    static std::mt19937_64 gen{std::random_device{}()};
    return gen;
}

void Random::InitState(uint64_t seed) { Generator().seed(seed); }

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive == minInclusive) return minInclusive;
    if (maxExclusive < minInclusive) std::swap(minInclusive, maxExclusive);
    return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(Generator());
}

float Random::Range(float minInclusive, float maxInclusive) {
    if (maxInclusive < minInclusive) std::swap(minInclusive, maxInclusive);
    if (!(maxInclusive > minInclusive)) return minInclusive;  // equal, or a NaN bound
    // uniform_real_distribution draws [a, b); the upper bound is as likely as
    // any other single value, so nothing is lost by not reaching it.
    return std::uniform_real_distribution<float>(minInclusive, maxInclusive)(Generator());
}

float Random::value() { return Range(0.0f, 1.0f); }

}  // namespace engine
