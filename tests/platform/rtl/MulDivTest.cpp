/*
 * Checks MulDiv, which multiplies two Integers, divides by a third and rounds to the nearest
 * Integer, with -1 as the answer when there is no valid result.
 */
#include <gtest/gtest.h>

#include "platform/rtl/MulDiv.h"

TEST(MulDiv, RoundsHalfAwayFromZeroWithWideIntermediate) {
    struct Case {
        Integer a, b, c, result;
    };
    const Case cases[] = {
        {10, 3, 4, 8},            // 7.5 rounds up
        {-10, 3, 4, -8},          // -7.5 rounds away from zero
        {10, -3, 4, -8},
        {-10, -3, -4, -8},
        {7, 1, 3, 2},             // 2.33 rounds down
        {5, 1, 3, 2},             // 1.67 rounds up
        {-5, 1, 3, -2},
        {0, 100, 7, 0},
        {100000, 100000, 200000, 50000},      // product beyond 32 bits
        {2000000000, 2, 4, 1000000000},
        {1440, 2540, 14400, 254},
        {0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF},
        {-2147483647 - 1, 1, 1, -2147483647 - 1},
    };
    // The operands are printed on failure because the rows share one assertion.
    for (const Case& c : cases) EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.result) << c.a << "*" << c.b << "/" << c.c;
}

TEST(MulDiv, ZeroDivisorAndOverflowGiveMinusOne) {
    EXPECT_EQ(MulDiv(5, 6, 0), -1);
    EXPECT_EQ(MulDiv(0, 0, 0), -1);
    EXPECT_EQ(MulDiv(0x7FFFFFFF, 2, 1), -1);
    // The product is 2^31, one above the largest Integer, so it overflows although both operands
    // fit.
    EXPECT_EQ(MulDiv(-2147483647 - 1, -1, 1), -1);
}
