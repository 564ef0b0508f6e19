/*
 * Checks how a document answers questions about its pages from a page tree built by hand, so no
 * pagination runs here. One fixture adds sections and text boxes and tests which pages a section
 * covers and which section or header object a page names. A derived fixture puts one page with a
 * header and a footer box at known twip positions and checks pixel offsets, scrolling and the
 * caret against them at 96 dpi. The tests set the document's editing, caret and zoom fields
 * directly and then call the method under test.
 */
#include "tests/document/layout/BoxTreeFixture.h"

#include "document/model/CompoundFragment.h"
#include "document/model/Section.h"
#include "document/model/fields/Field.h"
#include "foundation/styles/StyleManager.h"

namespace {

class DocPagesTest : public qrv::test::BoxTreeFixture {
protected:
    void SetUp() override { StyleManager = &manager_; }
    // The base gives pages and lines back to their pools while the global style manager is still
    // set. The global is cleared last because it points at a member of this fixture and would
    // dangle once the fixture is gone.
    void TearDown() override {
        BoxTreeFixture::TearDown();
        StyleManager = nullptr;
    }

    TSection* AddSection() {
        auto owned = std::make_unique<TSection>(&doc);
        owned->SetDefaults();
        // The raw pointer is taken before the move, since owned is null afterwards. It stays
        // usable for as long as doc.Sections holds the section.
        TSection* s = owned.get();
        doc.Objects.Add(s);
        doc.Sections.Add(std::move(owned));
        return s;
    }

    // Ends the main-text paragraph with the break of section.
    void EndWithBreak(TPar* par, TSection* section) {
        // Content and Codes hold the same paragraph in two forms, so both are replaced together.
        // The paragraph end that AddPar wrote disappears, and the section break becomes the only
        // code.
        par->Content.Clear();
        par->Codes.Clear();
        AppendContentTag(par->Content, tcSectionBreak, section->Handle());
        par->Codes.AppendByte(ccSectionBreak);
        doc.SetFlag(sfSectionRangesStale, true);
    }

    // A text box of the area holding one line of each paragraph.
    TBox* AddTextBox(TBox* page, Byte area, std::initializer_list<TPar*> pars, Integer top = 0) {
        TBox* box = Add(page, bfText, {0, top, 12240, top + 300}, area);
        // Each line goes in with line index 0 and top 0. Only the order of the lines in the box
        // tells them apart by position.
        for (TPar* par : pars) Place(box, par);
        return box;
    }

    TStyleManager manager_;
};

TEST_F(DocPagesTest, SectionPageRangesFollowTheFirstLinesOfBodyBoxes) {
    // Main text: p0 p1|A p2 p3|B p4, sections A, B and C.
    TSection* a = doc.Sections[0];
    TSection* b = AddSection();
    TSection* c = AddSection();
    // A braced list is evaluated from left to right and AddPar inserts at the end of the main
    // text, so p[i] is paragraph i.
    TPar* p[5] = {doc.Par(0), AddPar(), AddPar(), AddPar(), AddPar()};
    TPar* head = AddPar(stHeadersFooters);
    EndWithBreak(p[1], a);
    EndWithBreak(p[3], b);

    TPage* page0 = AddPage();
    AddTextBox(page0, stMain, {p[0]});
    TPage* page1 = AddPage();
    AddTextBox(page1, stMain, {p[1], p[2]});  // only its first line counts
    TPage* page2 = AddPage();
    // A body paragraph of C in a box of the header area. If the area were ignored, C would start
    // on page 2 instead of 3.
    AddTextBox(page2, stHeadersFooters, {p[4]});
    // The body text of this page sits one level deeper, inside a column, so the search has to
    // descend into child boxes to find B.
    TBox* column = Add(page2, bfColumn, {0, 0, 12240, 10000});
    AddTextBox(column, stMain, {p[3]});
    TPage* page3 = AddPage();
    AddTextBox(page3, stMain, {p[4]}, 0);
    AddTextBox(page3, stHeadersFooters, {head}, 400);
    AddPage();

    doc.UpdateSectionPageRanges(nullptr);
    EXPECT_EQ(a->FirstPage, 0);
    EXPECT_EQ(a->LastPage, 1);
    // B starts on page 2 although its paragraph p2 has a line on page 1, because that page's first
    // body line, p1, still belongs to A.
    EXPECT_EQ(b->FirstPage, 2);
    EXPECT_EQ(b->LastPage, 2);
    EXPECT_EQ(c->FirstPage, 3);
    EXPECT_EQ(c->LastPage, 3);

    // One section alone: the others keep what they hold.
    a->FirstPage = 77;
    // Page 3 keeps only header text, so C has no page left. The removed line is still in the
    // fixture's own list, and TearDown releases it.
    page3->Children[0]->Lines.Clear();
    doc.UpdateSectionPageRanges(c);
    EXPECT_EQ(a->FirstPage, 77);
    // An empty range is inverted, with the largest Integer as first and the smallest as last, so
    // first is greater than last.
    EXPECT_EQ(c->FirstPage, 0x7FFFFFFF);
    EXPECT_EQ(c->LastPage, static_cast<Integer>(0x80000000));
}

TEST_F(DocPagesTest, PagesNameTheirSectionAndHeader) {
    TSection* first = doc.SectionIndex.First();
    EXPECT_EQ(doc.GetSectionOfPage(3), first) << "no pages yet";
    // This section is never added to doc.Sections, so the lookup can only have found it through
    // the page's own pointer.
    auto other = std::make_unique<TSection>(&doc);
    TPage* page0 = AddPage();
    TPage* page1 = AddPage();
    page1->Section = other.get();
    page0->Section = nullptr;
    EXPECT_EQ(doc.GetSectionOfPage(1), other.get());
    EXPECT_EQ(doc.GetSectionOfPage(5), other.get()) << "beyond the last page: the last page's";
    EXPECT_EQ(doc.GetSectionOfPage(0), first) << "a page without a section";

    TField header(fkHeaderFooter, 0);
    page1->HeaderObject = &header;
    EXPECT_EQ(doc.GetPageHeaderObject(1), &header);
    EXPECT_EQ(doc.GetPageHeaderObject(0), nullptr);
}

// A page at y 1000 in the window with a header at 720 and a footer at
// 14840 twips, each holding a text box with one line.
class EditedAreaTest : public DocPagesTest {
protected:
    void SetUp() override {
        DocPagesTest::SetUp();
        headerObject = doc.AddHeaderFooterStory(doc.SectionIndex.First(), hfOddHeader);
        footerObject = doc.AddHeaderFooterStory(doc.SectionIndex.First(), hfOddFooter);
        page = AddPage();
        page->HeaderObject = headerObject;
        page->FooterObject = footerObject;
        page->Insets = {1440, 1440, 1440, 1440};
        page->HeaderBox = Add(page, bfArea, {0, 720, 12240, 1440}, stHeadersFooters);
        page->FooterBox = Add(page, bfArea | bfBottomAnchored, {0, 14840, 12240, 15840}, stHeadersFooters);
        TPar* par = AddPar(stHeadersFooters);
        // Only the footer box gets text. The tops 100 and 50 are relative to the enclosing box, so
        // they add up with the footer's 14840.
        TBox* text = Add(page->FooterBox, bfText, {0, 100, 12240, 400}, stHeadersFooters);
        Place(text, par, 0, 50);
        page->PixelRect.left = 30;
        page->PixelRect.top = 1000;
        page->UpdatePixelRects();
        doc.DocumentExtent = SIZE{2000, 5000};
        doc.EditedHeaderFooterPage = 0;
    }

    TField* headerObject = nullptr;
    TField* footerObject = nullptr;
    TPage* page = nullptr;
};

TEST_F(EditedAreaTest, FooterOffsetOfTheFirstLine) {
    EXPECT_EQ(doc.GetEditedFooterOffset(), 0) << "nothing edited";
    doc.EditedHeaderFooter = headerObject;
    EXPECT_EQ(doc.GetEditedFooterOffset(), 0) << "a header";
    doc.EditedHeaderFooter = footerObject;
    // 14840, 100 and 50 twips at 96 dpi: 989 + 7 + 3 pixels.
    EXPECT_EQ(doc.GetEditedFooterOffset(), 999);
    doc.EditedHeaderFooterPage = 4;
    EXPECT_EQ(doc.GetEditedFooterOffset(), 0) << "a page that does not exist";
    doc.EditedHeaderFooter = nullptr;
}

// The area's top lands at the window's top from either direction: 14840 twips are 989 pixels and
// 720 twips are 48, both added to the page's top at 1000. The footer goes first, so that the
// header then lies above the view.
TEST_F(EditedAreaTest, ScrollingBringsTheEditedAreaIntoView) {
    doc.EditedHeaderFooter = footerObject;
    doc.ScrollToEditedHeaderFooter();
    EXPECT_EQ(doc.ScrollOrigin.y, 1000 + 989) << "below the view: scrolled down to it";
    doc.EditedHeaderFooter = headerObject;
    doc.ScrollToEditedHeaderFooter();
    EXPECT_EQ(doc.ScrollOrigin.y, 1000 + 48) << "above the view: scrolled up to it";
    EXPECT_EQ(doc.ScrollOrigin.x, 0);
    doc.EditedHeaderFooter = nullptr;
}

TEST_F(EditedAreaTest, TextWidthZoomKeepsTheCurrentPageTextAtTheLeft) {
    doc.ZoomMode = zmTextWidth;
    doc.Caret.Page = 0;
    // The requested x of 500 is ignored: page left 30 plus the left inset of 1440 twips, 96
    // pixels, less 20 pixels of room gives 106.
    EXPECT_EQ(doc.ClampScrollOrigin(POINT{500, 40}).x, 30 + 96 - 20);
    doc.Caret.Page = 3;
    EXPECT_EQ(doc.ClampScrollOrigin(POINT{500, 40}).x, 500) << "no such page: the ordinary clamp";
    doc.Caret.Page = 0;
    doc.ViewMode = vmDraft;
    // In draft view the alignment to the text does not apply, and 5000 is cut to the document's
    // width of 2000.
    EXPECT_EQ(doc.ClampScrollOrigin(POINT{5000, 40}).x, 2000);
    doc.ViewMode = vmPrintLayout;
    doc.ZoomMode = zmPercent;
}

TEST_F(EditedAreaTest, RefreshKeepsTheCaretInTheObjectOrLeavesTheEditing) {
    Integer first = 0;
    Integer last = 0;
    ASSERT_TRUE(doc.GetHeaderFooterSpan(headerObject, first, last));
    doc.EditedHeaderFooter = headerObject;
    // Paragraph 0 is main text and thus outside the header's span, so the refresh has to move the
    // caret to the span's first paragraph.
    MakeDocPosition(0, 0, doc.Caret);
    doc.RefreshEditedHeaderFooter();
    EXPECT_EQ(doc.EditedHeaderFooter, headerObject);
    EXPECT_EQ(doc.Caret.Par, first) << "the caret had fallen outside";

    page->HeaderObject = nullptr;
    doc.RefreshEditedHeaderFooter();
    EXPECT_EQ(doc.EditedHeaderFooter, nullptr) << "the page no longer shows the object";
}

}  // namespace
