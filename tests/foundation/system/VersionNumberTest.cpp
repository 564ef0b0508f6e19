#include <gtest/gtest.h>

#include "foundation/system/VersionNumber.h"

namespace {

TEST(VersionNumber, WeightsAndOddParts) {
    const struct {
        const char* text;
        Int64 number;
    } cases[] = {
        {"4.0.2", 40002000},
        {"4.0.2.2", 40002002},
        {"x.1", 100000},
        {"4", 40000000},
        {"", 0},
        {"4..2", 40002000},
        {"1.2.3.4.5", 10000000 + 200000 + 3000 + 4 + 5},
        {"4.0 beta", 40000000},
        {"300.0", 3000000000},          // no 32-bit wrap
        {"99999999999.1", 100000},     // too large for a number: 0
    };
    for (const auto& c : cases) EXPECT_EQ(VersionToNumber(c.text), c.number) << c.text;
    EXPECT_LT(VersionToNumber("4.0.2.2"), VersionToNumber("4.0.3"));
    // As text "9.9" sorts after "10.0"; as numbers 90900000 is below 100000000.
    EXPECT_LT(VersionToNumber("9.9"), VersionToNumber("10.0"));
}

}  // namespace
