/*
 * Checks page number settings given per section and the change of a single section break. Page
 * numbers are addressed by a paragraph range with one setting for each section it touches. A break
 * is addressed by the paragraph that ends the section.
 */
#include "document/model/formatting/FormatPageNumberOperation.h"

#include <gtest/gtest.h>

#include "document/model/operations/ChangeSectBreakOperation.h"
#include "document/model/Document.h"
#include "tests/document/model/SubOperationTestSupport.h"

using qrv::test::PerformUndoRedo;
using qrv::test::TThreeSections;

TEST(FormatPageNumberOperation, EachSectionOfTheRangeGetsItsOwnSetting) {
    TThreeSections t;
    // Paragraphs 3 and 4 lie in sections b and c, so the first pair goes to b and the second to c.
    TFormatPageNumberOperation sub(&t.doc, {{pnLowerRoman, 1}, {pnUpperLetter, ContinuePageNumbers}},
                                   TThreeSections::Range(3, 4));
    const auto after = PerformUndoRedo(t.doc, sub);
    EXPECT_EQ(after.Sections[0].PageNumberFormat, pnDecimal);
    EXPECT_EQ(after.Sections[1].PageNumberFormat, pnLowerRoman);
    EXPECT_EQ(after.Sections[1].PageNumberStart, 1);
    EXPECT_EQ(after.Sections[2].PageNumberFormat, pnUpperLetter);
    EXPECT_EQ(after.Sections[2].PageNumberStart, ContinuePageNumbers);
}

TEST(ChangeSectBreakOperation, ChangesTheBreakOfTheSectionEndingAtTheParagraph) {
    struct Case {
        Integer par;
        int section;  // 0 a, 1 b
        Integer newKind;
    } cases[] = {
        {1, 0, sbContinuous},
        {3, 1, sbOddPage},
        {3, 1, sbContinuous},
    };
    for (const Case& c : cases) {
        TThreeSections t;
        // Gives b a break kind different from a's, so a change of the wrong section is noticed.
        t.b->Format.BreakKind = sbEvenPage;
        TChangeSectBreakOperation sub(&t.doc, c.par, c.newKind);
        const auto after = PerformUndoRedo(t.doc, sub);
        EXPECT_EQ(after.Sections[c.section].Format.BreakKind, c.newKind) << c.par;
        // The index 1 - section is the other of the two: when a changes, b must still have
        // sbEvenPage, and when b changes, a must still have sbNewPage.
        EXPECT_EQ(after.Sections[1 - c.section].Format.BreakKind, c.section ? sbNewPage : sbEvenPage) << c.par;
        EXPECT_TRUE(t.doc.Flag(sfSectionRangesStale));
    }
}
