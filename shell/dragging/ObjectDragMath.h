#pragma once
// The arithmetic of the document window's object drags, kept apart from
// the window: the frame of a picture resized by one of its eight handles
// (limits and kept proportions), the scales the frame gives, and the cell
// edges of table rows when a column border or a row's bottom border is
// dragged. Handles are numbered 1 top left, 2 top, 3 top right, 4 left,
// 5 right, 6 bottom left, 7 bottom, 8 bottom right.

#include <vector>

#include "document/model/TableRow.h"
#include "platform/gui/WinTypes.h"
#include "platform/rtl/SysTypes.h"

// The narrowest a dragged cell becomes, and the lowest a dragged row of
// vertically merged cells, in twips.
constexpr Integer MinDraggedCellWidth = 180;
// The smallest and largest scale a resized picture takes, in percent.
constexpr Integer MinPictureScale = 5;
constexpr Integer MaxPictureScale = 1000;

// Which edges a handle moves.
bool HandleMovesLeft(Byte handle);
bool HandleMovesRight(Byte handle);
bool HandleMovesTop(Byte handle);
bool HandleMovesBottom(Byte handle);
bool IsCornerHandle(Byte handle);

// The offset from the press point to the edges the handle moves (0 along
// an axis the handle does not move): the press plus the grip is where
// those edges stand.
POINT ResizeGrip(Byte handle, const RECT& rect, POINT press);

// A picture resize: the rectangle at the press, its smallest and largest
// size, and the proportion (width / height) corners keep; 0 keeps none.
struct TResizeTrack {
    Byte Handle = 0;
    RECT Start{};
    SIZE Min{1, 1};
    SIZE Max{1, 1};
    double Aspect = 0;
};

// The rectangle for the point (the mouse plus the grip): the handle's
// edges follow it while the size stays within the limits, the opposite
// edges stay; a corner with a proportion pushes out the edge that falls
// short of it.
RECT TrackResizeRect(const TResizeTrack& track, POINT point);

// The scale in percent a shown extent gives a picture of its own extent
// (both twips), within 5 and 1000.
Integer PictureScalePercent(Integer shownTwips, Integer ownTwips);

// The edge of a row within 3 twips of x (edge 0 the row's left edge,
// edge k the right edge of cell k - 1): left is the cell left of it (-1
// at the row's left edge), right the cell right of it (-1 at the row's
// right edge). False, both -1, when no edge matches.
bool FindColumnEdge(const TRowRecord& row, Integer x, Integer& left, Integer& right);

// How a dragged column border changes its rows.
enum class TEdgeMode : Byte {
    Plain,         // only the edge moves; both neighbours keep 180 twips
    Shift,         // the edge and every edge right of it move
    Proportional,  // the sides scale: the row's outer edges stay
};

// The edges (indexes as for FindColumnEdge) between which a proportional
// drag scales the cells: the row's outer edges, or those of a block of
// selected cells (To -1: the row's right edge). A border outside the span
// scales the whole row.
struct TEdgeSpan {
    Integer From = 0;
    Integer To = -1;
};

// The range the edge at x may move to (twips) in the rows holding it:
// plain, from the largest left neighbour edge + 180 to the smallest right
// neighbour edge - 180 (farRight when the edge is a row's right edge);
// with Shift from that left limit to farRight; proportional, as far as
// the shrinking side lets its narrowest cell keep 180. farLeft stands for
// no left neighbour.
struct TEdgeLimits {
    Integer Low = 0;
    Integer High = 0;
};
// Proportional drags within a span: the cells of the span on the
// shrinking side keep 180 each; a side outside the span moves as a plain
// drag does.
TEdgeLimits ColumnEdgeLimits(const std::vector<const TRowRecord*>& rows, Integer x, TEdgeMode mode, Integer farLeft,
                             Integer farRight, const TEdgeSpan& span = {});

// Proportional drags need every row to share the span's left and right
// edges; otherwise the plain mode stands in.
TEdgeMode EffectiveEdgeMode(const std::vector<const TRowRecord*>& rows, TEdgeMode wanted, const TEdgeSpan& span = {});

// The rows of a table (its records in order) that a drag of the column
// edge at x changes: the rows picked (indexes) and the rows above and
// below each whose cells beside the edge go on with a vertical merge of
// it, so that a merged cell keeps one width. In table order.
std::vector<std::size_t> RowsMergedAtEdge(const std::vector<const TRowRecord*>& table,
                                          const std::vector<std::size_t>& picked, Integer x);

// The mode a drag of the edge at x takes in the dragged rows (indexes into
// the table's records): Shift and proportional drags move or scale cells
// away from the edge too (Shift those right of it, proportional those of
// the span), so when such a cell is merged vertically into a row that is
// not dragged, the plain mode stands in.
TEdgeMode MergeSafeEdgeMode(const std::vector<const TRowRecord*>& table, const std::vector<std::size_t>& dragged,
                            Integer x, TEdgeMode wanted, const TEdgeSpan& span = {});

// Moves the edge at x of the row by delta twips (already within the
// limits) in the mode, a proportional drag scaling the cells of the span
// on either side; false when the row has no edge at x.
bool MoveColumnEdge(TRowRecord& row, Integer x, Integer delta, TEdgeMode mode, const TEdgeSpan& span = {});

// The height a row's record takes when its bottom border is dragged to
// the height given (twips): exact heights stay exact, minimum heights stay
// minimums, an automatic row becomes a minimum only when dragged lower
// than it was laid out; a row of vertically merged cells alone keeps at
// least 180.
Integer DraggedRowHeight(Integer recordHeight, Integer laidOutHeight, Integer newHeight, bool allCellsMerged);

// A table moved by its move handle: the row's left edge and every cell
// edge shift by dx twips.
void MoveTableRow(TRowRecord& row, Integer dx);

// A table resized by its size handle: the row's cell edges scale about
// the table's left edge from the old width to the new one (twips), and a
// set height takes its share of the new total height, keeping its sign,
// at most maxHeight.
void ScaleTableRow(TRowRecord& row, Integer tableLeft, Integer oldWidth, Integer newWidth, Integer oldHeight,
                   Integer newHeight, Integer maxHeight);
