/*
 * Checks that two sections trade all their formatting and that a section between them is not
 * touched. The changed state is compared crosswise with a snapshot.
 */
#include "document/model/formatting/ExchangeSectFormattingOperation.h"

#include <gtest/gtest.h>

#include "document/model/Document.h"
#include "tests/document/model/SubOperationTestSupport.h"

using qrv::test::PerformUndoRedo;
using qrv::test::TDocState;
using qrv::test::TThreeSections;

TEST(ExchangeSectFormattingOperation, SwapsAllFormattingOfTwoSections) {
    TThreeSections t;
    TField header;
    // A header pointer is part of the swap, next to page, numbering, note and column settings.
    t.a->HeaderFooters[hfOddHeader] = &header;
    t.a->PageParams.LeftMargin = 100;
    t.a->PageNumberStart = 5;
    t.a->Footnotes.StartNumber = 7;
    t.c->Format.ColumnCount = 2;
    const TDocState before(t.doc);

    TExchangeSectFormattingOperation sub(&t.doc, t.a, t.c);
    const auto after = PerformUndoRedo(t.doc, sub);
    EXPECT_EQ(after.Sections[0], before.Sections[2]);
    EXPECT_EQ(after.Sections[2], before.Sections[0]);
    EXPECT_EQ(after.Sections[1], before.Sections[1]);
    // Swapping twice leaves both as they were.
    sub.Undo();
    // PerformUndoRedo left the document in its changed state, so the Undo above returns it to the
    // start.
    EXPECT_TRUE(TDocState(t.doc) == before);
}
