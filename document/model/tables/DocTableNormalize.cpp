// NormalizeTable: the structural repair that ends every structural table
// edit.

#include "document/model/tables/TableNormalize.h"

#include <algorithm>
#include <vector>

#include "document/model/Document.h"
#include "document/model/DocScopes.h"
#include "document/model/tables/TableEditing.h"
#include "document/model/tables/TableMap.h"
#include "document/model/TableRow.h"

namespace {

// The at-least height of a row whose every cell takes part in a merge.
constexpr Integer MergedRowHeight = 360;

// A row whose every cell is covered by a merge from the row above holds
// nothing of its own.
bool IsCoveredRow(const TRowRecord& record) {
    const Integer cells = record.UsedCells();
    if (cells == 0) return false;
    for (Integer i = 0; i < cells; ++i)
        if (!record.Cells[i].IsContinuation()) return false;
    return true;
}

Integer Snap(const std::vector<Integer>& grid, Integer value) {
    if (value == UnsetCellEdge) return value;
    Integer snapped = value;
    for (Integer g : grid)
        if (SameEdge(g, value)) snapped = g;
    return snapped;
}

bool DeleteCoveredRows(TDoc& doc, const TTableMap& map) {
    bool deleted = false;
    for (auto it = map.Rows.rbegin(); it != map.Rows.rend(); ++it) {
        if (!it->Row || !IsCoveredRow(it->Row->Record)) continue;
        DeleteWholePars(doc, it->First, it->End);
        deleted = true;
    }
    return deleted;
}

// The row records restored to the structural rules; edges are compared
// on the map's copies with unset edges set, changes made to copies of the
// rows' own records.
class TRowRepair {
public:
    TRowRepair(TDoc& doc, const TTableMap& map) : doc_(doc), map_(map) {
        for (const TTableMapRow& r : map.Rows) fixed_.push_back(r.Row ? r.Row->Record : TRowRecord{});
    }

    void Run() {
        const std::vector<Integer> grid = doc_.GetTableColumnGrid(map_.Range.Start.Par, nullptr, true);
        for (std::size_t r = 0; r < fixed_.size(); ++r) {
            if (!map_.Rows[r].Row) continue;
            SnapAndMargins(r, grid);
            KeepOrStartMerges(r);
        }
        for (std::size_t r = 0; r < fixed_.size(); ++r) {
            if (!map_.Rows[r].Row) continue;
            EndMerges(r);
            Heights(r);
            Headers(r);
        }
    }

    void Write() const {
        TFormatRowsRequest request;
        request.TablePar = map_.Range.Start.Par;
        for (std::size_t r = 0; r < fixed_.size(); ++r) {
            const TTableRow* row = map_.Rows[r].Row;
            if (!row || row->Record == fixed_[r]) continue;
            request.Rows.push_back(map_.Rows[r].Row);
            request.Records.push_back(fixed_[r]);
        }
        if (!request.Rows.empty()) FormatRows(doc_, request);
    }

private:
    Integer Cells(std::size_t r) const { return map_.Rows[r].UsableCells(); }
    Integer Right(std::size_t r, Integer c) const { return map_.Rows[r].Record.Cells[c].Right; }
    // The cell of row r at the right edge right, -1 when none.
    Integer Aligned(std::size_t r, Integer right) const {
        const Integer c = CellWithRight(map_.Rows[r].Record, right);
        return c < Cells(r) ? c : -1;
    }

    void SnapAndMargins(std::size_t r, const std::vector<Integer>& grid) {
        TRowRecord& rec = fixed_[r];
        rec.Left = Snap(grid, rec.Left);
        for (Integer c = 0; c < rec.UsedCells(); ++c) rec.Cells[c].Right = Snap(grid, rec.Cells[c].Right);
        if (r > 0) std::copy(std::begin(fixed_[0].Margins), std::end(fixed_[0].Margins), rec.Margins);
    }

    // A covered cell stays covered only below a merged cell and while it
    // holds one empty paragraph; otherwise it starts a merge of its own.
    void KeepOrStartMerges(std::size_t r) {
        TRowRecord& rec = fixed_[r];
        for (Integer c = Cells(r) - 1; c >= 0; --c) {
            TTableCell& cell = rec.Cells[c];
            if (!cell.IsContinuation()) continue;
            const Integer above = r > 0 ? Aligned(r - 1, Right(r, c)) : -1;
            if (above >= 0 && fixed_[r - 1].Cells[above].Merged && map_.Rows[r].CellIsEmpty(doc_, c)) {
                const TTableCell& top = fixed_[r - 1].Cells[above];
                if (!std::equal(std::begin(cell.Borders), std::end(cell.Borders), std::begin(top.Borders)))
                    std::copy(std::begin(top.Borders), std::end(top.Borders), cell.Borders);
            } else {
                cell.MergeFirst = true;
            }
        }
    }

    // A merge-first cell needs a covered cell below it; it takes the
    // bottom border of the lowest one.
    void EndMerges(std::size_t r) {
        TRowRecord& rec = fixed_[r];
        for (Integer c = Cells(r) - 1; c >= 0; --c) {
            TTableCell& cell = rec.Cells[c];
            if (!cell.MergeFirst) continue;
            std::size_t lowest = r;
            Integer lowestCell = c;
            for (std::size_t b = r + 1; b < fixed_.size() && map_.Rows[b].Row; ++b) {
                const Integer below = Aligned(b, Right(r, c));
                if (below < 0 || !fixed_[b].Cells[below].IsContinuation()) break;
                lowest = b;
                lowestCell = below;
            }
            if (lowest == r) {
                cell.MergeFirst = cell.Merged = false;
                continue;
            }
            cell.Merged = true;
            cell.Borders[tbBottom] = fixed_[lowest].Cells[lowestCell].Borders[tbBottom];
        }
    }

    void Heights(std::size_t r) {
        TRowRecord& rec = fixed_[r];
        if (rec.Height != 0 || rec.UsedCells() == 0) return;
        for (Integer c = 0; c < rec.UsedCells(); ++c)
            if (!rec.Cells[c].Merged) return;
        rec.Height = MergedRowHeight;
    }

    // Header rows run from the first row; a cell merged down from a header
    // row makes its row a header row too.
    void Headers(std::size_t r) {
        if (r == 0) return;
        TRowRecord& rec = fixed_[r];
        if (!fixed_[r - 1].HeaderRow) {
            rec.HeaderRow = false;
            return;
        }
        for (Integer c = 0; c < rec.UsedCells(); ++c)
            if (rec.Cells[c].IsContinuation()) rec.HeaderRow = true;
    }

    TDoc& doc_;
    const TTableMap& map_;
    std::vector<TRowRecord> fixed_;
};

}  // namespace

bool NormalizeTable(TDoc& doc, Integer par) {
    if (par < 0 || par >= doc.ParCount() || doc.Flag(TDoc::sfDeletionRunning)) return false;
    // Flag 149 keeps the deletions below from normalising again, 153 makes
    // them skip their own table repairs.
    TStateFlagScope suspended(doc, TDoc::sfDeletionRunning);
    TStateFlagScope structure(doc, TDoc::sfTableStructureEditing);
    TTableMap map;
    if (!map.Read(doc, par)) return false;
    const Integer first = map.Range.Start.Par;
    const bool deleted = DeleteCoveredRows(doc, map);
    if (deleted && !map.Read(doc, std::min(first, doc.ParCount() - 1))) return deleted;
    TRowRepair repair(doc, map);
    repair.Run();
    repair.Write();
    return deleted;
}
