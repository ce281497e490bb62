/*
 * Checks the plain arithmetic that moves a level position forward and keeps an index within its
 * count.
 */
#include <gtest/gtest.h>

#include "game/flow/LevelProgression.h"

using namespace vantora::game;

TEST(LevelProgression, AdvanceCarriesAndWrapsToWorldOne) {
    // With 5 sub-levels, {1, 0, 4} would become sub-level 5, so it carries to contract 1,
    // sub-level 0. Only passing the last world sets wrapped.
    const struct {
        LevelPosition from;
        int subLevels, contracts, worlds;
        LevelPosition to;
        bool wrapped;
    } cases[] = {
        {{1, 0, 0}, 5, 3, 3, {1, 0, 1}, false}, {{1, 0, 4}, 5, 3, 3, {1, 1, 0}, false},
        {{0, 0, 2}, 3, 1, 3, {1, 0, 0}, false},  // end of a one-contract tutorial
        {{2, 2, 4}, 5, 3, 3, {1, 0, 0}, true},   // end of the game: never back to the tutorial
        {{1, 0, 9}, 5, 3, 3, {1, 1, 0}, false},  // already beyond the end carries on
    };
    for (const auto& c : cases) {
        const auto r = AdvancePosition(c.from, c.subLevels, c.contracts, c.worlds);
        EXPECT_EQ(r.position, c.to) << c.from.world << "," << c.from.contract << "," << c.from.subLevel;
        EXPECT_EQ(r.wrappedToFirstWorld, c.wrapped);
    }
}

TEST(LevelProgression, ClampOnlyReportsAChange) {
    // The last valid index of 5 is 4. The second call finds it already in range and returns false.
    int i = 7;
    EXPECT_TRUE(ClampIndex(i, 5));
    EXPECT_EQ(i, 4);
    EXPECT_FALSE(ClampIndex(i, 5));
    i = -3;
    EXPECT_TRUE(ClampIndex(i, 5));
    EXPECT_EQ(i, 0);
}
