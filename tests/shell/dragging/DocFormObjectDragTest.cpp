// The object drags of the document window through injected input: the
// corner handle of a selected picture resizes it (its proportion kept)
// with a frame shown while the button is held, a cell's right border
// moves its column edge (alone, with Shift the cells to its right too,
// with Ctrl rescaling both sides, or only the selected cells of a block;
// beside a cell merged down, in every row of the merge), a row's bottom
// border sets its height, a floating shape resizes by its handle and
// moves by its body, a table shows its handles while the mouse is over
// it, moves by its move handle (a click there selects it) and resizes by
// its size handle; each drag is one undoable step.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "commands/CommandManager.h"
#include "document/layout/tables/CellBox.h"
#include "document/layout/tables/TableBox.h"
#include "document/model/editing/EditingUtilities.h"
#include "document/model/shapes/Shape.h"
#include "document/model/shapes/ShapeFormatting.h"
#include "document/model/TableRow.h"
#include "document/model/tables/TableEditing.h"
#include "platform/gui/Gdi.h"
#include "tests/shell/DocWindowFixture.h"

namespace {

const char* const PictureAndTableRtf =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\fs24"
    "\\pard pic {\\pict\\pngblip\\picw4\\pich4\\picwgoal600\\pichgoal600 "
    "89504e470d0a1a0a0000000d4948445200000004000000040802000000269309290000001049444154789c63f8cfc000470cc47100"
    "ae930ff1d05f239e0000000049454e44ae426082} here\\par"
    "\\trowd\\trgaph108\\trleft0\\cellx2000\\cellx4000\\cellx6000"
    "\\pard\\intbl a\\cell b\\cell c\\cell\\row"
    "\\trowd\\trgaph108\\trleft0\\cellx2000\\cellx4000\\cellx6000"
    "\\pard\\intbl d\\cell e\\cell f\\cell\\row"
    "\\pard last paragraph\\par"
    "}";

class DocFormObjectDragTest : public qrv::test::DocWindowFixture {
protected:
    void SetUp() override {
        DocWindowFixture::SetUp();
        GetCommandManager().MouseMode = mmEditing;
        Open(PictureAndTableRtf);
        ASSERT_TRUE(form_->HandleAllocated());
        wnd_ = form_->Handle();
    }
    void Click(POINT p) {
        InjectMouseMove(wnd_, p.x, p.y);
        InjectMouseDown(wnd_, 0, p.x, p.y);
        InjectMouseUp(wnd_, 0, p.x, p.y);
        Pump();
    }
    TShape* Picture() const {
        for (Integer i = 0; i < doc_->Shapes.Count(); ++i)
            if (doc_->Shapes[i]->AnchorField == nullptr) return doc_->Shapes[i];
        return nullptr;
    }
    // The picture's rectangle as the hit test gives it (document pixels).
    RECT PictureRect() {
        TLine* line = LineOf(0);
        const POINT inside{(EdgeX(line, 4) + EdgeX(line, 5)) / 2, MidY(line)};
        TDocHitInfo hit;
        form_->HitTestAt(inside, hit, 0);
        EXPECT_TRUE(hit.OnInlineShape);
        return hit.InlineShapeRect;
    }
    // The cell boxes of the page, in the tree's order.
    std::vector<TCellBox*> Cells() const {
        std::vector<TCellBox*> out;
        const std::function<void(TBox*)> visit = [&](TBox* box) {
            if (box->Kind == bkCellBox && static_cast<TCellBox*>(box)->CellIndex >= 0 &&
                (box->Flags & (bfCell | bfRowEnd | bfMergedContinuation)) == bfCell)
                out.push_back(static_cast<TCellBox*>(box));
            for (TBox* child : box->Children) visit(child);
        };
        visit(doc_->Pages[0]);
        return out;
    }
    std::vector<TTableRow*> Rows() const {
        std::vector<TTableRow*> rows;
        TDocRange range{};
        doc_->GetTableRowList(ParStarting("a"), range, rows);
        return rows;
    }
    std::vector<Integer> Edges(const TTableRow* row) const {
        std::vector<Integer> edges{row->Record.Left};
        for (Integer i = 0; i < row->Record.UsedCells(); ++i) edges.push_back(row->Record.Cells[i].Right);
        return edges;
    }
    TTableBox* Table() const {
        const std::vector<TCellBox*> cells = Cells();
        return cells.empty() ? nullptr : static_cast<TTableBox*>(cells[0]->GetTableBox());
    }
    // The middle of one of the table's handles, as a client point.
    POINT HandleMiddle(const RECT& handle) const {
        const RECT t = DocRect(*Table());
        return ToClient(POINT{t.left + (handle.left + handle.right) / 2, t.top + (handle.top + handle.bottom) / 2});
    }
    // The mouse over the first cell, so that the table is the hovered one.
    void HoverTable() {
        const RECT first = DocRect(*Cells()[0]);
        const POINT inside = ToClient(POINT{(first.left + first.right) / 2, (first.top + first.bottom) / 2});
        InjectMouseMove(wnd_, inside.x, inside.y);
        Pump();
    }
    HWND wnd_ = 0;
};

TEST_F(DocFormObjectDragTest, ACornerHandleResizesThePictureKeepingItsProportionAsOneStep) {
    TShape* picture = Picture();
    ASSERT_NE(picture, nullptr);
    const RECT r = PictureRect();
    Click(ToClient(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}));
    ASSERT_TRUE(doc_->IsSingleShapeSelected());
    const POINT corner = ToClient(POINT{r.right - 2, r.bottom - 2});
    TDocHitInfo hit;
    form_->HitTest(corner.x, corner.y, hit, 0);
    ASSERT_EQ(hit.InlineHandle, 8);

    // Twice as wide, a little higher: the proportion makes it twice as high.
    const Integer width = r.right - r.left;
    bool frameShown = false;
    Drag(corner, POINT{corner.x + width, corner.y + width / 2},
         [&] { frameShown = form_->Feedback.Shown(TDragFeedback::TKind::Frame); });
    EXPECT_TRUE(frameShown) << "the frame shows while the button is held";
    EXPECT_FALSE(form_->Feedback.Shown(TDragFeedback::TKind::Frame));
    EXPECT_EQ(form_->State & dsResizing, 0u);
    EXPECT_NEAR(picture->Props->ScaleX, 200, 6);
    EXPECT_NEAR(picture->Props->ScaleY, 200, 6);

    doc_->Undo(true);
    EXPECT_EQ(picture->Props->ScaleX, 100);
    EXPECT_EQ(picture->Props->ScaleY, 100);

    // Let go where it was pressed: nothing changes, nothing to undo.
    Click(ToClient(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}));
    const Integer undoable = doc_->UndoIndex;
    Drag(corner, corner);
    EXPECT_EQ(doc_->UndoIndex, undoable);
    EXPECT_EQ(picture->Props->ScaleX, 100);
}

TEST_F(DocFormObjectDragTest, ACellBorderMovesItsColumnEdgeByTheModeOfTheKeysAsOneStep) {
    const std::vector<TTableRow*> rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    const std::vector<Integer> before = Edges(rows[0]);
    ASSERT_EQ(before.size(), 4u);
    const std::vector<TCellBox*> cells = Cells();
    ASSERT_GE(cells.size(), 3u);
    const RECT first = DocRect(*cells[0]);
    const POINT press = ToClient(POINT{first.right, (first.top + first.bottom) / 2});
    // 30 pixels right: 450 twips at 96 dots per inch, snapped to the
    // ruler's grid.
    const POINT to{press.x + 30, press.y};
    const Integer moved = doc_->PixelsToTwips(30);
    struct TCase {
        const char* Why;
        int Key;
        std::function<void(const std::vector<Integer>&)> Check;
    } cases[] = {
        {"alone", 0,
         [&](const std::vector<Integer>& e) {
             EXPECT_NEAR(e[1] - before[1], moved, 100);
             EXPECT_EQ(e[2], before[2]);
             EXPECT_EQ(e[3], before[3]);
         }},
        {"Shift: the cells to its right go along", VK_SHIFT,
         [&](const std::vector<Integer>& e) {
             EXPECT_NEAR(e[1] - before[1], moved, 100);
             EXPECT_EQ(e[2] - before[2], e[1] - before[1]);
             EXPECT_EQ(e[3] - before[3], e[1] - before[1]);
         }},
        {"Ctrl: both sides rescale, the table keeps its edges", VK_CONTROL,
         [&](const std::vector<Integer>& e) {
             EXPECT_NEAR(e[1] - before[1], moved, 100);
             EXPECT_EQ(e[0], before[0]);
             EXPECT_EQ(e[3], before[3]);
             const double share = static_cast<double>(before[3] - before[2]) / (before[3] - before[1]);
             EXPECT_NEAR(e[3] - e[2], share * (e[3] - e[1]), 3);
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        TDocHitInfo hit;
        form_->HitTest(press.x, press.y, hit, 0);
        // The first cell's right border, or the second's left: one edge.
        ASSERT_TRUE(hit.BorderKind == bkRightBorder || hit.BorderKind == bkLeftBorder);
        if (c.Key != 0) Key(c.Key, true);
        // The guide on the window while the button is held: 20 pixels
        // wide round the border's new place, two black 2-pixel lines at its
        // edges round a dotted middle; off again after. (It was a single
        // dotted line.)
        const Integer y = press.y;
        const auto row = [&](Integer left, Integer right) {
            std::vector<COLORREF> pixels;
            HDC dc = GetDC(wnd_);
            for (Integer x = left; x < right; ++x) pixels.push_back(GetPixel(dc, x, y) & 0xFFFFFF);
            ReleaseDC(wnd_, dc);
            return pixels;
        };
        RECT guide{};
        std::vector<RECT> takenAlong;
        std::vector<COLORREF> shown;
        Integer dotted = 0;
        Drag(press, to, [&] {
            guide = form_->Feedback.Rect(TDragFeedback::TKind::Guide);
            takenAlong = form_->Feedback.Rects(TDragFeedback::TKind::CellGuide);
            // On a white ground (the figures come off and go on again, as
            // round a paint), so that the guide's lines and gaps tell apart.
            form_->Feedback.Suspend();
            HDC dc = GetDC(wnd_);
            HBRUSH white = CreateSolidBrush(0xFFFFFF);
            FillRect(dc, RECT{guide.left - 5, y - 20, guide.right + 5, y + 20}, white);
            DeleteObject(white);
            form_->Feedback.Restore();
            shown = row(guide.left, guide.right);
            for (Integer dy = 0; dy < 8; ++dy) dotted += (GetPixel(dc, guide.left + 10, y + dy) & 0xFFFFFF) == 0 ? 1 : 0;
            ReleaseDC(wnd_, dc);
        });
        if (c.Key != 0) Key(c.Key, false);
        EXPECT_EQ(guide.right - guide.left, 20);
        EXPECT_NEAR(guide.left + 10, to.x, 8) << "the guide stands where the border goes";
        ASSERT_EQ(shown.size(), 20u);
        for (const std::size_t x : {0u, 1u, 18u, 19u}) EXPECT_EQ(shown[x], 0u) << "edge column " << x;
        for (const std::size_t x : {3u, 7u, 13u, 16u}) EXPECT_EQ(shown[x], 0xFFFFFFu) << "the ground shows in column " << x;
        EXPECT_EQ(dotted, 3) << "three dots of every eight pixels in the middle";
        EXPECT_FALSE(form_->Feedback.Shown(TDragFeedback::TKind::Guide));
        EXPECT_FALSE(form_->Feedback.Shown(TDragFeedback::TKind::CellGuide));
        for (const TTableRow* row : rows) c.Check(Edges(row));
        // Shift and Ctrl take the row's other borders along: each shows a
        // guide of its own where it goes, the row's left edge too; a plain
        // drag moves its border alone and shows one guide.
        const std::vector<Integer> after = Edges(rows[0]);
        if (c.Key == 0) {
            EXPECT_TRUE(takenAlong.empty());
        } else {
            ASSERT_EQ(takenAlong.size(), 3u);
            for (const std::size_t k : {0u, 2u, 3u}) {
                const RECT& g = takenAlong[k == 0 ? 0 : k - 1];
                EXPECT_EQ(g.right - g.left, 20);
                EXPECT_NEAR(g.left + 10, press.x + doc_->TwipsToPixelsX(after[k] - before[1]), 1) << "border " << k;
            }
        }
        doc_->Undo(true);
        for (const TTableRow* row : rows) EXPECT_EQ(Edges(row), before);
        doc_->ResetPagination();
        doc_->Paginate(0, 0x7FFFFFFF);
    }
}

TEST_F(DocFormObjectDragTest, ACtrlDragWithinSelectedCellsScalesOnlyThoseCells) {
    const std::vector<TTableRow*> rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    const std::vector<Integer> before = Edges(rows[0]);
    // The first two cells of both rows selected.
    const Integer a = ParStarting("a"), b = ParStarting("b"), d = ParStarting("d"), e = ParStarting("e");
    doc_->Select(a, 0, b, doc_->GetParLength(b), 0);
    TDocRange second{};
    MakeDocRange(d, 0, e, doc_->GetParLength(e), second);
    doc_->Selection->InsertItem(1, second);
    doc_->Caret = second.End;
    ASSERT_TRUE(doc_->IsCellSelection(*doc_->Selection));
    Pump();
    // Their middle border, Ctrl, 30 pixels right: the two selected cells
    // share the change, the third keeps its width (a Ctrl drag without a
    // selection rescales it).
    const RECT first = DocRect(*Cells()[0]);
    const POINT press = ToClient(POINT{first.right, (first.top + first.bottom) / 2});
    Key(VK_CONTROL, true);
    Drag(press, POINT{press.x + 30, press.y});
    Key(VK_CONTROL, false);
    for (const TTableRow* row : rows) {
        const std::vector<Integer> after = Edges(row);
        EXPECT_EQ(after[0], before[0]);
        EXPECT_NEAR(after[1] - before[1], doc_->PixelsToTwips(30), 100);
        EXPECT_EQ(after[2], before[2]);
        EXPECT_EQ(after[3], before[3]);
    }
    doc_->Undo(true);
    for (const TTableRow* row : rows) EXPECT_EQ(Edges(row), before);
}

// Three rows of three cells; the first cell of the first two rows is one
// merged down.
const char* const MergedTableRtf =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\fs24"
    "\\pard first paragraph\\par"
    "\\trowd\\trgaph108\\trleft0\\clvmgf\\cellx2000\\cellx4000\\cellx6000"
    "\\pard\\intbl merged\\cell b\\cell c\\cell\\row"
    "\\trowd\\trgaph108\\trleft0\\clvmrg\\cellx2000\\cellx4000\\cellx6000"
    "\\pard\\intbl \\cell e\\cell f\\cell\\row"
    "\\trowd\\trgaph108\\trleft0\\cellx2000\\cellx4000\\cellx6000"
    "\\pard\\intbl g\\cell h\\cell i\\cell\\row"
    "\\pard last paragraph\\par"
    "}";

TEST_F(DocFormObjectDragTest, ABorderBesideAMergedCellOfASelectedBlockMovesInEveryRowOfTheMerge) {
    GetDocDispatcher().CloseAll();
    Open(MergedTableRtf);
    wnd_ = form_->Handle();
    std::vector<TTableRow*> rows;
    TDocRange range{};
    doc_->GetTableRowList(ParStarting("merged"), range, rows);
    ASSERT_EQ(rows.size(), 3u);
    ASSERT_TRUE(rows[1]->Record.Cells[0].IsContinuation());
    const std::vector<Integer> before = Edges(rows[0]);
    // Cells b and c of the first row selected; the left border of b is
    // the merged cell's right border.
    const Integer b = ParStarting("b"), c = ParStarting("c");
    doc_->Select(b, 0, c, doc_->GetParLength(c), 0);
    ASSERT_TRUE(doc_->IsCellSelection(*doc_->Selection));
    Pump();
    TCellBox* cellB = nullptr;
    for (TCellBox* cell : Cells())
        if (const TLine* line = cell->GetFirstLine(0); line != nullptr && line->Par->Index == b) cellB = cell;
    ASSERT_NE(cellB, nullptr);
    const RECT r = DocRect(*cellB);
    const POINT press = ToClient(POINT{r.left, (r.top + r.bottom) / 2});
    TDocHitInfo hit;
    form_->HitTest(press.x, press.y, hit, 0);
    ASSERT_TRUE(hit.BorderKind == bkLeftBorder || hit.BorderKind == bkRightBorder);
    Drag(press, POINT{press.x + 30, press.y});
    const std::vector<Integer> first = Edges(rows[0]);
    EXPECT_NEAR(first[1] - before[1], doc_->PixelsToTwips(30), 100);
    EXPECT_EQ(Edges(rows[1]), first) << "the merged cell keeps one width";
    EXPECT_EQ(Edges(rows[2]), before) << "a row outside the block and the merge stays";
    doc_->Undo(true);
    for (const TTableRow* row : rows) EXPECT_EQ(Edges(row), before);
}

TEST_F(DocFormObjectDragTest, ARowBottomDraggedDownGivesTheRowAMinimumHeight) {
    const std::vector<TTableRow*> rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    ASSERT_EQ(rows[0]->Record.Height, 0);
    const std::vector<TCellBox*> cells = Cells();
    const RECT first = DocRect(*cells[0]);
    const POINT press = ToClient(POINT{(first.left + first.right) / 2, first.bottom});
    TDocHitInfo hit;
    form_->HitTest(press.x, press.y, hit, 0);
    ASSERT_EQ(hit.BorderKind, bkBottomBorder);
    Drag(press, POINT{press.x, press.y + 30});
    const Integer wanted = doc_->PixelsToTwips(first.bottom - first.top + 30);
    EXPECT_NEAR(rows[0]->Record.Height, wanted, 100);
    EXPECT_EQ(rows[1]->Record.Height, 0);
    doc_->Undo(true);
    EXPECT_EQ(rows[0]->Record.Height, 0);
}

TEST_F(DocFormObjectDragTest, AFloatingShapeResizesByItsHandleAndMovesByItsBodyEachAsOneStep) {
    TShape* shape = Picture();
    ASSERT_NE(shape, nullptr);
    TShapeProps floating;
    floating.Assign(*shape->Props);
    floating.WrapType = wtSquare;
    TList<TShape> shapes;
    shapes.Add(shape);
    Byte mode = fsmProperties;
    TFormatShapesData data;
    data.Props = {&floating};
    doc_->PerformOperation(otFormatShapes, {&shapes, &mode, &data});
    doc_->ResetPagination();
    doc_->Paginate(0, 0x7FFFFFFF);
    const TPage* placed = nullptr;
    for (const TPage* p : doc_->Pages)
        if (p->Shapes.IndexOf(shape) >= 0) placed = p;
    ASSERT_NE(placed, nullptr);
    const RECT page = placed->PixelRect;
    const auto onPage = [&](POINT p) { return ToClient(POINT{p.x + page.left, p.y + page.top}); };
    RECT screen{};
    shape->GetScreenRect(screen);
    const POINT middle = onPage(POINT{(screen.left + screen.right) / 2, (screen.top + screen.bottom) / 2});
    Click(middle);
    ASSERT_EQ(doc_->SelectedShapes.IndexOf(shape), 0);
    const RECT before = shape->Props->PositionRect;
    const Integer moved = doc_->PixelsToTwips(20);

    // The bottom right handle, 20 pixels right and down: the new size
    // snapped to the ruler's grid (one side follows the other where the
    // picture keeps its proportions).
    TSizingHandles handles;
    shape->GetSizingHandles(handles);
    ASSERT_NE(handles.Set & (1u << 7), 0u);
    const RECT& h = handles.Rects[7];
    const POINT handle = onPage(POINT{(h.left + h.right) / 2, (h.top + h.bottom) / 2});
    Drag(handle, POINT{handle.x + 20, handle.y + 20});
    RECT r = shape->Props->PositionRect;
    EXPECT_EQ(r.left, before.left);
    EXPECT_EQ(r.top, before.top);
    EXPECT_NEAR(r.right - before.right, moved, 100);
    EXPECT_NEAR(r.bottom - before.bottom, moved, 100);
    const auto onGrid = [](Integer size) {
        return SnapRulerPosition(size, static_cast<Integer>(0x80000000), nullptr, false) == size;
    };
    EXPECT_TRUE(onGrid(r.right - r.left) || onGrid(r.bottom - r.top)) << r.right - r.left << " x " << r.bottom - r.top;
    doc_->Undo(true);
    EXPECT_EQ(shape->Props->PositionRect, before);

    // The body, 20 pixels right and down: the same size elsewhere, its
    // corner snapped to the ruler's grid or a box edge.
    doc_->ResetPagination();
    doc_->Paginate(0, 0x7FFFFFFF);
    Drag(middle, POINT{middle.x + 20, middle.y + 20});
    r = shape->Props->PositionRect;
    EXPECT_NEAR(r.left - before.left, moved, 100);
    EXPECT_NEAR(r.top - before.top, moved, 100);
    EXPECT_EQ(r.right - r.left, before.right - before.left);
    EXPECT_EQ(r.bottom - r.top, before.bottom - before.top);
    doc_->Undo(true);
    EXPECT_EQ(shape->Props->PositionRect, before);

    // Let go where it was pressed: nothing to undo.
    const Integer undoable = doc_->UndoIndex;
    Drag(middle, middle);
    EXPECT_EQ(doc_->UndoIndex, undoable);
}

TEST_F(DocFormObjectDragTest, TheHoveredTableShowsItsHandles) {
    TTableBox* table = Table();
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE((table->Flags & bfMoveHandle) && (table->Flags & bfSizeHandle));
    // The move handle's frame: its top left pixel.
    const RECT t = DocRect(*table);
    const POINT corner = ToClient(POINT{t.left + table->MoveHandleRect.left, t.top + table->MoveHandleRect.top});
    const auto pixel = [&] {
        HDC dc = GetDC(wnd_);
        const COLORREF c = GetPixel(dc, corner.x, corner.y);
        ReleaseDC(wnd_, dc);
        return c;
    };
    const COLORREF away = pixel();
    HoverTable();
    EXPECT_EQ(doc_->HoverTable, table);
    const COLORREF shown = pixel();
    EXPECT_NE(shown, away);
    EXPECT_GT(GetRValue(shown), 2 * GetGValue(shown));
    // Far from the table the handles go again.
    const TLine* last = LineOf(ParStarting("last"));
    const POINT below = ToClient(POINT{EdgeX(const_cast<TLine*>(last), 2), MidY(last) + 200});
    InjectMouseMove(wnd_, below.x, below.y);
    Pump();
    EXPECT_EQ(doc_->HoverTable, nullptr);
    EXPECT_EQ(pixel(), away);
}

TEST_F(DocFormObjectDragTest, ATableMovesByItsMoveHandleAndAClickThereSelectsIt) {
    const std::vector<TTableRow*> rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    const std::vector<Integer> before = Edges(rows[0]);
    HoverTable();
    const POINT handle = HandleMiddle(Table()->MoveHandleRect);
    TDocHitInfo hit;
    form_->HitTest(handle.x, handle.y, hit, 0);
    ASSERT_TRUE(hit.OnTableMoveHandle);

    // A click: the whole table is selected, nothing changes.
    const Integer undoable = doc_->UndoIndex;
    Click(handle);
    EXPECT_EQ(doc_->UndoIndex, undoable);
    TDocRange table{};
    ASSERT_TRUE(doc_->GetTableRange(ParStarting("a"), table));
    ASSERT_TRUE(doc_->HasSelection());
    EXPECT_EQ(doc_->Selection->GetItem(0)->Start.Par, table.Start.Par);
    EXPECT_GE(doc_->Selection->GetItem(doc_->Selection->GetCount() - 1)->End.Par, table.End.Par);
    doc_->Deselect(0);

    // A drag 30 pixels right (and some down, which a move ignores): every
    // edge of every row moves by as much, the table's left edge snapped to
    // the ruler's grid, or with Alt exactly as far as the mouse went.
    const Integer moved = doc_->PixelsToTwips(30);
    for (const bool alt : {false, true}) {
        SCOPED_TRACE(alt ? "Alt: no snapping" : "snapped to the grid");
        HoverTable();
        const POINT from = HandleMiddle(Table()->MoveHandleRect);
        bool frameShown = false;
        if (alt) Key(VK_MENU, true);
        Drag(from, POINT{from.x + 30, from.y + 10}, [&] { frameShown = form_->Feedback.Shown(TDragFeedback::TKind::Frame); });
        if (alt) Key(VK_MENU, false);
        EXPECT_TRUE(frameShown);
        const Integer left = Edges(rows[0])[0];
        const Integer shift = left - before[0];
        if (alt) {
            EXPECT_NEAR(shift, moved, 20);
        } else {
            EXPECT_NEAR(shift, moved, 100);
            EXPECT_EQ(SnapRulerPosition(left, static_cast<Integer>(0x80000000), nullptr, false), left) << "off the grid";
        }
        for (const TTableRow* row : rows) {
            const std::vector<Integer> e = Edges(row);
            ASSERT_EQ(e.size(), before.size());
            for (size_t i = 0; i < e.size(); ++i) EXPECT_EQ(e[i] - before[i], shift) << i;
            EXPECT_EQ(row->Record.Height, 0);
        }
        doc_->Undo(true);
        for (const TTableRow* row : rows) EXPECT_EQ(Edges(row), before);
        doc_->ResetPagination();
        doc_->Paginate(0, 0x7FFFFFFF);
    }
}

TEST_F(DocFormObjectDragTest, ATableResizesByItsSizeHandleAsOneStep) {
    const std::vector<TTableRow*> rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    // An exact height on the first row takes its share of the new height.
    TFormatRowsRequest request;
    request.TablePar = ParStarting("a");
    request.Rows = {rows[0]};
    TRowRecord exact = rows[0]->Record;
    exact.Height = -600;
    request.Records = {exact};
    doc_->PerformOperation(otSetTableProperties, {&request});
    doc_->ResetPagination();
    doc_->Paginate(0, 0x7FFFFFFF);
    const std::vector<Integer> before = Edges(rows[0]);
    const RECT cells = Table()->PixelCellBounds;
    const Integer undoable = doc_->UndoIndex;
    HoverTable();
    const POINT from = HandleMiddle(Table()->SizeHandleRect);
    TDocHitInfo hit;
    form_->HitTest(from.x, from.y, hit, 0);
    ASSERT_TRUE(hit.OnTableSizeHandle);
    Drag(from, POINT{from.x + 30, from.y + 20});
    EXPECT_EQ(doc_->UndoIndex, undoable + 1);
    // The edges scale about the table's left edge by the new width.
    const double ratio = static_cast<double>(cells.right - cells.left + 30) / (cells.right - cells.left);
    for (const TTableRow* row : rows) {
        const std::vector<Integer> e = Edges(row);
        EXPECT_EQ(e[0], before[0]);
        for (size_t i = 1; i < e.size(); ++i) EXPECT_NEAR(e[i] - e[0], (before[i] - before[0]) * ratio, 30) << i;
    }
    const double tall = static_cast<double>(cells.bottom - cells.top + 20) / (cells.bottom - cells.top);
    EXPECT_NEAR(rows[0]->Record.Height, -600 * tall, 30);
    EXPECT_EQ(rows[1]->Record.Height, 0);
    doc_->Undo(true);
    EXPECT_EQ(Edges(rows[0]), before);
    EXPECT_EQ(rows[0]->Record.Height, -600);
}

}  // namespace
