/*
 * Checks that a store of revealed formatting gives its fragments back to the pool when it is
 * destroyed.
 */
#include <gtest/gtest.h>

#include "document/model/CompoundFragment.h"
#include "foundation/styles/FormatRecords.h"
#include "document/model/formatting/RevealedFormatting.h"

namespace {

TEST(RevealedFormattingTest, FragmentsGoBackToThePoolWithTheStore) {
    TCompoundFragment* first = AcquireCompoundFragment();
    TCompoundFragment* second = AcquireCompoundFragment();
    {
        // The inner scope ends the store's life before the pool is asked again. It returns first
        // and then second, so second comes out first.
        TRevealedFormatting store;
        store.Slots = {csBold, csItalic};
        store.Values = {1, 0};
        store.Fragments = {first, second};
    }
    // The pool hands out the last returned fragment first.
    EXPECT_EQ(AcquireCompoundFragment(), second);
    EXPECT_EQ(AcquireCompoundFragment(), first);
}

}  // namespace
