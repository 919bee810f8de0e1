// The engine's random ranges, bounds either way round.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "platform/core/Random.h"

using engine::Random;

TEST(RandomTest, FloatRangeDrawsBetweenTheBoundsWhicheverIsLarger) {
    // The fixed seed makes the draws repeatable.
    Random::InitState(7);
    const struct { float a, b; } cases[] = {{2.0f, 3.0f}, {-2.0f, -3.0f}, {5.0f, -5.0f}};
    for (const auto& c : cases) {
        const float lo = std::min(c.a, c.b), hi = std::max(c.a, c.b);
        // Each extreme starts at the opposite bound, so the draws have to pull it across the
        // range.
        float seenLo = hi, seenHi = lo;
        for (int i = 0; i < 2000; ++i) {
            const float v = Random::Range(c.a, c.b);
            ASSERT_GE(v, lo) << c.a << ", " << c.b;
            ASSERT_LE(v, hi) << c.a << ", " << c.b;
            seenLo = std::min(seenLo, v);
            seenHi = std::max(seenHi, v);
        }
        // Spread over the range, not stuck at one bound.
        EXPECT_LT(seenLo, lo + (hi - lo) * 0.05f);
        // For 5 and -5 the width is 10, so some draw must lie below -4.5 and another above 4.5.
        EXPECT_GT(seenHi, hi - (hi - lo) * 0.05f);
    }
    EXPECT_EQ(Random::Range(4.0f, 4.0f), 4.0f);
}

// The larger bound is the one left out, even when it is passed first: Range(5, 2) gives 2, 3 or 4.
TEST(RandomTest, IntRangeKeepsTheUpperBoundOutEitherWayRound) {
    Random::InitState(11);
    std::set<int> forward, backward;
    for (int i = 0; i < 500; ++i) {
        forward.insert(Random::Range(2, 5));
        backward.insert(Random::Range(5, 2));
    }
    // Set equality works both ways: no other value may turn up, and each of the three must.
    EXPECT_EQ(forward, (std::set<int>{2, 3, 4}));
    EXPECT_EQ(backward, (std::set<int>{2, 3, 4}));
    // Equal bounds leave no value below the upper one, so the bound itself is returned.
    EXPECT_EQ(Random::Range(3, 3), 3);
}
