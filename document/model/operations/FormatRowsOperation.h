#pragma once
// TFormatRowsOperation: exchanges the records of table rows with stored
// ones. The producer stores the new record of every row that changes; each
// call of Undo swaps the stored records with the rows', so one routine
// performs, undoes and redoes a change of row and cell geometry, borders,
// shading and merge flags.
//
// Rows are named by their object-table handles; a row whose row end is out
// of the text is skipped (it cannot be when the history is replayed in
// order). The layout's scratch in a record (its last width, neighbours)
// stays with the row, and the row is marked for layout again.

#include <vector>

#include "document/model/operations/SubOperation.h"
#include "document/structure/TableRow.h"
#include "platform/rtl/SysTypes.h"

class TFormatRowsOperation : public TSubOperation {
public:
    // par: a paragraph of the table, where the change is marked.
    TFormatRowsOperation(TDoc* doc, Integer par) : TSubOperation(doc), Par(par) {}
    void Undo() override;

    struct TEntry {
        Cardinal Row = 0;
        TRowRecord Record;
    };
    std::vector<TEntry> Entries;
    Integer Par;
};
