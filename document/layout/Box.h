#pragma once
// TBox: one rectangle of the page layout tree. Pagination places the
// document's lines into a tree of boxes per page (page, its header and
// footer areas, section boxes, their column boxes, the story areas of a
// column, text boxes, tables and cells); painting, printing, caret
// placement and hit testing all walk that tree.
//
// Rect and Insets are twips relative to the parent's top-left corner; the
// pixel forms follow from UpdatePixelRects at the document's zoom. Boxes
// come from the pools of BoxPool.h and go back there; a box releases its
// children with it, while its lines belong to their paragraphs (a line
// whose Box is nullptr is unplaced).

#include <memory>

#include "document/model/DocPosition.h"
#include "platform/gui/WinTypes.h"
#include "platform/rtl/List.h"
#include "platform/rtl/SysTypes.h"

class TCompoundFragment;
class TDoc;
class TLine;
class TPage;
class TPar;
class TSection;

// Box kinds: the class of a box.
enum : Byte {
    bkBox = 0,
    bkCellBox = 1,
    bkTableBox = 2,
    bkPage = 3,
};

// Box roles.
enum : Word {
    bfSection = 0x0001,        // one section's share of a page; holds the columns
    bfColumn = 0x0002,         // one text column of a section on a page
    bfArea = 0x0004,           // the part holding one story area
    bfText = 0x0008,           // receives lines directly
    bfTable = 0x0010,          // a table, or its part on this page
    bfCell = 0x0020,           // a table cell (a TCellBox)
    bfRowTopShown = 0x0040,    // draft views draw the cell's top border
    bfRowBottomShown = 0x0080, // draft views draw the cell's bottom border
    bfFirstRowCell = 0x0100,   // the cell is in the table box's first row
    bfRowEnd = 0x0200,         // the pseudo cell of a row-end mark
    bfMergedContinuation = 0x0400,  // covered by a vertically merged cell above
    bfMoveHandle = 0x0800,     // the table starts here and shows its move handle
    bfSizeHandle = 0x1000,     // the table ends here and shows its size handle
    bfKeepShapes = 0x2000,     // a page restoring a checkpoint keeps its shapes
    bfBottomAnchored = 0x4000, // an area growing upwards from the bottom (footers)
};

// Story areas of boxes: the story numbers, and none; the area of the main
// text, and of headers and footers.
constexpr Byte NoArea = 255;
constexpr Byte MainArea = 0;
constexpr Byte HeaderFooterArea = 3;
// The text of a text box (header/footer-story paragraphs that no header
// shows), laid out over its shape's rectangle.
constexpr Byte TextBoxArea = 4;
// A set of story areas (bit n for area n); the empty set accepts every area.
using TAreaSet = Byte;
constexpr TAreaSet AreaSetOf(Byte area) {
    return area < 8 ? static_cast<TAreaSet>(1u << area) : 0;
}
constexpr TAreaSet BodyAreas = 0x07;  // main text, footnotes and endnotes

constexpr Integer UnlimitedHeight = 0x7FFFFFFF;

using TLineList = TList<TLine>;

// The first and last entries of a box's lines that are not empty slots (a
// line released while placed leaves its slot empty); nullptr when none.
TLine* FirstPlacedLine(const TLineList& lines);
// The line stands in a box of a page of the layout (not of a page set
// aside while pagination lays the text before it out again).
bool IsLinePlaced(const TLine* line);
// The line leaves its box (released, or placed in another box): a page
// that showed it in its body areas no longer shows its text as laid out.
void NoteLineLeavesBox(const TLine& line);
TLine* LastPlacedLine(const TLineList& lines);

class TBox {
public:
    // A box below parent (nullptr for a page): Doc and Page from it, no
    // area, unlimited height.
    explicit TBox(TBox* parent);
    TBox(const TBox&) = delete;
    TBox& operator=(const TBox&) = delete;
    // Only when the pools go at shutdown: detaches the lines.
    virtual ~TBox();

    TDoc* Doc = nullptr;
    Byte Kind = bkBox;
    TBox* Parent = nullptr;
    // The root page; nullptr for a page itself.
    TPage* Page = nullptr;
    Word Flags = 0;
    Byte Area = NoArea;
    // Top to bottom (cells left to right); released with the box.
    TList<TBox> Children;
    // The lines placed directly here (observed: they belong to their
    // paragraphs).
    TLineList Lines;
    RECT Rect{};
    RECT PixelRect{};
    Integer MaxHeight = UnlimitedHeight;
    // Space content does not use: page margins, column insets, the offset
    // that pushes a table below floating shapes.
    RECT Insets{};
    RECT PixelInsets{};
    // A section box: how far down the lines between its columns reach.
    Integer ColumnLineBottom = 0;
    // A column box: its number, or -1 for a single column or a draft view.
    Integer ColumnIndex = 0;
    // A column box: the space granted below its last text box.
    Integer ExtraBottom = 0;
    // A box receiving lines: where the next line goes.
    Integer UsedHeight = 0;
    // Written by HitTest.
    Integer HitDx = 0;
    Integer HitDy = 0;
    Integer HitDepth = 0;

    Integer Width() const { return Rect.right - Rect.left; }
    Integer Height() const { return Rect.bottom - Rect.top; }

    // --- Ancestors -----------------------------------------------------------
    // The nearest ancestor-or-self that is a column box, a cell box, a table
    // box; nullptr when none.
    TBox* GetColumnBox();
    TBox* GetCellBox();
    TBox* GetTableBox();
    // The column box, or else the nearest ancestor-or-self that is an area
    // box and neither a table nor a cell.
    TBox* GetColumnOrAreaBox();
    // The column's area box of that story area, appended to the column (as
    // wide as it, with its side insets) when missing; nullptr outside
    // columns.
    TBox* GetAreaBox(Byte area);
    // other is a proper ancestor.
    bool HasAncestor(const TBox* other) const;
    bool HasBottomAnchoredAncestor() const;

    // --- Content -------------------------------------------------------------
    // No lines in the subtree.
    bool IsEmpty() const;
    // The box is empty and nothing precedes it at the top of its column.
    bool IsAtColumnTop() const;
    // Every line of the subtree in the areas belongs to a paragraph of the
    // range's paragraph span.
    bool LinesWithinParRange(TAreaSet areas, const TDocRange& range) const;
    // The width the lines of the paragraph get here.
    Integer GetTextWidth(const TPar* par) const;
    // In depth-first order; nullptr when none.
    TLine* GetFirstLine(TAreaSet areas) const;
    TLine* GetLastLine(TAreaSet areas) const;
    std::unique_ptr<TLineList> CollectLines(TAreaSet areas) const;
    Integer CountLines(TAreaSet areas) const;
    // The lines before it in depth-first order, headers and footers counted
    // apart from the body; -1 when the line is not in the subtree.
    Integer IndexOfLine(const TLine* line) const;
    // The smallest index (within the paragraph) of its lines in the
    // subtree's area of its story; 0x7FFFFFFF when none.
    Integer GetFirstLineIndexOfPar(const TPar* par) const;
    // The section of the first body line's paragraph; nullptr without one.
    TSection* GetSection() const;
    // The box lies in a cell whose end mark is selected.
    bool IsCellSelected() const;

    // --- Painting (BoxPaint.cpp) -------------------------------------------------
    // Paints the subtree with the box's top-left at x, y of the DC; on the
    // screen only the boxes and lines that meet the document's update
    // rectangle. The DC's clip region and the back buffer's clip rectangle
    // are as before when it returns.
    void Paint(HDC dc, Integer x, Integer y);

    // --- Geometry ------------------------------------------------------------
    // Adds the pixel left and top of the box and its ancestors below stop.
    void OffsetToAncestor(POINT& point, const TBox* stop) const;
    // Document pixel coordinates (a page's PixelRect is its place in the
    // window).
    void OffsetToRoot(POINT& point) const { OffsetToAncestor(point, nullptr); }
    void OffsetToPage(POINT& point) const;
    // The top of a line placed in this box, in twips from the page's top
    // (the same unit in every box, whatever the zoom).
    Integer LineTopOnPage(const TLine& line) const;
    // The box's top-left corner in twips from the page's corner.
    POINT OriginOnPage() const;
    // Children placed one under another from the top inset down, each
    // keeping its height; StackAreaBoxes moves only the main-text and
    // header/footer areas.
    void StackChildren();
    void StackAreaBoxes();
    // Stacked and centred in the height between the insets.
    void CenterChildren();
    // Stacked upwards from the bottom inset; with moveShapes, when the
    // content thereby moved down, the page's floating shapes anchored in
    // this box move down with it.
    void BottomAlignChildren(bool moveShapes);
    // Moves the page's floating shapes anchored in this box down by dy:
    // those placed by their paragraph or line (not those placed by the page
    // or its margins, nor those placed in a cell, which move with it).
    void MoveAnchoredShapes(Integer dy);
    // Releases every child (back to the pools) and empties the list.
    void FreeChildren();
    // Fills PixelRect and PixelInsets of the subtree at the zoom (a page
    // keeps the window place of its PixelRect).
    void UpdatePixelRects();
    // The box of the tree nearest to the pixel point (relative to this
    // box); with anyBox also boxes without lines qualify.
    TBox* HitTest(Integer x, Integer y, TAreaSet areas, bool anyBox);
    // Asks that child's bottom move down by delta twips, growing the
    // ancestors as far as needed; granted receives what was given. True
    // when all of it was given, or with force when anything could be.
    bool GrowChild(TBox* child, Integer delta, bool force, Integer& granted);

protected:
    // The page's own constructor: no parent.
    TBox(TDoc* doc, Byte kind);

private:
    friend TBox* AcquireBox(Byte kind, TBox* parent);
    friend TPage* AcquirePage(TDoc* doc);
    friend void ReleaseBox(TBox* box);
    void SetParent(TBox* parent);
    void DetachLines();
    // The distance a table child must move down to clear the page's
    // floating shapes when its bottom grows by delta.
    Integer GetShapeClearance(const TBox* table, Integer delta) const;
};
