/*
 * Checks what a TSection holds at three moments: newly built, after SetDefaults, and after Assign
 * from another section. A new section has empty settings, SetDefaults fills in page, break,
 * numbering and note settings, and Assign takes such settings over while the document, the stories
 * and the section's place stay the target's own. No real document is needed for this.
 */
#include <gtest/gtest.h>

#include "document/model/Section.h"
#include "document/model/fields/Field.h"

namespace {

TEST(SectionTest, NewSectionCountsOnePageAndHoldsNothingElse) {
    const TSection s(nullptr);
    EXPECT_EQ(s.PageCount, 1);
    EXPECT_EQ(s.Format, TSectionFormat{});
    EXPECT_EQ(s.PageParams, TPageParams{});
    EXPECT_EQ(s.PageNumberStart, 0);
    for (const TField* f : s.HeaderFooters) EXPECT_EQ(f, nullptr);
}

// Sizes are in twips, 1440 to the inch, so 12240 by 15840 is 8.5 by 11 inches. The text width
// follows from the others: 12240 - 1440 - 1440 = 9360.
TEST(SectionTest, DefaultsAreLetterPagesWithInchMarginsAndContinuedDecimalNumbers) {
    TSection s(nullptr);
    s.SetDefaults();
    const TPageParams& p = s.PageParams;
    EXPECT_EQ(p.PageWidth, 12240);
    EXPECT_EQ(p.PageHeight, 15840);
    EXPECT_EQ(p.LeftMargin, 1440);
    EXPECT_EQ(p.RightMargin, 1440);
    EXPECT_EQ(p.TopMargin, 1440);
    EXPECT_EQ(p.BottomMargin, 1440);
    EXPECT_EQ(p.HeaderDistance, 720);
    EXPECT_EQ(p.FooterDistance, 720);
    EXPECT_EQ(p.TextWidth, 9360);
    EXPECT_EQ(p.LineNumberStart, 1);
    EXPECT_EQ(p.LineNumberCountBy, 0);
    EXPECT_EQ(p.Landscape, 0);

    EXPECT_EQ(s.Format.BreakKind, sbNewPage);
    EXPECT_EQ(s.Format.ColumnCount, 1);
    EXPECT_EQ(s.Format.EqualColumns, 1);
    EXPECT_EQ(s.Format.ColumnSpacing, 720);
    EXPECT_EQ(s.Format.LineBetween, 0);

    EXPECT_EQ(s.PageNumberFormat, pnDecimal);
    EXPECT_EQ(s.PageNumberStart, ContinuePageNumbers);
    EXPECT_EQ(s.Footnotes, (TNoteSettings{npBottomOfPage, nfDecimal, 1, nrContinuous}));
    EXPECT_EQ(s.Endnotes, (TNoteSettings{npEndOfDocument, nfLowerRoman, 1, nrContinuous}));
}

TEST(SectionTest, AssignCopiesTheSettingsButNotTheStoriesOrPlace) {
    TField header(fkHeaderFooter, 0);
    TSection src(nullptr);
    src.SetDefaults();
    src.Format.ColumnCount = 2;
    src.Format.Columns[1].Width = 4000;
    src.PageParams.Landscape = 1;
    src.PageNumberFormat = pnUpperRoman;
    src.PageNumberStart = 5;
    src.Footnotes.StartNumber = 3;
    src.Endnotes.Restart = nrEachSection;
    // Place and page values differ from those of the target, so that a copied one would show.
    src.Index = 4;
    src.FirstPar = 10;
    src.LastPar = 20;
    src.PageCount = 7;
    src.FirstPage = 2;

    TField ownHeader(fkHeaderFooter, 0);
    // The address is only a mark to compare with the source's null document; nothing may
    // dereference it.
    TSection target(reinterpret_cast<TDoc*>(0x1000));
    target.HeaderFooters[hfOddHeader] = &ownHeader;
    target.Index = 1;
    target.Assign(src);

    EXPECT_EQ(target.Format, src.Format);
    EXPECT_EQ(target.PageParams, src.PageParams);
    EXPECT_EQ(target.PageNumberFormat, pnUpperRoman);
    EXPECT_EQ(target.PageNumberStart, 5);
    EXPECT_EQ(target.Footnotes, src.Footnotes);
    EXPECT_EQ(target.Endnotes, src.Endnotes);
    EXPECT_EQ(target.Doc, reinterpret_cast<TDoc*>(0x1000));
    EXPECT_EQ(target.HeaderFooters[hfOddHeader], &ownHeader);
    EXPECT_EQ(target.Index, 1);
    // The target never set these four, so they must still be a new section's values and not 10,
    // 20, 7 and 2.
    EXPECT_EQ(target.FirstPar, 0);
    EXPECT_EQ(target.LastPar, 0);
    EXPECT_EQ(target.PageCount, 1);
    EXPECT_EQ(target.FirstPage, 0);
}

}  // namespace
