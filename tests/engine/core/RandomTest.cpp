/*
 * Checks that equal seeds give equal sequences and that drawn values stay within their bounds.
 */
#include "engine/core/Random.h"

#include <gtest/gtest.h>

using vantora::Random;

TEST(Random, SameSeedSameSequenceAndRangesHold) {
    Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 1000; ++i) {
        const float fa = a.Range(-2.0f, 3.0f);
        EXPECT_EQ(fa, b.Range(-2.0f, 3.0f));
        EXPECT_GE(fa, -2.0f);
        EXPECT_LE(fa, 3.0f);
        differs |= fa != c.Range(-2.0f, 3.0f);
        const int n = a.Range(3, 7);
        EXPECT_EQ(n, b.Range(3, 7));
        EXPECT_GE(n, 3);
        EXPECT_LT(n, 7);
        EXPECT_LE(glm::length(a.InsideUnitCircle()), 1.0f);
        // The result is dropped, but b must make the same draws as a or the next comparison would
        // fail.
        b.InsideUnitCircle();
        EXPECT_NEAR(glm::length(a.OnUnitSphere()), 1.0f, 1e-5f);
        b.OnUnitSphere();
    }
    EXPECT_TRUE(differs);
    // An empty integer range returns its lower bound.
    EXPECT_EQ(a.Range(5, 5), 5);
}
