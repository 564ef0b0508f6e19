/*
 * Checks how page settings reach the sections of a paragraph range. The sub-operation gets one
 * record for each section the range touches, plus a mode that picks which part of the record
 * counts. Some bytes of a whole record spread to all sections, and orientation is derived from the
 * section's own size. The last test reads what the document is told to lay out and select again
 * afterwards. In these three sections, paragraphs 0 to 1 belong to a, 2 to 3 to b, and 4 to c.
 */
#include "document/model/formatting/ChangePageParamsOperation.h"

#include <gtest/gtest.h>

#include "document/model/Document.h"
#include "document/model/CompoundFragment.h"
#include "document/model/undo/PostActions.h"
#include "tests/document/model/SubOperationTestSupport.h"

using qrv::test::PerformUndoRedo;
using qrv::test::TThreeSections;

TEST(ChangePageParamsOperation, OneMarginPerSectionFromItsOwnRecord) {
    struct Case {
        Byte mode;
        // Names the field that the mode should move, so one loop body serves all six modes.
        Integer TPageParams::*word;
    } cases[] = {
        {ppLeftMargin, &TPageParams::LeftMargin},     {ppRightMargin, &TPageParams::RightMargin},
        {ppTopMargin, &TPageParams::TopMargin},       {ppBottomMargin, &TPageParams::BottomMargin},
        {ppHeaderDistance, &TPageParams::HeaderDistance}, {ppFooterDistance, &TPageParams::FooterDistance},
    };
    for (const Case& c : cases) {
        TThreeSections t;
        t.a->PageParams.*c.word = 100;
        t.b->PageParams.*c.word = 200;
        // The margins were written straight into the sections, so the pagination is reset before
        // the sub-operation starts from it.
        t.doc.ResetPagination();
        // Range(0, 2) touches a and b, hence two records in section order.
        std::vector<TPageParams> records{t.a->PageParams, t.b->PageParams};
        records[0].*c.word = 1000;
        records[1].*c.word = 2000;
        records[1].PageWidth += 1;  // only the mode's word moves
        TChangePageParamsOperation sub(&t.doc, records, TThreeSections::Range(0, 2), c.mode);
        const auto after = PerformUndoRedo(t.doc, sub);
        EXPECT_EQ(after.Sections[0].PageParams.*c.word, 1000) << int(c.mode);
        EXPECT_EQ(after.Sections[1].PageParams.*c.word, 2000) << int(c.mode);
        // Section c lies outside the range and must still have the initial value.
        TPageParams defaults;
        InitPageParams(defaults);
        EXPECT_EQ(after.Sections[2].PageParams.*c.word, defaults.*c.word) << int(c.mode);
        EXPECT_EQ(after.Sections[1].PageParams.PageWidth, defaults.PageWidth);
        EXPECT_TRUE(t.doc.Flag(sfFitColumnWidths));
    }
}

TEST(ChangePageParamsOperation, OrientationTurnsThePageWhenItsSizeFits) {
    struct Case {
        Integer width, height;
        Byte landscape;
        Integer newWidth, newHeight;
    } cases[] = {
        {12240, 15840, 0, 15840, 12240},
        {15840, 12240, 1, 12240, 15840},
        // A portrait record that is already wider only changes its byte.
        {15840, 12240, 0, 15840, 12240},
    };
    for (const Case& c : cases) {
        TThreeSections t;
        t.b->PageParams.PageWidth = c.width;
        t.b->PageParams.PageHeight = c.height;
        t.b->PageParams.Landscape = c.landscape;
        t.doc.ResetPagination();
        // The record equals the section's present settings, so the turn comes from the mode and
        // not from the record: 12240 x 15840 with byte 0 becomes 15840 x 12240 with byte 1.
        TChangePageParamsOperation sub(&t.doc, {t.b->PageParams}, TThreeSections::Range(2, 3), ppOrientation);
        const auto after = PerformUndoRedo(t.doc, sub);
        const TPageParams& got = after.Sections[1].PageParams;
        EXPECT_EQ(got.PageWidth, c.newWidth) << c.width << " " << int(c.landscape);
        EXPECT_EQ(got.PageHeight, c.newHeight);
        EXPECT_EQ(got.Landscape, c.landscape ? 0 : 1);
    }
}

TEST(ChangePageParamsOperation, WholeRecordAndTheDocumentWideBytes) {
    TThreeSections t;
    TPageParams record = t.b->PageParams;
    record.PageWidth = 11906;
    record.PageHeight = 16838;
    record.MirrorMargins = 1;
    record.DifferentOddEven = 1;
    // Paragraph 2 alone selects section b, so the new page size stays there, while the mirror and
    // odd/even bytes go to all three sections.
    TChangePageParamsOperation sub(&t.doc, {record}, TThreeSections::Range(2, 2), ppWholeRecord);
    const auto after = PerformUndoRedo(t.doc, sub);
    EXPECT_EQ(after.Sections[1].PageParams.PageWidth, 11906);
    EXPECT_EQ(after.Sections[0].PageParams.PageWidth, 12240);
    for (const auto& s : after.Sections) {
        EXPECT_EQ(s.PageParams.MirrorMargins, 1);
        EXPECT_EQ(s.PageParams.DifferentOddEven, 1);
    }
    // Whatever state flags the sub-operation pushed are popped again.
    EXPECT_EQ(t.doc.StateFlagDepth(), 0);
}

TEST(ChangePageParamsOperation, LaysOutFromTheFirstPageKeepingTheSelection) {
    TThreeSections t;
    // The selection reaches into section b although the sub-operation below touches paragraph 0,
    // so the two spans cannot be confused.
    t.doc.Select(0, 0, 2, 1, slNoUIUpdate);
    TChangePageParamsOperation sub(&t.doc, {t.a->PageParams}, TThreeSections::Range(0, 0), ppLeftMargin);
    sub.Redo();
    const TPostActions& notes = t.doc.GetPostActions();
    EXPECT_EQ(notes.FirstChangedPage, 0);
    // Containment in both directions means that the noted selection and the current one cover the
    // same span.
    EXPECT_TRUE(notes.Selection->ContainsFragment(*t.doc.Selection));
    EXPECT_TRUE(t.doc.Selection->ContainsFragment(*notes.Selection));
}
