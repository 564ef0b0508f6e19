/*
 * Computes new geometry for mouse drags: the frame of a resized picture, and the edges and heights
 * of table rows, all in plain numbers with no window calls. Row edges are absolute twip positions,
 * and the column functions find the dragged one again in each row by its x, so x must be the
 * position before any row changes. A column drag first widens its rows over vertical merges and
 * settles on a mode both mode checks accept, then takes limits for that mode, and last moves the
 * edge in each row by one delta. Rows without an edge at x are passed over.
 */
#include "shell/dragging/ObjectDragMath.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/rtl/MulDiv.h"

namespace {

// Edge k of a row: its left edge for 0, else the right edge of cell k - 1.
Integer EdgeAt(const TRowRecord& row, Integer k) { return k == 0 ? row.Left : row.Cells[k - 1].Right; }

// Writes one edge only: as neighbouring cells share it, one grows by what the other loses.
void SetEdge(TRowRecord& row, Integer k, Integer x) {
    if (k == 0) row.Left = x;
    else row.Cells[k - 1].Right = x;
}

// The index of the row's edge at x, -1 when none.
Integer EdgeIndex(const TRowRecord& row, Integer x) {
    Integer left = -1, right = -1;
    if (!FindColumnEdge(row, x, left, right)) return -1;
    // The cell left of edge k is k - 1, so adding one gives the edge index; the row's left edge
    // has left -1 and gives 0.
    return left + 1;
}

// The narrowest cell of edges from..to (from < to).
Integer NarrowestCell(const TRowRecord& row, Integer from, Integer to) {
    Integer narrowest = 0x7FFFFFFF;
    for (Integer k = from; k < to; ++k) narrowest = std::min(narrowest, EdgeAt(row, k + 1) - EdgeAt(row, k));
    return narrowest;
}

// How far a side of total width whose narrowest cell is given may shrink
// before that cell reaches the minimum.
Integer SideShrink(Integer total, Integer narrowest) {
    // A side already at or below the minimum may not shrink at all, which also keeps the division
    // below away from zero.
    if (total <= 0 || narrowest <= MinDraggedCellWidth) return 0;
    // All cells of the side shrink by one factor, so the narrowest decides. With total 2000 and
    // narrowest 500 the side may go down to 2000 * 180 / 500 = 720, a shrink of 1280. The product
    // is taken in 64 bits so wide sides don't overflow.
    return total - static_cast<Integer>(static_cast<Int64>(total) * MinDraggedCellWidth / narrowest);
}

// The span's edge indexes in the row, the whole row when the edge k lies
// outside the span.
void SpanIn(const TRowRecord& row, const TEdgeSpan& span, Integer k, Integer& from, Integer& to) {
    const Integer cells = row.UsedCells();
    from = std::clamp<Integer>(span.From, 0, cells);
    // The span's indexes are cut to this row's cells, as rows can differ in count: a span 2..5 in
    // a row of three cells becomes 2..3.
    to = span.To < 0 ? cells : std::clamp<Integer>(span.To, from, cells);
    if (k < from || k > to) {
        from = 0;
        to = cells;
    }
}

// Scales the distance from the fixed edge by newSpan / oldSpan. Right of the dragged edge both
// spans are negative and the signs cancel: fixed 3000, value 2500, spans -1000 and -500 give 2750,
// still halfway. An empty old span has no ratio and leaves the value.
Integer ScaledFrom(Integer fixed, Integer value, Integer oldSpan, Integer newSpan) {
    if (oldSpan == 0) return value;
    return fixed + static_cast<Integer>(std::lround(static_cast<double>(value - fixed) * newSpan / oldSpan));
}

// Whether a cell of the row beside its edge at x (left or right of it)
// goes on with a vertical merge from the row above.
bool ContinuesMergeAtEdge(const TRowRecord& row, Integer x) {
    // A row with no edge at x counts as not continuing, which ends the walks in RowsMergedAtEdge.
    Integer left = -1, right = -1;
    if (!FindColumnEdge(row, x, left, right)) return false;
    return (left >= 0 && row.Cells[left].IsContinuation()) || (right >= 0 && row.Cells[right].IsContinuation());
}

// The cell of the row that starts at x (twips) and goes on with a vertical
// merge from the row above.
bool ContinuationStartsAt(const TRowRecord& row, Integer x) {
    for (Integer c = 0; c < row.UsedCells(); ++c)
        if (std::abs(row.CellLeft(c) - x) <= TableEdgeTolerance) return row.Cells[c].IsContinuation();
    return false;
}

}  // namespace

// Marks rows in a flag per table row and reads the flags back, so duplicates in picked collapse
// and the result comes out in table order.
std::vector<std::size_t> RowsMergedAtEdge(const std::vector<const TRowRecord*>& table,
                                          const std::vector<std::size_t>& picked, Integer x) {
    std::vector<bool> in(table.size(), false);
    for (const std::size_t i : picked)
        if (i < table.size()) in[i] = true;
    for (const std::size_t i : picked) {
        if (i >= table.size()) continue;
        // A continuing row pulls in the row above it, up to and including the row where the merge
        // starts. If row 0 starts a merge that rows 1 and 2 continue, picking row 1 gives 0, 1 and
        // 2.
        for (std::size_t j = i; j > 0 && ContinuesMergeAtEdge(*table[j], x); --j) in[j - 1] = true;
        for (std::size_t j = i + 1; j < table.size() && ContinuesMergeAtEdge(*table[j], x); ++j) in[j] = true;
    }
    std::vector<std::size_t> rows;
    for (std::size_t i = 0; i < table.size(); ++i)
        if (in[i]) rows.push_back(i);
    return rows;
}

TEdgeMode MergeSafeEdgeMode(const std::vector<const TRowRecord*>& table, const std::vector<std::size_t>& dragged,
                            Integer x, TEdgeMode wanted, const TEdgeSpan& span) {
    // A plain drag moves no edge but the one at x, whose merged rows RowsMergedAtEdge gathers, so
    // there is nothing to check.
    if (wanted == TEdgeMode::Plain) return wanted;
    std::vector<bool> in(table.size(), false);
    for (const std::size_t i : dragged)
        if (i < table.size()) in[i] = true;
    for (const std::size_t i : dragged) {
        if (i >= table.size()) continue;
        const TRowRecord& row = *table[i];
        const Integer k = EdgeIndex(row, x);
        if (k < 0) continue;
        // Shift affects the cells from the edge to the row's end; cell k is the one that starts at
        // edge k.
        Integer from = k, to = row.UsedCells();
        if (wanted == TEdgeMode::Proportional) SpanIn(row, span, k, from, to);
        for (Integer c = from; c < to; ++c) {
            const TTableCell& cell = row.Cells[c];
            if (!cell.Merged) continue;
            // A merge crossing the border of the dragged rows would have its edges moved in some
            // rows and not in others. This tests the row above, the next check the row below,
            // where the continuing cell is found by its left edge because its index may differ.
            if (cell.IsContinuation() && (i == 0 || !in[i - 1])) return TEdgeMode::Plain;
            if (i + 1 < table.size() && !in[i + 1] && ContinuationStartsAt(*table[i + 1], row.CellLeft(c)))
                return TEdgeMode::Plain;
        }
    }
    return wanted;
}

bool HandleMovesLeft(Byte handle) { return handle == 1 || handle == 4 || handle == 6; }
bool HandleMovesRight(Byte handle) { return handle == 3 || handle == 5 || handle == 8; }
bool HandleMovesTop(Byte handle) { return handle >= 1 && handle <= 3; }
bool HandleMovesBottom(Byte handle) { return handle >= 6 && handle <= 8; }
bool IsCornerHandle(Byte handle) { return handle == 1 || handle == 3 || handle == 6 || handle == 8; }

// Adding this offset to later mouse points keeps the edge from jumping at the start: pressed at 97
// with the right edge at 100, the grip is 3, and a mouse at 120 puts the edge at 123.
POINT ResizeGrip(Byte handle, const RECT& rect, POINT press) {
    POINT grip{0, 0};
    if (HandleMovesLeft(handle)) grip.x = rect.left - press.x;
    if (HandleMovesRight(handle)) grip.x = rect.right - press.x;
    if (HandleMovesTop(handle)) grip.y = rect.top - press.y;
    if (HandleMovesBottom(handle)) grip.y = rect.bottom - press.y;
    return grip;
}

RECT TrackResizeRect(const TResizeTrack& t, POINT p) {
    const RECT& s = t.Start;
    RECT r = s;
    // The limits are measured from the opposite edge, so the frame can't turn inside out while Min
    // is positive. Max must not be below Min, as std::clamp needs an ordered range.
    if (HandleMovesLeft(t.Handle)) r.left = std::clamp<Integer>(p.x, s.right - t.Max.cx, s.right - t.Min.cx);
    if (HandleMovesRight(t.Handle)) r.right = std::clamp<Integer>(p.x, s.left + t.Min.cx, s.left + t.Max.cx);
    if (HandleMovesTop(t.Handle)) r.top = std::clamp<Integer>(p.y, s.bottom - t.Max.cy, s.bottom - t.Min.cy);
    if (HandleMovesBottom(t.Handle)) r.bottom = std::clamp<Integer>(p.y, s.top + t.Min.cy, s.top + t.Max.cy);
    // Side handles stretch freely; the proportion applies to corners alone.
    if (!IsCornerHandle(t.Handle) || t.Aspect <= 0) return r;
    Integer w = r.right - r.left;
    Integer h = r.bottom - r.top;
    // The side that falls short of the proportion is pushed out; at a
    // limit the other side follows it back.
    if (h > 0 && static_cast<double>(w) / h < t.Aspect) w = static_cast<Integer>(std::lround(t.Aspect * h));
    else h = static_cast<Integer>(std::lround(w / t.Aspect));
    // With proportion 2, a 300 by 100 frame becomes 300 by 150; a width limit of 250 then brings
    // it to 250 by 125.
    if (w > t.Max.cx) {
        w = t.Max.cx;
        h = static_cast<Integer>(std::lround(w / t.Aspect));
    }
    if (h > t.Max.cy) {
        h = t.Max.cy;
        w = static_cast<Integer>(std::lround(t.Aspect * h));
    }
    // The size limits outrank the proportion: a side raised to its minimum here is not matched by
    // the other.
    w = std::clamp<Integer>(w, t.Min.cx, t.Max.cx);
    h = std::clamp<Integer>(h, t.Min.cy, t.Max.cy);
    // Rebuilds the frame from the corner opposite the handle, so that corner stays put whatever
    // the size became.
    if (HandleMovesLeft(t.Handle)) r.left = s.right - w;
    else r.right = s.left + w;
    if (HandleMovesTop(t.Handle)) r.top = s.bottom - h;
    else r.bottom = s.top + h;
    return r;
}

Integer PictureScalePercent(Integer shownTwips, Integer ownTwips) {
    // Without an own size there is no ratio, so the picture counts as unscaled.
    if (ownTwips <= 0) return 100;
    const Integer percent = static_cast<Integer>(std::lround(static_cast<double>(shownTwips) * 100 / ownTwips));
    return std::clamp(percent, MinPictureScale, MaxPictureScale);
}

bool FindColumnEdge(const TRowRecord& row, Integer x, Integer& left, Integer& right) {
    left = right = -1;
    const Integer cells = row.UsedCells();
    for (Integer k = 0; k <= cells; ++k) {
        const Integer edge = EdgeAt(row, k);
        // Unset edges hold a marker, not a position, and must not match. Of several edges within
        // the tolerance the leftmost wins.
        if (edge == UnsetCellEdge || std::abs(edge - x) > TableEdgeTolerance) continue;
        left = k - 1;
        right = k < cells ? k : -1;
        return true;
    }
    return false;
}

TEdgeMode EffectiveEdgeMode(const std::vector<const TRowRecord*>& rows, TEdgeMode wanted, const TEdgeSpan& span) {
    if (wanted != TEdgeMode::Proportional || rows.empty()) return wanted;
    const auto outer = [&](const TRowRecord& row, Integer& left, Integer& right) {
        Integer from = 0, to = 0;
        // Passing span.From as the edge makes a row too short to reach the span be measured over
        // its whole width, the same fallback SpanIn gives a drag.
        SpanIn(row, span, span.From, from, to);
        left = EdgeAt(row, from);
        right = EdgeAt(row, to);
    };
    Integer left = 0, right = 0;
    outer(*rows.front(), left, right);
    for (const TRowRecord* row : rows) {
        Integer l = 0, r = 0;
        outer(*row, l, r);
        if (std::abs(l - left) > TableEdgeTolerance || std::abs(r - right) > TableEdgeTolerance) return TEdgeMode::Plain;
    }
    return wanted;
}

// Starts from the far limits and narrows them row by row, so the tightest row decides for all.
TEdgeLimits ColumnEdgeLimits(const std::vector<const TRowRecord*>& rows, Integer x, TEdgeMode mode, Integer farLeft,
                             Integer farRight, const TEdgeSpan& span) {
    TEdgeLimits limits{farLeft, farRight};
    for (const TRowRecord* row : rows) {
        const Integer k = EdgeIndex(*row, x);
        if (k < 0) continue;
        const Integer cells = row->UsedCells();
        const Integer edge = EdgeAt(*row, k);
        if (mode == TEdgeMode::Proportional) {
            Integer from = 0, to = 0;
            SpanIn(*row, span, k, from, to);
            const Integer start = EdgeAt(*row, from);
            // At the span's own border there is no side to scale, so the next branch limits the
            // edge by its neighbour cell.
            if (k > from) limits.Low = std::max(limits.Low, edge - SideShrink(edge - start, NarrowestCell(*row, from, k)));
            else if (k > 0) limits.Low = std::max(limits.Low, EdgeAt(*row, k - 1) + MinDraggedCellWidth);
            if (k < to) {
                const Integer end = EdgeAt(*row, to);
                limits.High = std::min(limits.High, edge + SideShrink(end - edge, NarrowestCell(*row, k, to)));
            } else if (k < cells) {
                limits.High = std::min(limits.High, EdgeAt(*row, k + 1) - MinDraggedCellWidth);
            }
            continue;
        }
        if (k > 0) limits.Low = std::max(limits.Low, EdgeAt(*row, k - 1) + MinDraggedCellWidth);
        // Shift carries the cells on the right along at their widths, so only farRight bounds it.
        if (mode == TEdgeMode::Plain && k < cells)
            limits.High = std::min(limits.High, EdgeAt(*row, k + 1) - MinDraggedCellWidth);
    }
    // Cells already narrower than the minimum leave the edge where it is.
    limits.Low = std::min(limits.Low, x);
    // The range must contain x: with a right neighbour edge at 1100 and x at 1000, High would be
    // 920 and is raised to 1000.
    limits.High = std::max(limits.High, x);
    return limits;
}

bool MoveColumnEdge(TRowRecord& row, Integer x, Integer delta, TEdgeMode mode, const TEdgeSpan& span) {
    const Integer k = EdgeIndex(row, x);
    if (k < 0) return false;
    const Integer cells = row.UsedCells();
    const Integer edge = EdgeAt(row, k);
    switch (mode) {
        case TEdgeMode::Plain: SetEdge(row, k, edge + delta); break;
        case TEdgeMode::Shift:
            for (Integer i = k; i <= cells; ++i) SetEdge(row, i, EdgeAt(row, i) + delta);
            break;
        case TEdgeMode::Proportional: {
            Integer from = 0, to = 0;
            SpanIn(row, span, k, from, to);
            const Integer left = EdgeAt(row, from);
            const Integer right = EdgeAt(row, to);
            // Inner edges on each side scale about the span's outer edge there. With edges 0,
            // 1000, 2000, 3000 and the edge at 2000 moved by 500, the edge at 1000 goes to 1250.
            for (Integer i = from + 1; i < k; ++i)
                SetEdge(row, i, ScaledFrom(left, EdgeAt(row, i), edge - left, edge + delta - left));
            for (Integer i = k + 1; i < to; ++i)
                SetEdge(row, i, ScaledFrom(right, EdgeAt(row, i), edge - right, edge + delta - right));
            SetEdge(row, k, edge + delta);
            break;
        }
    }
    return true;
}

// The sign of a record height is its kind: negative exact, positive minimum, zero automatic. An
// automatic row laid out at 300 stays 0 when dragged to 250 and becomes 500 when dragged to 500.
Integer DraggedRowHeight(Integer recordHeight, Integer laidOutHeight, Integer newHeight, bool allCellsMerged) {
    if (allCellsMerged) newHeight = std::max(newHeight, MinDraggedCellWidth);
    // At least 1, since a zero would turn a set height into an automatic one.
    newHeight = std::max<Integer>(newHeight, 1);
    if (recordHeight < 0) return -newHeight;
    if (recordHeight > 0) return newHeight;
    return newHeight > laidOutHeight ? newHeight : 0;
}

void MoveTableRow(TRowRecord& row, Integer dx) {
    row.Left += dx;
    for (Integer i = 0; i < row.UsedCells(); ++i) row.Cells[i].Right += dx;
}

void ScaleTableRow(TRowRecord& row, Integer tableLeft, Integer oldWidth, Integer newWidth, Integer oldHeight,
                   Integer newHeight, Integer maxHeight) {
    if (oldWidth > 0) {
        // Scales the distance from the table's left, not the position: with left 100 and width
        // 2000 to 3000, an edge at 1100 goes to 1600.
        auto scale = [&](Integer x) { return tableLeft + MulDiv(x - tableLeft, newWidth, oldWidth); };
        row.Left = scale(row.Left);
        for (Integer i = 0; i < row.UsedCells(); ++i) row.Cells[i].Right = scale(row.Cells[i].Right);
    }
    // Automatic rows have no height to scale. A height of -400 with the total going from 2000 to
    // 3000 becomes -600.
    if (row.Height != 0 && oldHeight > 0) {
        const Integer height = std::clamp<Integer>(MulDiv(std::abs(row.Height), newHeight, oldHeight), 1,
                                                   std::max<Integer>(1, maxHeight));
        row.Height = row.Height < 0 ? -height : height;
    }
}
