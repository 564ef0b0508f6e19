/*
 * Checks how footnote and endnote settings reach the sections of a range and the document's two
 * reference formats. The final constructor argument extends the endnote placement to all sections,
 * while the other note settings stay within the range. The last test pins down that equal settings
 * switch this extension off as well.
 */
#include "document/model/formatting/FormatNotesOperation.h"

#include <gtest/gtest.h>

#include "document/model/Document.h"
#include "tests/document/model/SubOperationTestSupport.h"

using qrv::test::PerformUndoRedo;
using qrv::test::TDocState;
using qrv::test::TThreeSections;

namespace {

// In order: position, number format, start number, restart rule.
const TNoteSettings NewFootnotes{npBeneathText, nfUpperLetter, 3, nrEachPage};
const TNoteSettings NewEndnotes{npEndOfSection, nfDecimal, 1, nrEachSection};

}  // namespace

TEST(FormatNotesOperation, SectionsOfTheRangeAndTheReferenceFormats) {
    TThreeSections t;
    TCharFormat ref = t.doc.FootnoteRefFormat;
    ref[csBold] = 1;
    TFormatNotesOperation sub(&t.doc, TThreeSections::Range(0, 2), NewFootnotes, NewEndnotes, ref,
                              t.doc.EndnoteRefFormat, false);
    const auto after = PerformUndoRedo(t.doc, sub);
    for (int i : {0, 1}) {
        EXPECT_EQ(after.Sections[i].Footnotes, NewFootnotes) << i;
        EXPECT_EQ(after.Sections[i].Endnotes, NewEndnotes) << i;
    }
    // Section c is outside the range and keeps its placement.
    EXPECT_EQ(after.Sections[2].Endnotes.Position, npEndOfDocument);
    EXPECT_EQ(after.FootnoteRefFormat[csBold], 1);
}

TEST(FormatNotesOperation, ApplyToAllGivesEverySectionTheEndnotePlacement) {
    TThreeSections t;
    // Paragraph 4 lies in section c, so sections a and b can get the new placement only through
    // the last argument.
    TFormatNotesOperation sub(&t.doc, TThreeSections::Range(4, 4), NewFootnotes, NewEndnotes,
                              t.doc.FootnoteRefFormat, t.doc.EndnoteRefFormat, true);
    const auto after = PerformUndoRedo(t.doc, sub);
    for (const auto& s : after.Sections) EXPECT_EQ(s.Endnotes.Position, npEndOfSection);
    // Section a took the placement but not the number format.
    EXPECT_EQ(after.Sections[0].Endnotes.NumberFormat, nfLowerRoman);
    EXPECT_EQ(after.Sections[2].Endnotes.NumberFormat, nfDecimal);
}

TEST(FormatNotesOperation, NothingToExchangeLeavesThePlacementAlone) {
    TThreeSections t;
    // Now a differs from c. Spreading c's placement would overwrite this value.
    t.a->Endnotes.Position = npEndOfSection;
    const TDocState before(t.doc);
    // These are c's own settings, so the section in the range has nothing to change.
    TFormatNotesOperation sub(&t.doc, TThreeSections::Range(4, 4), t.c->Footnotes, t.c->Endnotes,
                              t.doc.FootnoteRefFormat, t.doc.EndnoteRefFormat, true);
    sub.Redo();
    EXPECT_TRUE(TDocState(t.doc) == before);
}
