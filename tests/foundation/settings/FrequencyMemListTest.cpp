/*
 * Checks a list that counts equal fixed-size records and tracks which has the highest count. Add
 * copies a new record, or raises the count of one already held by the given weight, and indexes
 * follow the order of first arrival.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "foundation/settings/FrequencyMemList.h"

namespace {

struct Rec {
    Byte bytes[4];
};
constexpr Rec A{{1, 2, 3, 4}};
// Differs from A in the last byte alone, so a comparison over fewer than four bytes would merge
// the two.
constexpr Rec B{{1, 2, 3, 5}};
constexpr Rec C{{9, 9, 9, 9}};

}  // namespace

TEST(FrequencyMemList, MostFrequentRecord) {
    TFrequencyMemList list(4);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.IndexOf(&A), -1);

    for (int i = 0; i < 3; ++i) list.Add(&A, 1);
    list.Add(&B, 1);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.MaxIndex(), 0);
    EXPECT_EQ(list.MaxCount(), 3);
    EXPECT_EQ(list.IndexOf(&B), 1);
    EXPECT_EQ(list.CountOf(1), 1);

    // Reaching the same count keeps the earlier record; passing it wins.
    list.Add(&B, 2);
    EXPECT_EQ(list.MaxIndex(), 0);
    list.Add(&B, 1);
    EXPECT_EQ(list.MaxIndex(), 1);
    EXPECT_EQ(list.MaxCount(), 4);
}

TEST(FrequencyMemList, WeightsAndCopies) {
    TFrequencyMemList list(4);
    Rec r = C;
    list.Add(&r, 5);
    EXPECT_EQ(list.MaxCount(), 5);
    EXPECT_EQ(list.MaxIndex(), 0);
    // The list keeps its own copy.
    r.bytes[0] = 0;
    EXPECT_EQ(std::memcmp(list.Record(0), &C, 4), 0);
    EXPECT_EQ(list.IndexOf(&r), -1);

    list.Add(&A, 4);
    list.Add(&A, 2);
    EXPECT_EQ(list.CountOf(1), 6);
    EXPECT_EQ(list.MaxIndex(), 1);
    EXPECT_EQ(list.MaxCount(), 6);
    EXPECT_EQ(list.IndexOf(&C), 0);
}
