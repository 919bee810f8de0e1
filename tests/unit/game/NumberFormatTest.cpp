/*
 * Checks that a float becomes whole-percent text, rounded to nearest without clamping.
 */
#include <gtest/gtest.h>

#include <limits>

#include "game/utils/NumberFormat.h"

namespace {

TEST(NumberFormatTest, WholePercentRoundsHalvesAwayFromZero) {
    struct Case {
        float value;
        const char* text;
    };
    // Rounding halves to even would turn 2.5 into 2%, and -0.4 must not print as "-0%".
    const Case cases[] = {
        {0.0f, "0%"},   {95.0f, "95%"},   {100.0f, "100%"}, {96.666664f, "97%"}, {94.99f, "95%"},
        {95.4f, "95%"}, {0.5f, "1%"},     {2.5f, "3%"},     {1.5f, "2%"},        {-0.5f, "-1%"},
        {-0.4f, "0%"},  {33.333f, "33%"}, {66.67f, "67%"},  {150.0f, "150%"},
    };
    for (const Case& c : cases) EXPECT_EQ(NumberFormat::WholePercent(c.value), c.text) << c.value;
}

TEST(NumberFormatTest, NotANumberShowsZeroAndTheBufferIsReused) {
    EXPECT_EQ(NumberFormat::WholePercent(std::numeric_limits<float>::quiet_NaN()), "0%");
    // The longer old text must vanish completely.
    std::string out = "something longer than a percent";
    NumberFormat::WholePercent(42.2f, out);
    EXPECT_EQ(out, "42%");
}

}  // namespace
