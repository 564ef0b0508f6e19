// Box painting of hand-built table trees: shading, borders where a thick
// border beats a thin one on a shared edge, gridlines for cells without
// borders on the screen only, and the note separator.

#include <gtest/gtest.h>

#include <memory>

#include "document/layout/PaintSupport.h"
#include "document/model/TableRow.h"
#include "foundation/settings/Options.h"
#include "platform/gui/Bitmap.h"
#include "tests/document/layout/BoxTreeFixture.h"

namespace {

using qrv::test::BoxTreeFixture;

class BoxPaintTest : public BoxTreeFixture {
protected:
    // The view options as a new user's: table gridlines on.
    void SetUp() override {
        qrv::PaintOptions() = qrv::TPaintOptions{};
        savedViewFlags_ = Options.View.Flags;
        Options.View.Flags |= vfTableGridlines;
    }
    void TearDown() override { Options.View.Flags = savedViewFlags_; }

    // A table of one row with two cells of 1440 twips (96 pixels) at 100 %.
    TTableBox* Table(TPage* page, const TTableBorder& leftCellRight, const TTableBorder& rightCellLeft) {
        row_ = std::make_unique<TTableRow>();
        MakeDefaultRowRecord(2, row_->Record);
        row_->Record.Cells[0].Right = 1440;
        row_->Record.Cells[1].Right = 2880;
        for (auto& cell : row_->Record.Cells)
            for (auto& border : cell.Borders) border = TTableBorder{0, 255, AutoColor, {0, 0, 0}};
        row_->Record.Cells[0].Borders[tbRight] = leftCellRight;
        row_->Record.Cells[1].Borders[tbLeft] = rightCellLeft;
        auto* table = static_cast<TTableBox*>(Add(page, bfTable, RECT{1440, 1440, 1440 + 2880, 1440 + 1440}, NoArea, bkTableBox));
        for (Integer c = 0; c < 2; ++c) {
            auto* cell = static_cast<TCellBox*>(Add(table, bfCell, RECT{c * 1440, 0, c * 1440 + 1440, 1440}, NoArea, bkCellBox));
            cell->CellIndex = c;
            cell->Row = row_.get();
        }
        page->UpdatePixelRects();
        return table;
    }
    std::unique_ptr<TBitmap> Paint(TPage* page) {
        auto bitmap = std::make_unique<TBitmap>();
        bitmap->SetSize(400, 300);
        qrv::FillSolid(bitmap->Canvas().Handle(), RECT{0, 0, 400, 300}, 0xFFFFFF);
        page->Paint(bitmap->Canvas().Handle(), 0, 0);
        return bitmap;
    }
    static COLORREF At(TBitmap& b, int x, int y) {
        const auto* row = static_cast<const Byte*>(b.ScanLine(y));
        return RGB(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
    }
    // The columns around the shared edge (x = 192) that are painted at the
    // middle of the row, and their colour.
    static Integer EdgeWidth(TBitmap& b, COLORREF color) {
        Integer n = 0;
        for (int x = 180; x < 205; ++x) n += At(b, x, 144) == color ? 1 : 0;
        return n;
    }

    std::unique_ptr<TTableRow> row_;
    Word savedViewFlags_ = 0;
};

TEST_F(BoxPaintTest, AThickBorderBeatsAThinOneOnASharedEdge) {
    const TTableBorder thick{60, 1, 0x0000FF, {0, 0, 0}};  // 4 pixels, red
    const TTableBorder thin{15, 1, 0xFF0000, {0, 0, 0}};   // 1 pixel, blue
    // Whichever cell carries the thick one.
    for (const bool thickOnLeft : {true, false}) {
        SCOPED_TRACE(thickOnLeft);
        TPage* page = AddPage();
        Table(page, thickOnLeft ? thick : thin, thickOnLeft ? thin : thick);
        doc.Printing = true;
        auto picture = Paint(page);
        doc.Printing = false;
        EXPECT_EQ(EdgeWidth(*picture, 0x0000FF), 4);
        EXPECT_EQ(EdgeWidth(*picture, 0xFF0000), 0);
        doc.FreePages();
    }
}

TEST_F(BoxPaintTest, CellsWithoutBordersShowGridlinesOnTheScreenOnly) {
    const TTableBorder none{0, 255, AutoColor, {0, 0, 0}};
    TPage* page = AddPage();
    Table(page, none, none);
    auto screen = Paint(page);
    Integer grey = 0;
    for (int y = 96; y < 192; ++y) grey += At(*screen, 192, y) != 0xFFFFFF ? 1 : 0;
    // Dotted: every other pixel.
    EXPECT_NEAR(grey, 48, 2);
    doc.Printing = true;
    auto printer = Paint(page);
    doc.Printing = false;
    for (int y = 96; y < 192; ++y) EXPECT_EQ(At(*printer, 192, y), 0xFFFFFFu);
    // Table > Gridlines switched off.
    Options.View.Flags &= ~vfTableGridlines;
    auto off = Paint(page);
    for (int y = 96; y < 192; ++y) EXPECT_EQ(At(*off, 192, y), 0xFFFFFFu);
}

// Dotted lines drawn into a clip (a repaint of a few lines) are drawn only
// there, each dot where the whole line has it.
TEST_F(BoxPaintTest, DottedLinesInAClipHaveTheirDotsWhereTheWholeLinesHaveThem) {
    const auto draw = [](const RECT* clip) {
        auto bitmap = std::make_unique<TBitmap>();
        bitmap->SetSize(100, 80);
        const HDC dc = bitmap->Canvas().Handle();
        qrv::FillSolid(dc, RECT{0, 0, 100, 80}, 0xFFFFFF);
        if (clip != nullptr) IntersectClipRect(dc, clip->left, clip->top, clip->right, clip->bottom);
        qrv::DottedHorz(dc, 3, 90, 20, 0, 0);
        qrv::DottedHorz(dc, 4, 91, 60, 0, 1);
        qrv::DottedVert(dc, 30, 2, 75, 0, 0);
        qrv::DottedVert(dc, 71, 5, 70, 0, 1);
        return bitmap;
    };
    auto whole = draw(nullptr);
    // Bands across the lines with odd and even edges, and one missing them.
    const RECT clips[] = {{0, 17, 100, 24}, {25, 0, 34, 80}, {41, 55, 77, 64}, {0, 30, 100, 40}};
    for (const RECT& clip : clips) {
        SCOPED_TRACE(testing::Message() << clip.left << "," << clip.top << "," << clip.right << "," << clip.bottom);
        auto part = draw(&clip);
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 100; ++x) {
                const bool inside = x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom;
                ASSERT_EQ(At(*part, x, y), inside ? At(*whole, x, y) : 0xFFFFFFu) << x << "," << y;
            }
    }
}

TEST_F(BoxPaintTest, CellShadingFillsTheCell) {
    const TTableBorder none{0, 255, AutoColor, {0, 0, 0}};
    TPage* page = AddPage();
    Table(page, none, none);
    row_->Record.Cells[1].BackColor = 0x00FFFF;
    row_->Record.Cells[1].Shading = 0;
    Options.View.Flags &= ~vfTableGridlines;
    auto picture = Paint(page);
    EXPECT_EQ(At(*picture, 150, 144), 0xFFFFFFu);
    EXPECT_EQ(At(*picture, 240, 144), 0x00FFFFu);
    // 50 % black over white.
    row_->Record.Cells[1].BackColor = 0xFFFFFF;
    row_->Record.Cells[1].PatternColor = 0;
    row_->Record.Cells[1].Shading = 5000;
    picture = Paint(page);
    EXPECT_EQ(At(*picture, 240, 144), RGB(127, 127, 127));
}

}  // namespace
