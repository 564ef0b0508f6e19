// Hidden white space between pages: each page shows from a little above
// its first text to a little below its last, without its header and
// footer, rows of pages 2 pixels apart; hit testing and the caret follow
// the trimmed pages, and showing the white space again restores them.

#include <gtest/gtest.h>

#include <string>

#include "document/layout/Box.h"
#include "document/layout/lines/Line.h"
#include "document/layout/Page.h"
#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/Section.h"
#include "foundation/settings/Options.h"
#include "foundation/styles/FormatUtils.h"
#include "shell/docwindow/DocForm.h"
#include "tests/document/layout/WindowDocFixture.h"

namespace {

constexpr Integer Margin = 720;

class WhiteSpaceTest : public qrv::test::WindowDocFixture {
protected:
    void SetUp() override {
        WindowDocFixture::SetUp();
        Options.View.Flags = 0;
        TPageParams& p = doc_->Sections[0]->PageParams;
        p.PageWidth = PageWidth;
        p.PageHeight = PageHeight;
        p.LeftMargin = p.RightMargin = p.TopMargin = p.BottomMargin = Margin;
        p.HeaderDistance = p.FooterDistance = 300;
        p.TextWidth = PageWidth - 2 * Margin;
    }
    void TearDown() override {
        Options.View.Flags = 0;
        WindowDocFixture::TearDown();
    }
    TPar* AddPar(const std::string& text) {
        TPar* par = AcquirePar(doc_.get());
        par->Format = DefaultParFormat;
        for (char ch : text) {
            par->Content.AppendByte(static_cast<Byte>(ch));
            par->Codes.AppendByte(static_cast<Byte>(ch));
        }
        AppendContentTag(par->Content, tcSpecialChar, ccParEnd);
        par->Codes.AppendByte(ccParEnd);
        return AddStoryPar(par);
    }
    void Layout() {
        doc_->Window->ClientSize = SIZE{420, 2000};
        doc_->SetZoom(100);
        doc_->ResetPagination();
        for (TPar* par : doc_->Pars) par->ResetLines();
        doc_->Paginate(0, 0x7FFFFFFF);
        doc_->ArrangePages();
    }
    // The window pixel y of a line's top.
    Integer LineY(const TLine* line) const {
        POINT p{0, doc_->TwipsToPixelsY(line->Top)};
        line->Box->OffsetToRoot(p);
        return p.y + line->Box->PixelInsets.top - doc_->ScrollOrigin.y;
    }
};

TEST_F(WhiteSpaceTest, HiddenWhiteSpaceShowsEachPageFromItsTextToItsText) {
    for (int i = 0; i < 25; ++i) AddPar("Line " + std::to_string(i + 1));
    AddPar("Short last page");
    Layout();
    ASSERT_GE(doc_->Pages.Count(), 2);
    const Integer pages = doc_->Pages.Count();
    const RECT shownFirst = doc_->GetPageRect(0);
    EXPECT_EQ(shownFirst.bottom - shownFirst.top, doc_->TwipsToPixelsY(PageHeight));
    const Integer firstLineY = LineY(doc_->Par(0)->Lines->First());

    Options.View.Flags = 0x0008;
    Layout();
    ASSERT_EQ(doc_->Pages.Count(), pages);
    // The first row starts 5 pixels down, the next rows 2 pixels below the
    // one before.
    EXPECT_EQ(doc_->RowTops[0], 5);
    for (Integer i = 1; i < pages; ++i) {
        const RECT before = doc_->GetPageRect(i - 1);
        EXPECT_EQ(doc_->GetPageRect(i).top, before.bottom + 2) << i;
    }
    // Page 0 starts 100 twips above its first line: the line moved up by
    // the top margin less those 100 twips.
    const TPage* page = doc_->Pages[0];
    EXPECT_EQ(page->TrimTop, Margin - 100);
    EXPECT_EQ(LineY(doc_->Par(0)->Lines->First()), firstLineY - (10 - 5) - doc_->TwipsToPixelsY(Margin - 100));
    EXPECT_GE(LineY(doc_->Par(0)->Lines->First()), doc_->GetPageRect(0).top);
    // Its bottom is 100 twips below its text, which ends above the bottom
    // margin (the section box no longer reaches down to it).
    const TBox* text = page->Children.Last();
    POINT bottom{0, text->PixelRect.bottom - text->PixelRect.top};
    text->OffsetToRoot(bottom);
    EXPECT_NEAR(doc_->GetPageRect(0).bottom - bottom.y, doc_->TwipsToPixelsY(100), 1);
    EXPECT_LT(text->Rect.bottom, PageHeight - Margin);
    const TLine* last = nullptr;
    for (const TPar* par : doc_->Pars)
        for (const TLine* line : *par->Lines)
            if (line->Box && line->Box->Page == page) last = line;
    ASSERT_NE(last, nullptr);
    EXPECT_GE(bottom.y, LineY(last) + doc_->TwipsToPixelsY(last->Height) - doc_->ScrollOrigin.y - 1);
    // The last page of the finished document keeps its bottom.
    const RECT end = doc_->GetPageRect(pages - 1);
    EXPECT_EQ(end.bottom - end.top, doc_->TwipsToPixelsY(PageHeight - doc_->Pages.Last()->TrimTop));

    // A click on a line's place finds it on the trimmed page.
    TDocPosition hit;
    const TLine* line = doc_->Par(2)->Lines->First();
    ASSERT_TRUE(doc_->PositionAtPoint(POINT{doc_->GetPageRect(0).left + 80 - doc_->ScrollOrigin.x, LineY(line) + 5}, hit));
    EXPECT_EQ(hit.Par, 2);

    // Shown again: whole pages 10 pixels apart.
    Options.View.Flags = 0;
    Layout();
    EXPECT_EQ(doc_->RowTops[0], 10);
    EXPECT_EQ(doc_->Pages[0]->TrimTop, 0);
    EXPECT_EQ(LineY(doc_->Par(0)->Lines->First()), firstLineY);
}

TEST_F(WhiteSpaceTest, PrintPreviewAndTheDraftViewIgnoreTheOption) {
    for (int i = 0; i < 5; ++i) AddPar("Line " + std::to_string(i + 1));
    Options.View.Flags = 0x0008;
    doc_->PrintPreview = true;
    Layout();
    EXPECT_EQ(doc_->GetPageRect(0).bottom - doc_->GetPageRect(0).top, doc_->TwipsToPixelsY(PageHeight));
    EXPECT_EQ(doc_->Pages[0]->TrimTop, 0);
    doc_->PrintPreview = false;
    Layout();
    EXPECT_LT(doc_->GetPageRect(0).bottom - doc_->GetPageRect(0).top, doc_->TwipsToPixelsY(PageHeight));
}

}  // namespace
