// Vertically merged cells and the shape of a table selection: which cells
// a merge covers, where a covered cell's merge starts, and whether the
// selection is cells, whole columns, whole rows or the whole table.
//
// A merge is a merge-first cell and the continuation cells below it in the
// following rows, each with the same right edge (within 3 twips).

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "document/model/CompoundFragment.h"
#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/TableRow.h"

namespace {

// The cell of the row whose right edge is right, or -1.
Integer AlignedCell(const TRowRecord& r, Integer right) {
    // The leftmost match wins. With a tolerance of 3, a wanted edge of 1000 accepts right edges
    // from 997 to 1003.
    for (Integer c = 0; c < r.UsedCells(); ++c)
        if (std::abs(r.Cells[c].Right - right) <= TableEdgeTolerance) return c;
    return -1;
}

// The first paragraph of every row of the table, in order.
std::vector<Integer> RowStarts(const TDoc& doc, const TDocRange& table) {
    std::vector<Integer> starts;
    Integer first = table.Start.Par;
    // A row enters the list only when its row end is met, so paragraphs after the last row end add
    // no entry. The result can therefore differ in length from the table's row list, and callers
    // compare the two sizes before using one index for both.
    for (Integer p = table.Start.Par; p <= table.End.Par && p < doc.ParCount(); ++p) {
        if (!doc.IsRowEndPar(p)) continue;
        starts.push_back(first);
        first = p + 1;
    }
    return starts;
}

// Lets every early return give its fragments back. A fragment handed out with release() leaves
// this protection, and the caller then has to release it.
struct TReleaseFragment {
    void operator()(TCompoundFragment* fragment) const { ReleaseCompoundFragment(fragment); }
};
using TFragmentPtr = std::unique_ptr<TCompoundFragment, TReleaseFragment>;

TFragmentPtr NewFragment() {
    return TFragmentPtr(AcquireCompoundFragment());
}

}  // namespace

bool TDoc::IsParInMergedCell(Integer index) const {
    if (!IsTablePar(index) || IsRowEndPar(index)) return false;
    const TTableRow* row = GetTableRow(index);
    // Counts the cell ends before the paragraph in its row, so all paragraphs of one cell get the
    // same index. A damaged row can hold more cells than its record, hence the bound check before
    // Cells is read.
    const Integer cell = GetCellIndex(index);
    return row && cell < row->Record.UsedCells() && row->Record.Cells[cell].IsContinuation();
}

// Gives cell indexes, not paragraphs: entry 0 belongs to the row directly below, entry 1 to the
// one after it, without gaps. The result is empty for any cell that is not merge-first.
std::vector<Integer> TDoc::GetMergedCellsBelow(Integer index) const {
    std::vector<Integer> below;
    if (!IsTablePar(index) || IsRowEndPar(index)) return below;
    const TTableRow* row = GetTableRow(index);
    const Integer cell = GetCellIndex(index);
    if (!row || cell >= row->Record.UsedCells() || !row->Record.Cells[cell].MergeFirst) return below;
    TDocRange table;
    std::vector<TTableRow*> rows;
    GetTableRowList(index, table, rows);
    const auto at = std::find(rows.begin(), rows.end(), row);
    const Integer right = row->Record.Cells[cell].Right;
    // When the row is not in the list the loop starts at the end, rather than one step past it.
    for (auto next = at == rows.end() ? at : at + 1; next != rows.end(); ++next) {
        // Matched by edge because rows may be divided differently: the same merge can be cell 2 in
        // one row and cell 1 in the next. The first row without an aligned continuation cell ends
        // the merge.
        const Integer c = AlignedCell((*next)->Record, right);
        if (c < 0 || !(*next)->Record.Cells[c].IsContinuation()) break;
        below.push_back(c);
    }
    return below;
}

// A paragraph outside any covered cell is its own origin. When no merge-first cell can be found
// above, the table's first paragraph is returned, so the result is a paragraph index in every
// case.
Integer TDoc::GetMergedCellOriginPar(Integer index) const {
    if (!IsParInMergedCell(index)) return index;
    TDocRange cellRange;
    GetCellRange(index, cellRange);
    // Table layout notes the origin in a covered cell's first paragraph.
    const TPar* first = Par(cellRange.Start.Par);
    // The noted value is one-based: 5 means paragraph 4, and 0 means nothing is noted. A value out
    // of range falls through to the search by edges below.
    if (first->TableRowValue > 0 && first->TableRowValue <= ParCount() && first->FirstLineInBox())
        return first->TableRowValue - 1;
    TDocRange table;
    std::vector<TTableRow*> rows;
    GetTableRowList(index, table, rows);
    const std::vector<Integer> starts = RowStarts(*this, table);
    const TTableRow* row = GetTableRow(index);
    const auto at = std::find(rows.begin(), rows.end(), row);
    // starts[k] and rows[k] must describe the same row, which holds only when both lists have the
    // same length.
    if (at == rows.end() || starts.size() != rows.size()) return table.Start.Par;
    const Integer right = row->Record.Cells[GetCellIndex(index)].Right;
    // Tests before decrementing, so the walk begins with the row above and ends at row 0 without
    // wrapping the unsigned index. From row 3 it visits 2, 1 and 0.
    for (std::size_t k = static_cast<std::size_t>(at - rows.begin()); k-- > 0;) {
        const TRowRecord& r = rows[k]->Record;
        const Integer c = AlignedCell(r, right);
        if (c < 0) break;
        if (r.Cells[c].MergeFirst) {
            TDocRange origin;
            // Counts c cells on from the row's first paragraph, so c = 0 yields the row's first
            // cell.
            if (GetNextCellRange(starts[k], c, origin)) return origin.Start.Par;
            break;
        }
        if (!r.Cells[c].IsContinuation()) break;
    }
    return table.Start.Par;
}

namespace {

// The right edges of the cells the range covers, in order (a row end has
// none).
std::vector<Integer> CoveredRights(const TDoc& doc, const TDocRange& range, bool& anyContinuation) {
    std::vector<Integer> rights;
    anyContinuation = false;
    // The record is looked up once, from the start of the range, so the range must lie within one
    // row. Callers split at row ends first.
    const TTableRow* row = doc.GetTableRow(range.Start.Par);
    TDocRange cell;
    for (Integer p = range.Start.Par; p <= range.End.Par && doc.GetCellRange(p, cell); p = cell.End.Par + 1) {
        if (doc.IsRowEndPar(p) || !row) continue;
        const Integer c = doc.GetCellIndex(p);
        if (c >= row->Record.UsedCells()) continue;
        rights.push_back(row->Record.Cells[c].Right);
        if (row->Record.Cells[c].IsContinuation()) anyContinuation = true;
    }
    return rights;
}

}  // namespace

// The caller owns the result. Any failed test returns an untouched new fragment instead of the
// block, and the selection itself is not changed because the work is done on a copy.
TCompoundFragment* TDoc::GetColumnBlockSelection(const TDocRange& table) const {
    TFragmentPtr block = NewFragment();
    if (!HasSelection()) return block.release();
    TFragmentPtr empty = NewFragment();
    block->Assign(*Selection);
    SplitRangesAtRows(*block);
    if (block->IsEmpty()) return block.release();
    // 1. Whole cells only.
    for (Integer i = 0; i < block->GetCount(); ++i) {
        const TDocRange& r = *block->GetItem(i);
        TDocRange first, last;
        // A range must begin exactly where its first cell begins and end exactly where its last
        // cell ends. One partly selected cell rejects the whole block.
        if (!GetCellRange(r.Start.Par, first) || !GetCellRange(r.End.Par, last) ||
            CompareDocPositions(r.Start, first.Start) != 0 || CompareDocPositions(r.End, last.End) != 0)
            return empty.release();
    }
    // 2. Back over covered cells before each range, joining ranges that
    // then meet.
    for (Integer i = block->GetCount() - 1; i >= 1; --i) {
        // Going from last to first keeps the lower indexes valid when item i is deleted. If cells
        // 0 and 2 are selected and cell 1 is covered, the second range moves back over cell 1,
        // meets the first, and one range remains.
        TDocRange& r = *block->GetItem(i);
        TDocRange cell;
        while (r.Start.Offset == 0 && r.Start.Par > 0 && IsTablePar(r.Start.Par - 1) &&
               IsParInMergedCell(r.Start.Par - 1) && GetCellRange(r.Start.Par - 1, cell))
            r.Start = cell.Start;
        TDocRange& before = *block->GetItem(i - 1);
        if (r.Start.Offset == 0 && before.End.Par == r.Start.Par - 1 &&
            before.End.Offset == GetParLength(before.End.Par)) {
            before.End = r.End;
            block->DeleteItem(i);
        }
    }
    // 3. The continuation cells below every merge-first cell.
    std::vector<TTableRow*> rows;
    TDocRange tableRange;
    if (!GetTableRowList(table.Start.Par, tableRange, rows)) return empty.release();
    const std::vector<Integer> starts = RowStarts(*this, tableRange);
    const auto rowIndex = [&](Integer par) -> Integer {
        const auto at = std::find(rows.begin(), rows.end(), GetTableRow(par));
        return at == rows.end() ? -1 : static_cast<Integer>(at - rows.begin());
    };
    bool merges = false;
    // Collected apart and inserted after the loop, so the loop visits only the ranges that were
    // there before.
    std::vector<TDocRange> added;
    for (Integer i = 0; i < block->GetCount(); ++i) {
        const TDocRange r = *block->GetItem(i);
        TDocRange cell;
        for (Integer p = r.Start.Par; p <= r.End.Par && GetCellRange(p, cell); p = cell.End.Par + 1) {
            const std::vector<Integer> below = GetMergedCellsBelow(p);
            const Integer k = rowIndex(p);
            if (below.empty() || k < 0 || starts.size() != rows.size()) continue;
            merges = true;
            // Entry b lies in row k + 1 + b: for a merge starting in row 1, the two entries below
            // belong to rows 2 and 3.
            for (std::size_t b = 0; b < below.size() && k + 1 + static_cast<Integer>(b) < static_cast<Integer>(starts.size()); ++b) {
                TDocRange covered;
                if (GetNextCellRange(starts[static_cast<std::size_t>(k) + 1 + b], below[b], covered)) added.push_back(covered);
            }
        }
    }
    for (const TDocRange& r : added) block->InsertItem(block->GetCount(), r);
    // The covered cells were appended at the end, while the next step expects the ranges in row
    // order.
    block->Normalize();
    // 4. A block of more than one cell across consecutive rows, one range
    // each, starting on no covered cell, and with merges the same cells in
    // every row.
    bool wide = false;
    std::vector<std::vector<Integer>> rights;
    Integer previousRow = -1;
    for (Integer i = 0; i < block->GetCount(); ++i) {
        const TDocRange& r = *block->GetItem(i);
        const Integer k = rowIndex(r.Start.Par);
        // Rows 2, 3, 4 pass. Rows 2, 4 fail for the gap, and 2, 2 fail because two ranges in one
        // row are no single block.
        if (k < 0 || (previousRow >= 0 && k != previousRow + 1)) return empty.release();
        previousRow = k;
        bool continuation = false;
        rights.push_back(CoveredRights(*this, r, continuation));
        // A covered cell in the top row would mean that its merge starts above the block and is
        // cut by it.
        if (i == 0 && continuation) return empty.release();
        if (rights.back().size() > 1) wide = true;
    }
    // One row with two or more cells is enough. A block one cell wide in each row is rejected.
    if (!wide) return empty.release();
    if (merges)
        for (std::size_t i = 1; i < rights.size(); ++i) {
            // Comparing the counts first keeps index c valid in the first row's list.
            if (rights[i].size() != rights[0].size()) return empty.release();
            for (std::size_t c = 0; c < rights[i].size(); ++c)
                if (std::abs(rights[i][c] - rights[0][c]) > TableEdgeTolerance) return empty.release();
        }
    return block.release();
}

// The order of the tests matters: whole rows are tried before whole columns, so a selection of
// every cell is reported as the table and not as all its columns.
Byte TDoc::GetTableSelectionKind() const {
    if (!IsSelectionInOneTable()) return tskCells;
    TDocRange table;
    std::vector<TTableRow*> rows;
    const Integer anchor = HasSelection() ? Selection->GetItem(0)->Start.Par : Caret.Par;
    if (!GetTableRowList(anchor, table, rows) || rows.empty()) return tskCells;
    const Integer rowCount = static_cast<Integer>(rows.size());
    if (!HasSelection()) {
        const TTableRow* row = GetTableRow(Caret.Par);
        // A caret in the only cell of a row counts as that row, and as the table when there is no
        // other row.
        if (row && row->Record.UsedCells() == 1) return rowCount > 1 ? tskRows : tskTable;
        return tskCells;
    }
    TFragmentPtr split = NewFragment();
    split->Assign(*Selection);
    SplitRangesAtRows(*split);
    // Nothing is left after the split when the ranges hold only row ends. The ranges are then
    // counted against the rows: in a table of three rows, three give the table and two give rows.
    if (split->IsEmpty()) return Selection->GetCount() == rowCount ? tskTable : tskRows;

    // Whole rows: each range, widened over the covered cells beside it,
    // is a row without its row end.
    TFragmentPtr widened = NewFragment();
    // Only this copy is widened. The column test further down needs the ranges as they were
    // selected.
    widened->Assign(*split);
    bool wholeRows = true;
    for (Integer i = 0; i < widened->GetCount(); ++i) {
        TDocRange& r = *widened->GetItem(i);
        TDocRange row;
        if (!GetRowRange(r.Start.Par, row)) {
            wholeRows = false;
            break;
        }
        TDocRange cell;
        // Back over covered cells before the range, on over those after it.
        while (r.Start.Offset == 0 && r.Start.Par > row.Start.Par && IsParInMergedCell(r.Start.Par - 1) &&
               GetCellRange(r.Start.Par - 1, cell)) {
            r.Start = cell.Start;
        }
        // The range must reach the end of its own cell before it may go on, and the row-end
        // paragraph itself is kept out.
        while (GetCellRange(r.End.Par, cell) && CompareDocPositions(r.End, cell.End) >= 0 &&
               r.End.Par + 1 < row.End.Par && IsParInMergedCell(r.End.Par + 1) && GetCellRange(r.End.Par + 1, cell)) {
            r.End = cell.End;
        }
        TDocPosition rowLast;
        // With the row end in paragraph 9, a whole row has to end at the end of paragraph 8.
        MakeDocPosition(row.End.Par - 1, GetParLength(row.End.Par - 1), rowLast);
        if (r.Start.Par != row.Start.Par || r.Start.Offset != 0 || CompareDocPositions(r.End, rowLast) != 0)
            wholeRows = false;
    }
    if (wholeRows) return widened->GetCount() == rowCount ? tskTable : tskRows;

    // Whole columns: the table's cells under the spans of the first row's
    // ranges are the selection.
    const Integer firstRowEnd = [&] {
        TDocRange row;
        GetRowRange(split->GetItem(0)->Start.Par, row);
        return row.End.Par;
    }();
    TFragmentPtr columns = NewFragment();
    bool anyColumn = false;
    for (Integer i = 0; i < split->GetCount(); ++i) {
        const TDocRange& r = *split->GetItem(i);
        // Only ranges in the first selected row define column spans. Lower rows are checked
        // through the comparison with the collected cells.
        if (r.Start.Par > firstRowEnd) break;
        Integer left, ignored, right;
        // The left edge comes from the range's first cell and the right edge from its last. Cells
        // spanning 0 to 1000 and 1000 to 2500 together give 0 to 2500.
        GetCellBounds(r.Start.Par, left, ignored);
        GetCellBounds(r.End.Par, ignored, right);
        // Collects from the table's first row to its last, so a column selected in only some of
        // the rows does not match.
        TFragmentPtr cells(GetColumnCells(table, rows.front(), left, right, rows.back()));
        if (cells->IsEmpty()) continue;
        if (!anyColumn) columns->Assign(*cells);
        else columns->AppendRanges(*cells);
        anyColumn = true;
    }
    if (anyColumn) {
        columns->Normalize();
        if (columns->SameAs(*split)) return tskColumns;
    }
    // A selection within the one cell of a row is that row.
    if (IsCellSelection(*Selection)) {
        const TTableRow* row = GetTableRow(Selection->GetItem(0)->Start.Par);
        TDocRange cell;
        GetCellRange(Selection->GetItem(0)->Start.Par, cell);
        // The selection must also end inside the cell in which it starts, otherwise it reaches
        // beyond this row's only cell.
        if (row && row->Record.UsedCells() == 1 && Selection->GetLast()->End.Par <= cell.End.Par) return tskRows;
    }
    return tskCells;
}
