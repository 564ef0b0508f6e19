/*
 * Lays out a table, or as much of it as fits, as one table box in a container, so a long table
 * becomes a chain of parts. Flow takes the table's rows in order, gives their cells boxes and has
 * the paginator flow the paragraphs into them. Border widths have to be resolved before a row is
 * placed, because row tops and cell insets are taken from them. A later part learns where to go on
 * from the boxes already on the pages, not from saved state. Marks on the page let a row, or the
 * whole part, be taken back when it does not fit.
 */
#include "document/layout/tables/TableLayout.h"

#include <algorithm>
#include <cstdlib>

#include "document/layout/Box.h"
#include "document/layout/BoxPool.h"
#include "document/layout/tables/CellBox.h"
#include "document/layout/lines/Line.h"
#include "document/layout/Page.h"
#include "document/layout/PageMark.h"
#include "document/layout/Paginator.h"
#include "document/layout/tables/TableBox.h"
#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/Section.h"
#include "document/model/shapes/Shape.h"
#include "document/model/TableRow.h"
#include "foundation/styles/FormatUtils.h"
#include "platform/rtl/MulDiv.h"

namespace qrv {

namespace {

// State flag under which every growth request is forced: the content of a
// merged continuation cell and the row-end mark are laid out whatever room
// is left.
constexpr Byte sfForceGrowth = 5;

// The three layout words of a border record.
constexpr int bwResolved = 0;
// The border's own drawn width after merged cells are dealt with; an intermediate value from which
// bwResolved is worked out for top and bottom borders.
constexpr int bwEffective = 1;

// The row-end box: room left of the mark, and the mark's share of its
// width in percent.
constexpr Integer RowEndGap = 20;
constexpr Integer RowEndMarkPercent = 110;
// Width the row-end mark is fitted at before the box takes its own width.
constexpr Integer RowEndFitWidth = 600;

// The preferred width in 1/50 % that is the whole available width.
constexpr Integer WholeWidth = 5000;

// Rows can have different numbers of cells, so cells of different rows are matched by edge
// position and not by index.
bool SameEdge(Integer a, Integer b) {
    return std::abs(a - b) <= TableEdgeTolerance;
}

// Styles 0 and 255 draw no line, so a width still stored with them must not count.
Integer DrawnWidth(const TTableBorder& border) {
    return border.Style == 255 || border.Style == 0 ? 0 : border.Width;
}

// The offset just after the last code, so a range ending here takes in the whole paragraph.
Integer ParEnd(const TDoc& doc, Integer index) {
    return doc.Par(index)->Codes.Size();
}

// Row-end boxes and merged continuation boxes carry bfCell too, so all three bits are masked and
// bfCell has to be the one left.
bool IsProperCellBox(const TBox* box) {
    return (box->Flags & (bfCell | bfRowEnd | bfMergedContinuation)) == bfCell;
}

// Fills the rows' unset cell edges by spreading the cells evenly over the
// row's share of the width, and notes the width and neighbours used.
void FitRowsToWidth(const std::vector<TTableRow*>& rows, Integer width) {
    for (std::size_t k = 0; k < rows.size(); ++k) {
        TRowRecord& r = rows[k]->Record;
        const Integer cells = r.UsedCells();
        Integer available = width;
        // With a width of 9000 and a preferred width of 2500 the row gets 4500. Values above 5000
        // are cut to the whole width, and zero or less leaves the width as it is.
        if (r.PreferredWidth > 0) available = MulDiv(width, std::min(r.PreferredWidth, WholeWidth), WholeWidth);
        Integer previous = r.Left;
        for (Integer j = 0; j < cells; ++j) {
            TTableCell& cell = r.Cells[j];
            // Each edge is reckoned from the row's left, so rounding does not add up from cell to
            // cell: left 100, 1000 available and four cells give 350, 600, 850 and 1100. Edges
            // already set are kept, and the maximum stops a filled edge from falling left of the
            // one before it.
            if (cell.Right == UnsetCellEdge) cell.Right = std::max(previous, r.Left + MulDiv(available, j + 1, cells));
            previous = cell.Right;
        }
        // Width, neighbours and the dirty flag are what ResolveBorders compares to see whether its
        // results still hold, so they are noted together.
        r.LayoutWidth = width;
        r.PercentBaseWidth = width;
        r.PreviousRow = k > 0 ? rows[k - 1] : nullptr;
        r.NextRow = k + 1 < rows.size() ? rows[k + 1] : nullptr;
        r.LayoutDirty = false;
    }
}

}  // namespace

TTableLayout::TTableLayout(TPaginator& flow, TDoc& doc, TPage* page) : flow_(flow), doc_(doc), page_(page) {}

// Works out the border widths that the layout uses and leaves them in the borders' scratch words.
// Vertical lines are settled for the table as a whole, horizontal ones row by row. The stored
// Width and Style of a border stay untouched, so the work can be repeated.
void TTableLayout::ResolveBorders(const TDoc& doc, const std::vector<TTableRow*>& rows, Integer width) {
    (void)doc;
    // One row with another neighbour, another width or a dirty flag makes the whole table be
    // redone, since lines are shared between rows.
    bool needed = false;
    for (std::size_t k = 0; k < rows.size() && !needed; ++k) {
        const TRowRecord& r = rows[k]->Record;
        const TTableRow* previous = k > 0 ? rows[k - 1] : nullptr;
        const TTableRow* next = k + 1 < rows.size() ? rows[k + 1] : nullptr;
        needed = r.PreviousRow != previous || r.NextRow != next || r.LayoutWidth != width || r.LayoutDirty;
    }
    if (!needed) return;
    FitRowsToWidth(rows, width);

    // Vertical grid lines: the widest border drawn on each.
    struct TGridLine {
        // The first edge entered fixes the position; later edges within the tolerance join the
        // line without moving it.
        Integer X;
        Integer Width;
    };
    std::vector<TGridLine> grid;
    auto enter = [&grid](Integer x, Integer w) {
        for (TGridLine& line : grid) {
            if (!SameEdge(line.X, x)) continue;
            line.Width = std::max(line.Width, w);
            return;
        }
        grid.push_back(TGridLine{x, w});
    };
    // An edge that no entered border lies on gives 0, which can happen for an edge found on
    // continuation cells alone.
    auto widthAt = [&grid](Integer x) {
        for (const TGridLine& line : grid)
            if (SameEdge(line.X, x)) return line.Width;
        return 0;
    };
    for (TTableRow* row : rows) {
        TRowRecord& r = row->Record;
        for (Integer j = 0; j < r.UsedCells(); ++j) {
            const TTableCell& cell = r.Cells[j];
            // Continuations add no width of their own to the grid, but they are given the resolved
            // width in the next loop.
            if (cell.IsContinuation()) continue;
            enter(r.CellLeft(j), DrawnWidth(cell.Borders[tbLeft]));
            enter(cell.Right, DrawnWidth(cell.Borders[tbRight]));
        }
    }
    for (TTableRow* row : rows) {
        TRowRecord& r = row->Record;
        for (Integer j = 0; j < r.UsedCells(); ++j) {
            TTableCell& cell = r.Cells[j];
            // The right border of one cell and the left border of the next share a grid line and
            // so get the same width. If one row draws 8 and another 24 at that x, both rows get
            // 24.
            cell.Borders[tbLeft].Scratch[bwResolved] = widthAt(r.CellLeft(j));
            cell.Borders[tbRight].Scratch[bwResolved] = widthAt(cell.Right);
            // Top and bottom are not resolved yet: the merge pass below may still clear or move
            // these widths before the rows are compared.
            cell.Borders[tbTop].Scratch[bwEffective] = DrawnWidth(cell.Borders[tbTop]);
            cell.Borders[tbBottom].Scratch[bwEffective] = DrawnWidth(cell.Borders[tbBottom]);
        }
    }

    // A merged cell draws no line inside the rows it covers: its bottom
    // border goes below its last continuation.
    for (std::size_t k = 0; k < rows.size(); ++k) {
        TRowRecord& r = rows[k]->Record;
        for (Integer j = 0; j < r.UsedCells(); ++j) {
            TTableCell& cell = r.Cells[j];
            if (!cell.MergeFirst) continue;
            TTableCell* last = nullptr;
            for (std::size_t below = k + 1; below < rows.size(); ++below) {
                TRowRecord& b = rows[below]->Record;
                TTableCell* found = nullptr;
                for (Integer c = 0; c < b.UsedCells() && !found; ++c)
                    if (b.Cells[c].IsContinuation() && SameEdge(b.Cells[c].Right, cell.Right)) found = &b.Cells[c];
                // The first row without a matching continuation ends the merge, even if a row
                // further down has one at the same edge.
                if (!found) break;
                found->Borders[tbTop].Scratch[bwEffective] = 0;
                found->Borders[tbBottom].Scratch[bwEffective] = 0;
                last = found;
            }
            if (!last) continue;
            // For a cell merged over rows 0 to 2 with a bottom border of 12, the bottoms in rows 0
            // and 1 end at 0 and the one in row 2 becomes 12. Without a continuation the cell
            // keeps its own border.
            last->Borders[tbBottom].Scratch[bwEffective] = cell.Borders[tbBottom].Scratch[bwEffective];
            cell.Borders[tbBottom].Scratch[bwEffective] = 0;
        }
    }

    // Horizontal lines: the widest of the borders meeting between two rows.
    auto widest = [](const TRowRecord& r, int side) {
        Integer w = 0;
        for (Integer j = 0; j < r.UsedCells(); ++j) w = std::max(w, r.Cells[j].Borders[side].Scratch[bwEffective]);
        return w;
    };
    // Step k is the line above row k, so the loop runs one past the last row: 0 is the table's top
    // and rows.size() its bottom. If row 0 has a widest bottom of 8 and row 1 a widest top of 12,
    // the line between them is 12 for all cells on both sides.
    for (std::size_t k = 0; k <= rows.size(); ++k) {
        Integer w = 0;
        if (k > 0) w = widest(rows[k - 1]->Record, tbBottom);
        if (k < rows.size()) w = std::max(w, widest(rows[k]->Record, tbTop));
        if (k > 0) {
            TRowRecord& above = rows[k - 1]->Record;
            for (Integer j = 0; j < above.UsedCells(); ++j) above.Cells[j].Borders[tbBottom].Scratch[bwResolved] = w;
        }
        if (k < rows.size()) {
            TRowRecord& below = rows[k]->Record;
            for (Integer j = 0; j < below.UsedCells(); ++j) below.Cells[j].Borders[tbTop].Scratch[bwResolved] = w;
        }
    }
}

// Puts the cell fields into a neutral state and leaves the rectangle to the caller. The box joins
// the table's children at once, so the order of calls is the order of the children; the row-end
// box therefore has to be made after the cells.
TCellBox* TTableLayout::NewCellBox(Word flags) {
    auto* box = static_cast<TCellBox*>(AcquireBox(bkCellBox, table_));
    box->Flags = flags;
    box->Area = table_->Area;
    box->CellIndex = 0;
    box->CellRange = TDocRange{};
    box->Cell = nullptr;
    box->MergeStamp = 0;
    box->Row = nullptr;
    box->RowRange = TDocRange{};
    table_->Children.Add(box);
    return box;
}

// Counts the unbroken run of rows below that continue the cell ending at this right edge. A merge
// starting in row 2 and continued in rows 3 and 4 gives 2, from which Flow makes the merge stamp
// 4.
Integer TTableLayout::CountMergedBelow(Integer row, Integer right) const {
    Integer count = 0;
    for (Integer k = row + 1; k < static_cast<Integer>(rows_.size()); ++k) {
        const TRowRecord& r = rows_[k]->Record;
        bool found = false;
        for (Integer c = 0; c < r.UsedCells() && !found; ++c)
            found = r.Cells[c].IsContinuation() && SameEdge(r.Cells[c].Right, right);
        if (!found) break;
        ++count;
    }
    return count;
}

// Finds the part in which the table starts by way of the first placed line of its first paragraph.
// Gives null when that line is not placed yet, when it lies in the given part itself or when it is
// in no table box.
const TTableBox* TTableLayout::FirstPartOf(const TDoc& doc, const TTableBox& part) {
    if (part.FirstPar < 0 || part.FirstPar >= doc.ParCount()) return nullptr;
    const TPar* firstPar = doc.Par(part.FirstPar);
    if (!firstPar->Lines || firstPar->Lines->Count() == 0 || !IsLinePlaced(firstPar->Lines->First())) return nullptr;
    const TBox* box = firstPar->Lines->First()->Box->GetTableBox();
    if (box == nullptr || box == &part || box->Kind != bkTableBox) return nullptr;
    return static_cast<const TTableBox*>(box);
}

// Collects the cells along the bottom of the latest part already on the pages, left to right; they
// tell Flow which row to go on with. An empty result means that the table starts here. It relies
// on EqualizeRowBottoms having brought the part's last row to one common bottom.
std::vector<TCellBox*> TTableLayout::FindPreviousPart() const {
    const TTableBox* part = nullptr;
    auto search = [&](auto& self, const TBox* box) -> void {
        if (box == table_) return;
        if (box->Kind == bkTableBox && static_cast<const TTableBox*>(box)->FirstPar == table_->FirstPar) {
            part = static_cast<const TTableBox*>(box);
            return;
        }
        // The walk goes on with the siblings after a match, so the last matching part on a page
        // wins, as when a table runs through two columns of it.
        for (const TBox* child : box->Children) self(self, child);
    };
    for (Integer i = doc_.Pages.Count() - 1; i >= 0 && !part; --i) search(search, doc_.Pages[i]);
    std::vector<TCellBox*> cells;
    if (!part) return cells;
    Integer bottom = 0;
    for (const TBox* child : part->Children)
        if (IsProperCellBox(child)) bottom = std::max<Integer>(bottom, child->Rect.bottom);
    for (TBox* child : part->Children)
        if (IsProperCellBox(child) && child->Rect.bottom == bottom) cells.push_back(static_cast<TCellBox*>(child));
    // A merged cell from a higher row comes earlier among the children than its neighbours in the
    // last row, so child order is not left to right.
    std::sort(cells.begin(), cells.end(), [](const TCellBox* a, const TCellBox* b) { return a->Rect.left < b->Rect.left; });
    return cells;
}

// Gives the place from which a cell that was split has to go on. The first paragraph not fully
// placed is resumed after its last placed line: a line starting at 40 with 25 characters gives
// offset 65. When everything is placed, the result lies in the paragraph after the cell, which
// Flow takes as nothing left to do.
TDocPosition TTableLayout::ContinuationOf(const TDocRange& cellRange) const {
    for (Integer p = cellRange.Start.Par; p <= cellRange.End.Par; ++p) {
        if (flow_.IsParPlaced(p)) continue;
        const TPar* par = doc_.Par(p);
        if (par->Lines) {
            for (Integer i = par->Lines->Count() - 1; i >= 0; --i) {
                const TLine* line = par->Lines->Get(i);
                if (IsLinePlaced(line)) return TDocPosition{p, line->FirstChar + line->CharCount};
            }
        }
        return TDocPosition{p, 0};
    }
    return TDocPosition{cellRange.End.Par + 1, 0};
}

// A cell is complete when its last paragraph is placed, wherever that happened. With markComplete
// the finished cells are also flagged as showing their bottom, and merged cells that reach further
// down are passed over. Without it each cell counts, and no flag changes.
bool TTableLayout::IsRowComplete(const std::vector<TCellBox*>& cells, bool markComplete) const {
    Integer stamp = 0;
    // The highest row index among the cells is the row being judged; a merged cell from above
    // brings a lower one.
    for (const TCellBox* cell : cells) stamp = std::max(stamp, cell->Row ? cell->Row->RowIndex : 0);
    bool complete = true;
    for (TCellBox* cell : cells) {
        const bool merged = cell->Cell && cell->Cell->Merged;
        // A cell merged over rows 1 to 3 has stamp 3, so it does not hold up rows 1 and 2 here; in
        // row 3 it has to be finished.
        if (merged && markComplete && stamp < cell->MergeStamp) continue;
        // Placed to its end, in this box or in an earlier part.
        if (!flow_.IsParPlaced(cell->CellRange.End.Par)) complete = false;
        else if (markComplete) cell->Flags |= bfRowBottomShown;
    }
    return complete;
}

// Stretches the cells that end with the row to the lowest bottom among them and then aligns their
// content. Cells merged beyond the stamp wait for their last row, and boxes of earlier parts are
// left alone. Returns the common bottom, or 0 if no cell ends here.
Integer TTableLayout::EqualizeRowBottoms(const std::vector<TCellBox*>& cells, Integer stamp) {
    Integer bottom = 0;
    bool any = false;
    for (const TCellBox* cell : cells) {
        if (cell->Parent != table_ || cell->MergeStamp > stamp) continue;
        bottom = any ? std::max<Integer>(bottom, cell->Rect.bottom) : cell->Rect.bottom;
        any = true;
    }
    if (!any) return 0;
    for (TCellBox* cell : cells) {
        if (cell->Parent != table_ || cell->MergeStamp > stamp) continue;
        Integer granted = 0;
        // The growth is forced, since the row's content is already placed and its cells have to
        // end level.
        if (cell->Rect.bottom < bottom) table_->GrowChild(cell, bottom - cell->Rect.bottom, true, granted);
        // Alignment has to follow the growth, because centring and bottom alignment depend on the
        // final height.
        const Byte alignment = cell->Cell ? cell->Cell->VerticalAlignment : 0;
        if (cell->Children.Empty()) continue;
        if (alignment == 1) cell->CenterChildren();
        else if (alignment == 2) cell->BottomAlignChildren(false);
        else cell->StackChildren();
    }
    return bottom;
}

// Shortens the range so that it stops before the line holding the anchor of a shape on the page's
// reflow list. Returns false when that leaves nothing to place; the range may then already have
// been shortened for another shape.
bool TTableLayout::LimitToDeferredAnchors(TDocRange& cellRange) const {
    if (!page_->ReflowShapes) return true;
    for (const TShape* shape : *page_->ReflowShapes) {
        const TPar* par = shape->AnchorPar;
        if (!par || par->Index < cellRange.Start.Par || par->Index > cellRange.End.Par) continue;
        TDocPosition at{par->Index, 0};
        // The last line starting at or before the anchor holds it: with lines at 0, 30 and 60, an
        // anchor at 45 gives 30. A paragraph without lines is cut at its start.
        if (par->Lines)
            for (const TLine* line : *par->Lines)
                if (line->FirstChar <= shape->AnchorOffset) at.Offset = line->FirstChar;
        if (CompareDocPositions(at, cellRange.Start) <= 0) return false;
        // The end is only ever moved forward in the text, so with several shapes the earliest
        // anchor decides.
        if (CompareDocPositions(at, cellRange.End) < 0) cellRange.End = at;
    }
    return true;
}

// Places the continuation cell's own paragraphs in a box of their own, though the merged cell
// above covers the area. They have to be placed for the text flow to get past them. The box's flag
// keeps it out of the table's cell bounds and out of the search for the previous part.
void TTableLayout::CreateMergedCellBox(const TDocRange& cellRange, Integer cellIndex, const TTableCell* cell,
                                       TTableRow* row, Integer left, Integer right, Integer top) {
    TCellBox* box = NewCellBox(bfCell | bfArea | bfMergedContinuation);
    box->CellIndex = cellIndex;
    box->CellRange = cellRange;
    box->Cell = cell;
    box->Row = row;
    box->RowRange = row->RowRange;
    box->MergeStamp = row->RowIndex;
    box->Rect = RECT{left, top, right, top};
    box->MaxHeight = 0;
    // The flow works on a copy, so the range kept in the box stays whole.
    TDocRange range = cellRange;
    // The flag belongs to the document, so it has to be taken off on the exception path too, or
    // later layout would run with forced growth.
    doc_.PushStateFlagOn(sfForceGrowth);
    try {
        flow_.FlowRange(box, range);
    } catch (...) {
        doc_.PopStateFlag();
        throw;
    }
    doc_.PopStateFlag();
}

// Moves the finished cells sideways to the table's alignment and then notes their common bounds.
// The first row's alignment holds for the whole table. It has to run after the last row is placed,
// as it moves the boxes that exist by then.
void TTableLayout::AlignTable() {
    const bool draft = doc_.ViewMode != vmPrintLayout;
    const TRowRecord& first = rows_.front()->Record;
    if (first.Alignment != 0 || draft) {
        // The extent is measured over the records of all the table's rows, not just those in this
        // part, so each part is shifted alike.
        Integer smallestLeft = first.Left;
        Integer largestRight = first.Left;
        for (const TTableRow* row : rows_) {
            const TRowRecord& r = row->Record;
            smallestLeft = std::min(smallestLeft, r.Left);
            if (r.UsedCells() > 0) largestRight = std::max(largestRight, r.Cells[r.UsedCells() - 1].Right);
        }
        Integer available = table_->Width() - table_->Insets.left - table_->Insets.right;
        // Outside print layout the text width of the section or of the view takes the place of the
        // box's width.
        if (doc_.ViewMode == vmDraft) available = doc_.GetPageGroupSection(table_->FirstPar)->PageParams.TextWidth;
        else if (doc_.ViewMode == vmDraftWrapped) available = doc_.GetViewTextExtent().TextWidth;
        Integer offset = 0;
        // With 9000 available and edges at 100 and 6100, centring gives an offset of 1400, so the
        // table runs from 1500 to 7500 with 1500 free on both sides. Right alignment gives 2900
        // and puts the right edge at 9000. Otherwise only a left edge below zero is moved, up to
        // zero.
        if (first.Alignment == 1) offset = (available + smallestLeft - largestRight) / 2 - smallestLeft;
        else if (first.Alignment == 2) offset = available - largestRight;
        else offset = std::max<Integer>(0, -smallestLeft);
        // Row-end and continuation boxes move along, so they keep their place beside the cells.
        for (TBox* child : table_->Children) {
            child->Rect.left += offset;
            child->Rect.right += offset;
        }
        if (draft && !table_->Children.Empty()) {
            Integer leftmost = table_->Children.First()->Rect.left;
            for (const TBox* child : table_->Children) leftmost = std::min<Integer>(leftmost, child->Rect.left);
            // If a box still begins left of the inset, all move right by the same amount: a
            // leftmost edge of 40 and an inset of 100 give a shift of 60.
            const Integer shift = table_->Insets.left - leftmost;
            if (shift > 0) {
                for (TBox* child : table_->Children) {
                    child->Rect.left += shift;
                    child->Rect.right += shift;
                }
            }
        }
    }
    // The first proper cell sets the bounds, so the zero rectangle does not count as a corner;
    // with no such cell the bounds stay empty.
    bool any = false;
    RECT bounds{};
    for (const TBox* child : table_->Children) {
        if (!IsProperCellBox(child)) continue;
        if (!any) bounds = child->Rect;
        bounds.left = std::min(bounds.left, child->Rect.left);
        bounds.top = std::min(bounds.top, child->Rect.top);
        bounds.right = std::max(bounds.right, child->Rect.right);
        bounds.bottom = std::max(bounds.bottom, child->Rect.bottom);
        any = true;
    }
    table_->CellBounds = bounds;
}

// Returns false when no usable table starts at the range, and otherwise true with the outcome in
// result. On frComplete the range starts after what was placed. On frBoxFull and frNothingPlaced
// its start is left alone, and a later call finds the place to go on from the boxes on the pages.
bool TTableLayout::Flow(TBox* container, TDocRange& range, Byte& result) {
    result = 0;
    rows_.clear();
    rowRanges_.clear();
    if (!doc_.GetTableRowList(range.Start.Par, tableRange_, rows_) || rows_.empty()) return false;
    // Each row ends in its row-end paragraph.
    for (Integer p = tableRange_.Start.Par; p <= tableRange_.End.Par; ++p) {
        if (!doc_.IsRowEndPar(p)) continue;
        // In a table starting at paragraph 10 with row ends at 14 and 19, the rows are 10 to 14
        // and 15 to 19.
        const Integer first = rowRanges_.empty() ? tableRange_.Start.Par : rowRanges_.back().End.Par + 1;
        rowRanges_.push_back(TDocRange{TDocPosition{first, 0}, TDocPosition{p, ParEnd(doc_, p)}});
    }
    // The ranges and the row records are used with the same index below, so their numbers have to
    // agree.
    if (rowRanges_.size() != rows_.size()) return false;
    const Integer rowCount = static_cast<Integer>(rows_.size());
    for (Integer k = 0; k < rowCount; ++k) {
        // The index serves as the stamp by which merged cells are compared with rows; boxes of
        // earlier parts read it through their row.
        rows_[k]->RowIndex = k;
        rows_[k]->RowRange = rowRanges_[k];
    }
    const bool printLayout = doc_.ViewMode == vmPrintLayout;

    // Set before the table box joins the container, so the mark predates all that this call adds
    // to the page.
    TPageMark tableMark(page_);
    tableMark.Set();
    // Asked before the table box is added. At the top of a column more room cannot be had by
    // moving on, so the first row's set height is forced there.
    const bool atColumnTop = container->IsAtColumnTop();
    table_ = static_cast<TTableBox*>(AcquireBox(bkTableBox, container));
    table_->Flags = bfTable;
    table_->Area = container->Area;
    table_->FirstPar = tableRange_.Start.Par;
    table_->CellBounds = RECT{};
    const Integer top = container->Children.Count() > 0 ? container->Children.Last()->Rect.bottom : container->Insets.top;
    // The part starts with no height and grows with its cells.
    table_->Rect = RECT{0, top, container->Width(), top};
    table_->Insets.left = container->Insets.left;
    table_->Insets.right = container->Insets.right;
    container->Children.Add(table_);
    const Integer width = printLayout ? table_->Width() - table_->Insets.left - table_->Insets.right
                                      : doc_.GetPageGroupSection(table_->FirstPar)->PageParams.TextWidth;

    std::vector<TCellBox*> previous;
    std::vector<TCellBox*> current;
    // Counts the rows placed in this part, whereas row is the index in the whole table; a part
    // starting at row 7 has laidOut 0 there.
    Integer laidOut = 0;
    Integer stamp = -1;
    Integer row = 0;
    bool stopped = false;
    bool rowComplete = false;
    // A shape was placed while a cell was flowed; the caller is told, and a stopped row is then
    // not rolled back.
    bool shapePlaced = false;
    bool tableDone = false;
    for (;;) {
        // Only until this part has a row of its own are the pages searched; after that, previous
        // holds the row just laid out.
        if (laidOut == 0) previous = FindPreviousPart();
        if (!previous.empty()) {
            // The width of the earlier part is used again, so the borders are not worked out anew
            // for the new container when nothing else has changed.
            if (laidOut == 0) ResolveBorders(doc_, rows_, previous.front()->Row->Record.LayoutWidth);
            stamp = 0;
            for (const TCellBox* cell : previous) stamp = std::max(stamp, cell->Row->RowIndex);
            if (IsRowComplete(previous, true)) {
                if (laidOut > 0) {
                    const Integer bottom = EqualizeRowBottoms(previous, stamp);
                    // The first part notes where its heading rows end once the last of them is
                    // levelled; later parts take their starting height from this.
                    if ((table_->Flags & bfMoveHandle) && laidOut == table_->HeaderRowCount) table_->HeaderBottom = bottom;
                }
                row = stamp + 1;
                while (row < rowCount && flow_.IsParPlaced(rowRanges_[row].End.Par)) ++row;
            } else {
                // The row was split, so this part goes on with the same row and fills its cells
                // from where they stopped.
                row = stamp;
            }
        } else {
            // No earlier part exists, so this one is the first; the flag is also what the code
            // below tests to tell it from later parts.
            table_->Flags |= bfMoveHandle;
            ResolveBorders(doc_, rows_, width);
            if (printLayout) {
                table_->HeaderLastPar = table_->FirstPar - 1;
                // Only the unbroken run of heading rows at the table's start counts; a heading row
                // further down is an ordinary row.
                for (Integer k = 0; k < rowCount && rows_[k]->Record.HeaderRow; ++k) {
                    ++table_->HeaderRowCount;
                    table_->HeaderLastPar = rowRanges_[k].End.Par;
                }
            }
            row = 0;
        }
        if (row >= rowCount) {
            tableDone = true;
            break;
        }
        TTableRow* tableRow = rows_[row];
        TRowRecord& record = tableRow->Record;
        const TDocRange& rowRange = rowRanges_[row];
        TPageMark rowMark(page_);
        rowMark.Set();

        // Where the row starts.
        Integer rowTop = 0;
        if (laidOut > 0) {
            bool any = false;
            for (const TCellBox* cell : previous) {
                // A cell merged further down reaches past this row, so its bottom does not tell
                // where the next one starts. If that holds for all cells, the lowest bottom is
                // taken instead.
                if (cell->Parent != table_ || cell->MergeStamp > stamp) continue;
                rowTop = any ? std::max<Integer>(rowTop, cell->Rect.bottom) : cell->Rect.bottom;
                any = true;
            }
            if (!any)
                for (const TCellBox* cell : previous) rowTop = std::max<Integer>(rowTop, cell->Rect.bottom);
        } else {
            const TTableBox* first = (table_->Flags & bfMoveHandle) ? nullptr : FirstPartOf(doc_, *table_);
            // A later part keeps the height of the heading rows free at its top, unless it is
            // still within the heading rows themselves.
            if (first && first->HeaderRowCount > 0 && row >= first->HeaderRowCount) {
                table_->HeaderRowCount = first->HeaderRowCount;
                table_->HeaderBottom = first->HeaderBottom;
                table_->HeaderLastPar = first->HeaderLastPar;
                rowTop = table_->HeaderBottom;
            } else if (printLayout && record.UsedCells() > 0) {
                // Half of the top border's width lies inside the table, so the first row starts
                // that much lower.
                rowTop = record.Cells[0].Borders[tbTop].Scratch[bwResolved] / 2;
            }
        }

        // The row's cells, side by side.
        current.clear();
        // This list and the next run parallel to current: whether the box was taken over from the
        // row above, and which box of an earlier part the cell goes on from.
        std::vector<bool> reused;
        std::vector<const TCellBox*> continuing;
        // The cells are found from the text, one range after another up to the row-end paragraph,
        // and the record supplies their edges.
        Integer p = rowRange.Start.Par;
        Integer j = 0;
        const TTableCell* lastCell = nullptr;
        while (p < rowRange.End.Par) {
            TDocRange cellRange;
            doc_.GetCellRange(p, cellRange);
            p = cellRange.End.Par + 1;
            const Integer cells = record.UsedCells();
            if (cells == 0) break;
            // Text with more cells than the record has uses the last cell's record for the extra
            // ones, and they get no width.
            const TTableCell* cell = &record.Cells[std::min(j, cells - 1)];
            lastCell = cell;
            // Each cell starts at the right edge of the box before it, so neighbouring boxes leave
            // no gap.
            const Integer left = current.empty() ? table_->Insets.left + record.Left : current.back()->Rect.right;
            const Integer right = j < cells ? std::max<Integer>(left, table_->Insets.left + cell->Right) : left;
            TCellBox* origin = nullptr;
            if (cell->IsContinuation()) {
                for (TCellBox* candidate : previous)
                    if (candidate->Cell && SameEdge(candidate->Cell->Right, cell->Right)) origin = candidate;
                // The continuation's first paragraph notes the merged cell's first paragraph plus
                // one; a merged cell starting at paragraph 12 is noted as 13.
                if (origin) doc_.Par(cellRange.Start.Par)->TableRowValue = origin->CellRange.Start.Par + 1;
            }
            if (origin && origin->Parent == table_) {
                // The merged cell above extends over this row.
                CreateMergedCellBox(cellRange, j, cell, tableRow, left, right, rowTop);
                // The merged cell is listed in this row as well, so that it counts when the row's
                // completeness and bottom are determined.
                current.push_back(origin);
                reused.push_back(true);
                continuing.push_back(nullptr);
                ++j;
                continue;
            }
            TCellBox* box = NewCellBox(static_cast<Word>(bfCell | bfArea | (laidOut == 0 ? bfFirstRowCell : 0)));
            box->Rect = RECT{left, rowTop, right, rowTop};
            const TCellBox* before = nullptr;
            if (origin) {
                // A merge continued from an earlier page goes on in a new box
                // of the merged cell.
                box->CellIndex = origin->CellIndex;
                box->CellRange = origin->CellRange;
                box->Cell = origin->Cell;
                box->MergeStamp = origin->MergeStamp;
                box->Row = origin->Row;
                box->RowRange = origin->RowRange;
                before = origin;
                // The continuation's own paragraphs still have to be placed, apart from the merged
                // cell's remaining text.
                CreateMergedCellBox(cellRange, j, cell, tableRow, left, right, rowTop);
            } else {
                box->CellIndex = j;
                box->CellRange = cellRange;
                box->Cell = cell;
                box->Row = tableRow;
                box->RowRange = rowRange;
                // A cell without a merge gets its own row as stamp and so ends with it.
                box->MergeStamp = row + (cell->MergeFirst ? CountMergedBelow(row, cell->Right) : 0);
                // A box with the same first paragraph exists only when this very row was split;
                // its cell is then continued, not started.
                for (const TCellBox* candidate : previous)
                    if (candidate->CellRange.Start.Par == cellRange.Start.Par) before = candidate;
            }
            current.push_back(box);
            reused.push_back(false);
            continuing.push_back(before);
            ++j;
        }
        if (current.empty()) {
            // A row without cells: nothing to lay out.
            stopped = true;
        }

        // The row-end box after the last cell.
        TCellBox* rowEnd = nullptr;
        // In a continued row the mark may already be placed, and then no second box is made for
        // it.
        if (!stopped && !flow_.IsParPlaced(rowRange.End.Par)) {
            rowEnd = NewCellBox(bfCell | bfArea | bfRowEnd);
            rowEnd->CellIndex = -1;
            rowEnd->CellRange = TDocRange{TDocPosition{rowRange.End.Par, 0}, TDocPosition{rowRange.End.Par, 1}};
            rowEnd->Row = tableRow;
            rowEnd->RowRange = rowRange;
            const Integer x = current.back()->Rect.right;
            rowEnd->Rect = RECT{x, rowTop, x, rowTop};
            // With a right border of 30 the mark stands 15 plus 20, that is 35, from the cell's
            // edge.
            rowEnd->Insets.left = (lastCell ? lastCell->Borders[tbRight].Scratch[bwResolved] / 2 : 0) + RowEndGap;
        }

        // Filling the cells.
        for (std::size_t c = 0; c < current.size() && !stopped; ++c) {
            // The box was filled when its own row was laid out.
            if (reused[c]) continue;
            TCellBox* box = current[c];
            const TTableCell& cell = *box->Cell;
            // For a continued merge this is the row in which the merged cell began, so padding
            // comes from there and not from the current row.
            const TRowRecord& owner = box->Row->Record;
            box->Insets = RECT{owner.CellPadding(cell, tbLeft), owner.CellPadding(cell, tbTop),
                               owner.CellPadding(cell, tbRight), owner.CellPadding(cell, tbBottom)};
            // Above and below, half the border is added to the padding; at the sides the larger of
            // the two is used. With borders of 24, the top padding grows by 12 while a left
            // padding of 108 stays 108.
            box->Insets.top += cell.Borders[tbTop].Scratch[bwResolved] / 2;
            box->Insets.bottom += cell.Borders[tbBottom].Scratch[bwResolved] / 2;
            box->Insets.left = std::max<Integer>(box->Insets.left, cell.Borders[tbLeft].Scratch[bwResolved] / 2);
            box->Insets.right = std::max<Integer>(box->Insets.right, cell.Borders[tbRight].Scratch[bwResolved] / 2);
            const TCellBox* before = continuing[c];
            // The cell begins in this box, so its top edge is shown here.
            if (!before) box->Flags |= bfRowTopShown;
            // A copy is cut and moved on from here; the box keeps the whole cell's range for a
            // later part and for the completeness test.
            TDocRange cellRange = box->CellRange;
            cellRange.End.Offset = ParEnd(doc_, cellRange.End.Par);
            // A cell continued from an earlier part goes on after what was
            // placed there.
            if (before) cellRange.Start = ContinuationOf(cellRange);
            // A set height: at least, or exactly (the content is cut).
            if (record.Height != 0) {
                const Integer height = std::abs(record.Height);
                if (record.Height < 0) box->MaxHeight = height;
                Integer granted = 0;
                // Without force, a set height larger than the column would be refused again in
                // each new column.
                const bool force = laidOut == 0 && atColumnTop;
                if (!table_->GrowChild(box, height, force, granted) && !force) {
                    stopped = true;
                    break;
                }
            }
            // The cell was finished in an earlier part; its box stays without text and just takes
            // part in the row's height.
            if (cellRange.Start.Par > cellRange.End.Par) continue;
            // A shape whose anchor had to go to the next page ends the
            // cell's text before the anchor's line; at its start, the row.
            if (!LimitToDeferredAnchors(cellRange)) {
                stopped = true;
                break;
            }
            const Byte flags = flow_.FlowRange(box, cellRange);
            if (flags & frShapePlaced) shapePlaced = true;
            // One cell that can place nothing stops the whole row, since a row's cells have to
            // start in the same part.
            if (flags & frNothingPlaced) stopped = true;
        }

        // This call sets no flags, because the row may still be taken back below.
        rowComplete = !stopped && IsRowComplete(current, false);
        // Outside print layout a row is never split unless it has merged cells. The first row at a
        // column's top is let through, as it would find no more room elsewhere.
        if (!stopped && !rowComplete && (record.KeepTogether || !printLayout) && !(laidOut == 0 && atColumnTop)) {
            // A row that keeps together moves whole, unless a merged cell
            // spans it.
            bool merged = false;
            for (Integer c = 0; c < record.UsedCells(); ++c) merged = merged || record.Cells[c].Merged;
            if (!merged) stopped = true;
        }
        if (!stopped) {
            if (rowEnd) {
                // The mark may not make the row higher, so its box is limited to the height of a
                // cell of this part.
                Integer height = 0;
                for (const TCellBox* cell : current)
                    if (cell->Parent == table_ && !(cell->Flags & bfMergedContinuation)) height = cell->Height();
                rowEnd->MaxHeight = height;
                // The mark needs some width to be fitted in; its measured width is not known until
                // afterwards.
                rowEnd->Rect.right = rowEnd->Rect.left + rowEnd->Insets.left + RowEndFitWidth;
                TDocRange markRange = rowEnd->CellRange;
                markRange.End.Offset = ParEnd(doc_, markRange.End.Par);
                doc_.PushStateFlagOn(sfForceGrowth);
                try {
                    flow_.FlowRange(rowEnd, markRange);
                } catch (...) {
                    doc_.PopStateFlag();
                    throw;
                }
                doc_.PopStateFlag();
                const TLine* mark = rowEnd->GetLastLine(0);
                const Integer markWidth = mark ? LayoutToTwips(mark->EndX() - mark->Positions[0], &doc_) : 0;
                // A mark 100 wide with insets of 35 and 0 gives a box 145 wide.
                rowEnd->Rect.right = rowEnd->Rect.left + rowEnd->Insets.left + rowEnd->Insets.right +
                                     MulDiv(markWidth, RowEndMarkPercent, 100);
                // The lines were fitted at the provisional width, so they are brought to the box's
                // final one.
                for (TBox* child : rowEnd->Children) child->Rect.right = rowEnd->Width();
            }
            // A row that was split counts too, since part of it stands on this page.
            ++laidOut;
            previous = current;
            stamp = row;
            rowMark.Drop();
        } else if (!shapePlaced) {
            rowMark.RollBack();
        }
        if (stopped || !rowComplete) break;
        if (row == rowCount - 1) {
            tableDone = true;
            break;
        }
        // The caller asked for no more than this; the range then goes on with the next row.
        if (rowRange.End.Par >= range.End.Par) break;
    }

    // The last row laid out closes the table part.
    if (laidOut > 0) EqualizeRowBottoms(previous, stamp);
    // The rows were laid out from zero, so the table's top inset is added to all boxes at once.
    if (table_->Insets.top != 0) {
        for (TBox* child : table_->Children) {
            child->Rect.top += table_->Insets.top;
            child->Rect.bottom += table_->Insets.top;
        }
    }
    if (table_->IsEmpty() && tableDone) {
        // Nothing was left of the table: the flow goes on after it.
        tableMark.RollBack();
        range.Start = TDocPosition{tableRange_.End.Par + 1, 0};
        result = frComplete;
        return true;
    }
    // Rows are left but none could be placed here, so the empty box is taken back and the range
    // stays as it was.
    if (table_->IsEmpty()) {
        tableMark.RollBack();
        result = frNothingPlaced;
        if (shapePlaced) result |= frShapePlaced;
        return true;
    }
    tableMark.Drop();
    AlignTable();
    if (tableDone) {
        // Marks the part in which the table ends, as bfMoveHandle marks the one in which it
        // starts.
        table_->Flags |= bfSizeHandle;
        range.Start = TDocPosition{tableRange_.End.Par + 1, 0};
        result = frComplete;
    } else if (!stopped && rowComplete) {
        // The rows asked for are complete but the table goes on, so the next row's first paragraph
        // is where to continue.
        range.Start = TDocPosition{rowRanges_[row].End.Par + 1, 0};
        result = frComplete;
    } else {
        result = frBoxFull;
    }
    if (shapePlaced) result |= frShapePlaced;
    return true;
}

}  // namespace qrv
