// The view commands as the user sees them in a document window: the
// formatting marks appear and go, the ruler takes its strip above the text,
// zooming changes the size of the page on screen and draft view paints the
// text without the page.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "commands/CommandManager.h"
#include "foundation/settings/OptionsHolder.h"
#include "shell/ruler/Ruler.h"
#include "tests/shell/DocWindowFixture.h"

namespace {

class ViewCommandsWindowTest : public qrv::test::DocWindowFixture {
protected:
    void SetUp() override {
        DocWindowFixture::SetUp();
        savedFlags_ = Options.View.Flags;
        savedBars_ = GetOptionsHolder().ViewBars;
        Options.View.Flags = 0;
        GetOptionsHolder().ViewBars = TViewBars{};
        GetOptionsHolder().ViewBars.ScrollBars = 2;
        Open(qrv::test::MixedRtf);
        ASSERT_TRUE(form_->HandleAllocated());
        form_->Relayout();
        Pump();
    }
    void TearDown() override {
        DocWindowFixture::TearDown();
        Options.View.Flags = savedFlags_;
        GetOptionsHolder().ViewBars = savedBars_;
    }
    static void Run(Integer id) {
        GetCommandManager().Execute(id);
        Pump();
    }
    // The client pixels of a rectangle, row by row.
    std::vector<COLORREF> Pixels(const RECT& r) const {
        std::vector<COLORREF> out;
        HDC dc = GetDC(form_->Handle());
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) out.push_back(GetPixel(dc, x, y));
        ReleaseDC(form_->Handle(), dc);
        return out;
    }
    // The band of the paragraph's first line, in client pixels.
    RECT LineBand(Integer par) const {
        TLine* line = LineOf(par);
        const POINT left = ToClient(POINT{EdgeX(line, 0), MidY(line)});
        const Integer mark = doc_->Par(par)->Codes.Size() - 1;
        const POINT right = ToClient(POINT{EdgeX(line, mark) + 12, MidY(line)});
        const int half = line->GetPixelHeight() / 2;
        return RECT{left.x, left.y - half, right.x, left.y + half};
    }
    // The width of what is drawn in the rows of the paragraph's first line:
    // from the first to the last pixel that differs from the row's first.
    int InkedWidth(Integer par) const {
        const RECT band = LineBand(par);
        int first = form_->TextRect.right;
        int last = -1;
        for (int y = band.top; y < band.bottom; ++y) {
            const std::vector<COLORREF> row = Pixels(RECT{0, y, form_->TextRect.right, y + 1});
            for (int x = 1; x < static_cast<int>(row.size()); ++x) {
                if (row[x] == row[0]) continue;
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
        return last - first;
    }
    void ZoomTo(Integer percent) {
        Run(6174);
        while (doc_->ZoomPercent > percent) Run(6195);
        while (doc_->ZoomPercent < percent) Run(6196);
        ASSERT_EQ(doc_->ZoomPercent, percent);
    }

    Word savedFlags_ = 0;
    TViewBars savedBars_;
};

TEST_F(ViewCommandsWindowTest, FormattingMarksAppearAndGo) {
    const RECT band = LineBand(0);
    const std::vector<COLORREF> plain = Pixels(band);
    Run(6000);
    EXPECT_EQ(GetCommandManager().GetCheckState(6000), TCommandManager::csChecked);
    EXPECT_NE(Pixels(band), plain) << "the spaces and the paragraph mark show no marks";
    Run(6000);
    EXPECT_EQ(Pixels(band), plain);
}

TEST_F(ViewCommandsWindowTest, TheRulerTakesAStripAboveTheText) {
    const Integer top = form_->TextRect.top;
    ASSERT_FALSE(form_->RulerVisible);
    Run(6060);
    ASSERT_TRUE(form_->RulerVisible);
    ASSERT_NE(form_->Ruler(), nullptr);
    EXPECT_TRUE(form_->Ruler()->Visible());
    EXPECT_EQ(form_->TextRect.top, top + TDocForm::RulerHeight);
    Run(6060);
    EXPECT_FALSE(form_->Ruler()->Visible());
    EXPECT_EQ(form_->TextRect.top, top);
}

TEST_F(ViewCommandsWindowTest, ZoomingChangesThePageOnScreen) {
    ZoomTo(50);
    const Integer halfPage = doc_->PageExtents.ZoomedPageWidth;
    const int halfText = InkedWidth(0);
    ASSERT_GT(halfText, 20);
    ZoomTo(100);
    EXPECT_NEAR(doc_->PageExtents.ZoomedPageWidth, 2 * halfPage, 2);
    const int fullText = InkedWidth(0);
    EXPECT_NEAR(fullText, 2 * halfText, halfText / 10) << "the text is not drawn twice as wide";
    const Integer fullPage = doc_->PageExtents.ZoomedPageWidth;
    ZoomTo(200);
    EXPECT_NEAR(doc_->PageExtents.ZoomedPageWidth, 2 * fullPage, 2);
    EXPECT_EQ(GetCommandManager().GetCheckState(6174), TCommandManager::csUnchecked);
}

TEST_F(ViewCommandsWindowTest, DraftViewPaintsTheTextWithoutThePage) {
    // Where the page puts the first line; draft view draws the text from
    // the window's left edge.
    const RECT area = LineBand(0);
    const std::vector<COLORREF> layout = Pixels(area);
    Run(8100);
    EXPECT_EQ(doc_->ViewMode, vmDraft);
    EXPECT_NE(Pixels(area), layout);
    Run(8101);
    EXPECT_EQ(doc_->ViewMode, vmPrintLayout);
    EXPECT_EQ(Pixels(area), layout);
}

}  // namespace
