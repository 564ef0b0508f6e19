/*
 * Swaps a table row's record with the stored one, so the same call applies, reverts and reapplies
 * the change, and then drops the cached table data and the lines of the row's paragraphs.
 */
#include "document/structure/ChangeRowRecordOperation.h"

#include <utility>

#include "document/model/Document.h"
#include "document/model/Par.h"

TChangeRowRecordOperation::TChangeRowRecordOperation(TDoc* doc, Integer rowEndPar, const TRowRecord& record)
    : TSubOperation(doc), rowEndPar_(rowEndPar), record_(record) {}

void TChangeRowRecordOperation::Undo() {
    TTableRow* row = Doc->GetTableRow(rowEndPar_);
    if (row == nullptr) return;
    // The links to the neighbouring rows are the table's, not the record's.
    record_.PreviousRow = row->Record.PreviousRow;
    record_.NextRow = row->Record.NextRow;
    std::swap(row->Record, record_);
    // Set after the swap, because the flag belongs to the record that has just come into the row.
    row->Record.LayoutDirty = true;
    Doc->ClearTableCache();
    TDocRange range;
    if (!Doc->GetRowRange(rowEndPar_, range)) return;
    Doc->MarkParChanged(range.Start.Par);
    for (Integer p = range.Start.Par; p <= range.End.Par && p < Doc->ParCount(); ++p) Doc->Par(p)->ResetLines();
}
