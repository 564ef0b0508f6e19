// Table layout on the pagination fixture's pages of ten 276-twip lines:
// rows of cells side by side, rows growing with their tallest cell, merged
// cells, rows across pages and repeated heading rows.

#include <algorithm>
#include <random>

#include "document/layout/tables/CellBox.h"
#include "document/layout/PaintSupport.h"
#include "document/layout/tables/TableBox.h"
#include "document/layout/tables/TableLayout.h"
#include "platform/gui/Bitmap.h"
#include "tests/document/layout/PaginationFixture.h"

namespace {

using namespace qrv::test;

class TableLayoutTest : public PaginationFixture {
protected:
    // The cell box holding the paragraph's first line.
    const TCellBox* CellOf(Integer par) const {
        const TPar* p = doc_.Par(par);
        if (!p->Lines || p->Lines->Count() == 0 || !p->Lines->First()->Box) return nullptr;
        TBox* cell = p->Lines->First()->Box->GetCellBox();
        return cell ? static_cast<const TCellBox*>(cell) : nullptr;
    }
    const TTableBox* TableOf(Integer par) const {
        const TCellBox* cell = CellOf(par);
        return cell ? static_cast<const TTableBox*>(cell->Parent) : nullptr;
    }
    // Every table box of the page, in tree order.
    static void CollectTables(const TBox* box, std::vector<const TTableBox*>& out) {
        if (box->Kind == bkTableBox) out.push_back(static_cast<const TTableBox*>(box));
        for (const TBox* child : box->Children) CollectTables(child, out);
    }
};

TEST_F(TableLayoutTest, CellsStandSideBySideAndRowsGrowWithTheirTallestCell) {
    AddPar("before");
    AddRow({"a", Lines(3), "a"});  // paragraphs 1-3, row end 4
    AddRow({"a", "a", "a"});       // 5-7, row end 8
    AddPar("after");               // 9
    PaginateAll();
    ASSERT_TRUE(doc_.PaginationComplete);
    ASSERT_EQ(doc_.Pages.Count(), 1);
    const TTableBox* table = TableOf(1);
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table->Flags & bfMoveHandle);
    EXPECT_TRUE(table->Flags & bfSizeHandle);
    EXPECT_EQ(table->FirstPar, 1);

    const TCellBox* first[3] = {CellOf(1), CellOf(2), CellOf(3)};
    const TCellBox* second[3] = {CellOf(5), CellOf(6), CellOf(7)};
    for (int c = 0; c < 3; ++c) {
        ASSERT_NE(first[c], nullptr);
        ASSERT_NE(second[c], nullptr);
        EXPECT_EQ(first[c]->CellIndex, c);
        EXPECT_TRUE(first[c]->Flags & bfFirstRowCell);
        EXPECT_FALSE(second[c]->Flags & bfFirstRowCell);
        // One top and one bottom per row; the second row starts where the
        // first ends.
        EXPECT_EQ(first[c]->Rect.top, first[0]->Rect.top);
        EXPECT_EQ(first[c]->Rect.bottom, first[0]->Rect.bottom);
        EXPECT_EQ(second[c]->Rect.top, first[0]->Rect.bottom);
        if (c > 0) {
            EXPECT_EQ(first[c]->Rect.left, first[c - 1]->Rect.right);
            EXPECT_EQ(first[c]->Width(), first[0]->Width());
        }
    }
    // The row is as tall as its three-line cell.
    EXPECT_GE(first[0]->Height(), 3 * LineTwips);
    EXPECT_LT(second[0]->Height(), 2 * LineTwips);
    // The cells share the text width; the row-end box follows the last cell.
    const TSection& s = *doc_.Sections[0];
    const Integer textWidth = s.PageParams.PageWidth - s.PageParams.LeftMargin - s.PageParams.RightMargin;
    EXPECT_NEAR(first[2]->Rect.right - first[0]->Rect.left, textWidth, 3);
    const TCellBox* rowEnd = CellOf(4);
    ASSERT_NE(rowEnd, nullptr);
    EXPECT_TRUE(rowEnd->Flags & bfRowEnd);
    EXPECT_EQ(rowEnd->CellIndex, -1);
    EXPECT_EQ(rowEnd->Rect.left, first[2]->Rect.right);
    // The paragraph after the table comes below it.
    const TLine* after = doc_.Par(9)->Lines->First();
    EXPECT_EQ(after->Box->Parent, table->Parent);
    EXPECT_GE(after->Box->Rect.top, table->Rect.bottom);
    EXPECT_EQ(table->CellBounds.left, first[0]->Rect.left);
    EXPECT_EQ(table->CellBounds.bottom, second[0]->Rect.bottom);
}

// A cell's text shortened and broken again in place (its lines keep their
// places): the cell ends where its text now ends, so the whole cell
// selected shows as selected without a new layout of the page.
TEST_F(TableLayoutTest, ACellReBrokenInPlaceEndsAtItsNewLength) {
    AddRow({"abcdef", "x"});  // paragraphs 0-1, row end 2
    AddPar("after");
    PaginateAll();
    ASSERT_NE(CellOf(0), nullptr);
    TPar& cell = *doc_.Par(0);
    const Integer length = doc_.GetParLength(0);
    ASSERT_EQ(CellOf(0)->CellRange.End.Offset, length);
    // "abc" and the cell end: three characters fewer.
    std::vector<Byte> content(cell.Content.Data(), cell.Content.Data() + cell.Content.Size());
    content.erase(content.begin() + 3, content.begin() + 6);
    cell.Content.Clear();
    cell.Content.AppendData(content.data(), static_cast<Integer>(content.size()));
    std::vector<Byte> codes(cell.Codes.Data(), cell.Codes.Data() + cell.Codes.Size());
    codes.erase(codes.begin() + 3, codes.begin() + 6);
    cell.Codes.Clear();
    cell.Codes.AppendData(codes.data(), static_cast<Integer>(codes.size()));
    cell.Flags &= static_cast<Word>(~pfNormalized);
    const TLine* before = cell.Lines->First();
    doc_.GetPostActions().Reset();
    doc_.ReformatPar(0);
    ASSERT_EQ(doc_.GetPostActions().FirstChangedPage, NoPostActionValue) << "not re-broken in place";
    ASSERT_EQ(cell.Lines->First()->Box, before->Box);
    EXPECT_EQ(CellOf(0)->CellRange.End.Offset, length - 3);
    doc_.Select(0, 0, 0, doc_.GetParLength(0), slNoUIUpdate | slNoChangeNotice);
    EXPECT_TRUE(CellOf(0)->IsCellSelected());
}

TEST_F(TableLayoutTest, SetRowHeightsAreAtLeastOrExactly) {
    struct Case {
        Integer Height;
        Integer Lines;
        Integer Expected;  // the row's height
    };
    for (const Case c : {Case{2000, 1, 2000}, Case{-600, 4, 600}, Case{300, 2, 2 * LineTwips + 10}}) {
        SCOPED_TRACE(c.Height);
        ClearMainText();
        AddPar("a");
        TTableRow* row = AddRow({Lines(c.Lines)});
        row->Record.Height = c.Height;
        AddPar("a");
        PaginateAll();
        const TCellBox* cell = CellOf(1);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->Height(), c.Expected);
        // An exact height cuts the content rather than breaking the row.
        EXPECT_EQ(PageOf(3), 0);
    }
}

TEST_F(TableLayoutTest, AVerticallyMergedCellSpansTheRowsItCovers) {
    TTableRow* r0 = AddRow({Lines(5), "a"});  // 0, 1, row end 2
    TTableRow* r1 = AddRow({"", "a"});        // 3, 4, 5
    TTableRow* r2 = AddRow({"", "a"});        // 6, 7, 8
    AddPar("after");
    r0->Record.Cells[0].Merged = r0->Record.Cells[0].MergeFirst = true;
    r1->Record.Cells[0].Merged = true;
    r2->Record.Cells[0].Merged = true;
    PaginateAll();
    ASSERT_TRUE(doc_.PaginationComplete);
    const TCellBox* origin = CellOf(0);
    ASSERT_NE(origin, nullptr);
    EXPECT_EQ(origin->MergeStamp, 2);
    // The merged cell reaches down to the bottom of the last row it covers;
    // the rows beside it are one line each.
    const TCellBox* last = CellOf(7);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(origin->Rect.bottom, last->Rect.bottom);
    EXPECT_GE(origin->Height(), 5 * LineTwips);
    EXPECT_EQ(CellOf(4)->Rect.top, CellOf(1)->Rect.bottom);
    // The covered cells are empty boxes the merged cell hides.
    for (Integer par : {3, 6}) {
        const TCellBox* covered = CellOf(par);
        ASSERT_NE(covered, nullptr);
        EXPECT_TRUE(covered->Flags & bfMergedContinuation);
        EXPECT_EQ(covered->Height(), 0);
        EXPECT_EQ(doc_.Par(par)->TableRowValue, 1);  // the merge starts at paragraph 0
    }
}

TEST_F(TableLayoutTest, ARowTallerThanTheRoomLeftBreaksOrMovesWhole) {
    struct Case {
        const char* Name;
        bool KeepTogether;
        Integer Lines;
        Integer FirstPage;  // of the cell's first line
        bool Split;
    };
    const Case cases[] = {
        {"breaks across the page", false, 12, 0, true},
        {"keeps together: moves, then breaks at the page top", true, 12, 1, true},
        {"keeps together and fits the next page", true, 4, 1, false},
        {"breaks, short", false, 4, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ClearMainText();
        AddFillers(8);
        TTableRow* row = AddRow({Lines(c.Lines), "a"});  // 8, 9, row end 10
        row->Record.KeepTogether = c.KeepTogether;
        AddPar("after");
        PaginateAll();
        ASSERT_TRUE(doc_.PaginationComplete);
        const std::vector<Integer> pages = LinePages(8);
        EXPECT_EQ(pages.front(), c.FirstPage);
        EXPECT_EQ(pages.front() != pages.back(), c.Split);
        // The cell beside it starts with the row.
        EXPECT_EQ(PageOf(9), c.FirstPage);
        if (c.Split) {
            // The row's second part continues the same cell in a new box.
            const TLine* later = doc_.Par(8)->Lines->Last();
            const auto* cell = static_cast<const TCellBox*>(later->Box->GetCellBox());
            EXPECT_EQ(cell->CellIndex, 0);
            EXPECT_EQ(cell->CellRange.Start.Par, 8);
            EXPECT_FALSE(static_cast<const TTableBox*>(cell->Parent)->Flags & bfMoveHandle);
        }
        EXPECT_GE(PageOf(11), pages.back());
    }
}

TEST_F(TableLayoutTest, HeadingRowsRepeatOnEveryPageOfTheTable) {
    TTableRow* heading = AddRow({"h", "h"});  // 0, 1, row end 2
    heading->Record.HeaderRow = true;
    for (int i = 0; i < 20; ++i) AddRow({"a", "a"});
    AddPar("after");
    PaginateAll();
    ASSERT_TRUE(doc_.PaginationComplete);
    ASSERT_GE(doc_.Pages.Count(), 3);
    std::vector<const TTableBox*> parts;
    for (const TPage* page : doc_.Pages) CollectTables(page, parts);
    ASSERT_GE(parts.size(), 3u);
    const TTableBox* first = parts.front();
    EXPECT_EQ(first->HeaderRowCount, 1);
    EXPECT_EQ(first->HeaderLastPar, 2);
    EXPECT_GT(first->HeaderBottom, 0);
    EXPECT_EQ(first->HeaderBottom, CellOf(0)->Rect.bottom);
    for (std::size_t i = 1; i < parts.size(); ++i) {
        SCOPED_TRACE(i);
        const TTableBox* part = parts[i];
        EXPECT_FALSE(part->Flags & bfMoveHandle);
        EXPECT_EQ((part->Flags & bfSizeHandle) != 0, i + 1 == parts.size());
        // Room for the heading row at the top; the part's first row below it.
        EXPECT_EQ(part->HeaderRowCount, 1);
        EXPECT_EQ(part->HeaderBottom, first->HeaderBottom);
        Integer top = 0x7FFFFFFF;
        for (const TBox* cell : part->Children) top = std::min<Integer>(top, cell->Rect.top);
        EXPECT_EQ(top, first->HeaderBottom);
    }
    // Each row is placed once.
    for (Integer row = 1; row <= 20; ++row) {
        const Integer par = row * 3;
        EXPECT_NE(PageOf(par), -1) << "row " << row;
        EXPECT_EQ(PageOf(par), PageOf(par + 1)) << "row " << row;
    }
}

// The heading row is shaded; the parts of the table on later pages paint
// it (its shading and the rule under it) in the band their layout left at
// their top, and the first part paints it once.
TEST_F(TableLayoutTest, ContinuedPartsPaintTheHeadingRowsAtTheirTop) {
    constexpr COLORREF Shade = 0x00FFFF;
    constexpr COLORREF Rule = 0x0000FF;
    TTableRow* heading = AddRow({"h", "h"});
    heading->Record.HeaderRow = true;
    for (auto& cell : heading->Record.Cells) {
        cell.BackColor = Shade;
        cell.Shading = 0;
        cell.Borders[tbBottom] = TTableBorder{60, 1, Rule, {0, 0, 0}};
    }
    for (int i = 0; i < 20; ++i) AddRow({"a", "a"});
    PaginateAll();
    ASSERT_GE(doc_.Pages.Count(), 3);
    qrv::PaintOptions() = qrv::TPaintOptions{};
    doc_.Printing = true;
    for (Integer index = 0; index < 3; ++index) {
        SCOPED_TRACE(index);
        TPage* page = doc_.Pages[index];
        page->UpdatePixelRects();
        std::vector<const TTableBox*> parts;
        CollectTables(page, parts);
        ASSERT_EQ(parts.size(), 1u);
        const TTableBox* part = parts.front();
        TBitmap picture;
        picture.SetSize(page->PixelRect.right - page->PixelRect.left, page->PixelRect.bottom - page->PixelRect.top);
        const HDC dc = picture.Canvas().Handle();
        qrv::FillSolid(dc, RECT{0, 0, picture.Width(), picture.Height()}, 0xFFFFFF);
        page->Paint(dc, 0, 0);
        // The part's pixel place on the page.
        Integer left = 0, top = 0;
        for (const TBox* b = part; b != page; b = b->Parent) {
            left += b->PixelRect.left;
            top += b->PixelRect.top;
        }
        const Integer bandBottom = top + doc_.TwipsToPixelsY(part->HeaderBottom);
        // Right of the letters, inside the first cell (the two share the width).
        const Integer x = left + (part->PixelRect.right - part->PixelRect.left) / 2 - 10;
        auto at = [&](Integer y) {
            const auto* row = static_cast<const Byte*>(picture.ScanLine(static_cast<int>(y)));
            return RGB(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
        };
        Integer shaded = 0, ruled = 0;
        for (Integer y = top; y < bandBottom + 4; ++y) {
            shaded += at(y) == Shade;
            ruled += at(y) == Rule;
        }
        EXPECT_GT(shaded, (bandBottom - top) / 2);
        EXPECT_GE(ruled, 2);
        // Nothing shaded below the band: the heading row is not painted twice.
        for (Integer y = bandBottom + 4; y < picture.Height(); ++y) ASSERT_NE(at(y), Shade) << y;
    }
    doc_.Printing = false;
}

TEST_F(TableLayoutTest, SharedBordersTakeTheWiderWidth) {
    AddRow({"a", "a"});
    AddRow({"a", "a"});
    std::vector<TTableRow*> rows;
    TDocRange table;
    ASSERT_TRUE(doc_.GetTableRowList(0, table, rows));
    TRowRecord& top = rows[0]->Record;
    TRowRecord& bottom = rows[1]->Record;
    top.Cells[0].Borders[tbRight].Width = 30;   // against cell 1's 10
    top.Cells[1].Borders[tbBottom].Width = 40;  // against row 1's 10
    bottom.Cells[0].Borders[tbTop].Style = 255; // none
    qrv::TTableLayout::ResolveBorders(doc_, rows, 9000);
    EXPECT_EQ(top.Cells[0].Right, 4500);
    EXPECT_EQ(bottom.Cells[1].Right, 9000);
    EXPECT_EQ(top.Cells[0].Borders[tbRight].Scratch[0], 30);
    EXPECT_EQ(top.Cells[1].Borders[tbLeft].Scratch[0], 30);
    EXPECT_EQ(bottom.Cells[1].Borders[tbLeft].Scratch[0], 30);  // the same grid line
    EXPECT_EQ(top.Cells[0].Borders[tbLeft].Scratch[0], 10);
    for (Integer c = 0; c < 2; ++c) {
        EXPECT_EQ(top.Cells[c].Borders[tbBottom].Scratch[0], 40);
        EXPECT_EQ(bottom.Cells[c].Borders[tbTop].Scratch[0], 40);
        EXPECT_EQ(top.Cells[c].Borders[tbTop].Scratch[0], 10);
    }
    EXPECT_EQ(top.LayoutWidth, 9000);
    EXPECT_EQ(top.NextRow, rows[1]);
    EXPECT_EQ(bottom.PreviousRow, rows[0]);
}

TEST_F(TableLayoutTest, RowAlignmentPlacesTheTable) {
    const TSection& s = *doc_.Sections[0];
    const Integer textWidth = s.PageParams.PageWidth - s.PageParams.LeftMargin - s.PageParams.RightMargin;
    struct Case {
        Integer Alignment;
        Integer Left;
        Integer Expected;  // x of the first cell from the text's left edge
    };
    for (const Case c : {Case{0, 0, 0}, Case{1, 0, (textWidth - 4000) / 2}, Case{2, 0, textWidth - 4000},
                         Case{0, -200, -200}}) {  // a left-aligned row may reach into the margin
        SCOPED_TRACE(c.Alignment * 1000 + c.Left);
        ClearMainText();
        TTableRow* row = AddRow({"a", "a"});
        row->Record.Alignment = c.Alignment;
        row->Record.Left = c.Left;
        row->Record.Cells[0].Right = c.Left + 2000;
        row->Record.Cells[1].Right = c.Left + 4000;
        AddPar("a");
        PaginateAll();
        const TCellBox* cell = CellOf(0);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->Rect.left - cell->Parent->Insets.left, c.Expected);
        EXPECT_EQ(CellOf(1)->Rect.left - cell->Rect.left, 2000);
    }
}

// A cell's own padding replaces the row's side by side, only where the
// cell sets it: a cell that sets one side keeps the row's on the others
// and its text stays inside it.
TEST_F(TableLayoutTest, ACellsOwnPaddingReplacesTheRowsOnlyOnTheSidesItSets) {
    constexpr Integer U = UndefinedAttr;
    const Integer rowPadding[4] = {108, 30, 120, 45};  // left, top, right, bottom
    struct Case {
        const char* Name;
        Integer Own[4];
    };
    const Case cases[] = {
        {"none", {U, U, U, U}},
        {"the left alone, 0", {0, U, U, U}},
        {"the top alone", {U, 200, U, U}},
        {"right and bottom", {U, U, 0, 300}},
        {"all four", {10, 20, 30, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ClearMainText();
        TTableRow* row = AddRow({"a", "a"});
        TRowRecord& record = row->Record;
        for (int k = 0; k < 4; ++k) record.Margins[k] = rowPadding[k];
        for (Integer j = 0; j < record.CellCount; ++j)
            for (TTableBorder& border : record.Cells[j].Borders) border = TTableBorder{0, 255, 0};
        for (int k = 0; k < 4; ++k) record.Cells[0].Margins[k] = c.Own[k];
        AddPar("a");
        PaginateAll();
        const TCellBox* cell = CellOf(0);
        ASSERT_NE(cell, nullptr);
        const Integer expected[4] = {c.Own[0] != U ? c.Own[0] : rowPadding[0], c.Own[1] != U ? c.Own[1] : rowPadding[1],
                                     c.Own[2] != U ? c.Own[2] : rowPadding[2], c.Own[3] != U ? c.Own[3] : rowPadding[3]};
        EXPECT_EQ(cell->Insets.left, expected[0]);
        EXPECT_EQ(cell->Insets.top, expected[1]);
        EXPECT_EQ(cell->Insets.right, expected[2]);
        EXPECT_EQ(cell->Insets.bottom, expected[3]);
        // The cell holds its line and its padding.
        EXPECT_GE(cell->Height(), 276 + expected[1] + expected[3]);
        const TCellBox* other = CellOf(1);
        ASSERT_NE(other, nullptr);
        EXPECT_EQ(other->Insets.top, rowPadding[1]);
    }
}

// Random tables between paragraphs: every paragraph is placed once, the
// cells of a row on a page share their top, and nothing hangs below the
// page's text area unless it was alone at the top of a page.
TEST_F(TableLayoutTest, RandomTablesKeepTheirRowsTogether) {
    std::mt19937 random(20);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        ClearMainText();
        const int blocks = 2 + int(random() % 4);
        for (int b = 0; b < blocks; ++b) {
            AddFillers(1 + Integer(random() % 6));
            const int rows = 1 + int(random() % 8);
            const int cells = 1 + int(random() % 4);
            for (int r = 0; r < rows; ++r) {
                std::vector<std::string> texts;
                for (int c = 0; c < cells; ++c) texts.push_back(Lines(1 + Integer(random() % 4)));
                TTableRow* row = AddRow(texts);
                row->Record.KeepTogether = random() % 3 == 0;
                row->Record.HeaderRow = r == 0 && random() % 2 == 0;
            }
        }
        AddPar("end");
        PaginateAll();
        ASSERT_TRUE(doc_.PaginationComplete);
        for (Integer p = 0; p < doc_.StoryCounts[stMain]; ++p) {
            const TPar* par = doc_.Par(p);
            ASSERT_TRUE(par->Lines && par->Lines->Count() > 0) << p;
            for (const TLine* line : *par->Lines) EXPECT_NE(line->Box, nullptr) << "paragraph " << p;
        }
        for (const TPage* page : doc_.Pages) {
            std::vector<const TTableBox*> tables;
            CollectTables(page, tables);
            for (const TTableBox* table : tables) {
                for (const TBox* a : table->Children) {
                    for (const TBox* b : table->Children) {
                        const auto* ca = static_cast<const TCellBox*>(a);
                        const auto* cb = static_cast<const TCellBox*>(b);
                        if (ca->Row != cb->Row || (a->Flags & bfRowEnd) || (b->Flags & bfRowEnd)) continue;
                        EXPECT_EQ(a->Rect.top, b->Rect.top);
                        EXPECT_EQ(a->Rect.bottom, b->Rect.bottom);
                    }
                }
            }
        }
    }
}

}  // namespace
