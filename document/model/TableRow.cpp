/*
 * Builds the record of a new table row and fits the rows of a table to a text width. A new record
 * has its cell edges unset; FitTableRowsToWidth later spreads them evenly and, on a full fit, also
 * scales rows with a relative width. Cell loops run to a count limited to the array size.
 */
#include "document/model/TableRow.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>

#include "platform/rtl/MulDiv.h"

Integer TRowRecord::UsedCells() const { return std::clamp<Integer>(CellCount, 0, MaxTableCells); }

Integer TRowRecord::CellPadding(const TTableCell& cell, int side) const {
    return cell.Margins[side] != UndefinedAttr ? cell.Margins[side] : Margins[side];
}

bool TTableCell::HasOwnPadding() const {
    return std::any_of(std::begin(Margins), std::end(Margins), [](Integer m) { return m != UndefinedAttr; });
}

void MakeDefaultRowRecord(Integer cells, TRowRecord& out) {
    out = TRowRecord{};
    out.PreferredWidth = 5000;
    out.Margins[tbLeft] = 108;
    out.Margins[tbRight] = 108;
    out.BackColor = static_cast<Integer>(0xFF000000u);
    out.CellCount = std::clamp<Integer>(cells, 0, MaxTableCells);
    for (Integer c = 0; c < out.CellCount; ++c) {
        TTableCell& cell = out.Cells[c];
        // An edge of 0 would be a valid position, so the marker is what makes FitTableRowsToWidth
        // spread this row.
        cell.Right = UnsetCellEdge;
        for (Integer& m : cell.Margins) m = UndefinedAttr;
        for (TTableBorder& b : cell.Borders) {
            b.Width = 10;
            b.Style = 1;
            b.Color = static_cast<Integer>(0xFF000000u);
        }
        cell.BackColor = static_cast<Integer>(0xFF000000u);
    }
}

namespace {

constexpr Integer WholeRelativeWidth = 5000;  // 1/50 % of the width

}  // namespace

void FitTableRowsToWidth(const std::vector<TTableRow*>& rows, Integer width, bool onlyUnset) {
    for (TTableRow* row : rows) {
        TRowRecord& r = row->Record;
        const Integer cells = r.UsedCells();
        bool unset = false;
        for (Integer c = 0; c < cells && !unset; ++c) unset = r.Cells[c].Right == UnsetCellEdge;
        if (!unset) continue;
        // Each edge comes from the full width, not from a rounded cell width added up, so rounding
        // cannot accumulate. Four cells in 9360 with Left 0 end at 2340, 4680, 7020 and 9360.
        for (Integer c = 0; c < cells; ++c) r.Cells[c].Right = r.Left + MulDiv(width, c + 1, cells);
        r.LayoutWidth = width;
        r.PercentBaseWidth = width;
    }
    if (onlyUnset || rows.empty()) return;
    // The last row speaks for the whole table: 2500 of 5000 in a width of 9360 gives a target of
    // 4680.
    const Integer relative = rows.back()->Record.PreferredWidth;
    if (relative > 0) {
        const Integer target = MulDiv(width, relative, WholeRelativeWidth);
        Integer left = rows.front()->Record.Left;
        for (const TTableRow* row : rows) left = std::min(left, row->Record.Left);
        Integer widest = 0;
        for (const TTableRow* row : rows) {
            const TRowRecord& r = row->Record;
            if (r.UsedCells() > 0) widest = std::max(widest, r.Cells[r.UsedCells() - 1].Right - left);
        }
        if (widest > 0) {
            const double scale = double(target) / double(widest);
            // Scales the distance from the table's left edge: with left 100 and scale 0.5, an edge
            // at 4100 moves to 2100. Small moves are dropped so that repeated fits do not make
            // edges creep.
            const auto scaled = [&](Integer& edge) {
                const Integer moved = left + static_cast<Integer>(std::lround(double(edge - left) * scale));
                if (std::abs(moved - edge) > TableEdgeTolerance) edge = moved;
            };
            for (TTableRow* row : rows) {
                TRowRecord& r = row->Record;
                // PercentBaseWidth holds the target of the last scaling, so a second fit to the
                // same target does not scale the row twice.
                if (r.PreferredWidth <= 0 || r.PercentBaseWidth == target) continue;
                scaled(r.Left);
                for (Integer c = 0; c < r.UsedCells(); ++c) scaled(r.Cells[c].Right);
                r.PercentBaseWidth = target;
            }
        }
    }
    for (TTableRow* row : rows) {
        row->Record.LayoutWidth = width;
        row->Record.LayoutDirty = true;
    }
}
