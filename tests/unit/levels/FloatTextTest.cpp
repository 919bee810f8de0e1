/*
 * Checks that floats turn into text with at most seven significant digits, without trailing zeros
 * or a sign on zero, and that SameAsText compares by that text.
 */
#include <gtest/gtest.h>

#include <string>

#include "levels/shared/FloatText.h"

namespace {

TEST(FloatTextTest, ReadsAsTheDefaultConversion) {
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {30.0f, "30"},
        {2.5f, "2.5"},
        {0.0f, "0"},
        {-0.0f, "0"},
        {-1.25f, "-1.25"},
        {1.1f, "1.1"},
        {123456.7f, "123456.7"},
        {0.1f + 0.2f, "0.3"},
        {1234567.0f, "1234567"},
        {3.14159265f, "3.141593"},
    };
    for (const auto& c : cases) EXPECT_EQ(std::string(ToFloatText(c.value).view()), c.text) << c.value;
}

// Both 1.2345671 and 1.2345672 read as 1.234567, so they match, while 2.00001 differs within seven
// digits.
TEST(FloatTextTest, ValuesApartOnlyBeyondTheSeventhDigitAreTheSame) {
    EXPECT_TRUE(SameAsText(1.2345671f, 1.2345672f));
    EXPECT_TRUE(SameAsText(2.0f, 2.0000002f));
    EXPECT_TRUE(SameAsText(-0.0f, 0.0f));
    EXPECT_FALSE(SameAsText(1.234567f, 1.234568f));
    EXPECT_FALSE(SameAsText(2.0f, 2.00001f));
    EXPECT_FALSE(SameAsText(1.0f, -1.0f));
}

}  // namespace
