/*
 * Takes boxes and pages from a pool that counts its stock by kind, gives them back, and checks
 * both directions. Acquiring ties a box to its parent's document and page and hands it out with
 * default fields; releasing puts it back in stock, still readable through old pointers. The tests
 * lean on that: they keep a pointer, release the box, acquire again and expect the same address
 * with the old values gone. Releasing a page also takes its lines off their boxes and pools the
 * boxes below it.
 */
#include "tests/document/layout/BoxTreeFixture.h"

#include "document/model/CompoundFragment.h"

namespace {

using BoxPoolTest = qrv::test::BoxTreeFixture;

TEST_F(BoxPoolTest, NewBoxesTakeDocumentAndPageFromTheirParent) {
    TPage* page = AddPage();
    TBox* section = Add(page, bfSection, {0, 0, 100, 100});
    TBox* column = Add(section, bfColumn, {0, 0, 100, 100});
    for (TBox* box : {section, column}) {
        EXPECT_EQ(box->Doc, &doc);
        EXPECT_EQ(box->Page, page);
        EXPECT_EQ(box->MaxHeight, UnlimitedHeight);
    }
    EXPECT_EQ(section->Parent, page);
    EXPECT_EQ(column->Parent, section);
    EXPECT_EQ(page->Parent, nullptr);
    EXPECT_EQ(page->Page, nullptr);
    EXPECT_EQ(page->Kind, bkPage);
    for (Byte kind : {bkCellBox, bkTableBox}) {
        TBox* box = AcquireBox(kind, column);
        EXPECT_EQ(box->Kind, kind);
        ReleaseBox(box);
    }
    // Pages have no parent box to take a document from, so they come from AcquirePage, and asking
    // for one here throws.
    EXPECT_THROW(AcquireBox(bkPage, column), Exception);
}

TEST_F(BoxPoolTest, ReusedBoxesComeBackReset) {
    TPage* page = AddPage();
    TPage* other = AddPage();
    TBox* box = AcquireBox(bkTableBox, page);
    box->Flags = bfTable;
    box->Area = 0;
    box->Rect = {1, 2, 3, 4};
    box->Insets = {5, 6, 7, 8};
    box->MaxHeight = 9;
    box->ExtraBottom = 10;
    box->UsedHeight = 11;
    auto* table = static_cast<TTableBox*>(box);
    table->HeaderRowCount = 2;
    table->HeaderBottom = 300;
    table->HeaderLastPar = 4;
    // Counted while the box is still out, so the release must raise the stock by exactly one.
    const Integer pooled = BoxPoolCount(bkTableBox);
    ReleaseBox(box);
    EXPECT_EQ(BoxPoolCount(bkTableBox), pooled + 1);

    // The box released last must come straight back. The assertion stops the test otherwise,
    // because table, still pointing at the old object, is read below for the fields that only a
    // table box has.
    TBox* again = AcquireBox(bkTableBox, other);
    ASSERT_EQ(again, box);
    EXPECT_EQ(BoxPoolCount(bkTableBox), pooled);
    EXPECT_EQ(again->Parent, other);
    EXPECT_EQ(again->Page, other);
    EXPECT_EQ(again->Flags, 0);
    EXPECT_EQ(again->Area, NoArea);
    EXPECT_EQ(again->Rect, RECT{});
    EXPECT_EQ(again->Insets, RECT{});
    EXPECT_EQ(again->MaxHeight, UnlimitedHeight);
    EXPECT_EQ(again->ExtraBottom, 0);
    EXPECT_EQ(again->UsedHeight, 0);
    EXPECT_EQ(table->HeaderRowCount, 0);
    EXPECT_EQ(table->HeaderBottom, 0);
    EXPECT_EQ(table->HeaderLastPar, 0);
    ReleaseBox(again);
}

TEST_F(BoxPoolTest, ReleasingAPageUnplacesItsLinesAndPoolsItsWholeTree) {
    TPage* page = AddPage();
    TBox* header = Add(page, bfArea, {0, 0, 100, 50}, stHeadersFooters);
    TBox* section = Add(page, bfSection, {0, 50, 100, 100});
    TBox* text = Add(section, bfText, {0, 0, 100, 50}, stMain);
    TLine* a = Place(text, doc.Par(0));
    TLine* b = Place(header, doc.Par(0));
    page->HeaderBox = header;
    page->NextFootnoteNumber = 7;
    page->TrimTop = 30;
    page->PendingFootnotes->SetSingleRange(0, 0, 0, 1);
    page->SaveCheckpoint();
    page->HeaderFooterShapeRects = std::make_unique<TMemory>();
    // Three boxes of the plain kind hang below the page: header, section and text. The page counts
    // under its own kind.
    const Integer boxes = BoxPoolCount(bkBox);
    const Integer pages = BoxPoolCount(bkPage);

    doc.FreePages();
    EXPECT_EQ(a->Box, nullptr);
    EXPECT_EQ(b->Box, nullptr);
    EXPECT_EQ(BoxPoolCount(bkBox), boxes + 3);
    EXPECT_EQ(BoxPoolCount(bkPage), pages + 1);
    EXPECT_TRUE(page->Children.Empty());
    EXPECT_TRUE(text->Lines.Empty());
    EXPECT_EQ(page->CheckpointCount(), 0);
    EXPECT_EQ(page->HeaderFooterShapeRects, nullptr);
    EXPECT_TRUE(page->PendingFootnotes->IsEmpty());

    TPage* again = AcquirePage(&doc);
    ASSERT_EQ(again, page);
    EXPECT_EQ(again->HeaderBox, nullptr);
    EXPECT_EQ(again->NextFootnoteNumber, 0);
    EXPECT_EQ(again->TrimTop, 0);
    EXPECT_EQ(again->Area, NoArea);
    ReleaseBox(again);
}

TEST_F(BoxPoolTest, FreeChildrenKeepsTheBoxAndItsLines) {
    TPage* page = AddPage();
    TBox* area = Add(page, bfArea, {0, 0, 100, 50}, stMain);
    TBox* text = Add(area, bfText, {0, 0, 100, 50}, stMain);
    TLine* own = Place(area, doc.Par(0));
    TLine* inner = Place(text, doc.Par(0));
    // The child boxes go and their lines lose their box, but the line placed on the area itself
    // stays, and so does the area in its page.
    area->FreeChildren();
    EXPECT_TRUE(area->Children.Empty());
    EXPECT_EQ(own->Box, area);
    EXPECT_EQ(inner->Box, nullptr);
    EXPECT_EQ(page->Children.Count(), 1);
}

}  // namespace
