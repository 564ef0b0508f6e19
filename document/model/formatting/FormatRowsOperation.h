#pragma once
// TFormatRowsOperation: exchanges the changed parts of table row records
// with stored ones. The producer stores the new record of every row that
// changes (Entries); the first call of Undo (the change being performed)
// turns them into a log of the 32-bit words that differ from the rows'
// (value, offset) and frees the records, so a change of one property of
// one cell keeps only that; each call then exchanges the logged words with
// the rows', so one routine performs, undoes and redoes a change of row
// and cell geometry, borders, shading and merge flags.
//
// Rows are named by their object-table handles; a row whose row end is out
// of the text is skipped (it cannot be when the history is replayed in
// order). The layout's scratch in a record (its last width, neighbours,
// the borders' scratch) stays with the row, and the row is marked for
// layout again. The change is marked at the paragraph, or at the first
// paragraph of the merged cell it lies under.

#include <cstdint>
#include <vector>

#include "document/model/operations/SubOperation.h"
#include "document/model/TableRow.h"
#include "platform/gui/WinTypes.h"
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
    // The points of a mouse change to bring into view after an undo
    // (before) and otherwise (after): twips from the origin of the box
    // holding Par's first line; x NoPostActionValue for none.
    POINT ScrollBefore{static_cast<Integer>(0x80000000), 0};
    POINT ScrollAfter{static_cast<Integer>(0x80000000), 0};

    // The words logged for a row: (byte offset in the record, value).
    struct TWord {
        std::uint32_t Offset = 0;
        std::uint32_t Value = 0;
    };
    struct TLog {
        Cardinal Row = 0;
        std::vector<TWord> Words;
    };
    // Filled by the first Undo; the words the change exchanges.
    const std::vector<TLog>& Log() const { return log_; }

private:
    void MakeLog();
    std::vector<TLog> log_;
    bool logged_ = false;
};
