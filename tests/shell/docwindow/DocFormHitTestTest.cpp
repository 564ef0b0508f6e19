// The document window's hit test over a laid-out document: points at
// character boundaries, in the margin zone, on a list label and a heading's
// collapse button, in a table's zones and on its borders, on a link, on the
// gap above a page and on a floating shape with its handles; the cursor
// each of them shows; and the caret italic text shows.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "document/layout/tables/CellBox.h"
#include "document/layout/tables/TableBox.h"
#include "document/model/CompoundFragment.h"
#include "document/model/shapes/Shape.h"
#include "commands/CommandManager.h"
#include "foundation/graphics/CaretBitmap.h"
#include "platform/gui/Gdi.h"
#include "tests/shell/DocWindowFixture.h"

namespace {

using qrv::test::MixedRtf;

// Points are in the pixels of the laid-out document here. Mouse messages take client coordinates,
// so a test that sends them must convert with ToClient first.
class DocFormHitTestTest : public qrv::test::DocWindowFixture {
protected:
    void SetUp() override {
        DocWindowFixture::SetUp();
        // Clears the Ctrl+click option, so that a link shows the hand without any key; one test
        // sets it again to see the difference.
        Options.Edit.Flags = 0x2095BF & ~0x8000;
        GetCommandManager().MouseMode = mmEditing;
        Open(MixedRtf, "Go");
    }
    // Starts from an empty record each time and leaves the hover state alone, so one probe cannot
    // influence the next.
    TDocHitInfo Hit(Integer x, Integer y) {
        TDocHitInfo info;
        form_->HitTestAt(POINT{x, y}, info, 0);
        return info;
    }
    // A hit after the mouse passed over the table's first cell: the table
    // stays hovered near its edges.
    TDocHitInfo HitNearTable(Integer x, Integer y) {
        // The middle of the first cell is surely on the table. Passing that hit to
        // UpdateHoverState sets HoverTable, and as Hit does not change it, the table still counts
        // as hovered for the second point.
        const RECT a1 = DocRect(*Cells()[0]);
        TDocHitInfo over = Hit((a1.left + a1.right) / 2, (a1.top + a1.bottom) / 2);
        form_->UpdateHoverState(over);
        EXPECT_EQ(doc_->HoverTable, over.TableBox);
        return Hit(x, y);
    }
    // The proper cell boxes of the page's first table, row by row.
    std::vector<TBox*> Cells() {
        // Walks the box tree depth first, so a table of two by two gives A1, B1, A2, B2 at the
        // indexes 0 to 3. Row ends and continuations of merged cells are left out, as they are no
        // cells of their own. The pointers belong to the present layout, so call this again after
        // paginating.
        std::vector<TBox*> out;
        const std::function<void(TBox*)> walk = [&](TBox* box) {
            if (box->Kind == bkCellBox && (box->Flags & (bfRowEnd | bfMergedContinuation)) == 0) out.push_back(box);
            for (TBox* child : box->Children) walk(child);
        };
        walk(doc_->Pages[0]);
        return out;
    }
};

TEST_F(DocFormHitTestTest, PointsOnTheTextAndBesideIt) {
    const Integer plain = ParStarting("Plain");
    TLine* line = LineOf(plain);
    const Integer y = MidY(line);
    // Boundaries 2 and 3 ("a" of "Plain") and the one after it.
    const Integer e2 = EdgeX(line, 2), e3 = EdgeX(line, 3);
    // One pixel inside either edge must fall on different sides of the middle. With a width of 4
    // the points are 1 and 3 and the middle is 2; a narrower letter would spoil the cases.
    ASSERT_GT(e3 - e2, 3);
    // The caret's last place on the line, before the character that ends the paragraph.
    const Integer last = line->CharCount - 1;
    // Pos is the nearest caret boundary, CharPos the character under the point. With the edges at
    // 100 and 108, x 101 gives 2 and 2, but x 107 gives 3 and 2. The middle, 104, goes right to 3;
    // with the second edge at 107 the case tests 103, which is nearer to 100 and gives 2.
    struct TCase {
        const char* Name;
        Integer X;
        Integer Pos;
        Integer CharPos;
        bool InLineText;
        bool InLeftMargin;
    } cases[] = {
        {"just right of a boundary", e2 + 1, 2, 2, true, false},
        {"just left of the next", e3 - 1, 3, 2, true, false},
        // An odd width has no middle pixel: the case tests the nearer side.
        {"exactly in the middle goes right", e2 + (e3 - e2) / 2, (e3 - e2) % 2 == 0 ? 3 : 2, 2, true, false},
        {"on a boundary", e3, 3, 3, true, false},
        {"right of the line's end", EdgeX(line, last) + 40, last, last, false, false},
        {"a little left of the text", EdgeX(line, 0) - 3, 0, 0, false, false},
        {"in the margin zone", EdgeX(line, 0) - 30, 0, 0, false, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TDocHitInfo info = Hit(c.X, y);
        // Pos means something only when the hit found text, so the test stops here otherwise.
        ASSERT_TRUE(info.HasTextPos());
        EXPECT_EQ(info.Pos.Par, plain);
        EXPECT_EQ(info.Pos.Offset, c.Pos);
        EXPECT_EQ(info.CharPos.Offset, c.CharPos);
        EXPECT_EQ(info.InLineText, c.InLineText);
        EXPECT_EQ(info.InLeftMargin, c.InLeftMargin);
        EXPECT_TRUE(info.InLineHeight);
        EXPECT_EQ(info.Line, line);
        // Only the margin zone changes the cursor. Three pixels left of the text is still a place
        // to put the caret, thirty pixels left selects lines.
        EXPECT_EQ(form_->CursorForHover(info, 0), c.InLeftMargin ? dcSelLine : dcIBeam);
    }
    // The character left of a position after a blank reads as a blank.
    const Integer afterBlank = EdgeX(line, 6);
    // Offset 6 follows the blank after "Plain". NoHitPar in the offset marks that no word
    // character stands before the point, while at boundary 3 the character before it is 2.
    EXPECT_EQ(Hit(afterBlank, y).PrevCharPos.Offset, NoHitPar);
    EXPECT_EQ(Hit(e3, y).PrevCharPos.Offset, 2);
}

TEST_F(DocFormHitTestTest, AListLabelAndAHeadingsCollapseButton) {
    TLine* bullet = LineOf(ParStarting("Bullet"));
    ASSERT_TRUE(bullet->ShowsListLabel());
    // The label is laid out as a line of its own in LabelPar, not as part of the paragraph's text,
    // so its width must be measured there.
    TLine& label = *bullet->Par->LabelPar->Lines->Last();
    // Both edges are zoomed before subtracting, so the rounding is that of the edges on screen.
    const Integer labelWidth = doc_->ApplyZoom(label.GetCharX(label.CharCount)) - doc_->ApplyZoom(label.GetCharX(0));
    // The first two cases probe 2 pixels inside each end of the label, so it must be wide enough
    // to keep them apart.
    ASSERT_GT(labelWidth, 8);
    const Integer text = EdgeX(bullet, 0);
    const Integer y = MidY(bullet);
    // With the text at 200 and a label 20 wide, the points are 198, 182 and 170. The first is on
    // the label but still acts as text, the second selects the bullet, and the third has left the
    // label and selects the line.
    struct TCase {
        const char* Name;
        Integer X;
        bool OnListLabel;
        bool InLeftMargin;
        Byte Cursor;
    } cases[] = {
        {"right of the bullet, near the text", text - 2, true, false, dcIBeam},
        {"on the bullet", text - labelWidth + 2, true, true, dcSelectBullet},
        {"left of the bullet", text - labelWidth - 10, false, true, dcSelLine},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TDocHitInfo info = Hit(c.X, y);
        EXPECT_EQ(info.OnListLabel, c.OnListLabel);
        EXPECT_EQ(info.InLeftMargin, c.InLeftMargin);
        EXPECT_EQ(form_->CursorForHover(info, 0), c.Cursor);
    }

    const Integer heading = ParStarting("Heading");
    // Without a body below it to hide, the heading would have no button to hit.
    ASSERT_TRUE(doc_->HasCollapsibleBody(heading));
    TLine* headingLine = LineOf(heading);
    const TDocHitInfo button = Hit(EdgeX(headingLine, 0) - 10, MidY(headingLine));
    EXPECT_TRUE(button.OnCollapseButton);
    // The button lies inside the margin zone and both flags are set, so the cursor code must look
    // at the button first or the line-selecting cursor would show.
    EXPECT_TRUE(button.InLeftMargin);
    EXPECT_EQ(button.HeadingPar, headingLine->Par);
    EXPECT_EQ(form_->CursorForHover(button, 0), dcArrow);
    // The same 10 pixels beside the paragraph below give no button, so it depends on the heading
    // and not on the distance alone.
    const TDocHitInfo body = Hit(EdgeX(LineOf(heading + 1), 0) - 10, MidY(LineOf(heading + 1)));
    EXPECT_FALSE(body.OnCollapseButton);
    EXPECT_EQ(body.HeadingPar, nullptr);
}

TEST_F(DocFormHitTestTest, TheZonesAndBordersOfATable) {
    const std::vector<TBox*> cells = Cells();
    // The indexes used below hold only for a table of two by two: 2 is the first cell of the
    // second row.
    ASSERT_EQ(cells.size(), 4u);
    const RECT a1 = DocRect(*cells[0]);
    const RECT b1 = DocRect(*cells[1]);
    const RECT a2 = DocRect(*cells[2]);
    const Integer midA1 = (a1.top + a1.bottom) / 2;
    const Integer midA2 = (a2.top + a2.bottom) / 2;
    enum Zone { Cell, Column, Row, Vertical, Bottom, Inside };
    // Each case names the one zone it expects, and the loop checks that the other zones are off. A
    // null CellBox means the cell is not checked, since a border lies between two cells.
    struct TCase {
        const char* Name;
        Integer X, Y;
        Zone Expect;
        TBox* CellBox;
        Byte Cursor;
    } cases[] = {
        {"cell zone of the first cell", a1.left + 3, midA1, Cell, cells[0], dcSelectCell},
        {"cell zone of a second-row cell", a2.left + 3, midA2, Cell, cells[2], dcSelectCell},
        {"column zone at the first row's top", (b1.left + b1.right) / 2, b1.top + 2, Column, cells[1], dcSelectColumn},
        {"row zone left of the second row", a2.left - 12, midA2, Row, cells[2], dcSelLine},
        {"the border between two cells", b1.left, midA1, Vertical, nullptr, dcVSplit},
        {"the bottom border of the first row", (a1.left + a1.right) / 2, a1.bottom, Bottom, nullptr, dcHSplit},
        {"inside a cell's text", (a1.left + a1.right) / 2 + 20, midA1, Inside, cells[0], dcIBeam},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TDocHitInfo info = Hit(c.X, c.Y);
        EXPECT_EQ(info.InCellZone, c.Expect == Cell);
        EXPECT_EQ(info.InColumnZone, c.Expect == Column);
        EXPECT_EQ(info.InRowZone, c.Expect == Row);
        // The line between two cells is the right border of one and the left border of the other,
        // so either answer is accepted.
        if (c.Expect == Vertical) EXPECT_TRUE(info.BorderKind == bkLeftBorder || info.BorderKind == bkRightBorder);
        else if (c.Expect == Bottom) EXPECT_EQ(info.BorderKind, bkBottomBorder);
        else EXPECT_EQ(info.BorderKind, bkNoBorder);
        if (c.CellBox != nullptr) {
            EXPECT_EQ(info.CellBox, c.CellBox);
        }
        EXPECT_NE(info.TableBox, nullptr);
        EXPECT_EQ(form_->CursorForHover(info, 0), c.Cursor);
    }
    // A press on the table's move handle and its size handle.
    auto* table = static_cast<TTableBox*>(cells[0]->GetTableBox());
    // The handle's rectangle is used only if the layout gave this table a handle.
    ASSERT_TRUE(table->Flags & bfMoveHandle);
    const RECT t = DocRect(*table);
    // The handle rectangles are relative to the table's box, so its corner is added to get
    // document pixels. With the table at 100, a handle from -16 to -4 is hit at 90.
    const RECT& m = table->MoveHandleRect;
    const TDocHitInfo move = HitNearTable(t.left + (m.left + m.right) / 2, t.top + (m.top + m.bottom) / 2);
    EXPECT_TRUE(move.OnTableMoveHandle);
    EXPECT_EQ(form_->CursorForHover(move, 0), dcMoveTable);
    const RECT& s = table->SizeHandleRect;
    const TDocHitInfo size = HitNearTable(t.left + (s.left + s.right) / 2, t.top + (s.top + s.bottom) / 2);
    EXPECT_TRUE(size.OnTableSizeHandle);
    EXPECT_EQ(form_->CursorForHover(size, 0), dcSizeNWSE);
}

TEST_F(DocFormHitTestTest, InsertMarkersAtTheTableEdges) {
    const std::vector<TBox*> cells = Cells();
    ASSERT_EQ(cells.size(), 4u);
    const RECT a2 = DocRect(*cells[2]);
    const RECT b1 = DocRect(*cells[1]);
    // At the left edge of the second row's top: insert a row there.
    const TDocHitInfo row = Hit(a2.left - 1, a2.top + 1);
    EXPECT_EQ(row.InsertMarker.Kind, imInsertRow);
    // A false AfterRow puts the new row above the one in Row, here between the two rows.
    EXPECT_FALSE(row.InsertMarker.AfterRow);
    EXPECT_EQ(row.InsertMarker.Row, static_cast<TCellBox*>(cells[2])->Row);
    // Below the last row: append one.
    const TDocHitInfo append = HitNearTable(a2.left - 1, a2.bottom);
    EXPECT_EQ(append.InsertMarker.Kind, imInsertRow);
    // Below the last row there is no row to insert above, so the marker names the last one and
    // goes after it.
    EXPECT_TRUE(append.InsertMarker.AfterRow);
    // On the table's top edge at a grid line: insert a column.
    const TDocHitInfo column = Hit(b1.left + 1, b1.top);
    // The point is just right of the second cell's left edge, on the line where the new column
    // would come.
    EXPECT_EQ(column.InsertMarker.Kind, imInsertColumn);
    // Further left nothing.
    EXPECT_EQ(Hit(a2.left - 8, a2.top + 1).InsertMarker.Kind, imNone);
}

// A press on an insert marker puts the row or the column in there, each as
// one step that undo takes back.
TEST_F(DocFormHitTestTest, APressOnAnInsertMarkerInsertsTheRowOrColumn) {
    // Gives one number for each table row, its count of cells, read from the document's row ends
    // and not from the layout, so it is right even before the pages are laid out again. {2, 2} is
    // two rows of two cells.
    const auto shape = [&] {
        std::vector<Integer> cells;
        for (Integer p = 0; p < doc_->ParCount(); ++p)
            if (doc_->IsRowEndPar(p))
                if (const TTableRow* row = doc_->GetTableRow(p)) cells.push_back(row->Record.CellCount);
        return cells;
    };
    ASSERT_EQ(shape(), (std::vector<Integer>{2, 2}));
    struct TCase {
        const char* Name;
        bool Column;
        std::vector<Integer> Shape;
    };
    // A new column makes both rows longer, {3, 3}; a new row adds an entry, {2, 2, 2}.
    for (const TCase& c : {TCase{"a column at the line between the cells", true, {3, 3}},
                           TCase{"a row above the second", false, {2, 2, 2}}}) {
        SCOPED_TRACE(c.Name);
        // Fetched anew for each case, as the insertion, the undo and the new layout before it
        // leave the old box pointers stale.
        const std::vector<TBox*> cells = Cells();
        ASSERT_EQ(cells.size(), 4u);
        const RECT b1 = DocRect(*cells[1]);
        const RECT a2 = DocRect(*cells[2]);
        const POINT at = c.Column ? POINT{b1.left + 1, b1.top} : POINT{a2.left - 1, a2.top + 1};
        const TDocHitInfo marker = HitNearTable(at.x, at.y);
        ASSERT_EQ(marker.InsertMarker.Kind, c.Column ? imInsertColumn : imInsertRow);
        // Stands for the mouse move that comes before a press, so that the marker is the hovered
        // one when the button goes down.
        form_->UpdateHoverState(marker);
        const Integer undo = doc_->UndoIndex;
        // The messages take client coordinates, unlike the hit tests above.
        form_->WMLButtonDown(ToClient(at), MK_LBUTTON);
        form_->WMLButtonUp(ToClient(at), 0);
        EXPECT_EQ(shape(), c.Shape);
        // A single new step shows that the insertion is undone as a whole and not cell by cell.
        EXPECT_EQ(doc_->UndoIndex, undo + 1);
        doc_->Undo(true);
        EXPECT_EQ(shape(), (std::vector<Integer>{2, 2}));
        // The next case measures boxes, so the undone document must be laid out first: the old
        // pages are dropped, all are built again up to the highest limit, and only then are they
        // given their places on screen.
        doc_->ResetPagination();
        doc_->Paginate(0, 0x7FFFFFFF);
        doc_->ArrangePages();
    }
}

TEST_F(DocFormHitTestTest, SelectedTextLinksAndThePageGap) {
    const Integer plain = ParStarting("Plain");
    TLine* line = LineOf(plain);
    // Selects the five letters of "Plain", so a point after boundary 2 is inside and one after
    // boundary 8 outside.
    doc_->Select(plain, 0, plain, 5, 0);
    const TDocHitInfo selected = Hit(EdgeX(line, 2) + 1, MidY(line));
    EXPECT_TRUE(selected.InSelection);
    // Selected text can be dragged, which the arrow shows in place of the text cursor.
    EXPECT_EQ(form_->CursorForHover(selected, 0), dcArrow);
    EXPECT_FALSE(Hit(EdgeX(line, 8) + 1, MidY(line)).InSelection);
    // A selection left in place could change the cursors tested next.
    doc_->Deselect(0);

    const Integer go = ParStarting("Go");
    TLine* linkLine = LineOf(go);
    const TDocHitInfo link = Hit(EdgeX(linkLine, 5) + 1, MidY(linkLine));
    ASSERT_NE(link.Hyperlink, nullptr);
    // The link is itself a field, so both members point to the same one.
    EXPECT_EQ(link.Field, link.Hyperlink);
    EXPECT_EQ(form_->CursorForHover(link, 0), dcSystemHand);
    // With the Ctrl+click option only Ctrl shows the hand.
    Options.Edit.Flags |= 0x8000;
    // The same hit record gives another cursor now: the option and the keys are looked at when the
    // cursor is chosen, not during the hit test.
    EXPECT_EQ(form_->CursorForHover(link, 0), dcIBeam);
    EXPECT_EQ(form_->CursorForHover(link, MK_CONTROL), dcSystemHand);
    EXPECT_EQ(Hit(EdgeX(linkLine, 1), MidY(linkLine)).Hyperlink, nullptr);

    const RECT page = doc_->Pages[0]->PixelRect;
    const TDocHitInfo gap = Hit((page.left + page.right) / 2, page.top - 2);
    EXPECT_TRUE(gap.OnPageGap);
    // The gap belongs to no paragraph, so code that handles a hit there must not read its text
    // position.
    EXPECT_FALSE(gap.HasTextPos());
    EXPECT_EQ(form_->CursorForHover(gap, 0), dcHideWhiteSpace);
}

TEST_F(DocFormHitTestTest, AFloatingShapeAndItsHandles) {
    TPage* page = doc_->Pages[0];
    auto owned = std::make_unique<TShape>(doc_);
    TShape* shape = owned.get();
    // The document takes ownership here, so the raw pointer taken before the move stays valid; the
    // page's list below only refers to the shape.
    doc_->Shapes.Add(std::move(owned));
    // Placed by hand on the page, as no layout runs after this. The position on screen is worked
    // out from this rectangle by GetScreenRect.
    shape->PageRect = RECT{5000, 6000, 8000, 9000};
    page->Shapes.Add(shape);
    RECT r{};
    shape->GetScreenRect(r);
    // The shape's screen rectangle is relative to its page, so the page's corner has to be added
    // for a hit.
    const POINT o{page->PixelRect.left, page->PixelRect.top};
    const Integer cx = o.x + (r.left + r.right) / 2, cy = o.y + (r.top + r.bottom) / 2;

    TDocHitInfo info = Hit(cx, cy);
    EXPECT_EQ(info.FloatShape, shape);
    EXPECT_FALSE(info.InSelection);
    // Handles are numbered from 1, so 0 means that none was hit.
    EXPECT_EQ(info.ShapeHandle, 0);
    EXPECT_EQ(form_->CursorForHover(info, 0), dcSelectPicture);

    // Put into the selection directly, because the handles take part in the hit test only while
    // the shape is selected.
    doc_->SelectedShapes.Add(shape);
    TSizingHandles handles;
    shape->GetSizingHandles(handles);
    struct TCase {
        Byte Handle;
        Byte Cursor;
    } cases[] = {{1, dcSizeNWSE}, {2, dcSizeNS}, {3, dcSizeNESW}, {5, dcSizeWE}, {8, dcSizeNWSE}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(int(c.Handle));
        // Handle 5 is at index 4, as the array starts at 0.
        const RECT& h = handles.Rects[c.Handle - 1];
        info = Hit(o.x + (h.left + h.right) / 2, o.y + (h.top + h.bottom) / 2);
        EXPECT_EQ(info.ShapeHandle, c.Handle);
        EXPECT_EQ(info.HandleShape, shape);
        EXPECT_EQ(form_->CursorForHover(info, 0), c.Cursor);
    }
    info = Hit(cx, cy);
    EXPECT_EQ(info.FloatShape, shape);
    // The same point as before the selection now counts as selected, and the cursor changes from
    // picking the shape to the arrow.
    EXPECT_TRUE(info.InSelection);
    EXPECT_EQ(form_->CursorForHover(info, 0), dcArrow);
    // The selection and the page hold plain pointers, so both drop the shape here; the document
    // still owns it.
    doc_->SelectedShapes.Clear();
    page->Shapes.Remove(shape);
}

TEST_F(DocFormHitTestTest, TheMouseToolModesChooseTheirCursors) {
    TLine* line = LineOf(ParStarting("Plain"));
    // Both hits are taken once, because the mouse mode affects only the choice of the cursor.
    const TDocHitInfo text = Hit(EdgeX(line, 2) + 1, MidY(line));
    const TDocHitInfo margin = Hit(EdgeX(line, 0) - 30, MidY(line));
    struct TCase {
        Byte Mode;
        Byte Text;
        Byte Margin;
    } cases[] = {
        {mmEditing, dcIBeam, dcSelLine},
        {mmVadeDovu, dcHand, dcHand},
        {mmFormatBrush, dcBrushCaret, dcBrushSelLine},
        {mmMagnifier, dcMagnifier, dcMagnifier},
        {mmHighlight, dcHighlightCaret, dcHighlightSelLine},
        {mmFontColor, dcFontColorCaret, dcFontColorSelLine},
        {mmPickFormat, dcFormatPick, dcFormatPick},
    };
    // Modes that format what they touch have a second cursor for whole lines in the margin; the
    // hand, the magnifier and the format picker look the same everywhere.
    for (const TCase& c : cases) {
        SCOPED_TRACE(int(c.Mode));
        GetCommandManager().MouseMode = c.Mode;
        EXPECT_EQ(form_->CursorForHover(text, 0), c.Text);
        EXPECT_EQ(form_->CursorForHover(margin, 0), c.Margin);
    }
    // The mode lives in the shared command manager, so it must not stay set for other tests.
    GetCommandManager().MouseMode = mmEditing;
}

// The caret in italic text is a stroke of the caret's width that climbs one
// pixel right for every four pixels up: its bitmap inverts the stroke and
// leaves the text beside it. Upright text has a solid caret.
TEST_F(DocFormHitTestTest, AnItalicCaretIsASlantedStrokeThatLeavesTheTextBesideIt) {
    // A window shows a caret only while it has the focus, and the messages that follow must be
    // handled before the caret can be read.
    SetFocus(form_->Handle());
    Pump();
    doc_->SetCaretAt(ParStarting("Plain"), 3, -1, 0);
    Pump();
    RECT rect;
    HBITMAP bitmap = 0;
    // The caret follows the format for typing, not the letters beside it, so the format is set
    // directly and the caret made again.
    doc_->TypingFormat[csItalic] = 0;
    form_->RecreateCaret();
    ASSERT_TRUE(CaretShapeIn(form_->Handle(), rect, bitmap));
    EXPECT_EQ(bitmap, HBITMAP(0)) << "an upright caret is solid";

    doc_->TypingFormat[csItalic] = 1;
    form_->RecreateCaret();
    ASSERT_TRUE(CaretShapeIn(form_->Handle(), rect, bitmap));
    ASSERT_NE(bitmap, HBITMAP(0)) << "the italic caret is a solid block over the text";
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    ASSERT_EQ(width, doc_->CaretWidth);
    ASSERT_EQ(height, doc_->CaretHeight);
    // The slant must show more than one step: a height of 9 moves the top row 8 / 4 = 2 pixels to
    // the right.
    ASSERT_GT(height, 8);
    // A setting of 0 still gives a stroke one pixel wide.
    const int stroke = std::max<int>(doc_->CaretWidthSetting, 1);
    // The program's caret bitmap, read where it was drawn.
    ASSERT_NE(CaretBitmap, nullptr);
    ASSERT_EQ(CaretBitmap->Bitmap, bitmap);
    HDC dc = CaretBitmap->DC;
    for (int y = 0; y < height; ++y) {
        SCOPED_TRACE(y);
        // Counts the rows from the bottom. With a height of 20, rows 19 to 16 start at 0, row 15
        // at 4 / 4 = 1 and the top row at 19 / 4 = 4.
        const int left = (height - 1 - y) / 4;
        for (int x = 0; x < width; ++x) {
            // A caret bitmap is combined with the screen by XOR, so white inverts what lies below
            // it and black leaves it as it is. Every pixel is checked, so the text beside the
            // stroke is covered too.
            const bool inverted = (GetPixel(dc, x, y) & 0xFFFFFF) == 0xFFFFFF;
            EXPECT_EQ(inverted, x >= left && x < left + stroke) << "x " << x;
        }
    }
}

}  // namespace
