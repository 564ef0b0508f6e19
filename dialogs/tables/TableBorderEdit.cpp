// Cell neighbours and the border changes of the Table Properties dialog.

#include "dialogs/tables/TableBorderEdit.h"

#include <algorithm>
#include <cstdio>

#include "document/model/editing/EditingUtilities.h"
#include "foundation/graphics/ColorManager.h"

namespace {

// Works out which cells of a table meet at an edge, and from that reads and changes the borders of
// a block of cells. BlockSideBorders uses GetCellNeighbors to tell a cell's edges inside the block
// from those on its outline; ApplyCellBorders also uses it to reach the cells across a changed
// edge. Both look cells up by binary search in the list from AllTableCells, so that list must stay
// in row and cell order. Two cells that meet store a border each for the same line, and the
// higher-ranking one is what shows.
constexpr Integer kAutoBorderColor = static_cast<Integer>(0xFF000000u);

const TTableCell& CellOf(const std::vector<TRowRecord>& rows, const TCellRef& ref) {
    return rows[static_cast<std::size_t>(ref.Row)].Cells[ref.Cell];
}

TTableCell& CellOf(std::vector<TRowRecord>& rows, const TCellRef& ref) {
    return rows[static_cast<std::size_t>(ref.Row)].Cells[ref.Cell];
}

// The cell below ref continuing its merge, -1 when none.
Integer ContinuationBelow(const std::vector<TRowRecord>& rows, const TCellRef& ref) {
    const std::size_t below = static_cast<std::size_t>(ref.Row) + 1;
    if (below >= rows.size()) return -1;
    // Rows can be divided differently, so the cell below is found by its right edge and not by the
    // same cell index.
    const Integer cell = CellWithRight(rows[below], CellOf(rows, ref).Right);
    if (cell < 0 || !rows[below].Cells[cell].IsContinuation()) return -1;
    return cell;
}

// The rows a cell spans and its extent.
struct TCellSpan {
    Integer R0 = 0, R1 = 0, Left = 0, Right = 0;
};

TCellSpan SpanOf(const std::vector<TRowRecord>& rows, const TCellRef& ref) {
    const TRowRecord& row = rows[static_cast<std::size_t>(ref.Row)];
    TCellSpan span{ref.Row, ref.Row, row.CellLeft(ref.Cell), row.Cells[ref.Cell].Right};
    // A merge is followed down from its first cell only. R1 moves along while Left and Right stay
    // those of the top cell: a merge over rows 2 to 4 gives R0 = 2 and R1 = 4.
    if (row.Cells[ref.Cell].MergeFirst) {
        TCellRef at = ref;
        for (Integer below = ContinuationBelow(rows, at); below >= 0; below = ContinuationBelow(rows, at)) {
            at = {at.Row + 1, below};
            span.R1 = at.Row;
        }
    }
    return span;
}

// Sides run left 0, top 1, right 2, bottom 3, so the facing side is two steps on: top 1 gives 3,
// and right 2 gives 4 % 4 = 0, left.
int Opposite(int side) { return (side + 2) % 4; }

}  // namespace

std::vector<TCellRef> AllTableCells(const std::vector<TRowRecord>& rows) {
    std::vector<TCellRef> cells;
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (Integer c = 0; c < rows[r].UsedCells(); ++c) cells.push_back({static_cast<Integer>(r), c});
    return cells;
}

std::vector<TCellRef> WithContinuationCells(const std::vector<TRowRecord>& rows, std::vector<TCellRef> cells) {
    // The count is taken before cells are appended, so the continuation cells added below are not
    // walked again.
    const std::size_t given = cells.size();
    for (std::size_t i = 0; i < given; ++i) {
        TCellRef at = cells[i];
        if (at.Row < 0 || at.Row >= static_cast<Integer>(rows.size()) || at.Cell >= rows[at.Row].UsedCells()) continue;
        if (!CellOf(rows, at).MergeFirst) continue;
        for (Integer below = ContinuationBelow(rows, at); below >= 0; below = ContinuationBelow(rows, at)) {
            at = {at.Row + 1, below};
            cells.push_back(at);
        }
    }
    // Sorting puts duplicates side by side for unique, and gives ApplyCellBorders the order its
    // binary search of the block needs.
    std::sort(cells.begin(), cells.end());
    cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
    return cells;
}

std::vector<TCellNeighbors> GetCellNeighbors(const std::vector<TRowRecord>& rows, const std::vector<TCellRef>& set) {
    std::vector<TCellNeighbors> result(set.size());
    std::vector<TCellSpan> spans(set.size());
    std::vector<bool> usable(set.size());
    for (std::size_t i = 0; i < set.size(); ++i) {
        const TCellRef& ref = set[i];
        // An entry outside the rows or continuing a merge keeps its place with empty neighbour
        // lists, so result indexes still match the set.
        usable[i] = ref.Row >= 0 && ref.Row < static_cast<Integer>(rows.size()) && ref.Cell >= 0 &&
                    ref.Cell < rows[ref.Row].UsedCells() && !CellOf(rows, ref).IsContinuation();
        if (usable[i]) spans[i] = SpanOf(rows, ref);
    }
    for (std::size_t i = 0; i < set.size(); ++i) {
        if (!usable[i]) continue;
        const TCellSpan& c = spans[i];
        for (std::size_t j = 0; j < set.size(); ++j) {
            if (j == i || !usable[j] || set[j].Row < c.R0 - 1 || set[j].Row > c.R1 + 1) continue;
            const TCellSpan& o = spans[j];
            const bool rowsOverlap = o.R0 <= c.R1 && o.R1 >= c.R0;
            if (rowsOverlap) {
                if (IsWithinTolerance(o.Right, c.Left)) result[i].Add(tbLeft, static_cast<Integer>(j));
                else if (IsWithinTolerance(o.Left, c.Right)) result[i].Add(tbRight, static_cast<Integer>(j));
            }
            // The extents must overlap by more than the tolerance. A cell from 0 to 1000 and one
            // in the next row from 1000 to 2000 touch at a corner and are not neighbours.
            const bool extentsOverlap = o.Left < c.Right - TableEdgeTolerance && o.Right > c.Left + TableEdgeTolerance;
            if (extentsOverlap) {
                if (c.R0 == o.R1 + 1) result[i].Add(tbTop, static_cast<Integer>(j));
                else if (o.R0 == c.R1 + 1) result[i].Add(tbBottom, static_cast<Integer>(j));
            }
        }
    }
    return result;
}

std::array<TTableBorder, 6> BlockSideBorders(const std::vector<TRowRecord>& rows, const std::vector<TCellRef>& targets) {
    std::array<TTableBorder, 6> sides;
    for (TTableBorder& side : sides) side = TTableBorder{0, BorderStyleUnset, kAutoBorderColor};
    std::vector<TCellRef> shown;
    for (const TCellRef& ref : targets)
        if (!CellOf(rows, ref).IsContinuation()) shown.push_back(ref);
    const std::vector<TCellNeighbors> inBlock = GetCellNeighbors(rows, shown);
    const std::vector<TCellRef> all = AllTableCells(rows);
    const std::vector<TCellNeighbors> inTable = GetCellNeighbors(rows, all);
    const auto merge = [&](TTableBorder& side, const TCellRef& ref, int edge) {
        // Once two cells disagree the side is settled as mixed, and later cells cannot change it
        // back.
        if (side.Style == BorderStyleMixed) return;
        const TTableBorder& own = CellOf(rows, ref).Borders[edge];
        const std::size_t at = static_cast<std::size_t>(std::lower_bound(all.begin(), all.end(), ref) - all.begin());
        std::vector<TTableBorder> values;
        for (Integer n : inTable[at].Sides[static_cast<std::size_t>(edge)]) {
            const TTableBorder& facing = CellOf(rows, all[static_cast<std::size_t>(n)]).Borders[Opposite(edge)];
            // With several cells across the edge, the stronger border is taken for each of them,
            // so one long edge can by itself turn out mixed. An edge with no cell across it shows
            // the cell's own border.
            values.push_back(CompareBorders(own, facing, nullptr, nullptr) >= 0 ? own : facing);
        }
        if (values.empty()) values.push_back(own);
        for (const TTableBorder& value : values) {
            if (side.Style == BorderStyleUnset) {
                side = TTableBorder{value.Width, value.Style, value.Color};
            } else if (CompareBorders(side, value, nullptr, nullptr) != 0) {
                side = TTableBorder{0, BorderStyleMixed, kAutoBorderColor};
                return;
            }
        }
    };
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const TCellNeighbors& n = inBlock[i];
        // An edge with a neighbour in the block counts towards an inside line. In a block of two
        // cells side by side, the left cell's right edge goes to the inside vertical side and its
        // left edge to the left side.
        merge(sides[n.Has(tbLeft) ? tbInsideVertical : tbLeft], shown[i], tbLeft);
        merge(sides[n.Has(tbTop) ? tbInsideHorizontal : tbTop], shown[i], tbTop);
        merge(sides[n.Has(tbRight) ? tbInsideVertical : tbRight], shown[i], tbRight);
        merge(sides[n.Has(tbBottom) ? tbInsideHorizontal : tbBottom], shown[i], tbBottom);
    }
    return sides;
}

void ApplyCellBorders(std::vector<TRowRecord>& rows, const std::vector<TCellRef>& targets, bool wholeTable,
                      unsigned removeMask, unsigned setMask, const TTableBorder& border,
                      const std::array<TTableBorder, 6>* fromSides) {
    const std::vector<TCellRef> all = AllTableCells(rows);
    // Taking in the continuation cells gives a merge the same border records in each row it
    // covers.
    const std::vector<TCellRef> block = wholeTable ? all : WithContinuationCells(rows, targets);
    const std::vector<TCellNeighbors> inTable = GetCellNeighbors(rows, all);
    const std::vector<TCellNeighbors> inBlock = GetCellNeighbors(rows, block);
    const auto indexInTable = [&](const TCellRef& ref) {
        return static_cast<std::size_t>(std::lower_bound(all.begin(), all.end(), ref) - all.begin());
    };
    const auto inTargets = [&](const TCellRef& ref) { return std::binary_search(block.begin(), block.end(), ref); };
    const auto write = [](TTableBorder& to, const TTableBorder& from) {
        to.Width = from.Width;
        to.Style = from.Style;
        to.Color = from.Color;
    };
    // The border of an adjacent cell across a changed edge.
    const auto offer = [&](std::size_t n, int side, const TTableBorder& value) {
        TTableCell& cell = CellOf(rows, all[n]);
        const std::vector<Integer>& facing = inTable[n].Sides[static_cast<std::size_t>(side)];
        bool replace = wholeTable;
        if (!replace) {
            bool onlyTargets = !facing.empty();
            Integer leftmost = 0, rightmost = 0;
            bool first = true;
            for (Integer f : facing) {
                const TCellRef& ref = all[static_cast<std::size_t>(f)];
                onlyTargets = onlyTargets && inTargets(ref);
                const TRowRecord& row = rows[static_cast<std::size_t>(ref.Row)];
                const Integer left = row.CellLeft(ref.Cell), right = row.Cells[ref.Cell].Right;
                leftmost = first ? left : std::min(leftmost, left);
                rightmost = first ? right : std::max(rightmost, right);
                first = false;
            }
            // Above or below, a cell can be wider than the block it faces. If the row's first or
            // last cell reaches past the block, part of its edge lies outside and it does not
            // simply follow.
            if (onlyTargets && (side == tbTop || side == tbBottom)) {
                const TRowRecord& row = rows[static_cast<std::size_t>(all[n].Row)];
                const Integer c = all[n].Cell;
                const bool sticksOutLeft = c == 0 && row.CellLeft(c) < leftmost - TableEdgeTolerance;
                const bool sticksOutRight =
                    c == row.UsedCells() - 1 && row.Cells[c].Right > rightmost + TableEdgeTolerance;
                onlyTargets = !sticksOutLeft && !sticksOutRight;
            }
            replace = onlyTargets;
        }
        // A shared edge shows the higher-ranking border, so a weaker new one would stay hidden
        // behind this cell's old one. The cell gives way unless the new border outranks one of the
        // borders facing it.
        if (!replace && CompareBorders(value, cell.Borders[side], nullptr, nullptr) < 0) {
            replace = true;
            for (Integer f : facing) {
                const TTableCell& other = CellOf(rows, all[static_cast<std::size_t>(f)]);
                if (CompareBorders(value, other.Borders[Opposite(side)], nullptr, nullptr) > 0) replace = false;
            }
        }
        if (replace) write(cell.Borders[side], value);
    };
    // The cell's border on one edge takes the value; the cells across it
    // are offered it on their facing side.
    const auto setEdge = [&](const TCellRef& ref, int edge, const TTableBorder& value) {
        // The cell itself is written first: offer compares the value with the borders facing the
        // neighbour, this one included, and an old weaker border here would block the change.
        write(CellOf(rows, ref).Borders[edge], value);
        for (Integer n : inTable[indexInTable(ref)].Sides[static_cast<std::size_t>(edge)])
            offer(static_cast<std::size_t>(n), Opposite(edge), value);
    };
    for (std::size_t b = block.size(); b-- > 0;) {
        const TCellRef& ref = block[b];
        for (int s = 5; s >= 0; --s) {
            const unsigned bit = 1u << s;
            if (((removeMask | setMask) & bit) == 0) continue;
            TTableBorder value{0, BorderStyleNone, kAutoBorderColor};
            // A side in both masks is removed, since the value then stays at no border.
            if ((removeMask & bit) == 0) {
                if (fromSides) {
                    const TTableBorder& copied = (*fromSides)[static_cast<std::size_t>(s)];
                    // Unset and mixed styles are both negative, so sides that were not copied or
                    // had no single border leave the target as it is.
                    if (copied.Style < 0) continue;
                    if (copied.Style != BorderStyleNone) value = TTableBorder{copied.Width, copied.Style, copied.Color};
                } else {
                    value = TTableBorder{border.Width, BorderStyleSingle, border.Color};
                }
            }
            const TCellNeighbors& near = inBlock[b];
            if (s <= tbBottom) {
                if (!near.Has(s)) setEdge(ref, s, value);
            } else {
                // An inside line is set from both of its sides: horizontal covers edges 1 and 3,
                // top and bottom, and vertical covers 0 and 2, left and right.
                const int first = s == tbInsideHorizontal ? tbTop : tbLeft;
                for (int edge : {first, first + 2})
                    if (near.Has(edge)) setEdge(ref, edge, value);
            }
        }
    }
}

AnsiString BorderWidthPointsText(Integer twips) {
    char text[32];
    // A point has 20 twips, so multiples of 5 can be written in quarters: 15 leaves a rest of 15
    // and gives 15 / 5 = 3, "3/4". A width of 7 becomes 7 * 0.05, "0.35".
    if (twips % 5 != 0) {
        std::snprintf(text, sizeof text, "%g", twips * 0.05);
        return text;
    }
    AnsiString out;
    if (twips > 19) out = std::to_string(twips / 20);
    const Integer rest = twips % 20;
    if (rest == 10) out += (out.empty() ? "" : " ") + AnsiString("1/2");
    else if (rest == 5 || rest == 15) out += (out.empty() ? "" : " ") + std::to_string(rest / 5) + "/4";
    return out.empty() ? AnsiString("0") : out;
}

AnsiString BorderHintText(const TTableBorder& side) {
    // The mixed style is a negative number as well, so it has to be tested before the general test
    // for negative styles.
    if (side.Style == BorderStyleMixed) return "Mix of different border types";
    if (side.Style == BorderStyleNone || side.Style < 0) return "No border";
    return "Width: " + BorderWidthPointsText(side.Width) + " pt\rColor: " +
           TColorManager::GetColorName(static_cast<LongWord>(side.Color));
}

TBorderClipboard::TBorderClipboard() {
    for (TTableBorder& side : Sides) side = TTableBorder{0, BorderStyleUnset, kAutoBorderColor};
}

TBorderClipboard& BorderClipboard() {
    static TBorderClipboard clipboard;
    return clipboard;
}
