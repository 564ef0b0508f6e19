/*
 * Swaps whole row records with the stored ones, finding each row by its handle and passing over
 * those not found. The replaced record stays in its entry, so the next call brings it back.
 */
#include "document/model/operations/FormatRowsOperation.h"

#include <algorithm>
#include <utility>

#include "document/model/Document.h"

void TFormatRowsOperation::Undo() {
    for (TEntry& entry : Entries) {
        TTableRow* row = Doc->Objects.FindAs<TTableRow>(entry.Row);
        if (!row) continue;
        TRowRecord& r = row->Record;
        const Integer layoutWidth = r.LayoutWidth;
        const Integer percentBase = r.PercentBaseWidth;
        TTableRow* previous = r.PreviousRow;
        TTableRow* next = r.NextRow;
        std::swap(r, entry.Record);
        // The swap also brought in the stored record's widths and neighbour pointers, which need
        // not fit the row as it stands, so the row's own are put back.
        r.LayoutWidth = layoutWidth;
        r.PercentBaseWidth = percentBase;
        r.PreviousRow = previous;
        r.NextRow = next;
        r.LayoutDirty = true;
    }
    Doc->ClearTableCache();
    // Par is held within the present text, so a paragraph number past the end marks the last
    // paragraph.
    if (Doc->ParCount() > 0) Doc->MarkParChanged(std::clamp<Integer>(Par, 0, Doc->ParCount() - 1));
    Doc->SetFlag(sfListsStale, true);
}
