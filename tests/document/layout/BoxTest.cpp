/*
 * Builds small trees of layout boxes by hand and checks what a box can tell about its place, its
 * lines and its geometry. Rectangles are in twips relative to the parent; pixel rectangles are
 * derived from them by UpdatePixelRects, or written directly where a test needs exact pixels. One
 * group shares a full page with header, two columns, table and footer, while hit testing and
 * growing use smaller trees of their own. Shapes put on a page live on the test's stack, so those
 * tests clear the page's list before they end.
 */
#include "tests/document/layout/BoxTreeFixture.h"

#include "document/model/CompoundFragment.h"
#include "document/model/Section.h"
#include "document/model/shapes/Shape.h"
#include "document/model/shapes/ShapeProps.h"
#include "document/model/TableRow.h"

namespace {

// page
//   header           area 3
//     headerText     text, area 3
//   section
//     column0        insets 100 left and right
//       main         area 0
//         text       text, area 0
//         table
//           cell
//             cellText
//       notes        area 1
//     column1
//   footer           area 3, bottom-anchored
//     footerText
class BoxTest : public qrv::test::BoxTreeFixture {
protected:
    // Each rectangle counts from its parent's top-left corner, so the table's top of 1000 lies
    // 1440 + 1000 = 2440 twips down the page. No lines are placed here: the tests that need some
    // add them, since a line changes the answers about emptiness and column tops.
    void SetUp() override {
        page = AddPage();
        header = Add(page, bfArea, {0, 0, 12240, 1000}, stHeadersFooters);
        headerText = Add(header, bfText, {0, 500, 12240, 800}, stHeadersFooters);
        section = Add(page, bfSection, {0, 1440, 12240, 5000});
        column0 = Add(section, bfColumn, {1440, 0, 6000, 3560});
        column0->Insets = {100, 0, 100, 0};
        main = Add(column0, bfArea, {0, 0, 4560, 2000}, stMain);
        text = Add(main, bfText, {0, 0, 4560, 1000}, stMain);
        table = Add(main, bfTable, {0, 1000, 4560, 2000}, NoArea, bkTableBox);
        cell = Add(table, bfCell, {0, 0, 2000, 1000}, NoArea, bkCellBox);
        cellText = Add(cell, bfText, {0, 0, 2000, 500});
        notes = Add(column0, bfArea, {0, 3000, 4560, 3560}, stFootnotes);
        column1 = Add(section, bfColumn, {6400, 0, 10800, 3560});
        footer = Add(page, bfArea | bfBottomAnchored, {0, 14840, 12240, 15840}, stHeadersFooters);
        footerText = Add(footer, bfText, {0, 0, 12240, 300}, stHeadersFooters);
    }

    TPage* page = nullptr;
    TBox *header, *headerText, *section, *column0, *main, *text, *table, *cell, *cellText, *notes, *column1,
        *footer, *footerText;
};

TEST_F(BoxTest, AncestorLookups) {
    struct Case {
        const char* name;
        TBox* box;
        TBox* column;
        TBox* cellBox;
        TBox* tableBox;
        TBox* columnOrArea;
    };
    // The column, cell and table lookups start at the box itself, as the column row shows: asked
    // for its column, it returns itself. Outside columns the last lookup falls back to the area
    // box, here the header.
    const Case cases[] = {
        {"text in a cell", cellText, column0, cell, table, column0},
        {"body text", text, column0, nullptr, nullptr, column0},
        {"a column", column0, column0, nullptr, nullptr, column0},
        {"header text", headerText, nullptr, nullptr, nullptr, header},
        {"page", page, nullptr, nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.box->GetColumnBox(), c.column);
        EXPECT_EQ(c.box->GetCellBox(), c.cellBox);
        EXPECT_EQ(c.box->GetTableBox(), c.tableBox);
        EXPECT_EQ(c.box->GetColumnOrAreaBox(), c.columnOrArea);
    }
    EXPECT_TRUE(cellText->HasAncestor(section));
    // Unlike the lookups above, the ancestor tests leave out the box itself. That is why the
    // footer, which carries the bottom anchor, has no bottom-anchored ancestor, while the text
    // inside it has one.
    EXPECT_FALSE(cellText->HasAncestor(cellText));
    EXPECT_FALSE(section->HasAncestor(cellText));
    EXPECT_TRUE(footerText->HasBottomAnchoredAncestor());
    EXPECT_FALSE(footer->HasBottomAnchoredAncestor());
    EXPECT_FALSE(headerText->HasBottomAnchoredAncestor());
}

TEST_F(BoxTest, AreaBoxesAreFoundOrAddedToTheColumn) {
    EXPECT_EQ(cellText->GetAreaBox(stMain), main);
    EXPECT_EQ(text->GetAreaBox(stFootnotes), notes);
    // The column has no endnote area yet, so asking for one adds it as the last child: as wide as
    // the column (6000 - 1440 = 4560), with no height, and with the column's insets copied. The
    // later request from another box must find this one and not add a second.
    TBox* endnotes = cellText->GetAreaBox(stEndnotes);
    ASSERT_NE(endnotes, nullptr);
    EXPECT_EQ(column0->Children.Last(), endnotes);
    EXPECT_EQ(endnotes->Parent, column0);
    EXPECT_EQ(endnotes->Flags, bfArea);
    EXPECT_EQ(endnotes->Area, stEndnotes);
    EXPECT_EQ(endnotes->Rect, (RECT{0, 0, 4560, 0}));
    EXPECT_EQ(endnotes->Insets, (RECT{100, 0, 100, 0}));
    EXPECT_EQ(text->GetAreaBox(stEndnotes), endnotes);
    // A header box stands in no column, so there is nowhere to look or add, and the result is
    // null.
    EXPECT_EQ(headerText->GetAreaBox(stMain), nullptr);
}

TEST_F(BoxTest, ColumnTop) {
    EXPECT_TRUE(text->IsAtColumnTop());
    EXPECT_FALSE(cellText->IsAtColumnTop()) << "the table comes after a text box";
    EXPECT_FALSE(table->IsAtColumnTop());
    // No box holds a line yet, so what rules the notes out is the main area standing before them
    // in the column, not any text.
    EXPECT_FALSE(notes->IsAtColumnTop());
    EXPECT_TRUE(headerText->IsAtColumnTop()) << "outside columns only emptiness counts";

    // The cells of a table at the top of a column: those of its top row.
    TBox* area1 = Add(column1, bfArea, {0, 0, 4400, 2000}, stMain);
    TBox* top = Add(area1, bfTable, {0, 0, 4400, 2000}, NoArea, bkTableBox);
    TBox* left = Add(top, bfCell, {0, 0, 2000, 1000}, NoArea, bkCellBox);
    TBox* right = Add(top, bfCell, {2000, 0, 4400, 1000}, NoArea, bkCellBox);
    // It starts at the table's left edge like the first cell, but 1000 twips down, so it belongs
    // to the second row.
    TBox* lower = Add(top, bfCell, {0, 1000, 4000, 2000}, NoArea, bkCellBox);
    TBox* inRight = Add(right, bfText, {0, 0, 2400, 500});
    EXPECT_TRUE(left->IsAtColumnTop());
    EXPECT_TRUE(inRight->IsAtColumnTop()) << "a later cell of the top row";
    EXPECT_FALSE(lower->IsAtColumnTop());

    Place(text, doc.Par(0));
    EXPECT_FALSE(text->IsAtColumnTop()) << "a box with lines";
    EXPECT_FALSE(main->IsEmpty());
    // Emptiness is a matter of lines, not of boxes: this column has an area, a table and cells by
    // now, and still counts as empty.
    EXPECT_TRUE(column1->IsEmpty());

    // A column of the page's second section.
    TBox* second = Add(page, bfSection, {0, 5000, 12240, 8000});
    TBox* column = Add(second, bfColumn, {0, 0, 12240, 3000});
    TBox* area = Add(column, bfArea, {0, 0, 12240, 3000}, stMain);
    // It is first in its own column and section, yet the page's first section lies above it, so it
    // is not at a column top.
    EXPECT_FALSE(area->IsAtColumnTop());
}

TEST_F(BoxTest, LineWalksByArea) {
    TPar* p1 = AddPar();
    TPar* p2 = AddPar();
    TPar* note = AddPar(stFootnotes);
    TPar* head = AddPar(stHeadersFooters);
    TLine* h0 = Place(headerText, head, 0);
    TLine* t0 = Place(text, p1, 0);
    TLine* t1 = Place(text, p1, 1);
    TLine* c0 = Place(cellText, p2, 0);
    TLine* n0 = Place(notes, note, 0);
    TLine* f0 = Place(footerText, head, 1);

    // An area set of 0 means no restriction, so the walk starts in the header and ends in the
    // footer. BodyAreas leaves both out but takes in the footnotes, whose line n0 is therefore the
    // last of the body.
    EXPECT_EQ(page->GetFirstLine(0), h0);
    EXPECT_EQ(page->GetFirstLine(BodyAreas), t0);
    EXPECT_EQ(page->GetLastLine(0), f0);
    EXPECT_EQ(page->GetLastLine(BodyAreas), n0);
    EXPECT_EQ(page->GetLastLine(AreaSetOf(stMain)), c0);
    EXPECT_EQ(column1->GetFirstLine(0), nullptr);

    EXPECT_EQ(page->CountLines(0), 6);
    EXPECT_EQ(page->CountLines(BodyAreas), 4);
    EXPECT_EQ(page->CountLines(AreaSetOf(stFootnotes)), 1);
    const auto lines = page->CollectLines(AreaSetOf(stMain));
    ASSERT_EQ(lines->Count(), 3);
    EXPECT_EQ(lines->Get(0), t0);
    EXPECT_EQ(lines->Get(1), t1);
    EXPECT_EQ(lines->Get(2), c0);

    // Header and footer lines count apart from the body.
    EXPECT_EQ(page->IndexOfLine(t1), 1);
    EXPECT_EQ(page->IndexOfLine(c0), 2);
    EXPECT_EQ(page->IndexOfLine(n0), 3);
    EXPECT_EQ(page->IndexOfLine(h0), 0);
    EXPECT_EQ(page->IndexOfLine(f0), 1);
    EXPECT_EQ(column1->IndexOfLine(t0), -1);

    EXPECT_EQ(page->GetFirstLineIndexOfPar(p1), 0);
    // A paragraph without a line in the box gives the largest Integer instead of -1, so that it
    // compares as later than any real index.
    EXPECT_EQ(column1->GetFirstLineIndexOfPar(p1), 0x7FFFFFFF);
    EXPECT_EQ(page->GetFirstLineIndexOfPar(head), 0);
    // The footer holds only f0, yet the answer is 1: the index does not count from the first line
    // of the box that is asked.
    EXPECT_EQ(footer->GetFirstLineIndexOfPar(head), 1);

    TDocRange range;
    MakeDocRange(p1->Index, 0, p2->Index, 0, range);
    EXPECT_TRUE(page->LinesWithinParRange(AreaSetOf(stMain), range));
    EXPECT_FALSE(page->LinesWithinParRange(BodyAreas, range)) << "the footnote lies outside";
    // Now c0, a line of p2, lies past the end of the range. One line outside is enough to make the
    // answer false.
    MakeDocRange(p1->Index, 0, p1->Index, 0, range);
    EXPECT_FALSE(page->LinesWithinParRange(AreaSetOf(stMain), range));

    EXPECT_EQ(page->GetSection(), doc.SectionIndex.First());
    EXPECT_EQ(header->GetSection(), nullptr);

    // A line released while placed leaves an empty slot that walks pass.
    ReleasePlaced(t0);
    // Of the body lines t0, t1, c0 and n0 only t1 and n0 remain, so n0 moves from index 3 to 1.
    // The cell's text box still has its slot but counts as empty.
    ReleasePlaced(c0);
    EXPECT_EQ(page->GetFirstLine(BodyAreas), t1);
    EXPECT_EQ(page->GetLastLine(AreaSetOf(stMain)), t1);
    EXPECT_EQ(page->CountLines(AreaSetOf(stMain)), 1);
    EXPECT_EQ(page->IndexOfLine(n0), 1);
    EXPECT_TRUE(cellText->IsEmpty());
    doc.FreePages();
    EXPECT_EQ(t1->Box, nullptr);
}

TEST_F(BoxTest, ChildrenAlignment) {
    // The box is 1000 high with 100 inset above and 50 below, so its children have 100 to 950, or
    // 850 twips, to stand in. Their heights of 200, 100 and 300 add up to 600.
    TBox* box = Add(column1, bfArea, {0, 0, 1000, 1000}, stMain);
    box->Insets = {0, 100, 0, 50};
    TBox* a = Add(box, bfText, {0, 0, 10, 200}, stMain);
    TBox* n = Add(box, bfArea, {0, 777, 10, 877}, stFootnotes);
    TBox* b = Add(box, bfText, {0, 40, 10, 340}, stHeadersFooters);
    struct Case {
        const char* name;
        void (*align)(TBox*);
        Integer aTop, nTop, bTop;
    };
    // Stacking starts at the top inset: 100, then 100 + 200 = 300, then 400. Stacking areas passes
    // over the footnote box, so it stays at 777 and the third box follows the first at 300.
    // Centring moves the stack by half the free space, (850 - 600) / 2 = 125, and so needs the
    // stacking first. Bottom alignment does its own stacking, starting at 950 - 600 = 350.
    const Case cases[] = {
        {"stacked", [](TBox* x) { x->StackChildren(); }, 100, 300, 400},
        {"areas stacked", [](TBox* x) { x->StackAreaBoxes(); }, 100, 777, 300},
        {"centred", [](TBox* x) { x->StackChildren(), x->CenterChildren(); }, 225, 425, 525},
        {"bottom", [](TBox* x) { x->BottomAlignChildren(false); }, 350, 550, 650},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The alignments move the boxes in place, so each case has to start again from the same
        // rectangles.
        a->Rect = {0, 0, 10, 200};
        n->Rect = {0, 777, 10, 877};
        b->Rect = {0, 40, 10, 340};
        c.align(box);
        EXPECT_EQ(a->Rect.top, c.aTop);
        EXPECT_EQ(n->Rect.top, c.nTop);
        EXPECT_EQ(b->Rect.top, c.bTop);
        EXPECT_EQ(a->Height(), 200);
        EXPECT_EQ(n->Height(), 100);
        EXPECT_EQ(b->Height(), 300);
    }
}

TEST_F(BoxTest, BottomAlignmentMovesShapesAnchoredInside) {
    TPar* par = AddPar();
    TBox* box = Add(column1, bfText, {0, 0, 1000, 1000}, stMain);
    TBox* child = Add(box, bfText, {0, 0, 1000, 400}, stMain);
    Place(child, par);
    // The paragraph gets a list with the line just placed, which links the anchor paragraph to the
    // box that moves.
    par->Lines = std::make_unique<TLineList>();
    par->Lines->Add(child->Lines.First());
    TShape inside(&doc);
    inside.AnchorPar = par;
    inside.PageRect = {0, 100, 500, 300};
    TShape elsewhere(&doc);
    elsewhere.AnchorPar = doc.Par(0);
    elsewhere.PageRect = {0, 100, 500, 300};
    // Placed by the page, it keeps its place whatever moves its anchor.
    TShape byPage(&doc);
    byPage.AnchorPar = par;
    byPage.Props->SetProp(spPosRelV, 1);
    byPage.PageRect = {0, 100, 500, 300};
    page->Shapes.Add(&inside);
    page->Shapes.Add(&elsewhere);
    page->Shapes.Add(&byPage);
    // The argument asks for shapes to move along. The child is 400 high in a box of 1000 and goes
    // down by 600, and the shape anchored in it goes from 100 to 700. A shape anchored in another
    // paragraph stays.
    box->BottomAlignChildren(true);
    EXPECT_EQ(child->Rect.top, 600);
    EXPECT_EQ(inside.PageRect, (RECT{0, 700, 500, 900}));
    EXPECT_EQ(elsewhere.PageRect, (RECT{0, 100, 500, 300}));
    EXPECT_EQ(byPage.PageRect, (RECT{0, 100, 500, 300}));
    par->Lines->Clear();
    page->Shapes.Clear();
}

// A shape placed in a cell counts from the cell's text box until the page
// is laid out; then it stands on the page, and its frame keeps where the
// text box came to stand (column 1440 across, section 1440 and table 1000
// down).
TEST_F(BoxTest, ShapesOfACellComeToThePageWithTheirTextBoxsPlace) {
    TShape inCell(&doc);
    inCell.Box = cellText;
    inCell.Frame.InTable = true;
    inCell.PageRect = {300, 100, 1740, 820};
    page->Shapes.Add(&inCell);
    page->ResolveShapeRects();
    // The shape's 300 across and 100 down are added to the text box's place of 1440 and 2440 on
    // the page. The column's inset of 100 is not part of that place, as children count from the
    // column's edge.
    EXPECT_EQ(inCell.PageRect, (RECT{1740, 2540, 3180, 3260}));
    EXPECT_EQ(inCell.Frame.BoxOffsetX, 1440);
    EXPECT_EQ(inCell.Frame.BoxOffsetY, 2440);
    // The rectangle counts from the page now, so the link to the box it used to count from is
    // dropped.
    EXPECT_EQ(inCell.Box, nullptr);
    page->Shapes.Clear();
}

TEST_F(BoxTest, PixelRectsAtTheZoomClippedToTheParent) {
    // Different resolutions across and down show up swapped axes: 1440 twips are an inch, so a
    // pixel is 15 twips across and 30 down.
    doc.ZoomedResolutionX = 96;
    doc.ZoomedResolutionY = 48;
    column1->Rect = {1440, 720, 4320, 1440};
    column1->Insets = {150, 15, 0, 30};
    TBox* wide = Add(column1, bfArea, {720, 0, 14400, 2880}, stMain);
    page->PixelRect = {30, 1000, 0, 0};
    page->UpdatePixelRects();
    EXPECT_EQ(page->PixelRect, (RECT{30, 1000, 30 + 816, 1000 + 528})) << "the page keeps its place";
    EXPECT_EQ(column1->PixelRect, (RECT{96, 24, 288, 48}));
    // The top inset of 15 twips is half a pixel at 30 twips each and rounds up to 1.
    EXPECT_EQ(column1->PixelInsets, (RECT{10, 1, 0, 1}));
    // Unclipped, the right edge would be 14400 / 15 = 960 and the bottom 2880 / 30 = 96. The
    // column is 288 - 96 = 192 pixels wide and 48 - 24 = 24 high, and the child ends there; the
    // column's insets do not narrow it further.
    EXPECT_EQ(wide->PixelRect, (RECT{48, 0, 192, 24})) << "right and bottom end at the parent's size";
}

TEST_F(BoxTest, TableHandlesStayOnThePage) {
    auto* t = static_cast<TTableBox*>(table);
    table->Flags |= bfMoveHandle | bfSizeHandle;
    t->CellBounds = {0, 0, 4560, 1000};
    page->UpdatePixelRects();
    // The table's cells start at x 96 + 0 + 0 and y 96 + 0 + 67 on the page.
    EXPECT_EQ(t->PixelCellBounds, (RECT{0, 0, 304, 67}));
    // The move handle is a square of 15 pixels that touches the cells' top-left corner from
    // outside, hence the negative coordinates. The size handle, 8 pixels wide and high, starts at
    // their bottom-right corner.
    EXPECT_EQ(t->MoveHandleRect, (RECT{-15, -15, 0, 0}));
    EXPECT_EQ(t->SizeHandleRect, (RECT{304, 67, 312, 75}));
    EXPECT_EQ(t->SizeHandleOffset, (POINT{96 + 304, 96 + 67 + 67}));

    // A table at the page's top-left corner keeps its move handle inside.
    column0->Rect.left = 0;
    section->Rect.top = 0;
    main->Rect.top = 0;
    table->Rect.top = 0;
    page->UpdatePixelRects();
    // There is no room above and to the left here, so the handle is pushed in until it starts at
    // 0, 0 and covers the corner of the cells.
    EXPECT_EQ(t->MoveHandleRect, (RECT{0, 0, 15, 15}));
}

class HitTestCase : public qrv::test::BoxTreeFixture {
protected:
    // Writes the pixel rectangle directly and leaves the twips empty, so tests using it must not
    // call UpdatePixelRects, which would overwrite it. The line matters as well: without one a box
    // is found only when the search accepts any box.
    TBox* Child(TBox* parent, RECT pixels, bool withLine = true, Word flags = bfText) {
        TBox* box = Add(parent, flags, {}, NoArea);
        box->PixelRect = pixels;
        if (withLine) Place(box, doc.Par(0));
        return box;
    }
};

TEST_F(HitTestCase, NearestBoxAtTheDeepestContainingLevel) {
    TPage* root = AddPage();
    TBox* a = Child(root, {0, 0, 100, 100});
    TBox* b = Child(root, {200, 0, 300, 100});
    TBox* c = Child(root, {50, 0, 150, 100});
    EXPECT_EQ(root->HitTest(250, 50, 0, false), b) << "inside";
    EXPECT_EQ(root->HitTest(75, 50, 0, false), a) << "overlap: the earlier child wins";
    EXPECT_EQ(root->HitTest(180, 50, 0, false), b) << "outside all: the nearest";
    EXPECT_EQ(b->HitDx, 20);
    // Right edges are exclusive: the last pixel column of this box is 149, and 180 - 149 = 31. To
    // the left edge of b it is simply 200 - 180 = 20.
    EXPECT_EQ(c->HitDx, 31);
    EXPECT_EQ(root->HitTest(175, 500, 0, false), b) << "equal distance: the earlier child";
}

TEST_F(HitTestCase, ContainingAncestorsOutrankCloserBoxes) {
    TPage* root = AddPage();
    TBox* frame = Child(root, {0, 0, 100, 100}, false, bfArea);
    TBox* inner = Child(frame, {0, 0, 10, 10});
    TBox* near = Child(root, {101, 40, 110, 60});
    // The point is 41 pixels beyond the inner box both across and down, but only 51 across from
    // the other one, which is nearer in a straight line. The inner box still wins, because its
    // parent contains the point; that is what its depth of 1 records.
    EXPECT_EQ(root->HitTest(50, 50, 0, false), inner);
    EXPECT_EQ(inner->HitDepth, 1);
    EXPECT_EQ(near->HitDepth, 0);
    EXPECT_EQ(root->HitTest(50, 50, 0, true), frame) << "any box: the frame itself contains the point";
}

TEST_F(HitTestCase, MergedCellsAndOtherAreasAreSkipped) {
    TPage* root = AddPage();
    TBox* body = Child(root, {0, 0, 100, 100});
    body->Area = stMain;
    TBox* merged = Child(root, {0, 0, 100, 100}, true, bfCell | bfMergedContinuation);
    TBox* headerBox = Child(root, {0, 0, 100, 100});
    headerBox->Area = stHeadersFooters;
    EXPECT_EQ(root->HitTest(10, 10, AreaSetOf(stMain), false), body);
    EXPECT_EQ(root->HitTest(10, 10, 0, false), body) << "the merged cell is never hit";
    // This call shows that the merged cell is skipped: it comes before the header box, contains
    // the point and has no area to exclude it, so it would win the overlap otherwise.
    EXPECT_EQ(root->HitTest(10, 10, AreaSetOf(stHeadersFooters), false), headerBox);
    merged->Flags = bfCell;
    EXPECT_EQ(root->HitTest(10, 10, AreaSetOf(stFootnotes), false), merged) << "no area: always a candidate";
    TPage* empty = AddPage();
    EXPECT_EQ(empty->HitTest(10, 10, 0, false), nullptr);
}

class GrowChildTest : public qrv::test::BoxTreeFixture {
protected:
    // The text leaves 400 of the column's 1000 twips free, and the tests below count on that room.
    void SetUp() override {
        page = AddPage({0, 0, 12240, 15840});
        column = Add(page, bfColumn, {0, 0, 12240, 1000});
        text = Add(column, bfText, {0, 0, 12240, 600});
    }
    TPage* page = nullptr;
    TBox* column = nullptr;
    TBox* text = nullptr;
};

TEST_F(GrowChildTest, GrowthWithinAndBeyondTheParent) {
    Integer granted = 0;
    EXPECT_TRUE(column->GrowChild(text, 300, false, granted));
    EXPECT_EQ(granted, 300);
    EXPECT_EQ(text->Rect.bottom, 900);
    EXPECT_EQ(column->Rect.bottom, 1000) << "room enough in the column";

    // The text needs 900 + 500 = 1400 and the column has 1000, so the column itself grows by the
    // missing 400.
    EXPECT_TRUE(column->GrowChild(text, 500, false, granted));
    EXPECT_EQ(granted, 500);
    EXPECT_EQ(text->Rect.bottom, 1400);
    EXPECT_EQ(column->Rect.bottom, 1400) << "the column grew by what it lacked";
}

TEST_F(GrowChildTest, MaximumHeights) {
    struct Case {
        const char* name;
        Integer columnMax, textMax, delta;
        bool force;
        bool result;
        Integer granted, textBottom, columnBottom;
    };
    // Without force it is all or nothing: 600 + 401 passes a maximum of 1000 by one twip, and
    // neither box changes. With force the growth is cut to what fits. Under the column limit of
    // 1050 that is the 400 free twips and 50 more, so 450. Force with nothing left to give still
    // returns false.
    const Case cases[] = {
        {"parent limit refuses", 1050, UnlimitedHeight, 500, false, false, 0, 600, 1000},
        {"parent limit with force", 1050, UnlimitedHeight, 500, true, true, 450, 1050, 1050},
        {"one twip too many", UnlimitedHeight, 1000, 401, false, false, 0, 600, 1000},
        {"exactly the maximum", UnlimitedHeight, 1000, 400, false, true, 400, 1000, 1000},
        {"cut to the maximum", UnlimitedHeight, 1000, 900, true, true, 400, 1000, 1000},
        {"at the maximum with force", UnlimitedHeight, 600, 100, true, false, 0, 600, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        text->Rect.bottom = 600;
        column->Rect.bottom = 1000;
        column->MaxHeight = c.columnMax;
        text->MaxHeight = c.textMax;
        // Starts at a value no case expects, so a refusal must write the 0 itself.
        Integer granted = -1;
        EXPECT_EQ(column->GrowChild(text, c.delta, c.force, granted), c.result);
        EXPECT_EQ(granted, c.granted);
        EXPECT_EQ(text->Rect.bottom, c.textBottom);
        EXPECT_EQ(column->Rect.bottom, c.columnBottom);
    }
}

TEST_F(GrowChildTest, StateFlagFiveForcesGrowth) {
    column->MaxHeight = 1050;
    // While this state flag is on, a call without force behaves like a forced one and grants the
    // same 450 twips as in the table of cases above.
    doc.PushStateFlagOn(5);
    Integer granted = 0;
    EXPECT_TRUE(column->GrowChild(text, 500, false, granted));
    doc.PopStateFlag();
    EXPECT_EQ(granted, 450);
}

TEST_F(GrowChildTest, TablesMoveBelowFloatingShapes) {
    TBox* tableBox = Add(column, bfTable, {1000, 200, 5000, 500}, NoArea, bkTableBox);
    Add(tableBox, bfCell, {0, 0, 4000, 300}, NoArea, bkCellBox);
    TPar* tablePar = AddPar();
    tablePar->Format[psTableLevel] = 1;
    TShape square(&doc);
    square.Props->WrapType = wtSquare;
    square.PageRect = {4000, 900, 6000, 1500};
    // This shape and the next cover the whole table and would push it far down if they counted.
    // One does not wrap text, and the other is anchored in a paragraph of table level 1, so
    // neither moves the table.
    TShape inFront(&doc);
    inFront.Props->WrapType = wtNone;
    inFront.PageRect = {0, 0, 12000, 5000};
    TShape inTable(&doc);
    inTable.Props->WrapType = wtSquare;
    inTable.AnchorPar = tablePar;
    inTable.PageRect = {0, 0, 12000, 5000};
    page->Shapes.Add(&square);
    page->Shapes.Add(&inFront);
    page->Shapes.Add(&inTable);
    // Leaves the column 900 high, just the 600 of the text and the 300 of the table. With no room
    // to spare, it must grow by the full 1600 that the table is granted.
    column->Rect.top = 100;

    Integer granted = 0;
    // The cells, 1000..5000 across and 300..600 down on the page, reach
    // 100 twips into the square when grown by 400: the table moves below
    // it, 1200 twips down.
    EXPECT_TRUE(column->GrowChild(tableBox, 400, false, granted));
    EXPECT_EQ(granted, 400 + 1200);
    EXPECT_EQ(tableBox->Insets.top, 1200);
    EXPECT_EQ(tableBox->Rect.bottom, 2100);
    EXPECT_EQ(column->Rect.bottom, 100 + 900 + 1600) << "the column grew for the text and the table";

    // The cells end at 5000 across, where the shape now begins. Edges that only touch do not
    // overlap, so the table grows without moving.
    square.PageRect = {5000, 0, 6000, 5000};
    // The first growth left its shift in the top inset and the bottom edge, and both must be
    // undone before growing again.
    tableBox->Insets.top = 0;
    tableBox->Rect.bottom = 500;
    EXPECT_TRUE(column->GrowChild(tableBox, 400, false, granted));
    EXPECT_EQ(granted, 400) << "a shape beside the cells";
    EXPECT_EQ(tableBox->Insets.top, 0);
    page->Shapes.Clear();
}

TEST_F(BoxTest, CellEdgesAndSelection) {
    TTableRow row;
    row.Record.Left = 100;
    row.Record.CellCount = 2;
    row.Record.Cells[0].Right = 1000;
    row.Record.Cells[1].Right = 2500;
    auto* c = static_cast<TCellBox*>(cell);
    c->Row = &row;
    struct Case {
        Integer index, left, right;
    };
    // A cell starts where the one before it ends, and the first at the row's own left edge. An
    // index of -1 has no cell in the row, so both edges come back as NoCellEdge.
    for (const Case& k : {Case{0, 100, 1000}, Case{1, 1000, 2500}, Case{-1, NoCellEdge, NoCellEdge}}) {
        c->CellIndex = k.index;
        Integer left = 0;
        Integer right = 0;
        c->GetCellEdges(left, right);
        EXPECT_EQ(left, k.left) << k.index;
        EXPECT_EQ(right, k.right) << k.index;
    }

    TPar* p = AddPar();
    MakeDocRange(p->Index, 0, p->Index, 1, c->CellRange);
    EXPECT_FALSE(cellText->IsCellSelected()) << "nothing selected";
    doc.Selection->SetSingleRange(0, 0, p->Index, 1);
    EXPECT_TRUE(cellText->IsCellSelected()) << "the cell end is the selection's end";
    EXPECT_FALSE(text->IsCellSelected()) << "outside cells";
    // The selection now stops one position short of the cell's end, so the cell is only partly
    // covered and does not count as selected.
    doc.Selection->SetSingleRange(0, 0, p->Index, 0);
    EXPECT_FALSE(cell->IsCellSelected());
}

TEST_F(BoxTest, TextWidthByView) {
    const TPar* par = doc.Par(0);
    // The column's width less its insets of 100 on either side. Draft view below ignores the
    // column and takes the text width from the section's page settings, except inside a table
    // cell.
    EXPECT_EQ(column0->GetTextWidth(par), 4560 - 200);
    doc.ViewMode = vmDraft;
    EXPECT_EQ(column0->GetTextWidth(par), doc.SectionIndex.First()->PageParams.TextWidth);
    EXPECT_EQ(cellText->GetTextWidth(par), 2000) << "tables keep their cell widths";
    doc.ViewMode = vmPrintLayout;
}

TEST_F(BoxTest, OffsetsAddPixelPositions) {
    page->PixelRect = {30, 500, 846, 1556};
    // The rectangles are set by hand, with both coordinates differing from level to level, so that
    // a level left out or added twice shows in the sums.
    section->PixelRect = {0, 96, 816, 333};
    column0->PixelRect = {96, 0, 400, 237};
    main->PixelRect = {0, 10, 304, 143};
    POINT p{1, 2};
    main->OffsetToPage(p);
    // Adds the main area, column and section: 1 + 0 + 96 + 0 = 97 across and 2 + 10 + 0 + 96 = 108
    // down. The page's own position comes in only with OffsetToRoot, which adds 30 and 500.
    EXPECT_EQ(p, (POINT{97, 108}));
    p = POINT{1, 2};
    main->OffsetToRoot(p);
    EXPECT_EQ(p, (POINT{127, 608}));
    p = POINT{1, 2};
    main->OffsetToAncestor(p, section);
    // The ancestor's own offset is left out: the section's 96 is missing, and 2 + 10 = 12 remains.
    EXPECT_EQ(p, (POINT{97, 12}));
}

}  // namespace
