#include <gtest/gtest.h>

#include <climits>

#include "game/LevelController.h"

// Past the end of the list the last 55 levels repeat (all of a shorter
// list); a level read back huge wraps in constant time, still in the list.
TEST(LevelWrap, PastTheEndTheLastLevelsRepeat) {
    const struct {
        int level, count, index;
    } cases[] = {
        {0, 60, 0},
        {59, 60, 59},
        {60, 60, 5},
        {114, 60, 59},
        {115, 60, 5},
        {3, 3, 0},
        {4, 3, 1},
        {7, 1, 0},
        {INT_MAX - 1, 60, 5 + (INT_MAX - 1 - 60) % 55},
        {INT_MAX, 3, INT_MAX % 3},
        {5, 0, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LevelController::WrapIndex(c.level, c.count), c.index) << c.level << " of " << c.count;
}
