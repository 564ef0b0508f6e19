/*
 * Runs two section sub-operations through redo and undo on a document of three sections. One gives
 * a target section the formatting of a source section, the other swaps a set of six header and
 * footer pointers with a section. PerformUndoRedo returns the changed state, which is compared
 * with a snapshot or with the expected slots.
 */
#include "document/model/operations/AssignSectOperation.h"

#include <gtest/gtest.h>

#include "document/model/operations/ChangeSectHeadersOperation.h"
#include "document/model/Document.h"
#include "tests/document/model/SubOperationTestSupport.h"

using qrv::test::PerformUndoRedo;
using qrv::test::TDocState;
using qrv::test::TThreeSections;

TEST(AssignSectOperation, TargetTakesTheSourcesFormattingAndGetsItsOwnBack) {
    TThreeSections t;
    TField footer;
    t.c->HeaderFooters[hfOddFooter] = &footer;
    t.c->PageParams.TopMargin = 2000;
    t.c->PageNumberFormat = pnUpperRoman;
    t.c->Endnotes.Position = npEndOfSection;
    t.b->PageParams.TopMargin = 500;
    // Taken after the edits above, so that index 2 of the snapshot is the source as the
    // sub-operation finds it.
    const TDocState before(t.doc);

    TAssignSectOperation sub(&t.doc);
    sub.Target = t.b;
    sub.Source = t.c;
    const auto after = PerformUndoRedo(t.doc, sub);
    EXPECT_EQ(after.Sections[1], before.Sections[2]);
    EXPECT_EQ(after.Sections[2], before.Sections[2]);
}

TEST(ChangeSectHeadersOperation, ExchangesTheSixObjects) {
    TThreeSections t;
    TField even, first;
    TChangeSectHeadersOperation sub(&t.doc);
    sub.Section = t.b;
    sub.HeaderFooters[hfEvenHeader] = &even;
    sub.HeaderFooters[hfFirstFooter] = &first;
    const auto after = PerformUndoRedo(t.doc, sub);
    // Slots left unset in the sub-operation arrive as null.
    EXPECT_EQ(after.Sections[1].HeaderFooters,
              (std::vector<TField*>{&even, nullptr, nullptr, nullptr, nullptr, &first}));
}
