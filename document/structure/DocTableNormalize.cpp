// NormalizeTable: the structural repair that ends every structural table
// edit.

#include "document/structure/TableNormalize.h"

#include <vector>

#include "document/model/Document.h"
#include "document/structure/TableRow.h"

namespace {

// A row whose every cell is covered by a merge from the row above holds
// nothing of its own.
bool IsCoveredRow(const TRowRecord& record) {
    const Integer cells = record.UsedCells();
    if (cells == 0) return false;
    for (Integer i = 0; i < cells; ++i)
        if (!record.Cells[i].IsContinuation()) return false;
    return true;
}

}  // namespace

bool NormalizeTable(TDoc& doc, Integer par) {
    if (par < 0 || par >= doc.ParCount() || doc.Flag(TDoc::sfDeletionRunning)) return false;
    // Flag 149 keeps the deletions below from normalising again, 153 makes
    // them skip their own table repairs.
    TStateFlagScope suspended(doc, TDoc::sfDeletionRunning);
    TStateFlagScope structure(doc, TDoc::sfTableStructureEditing);
    TDocRange table{};
    if (!doc.GetTableRange(par, table)) return false;
    // The row-end paragraphs of the table, top down.
    std::vector<Integer> rowEnds;
    for (Integer i = table.Start.Par; i <= table.End.Par; ++i)
        if (doc.IsRowEndPar(i)) rowEnds.push_back(i);
    bool deleted = false;
    for (auto it = rowEnds.rbegin(); it != rowEnds.rend(); ++it) {
        const TTableRow* row = doc.GetTableRow(*it);
        if (!row || !IsCoveredRow(row->Record)) continue;
        TDocRange range{};
        if (!doc.GetRowRange(*it, range)) continue;
        // Whole paragraphs: up to the start of the paragraph after the row
        // (a story never ends with a table).
        TDocPosition end{};
        MakeDocPosition(range.End.Par + 1, 0, end);
        doc.DeleteRanges(nullptr, range.Start, end, 0);
        doc.ClearTableCache();
        deleted = true;
    }
    return deleted;
}
