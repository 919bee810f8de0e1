#pragma once
// The engine's random numbers: one generator, seeded by --seed for
// reproducible runs.
#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    static void InitState(uint64_t seed);
    // [min, max) for integers, [min, max] for floats, as game code expects.
    // Bounds given the wrong way round are swapped: [max, min) and [max, min]
    // (a draw between a negative force and 1.5 times it). Equal bounds give min.
    static int Range(int minInclusive, int maxExclusive);
    static float Range(float minInclusive, float maxInclusive);
    static float value();  // [0, 1]
    static std::mt19937_64& Generator();
};

}  // namespace engine
