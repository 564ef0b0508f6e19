// The handler of the table commands of the objects range (ids 15000 to
// 17999): inserting a table, inserting and deleting rows, columns and
// cells, selecting cells, rows, columns and tables, merging and splitting
// cells, splitting a table, distributing columns and converting a table
// to text. Each edit is one operation of the target document.
//
// The dialogs of splitting cells, deleting cells, converting to text and
// inserting a table are not built: their commands run with the choices
// stored in the "Internal" options, as the dialogs would preset them.

#include <algorithm>

#include "commands/CommandHandlers.h"
#include "commands/CommandManager.h"
#include "document/model/CompoundFragment.h"
#include "document/model/Document.h"
#include "document/model/OperationTypes.h"
#include "document/model/Par.h"
#include "document/structure/TableEditing.h"
#include "document/structure/TableMap.h"
#include "foundation/settings/Options.h"

namespace {

constexpr Integer cmInsertTable = 15900;
constexpr Integer cmInsertRowsAbove = 15910;
constexpr Integer cmInsertRowsBelow = 15911;
constexpr Integer cmInsertColumnsLeft = 15920;
constexpr Integer cmInsertColumnsRight = 15921;
constexpr Integer cmSelectCell = 15951;
constexpr Integer cmSelectColumn = 15952;
constexpr Integer cmSelectRow = 15953;
constexpr Integer cmSelectTable = 15954;
constexpr Integer cmMergeCells = 16110;
constexpr Integer cmSplitCells = 16111;
constexpr Integer cmSplitTable = 16112;
constexpr Integer cmDeleteCells = 16150;
constexpr Integer cmDistributeColumns = 16156;
constexpr Integer cmTableToText = 16160;

// Internal "Flags": the Delete Cells dialog's choice of shifting left.
constexpr Integer ShiftCellsLeftFlag = 0x2000;
// The separator of paragraphs as cells.
constexpr Integer ParagraphSeparator = 2;

void Run(TDoc& doc, Byte type) { doc.PerformOperation(type, {}); }

void SelectRange(TDoc& doc, const TDocRange& range) {
    doc.Select(range.Start.Par, range.Start.Offset, range.End.Par, range.End.Offset, 0);
    doc.MoveCaretToSelectionStart();
    doc.SelectionChanged();
}

// The caret's cell, row, column or table becomes the selection.
void SelectTablePart(TDoc& doc, Integer id) {
    const Integer par = doc.HasSelection() ? doc.Selection->GetItem(0)->Start.Par : doc.Caret.Par;
    TTableMap map;
    if (!map.Read(doc, par)) return;
    const Integer row = map.RowOf(par);
    const Integer cell = map.CellOf(row, par);
    if (row < 0) return;
    TDocRange range;
    const TTableMapRow& r = map.Rows[row];
    switch (id) {
        case cmSelectCell:
            if (cell >= r.Cells()) return;
            MakeDocRange(r.CellFirst[cell], 0, r.CellLast[cell], doc.GetParLength(r.CellLast[cell]), range);
            break;
        case cmSelectRow: MakeDocRange(r.First, 0, r.End, doc.GetParLength(r.End), range); break;
        case cmSelectTable: range = map.Range; break;
        case cmSelectColumn: {
            if (cell >= r.UsableCells()) return;
            const Integer left = r.Record.CellLeft(cell);
            const Integer right = r.Record.Cells[cell].Right;
            TCompoundFragment* cells = doc.GetColumnCells(map.Range, map.Rows.front().Row, left, right,
                                                          map.Rows.back().Row);
            if (!cells->IsEmpty()) {
                doc.Selection->Assign(*cells);
                doc.MoveCaretToSelectionStart();
                doc.SelectionChanged();
            }
            ReleaseCompoundFragment(cells);
            return;
        }
        default: return;
    }
    SelectRange(doc, range);
}

// A new table of the stored size; selected text becomes a table instead,
// split at tabs when it holds any, else one paragraph per cell.
void InsertTable(TDoc& doc) {
    if (!doc.HasSelection()) {
        Integer rows = std::max<Integer>(Options.Internal.InsTableRows, 1);
        Integer columns = std::clamp<Integer>(Options.Internal.InsTableCols, 1, MaxTableCells);
        doc.PerformOperation(otInsertTable, {&rows, &columns});
        return;
    }
    const TDocRange& first = *doc.Selection->GetItem(0);
    const TDocRange& last = *doc.Selection->GetLast();
    Integer tabs = 0;
    for (Integer p = first.Start.Par; p <= last.End.Par && p < doc.ParCount(); ++p) {
        const TMemory& codes = doc.Par(p)->Codes;
        tabs = std::max<Integer>(tabs, static_cast<Integer>(std::count(codes.Data(), codes.Data() + codes.Size(), 9)));
    }
    Integer columns = tabs > 0 ? std::min<Integer>(tabs + 1, MaxTableCells) : 1;
    Integer rows = 0;
    Integer separator = tabs > 0 ? 9 : ParagraphSeparator;
    doc.PerformOperation(otConvertTextToTable, {&columns, &rows, &separator});
}

void SplitCells(TDoc& doc) {
    Integer columns = std::clamp<Integer>(Options.Internal.SplitCellsCols, 1, MaxTableCells);
    Integer rows = std::clamp<Integer>(Options.Internal.SplitCellsRows, 1, MaxTableCells);
    if (columns == 1 && rows == 1) {
        Options.Internal.SplitCellsCols = 2;
        return;
    }
    doc.PerformOperation(otSplitCells, {&columns, &rows});
}

void DeleteCells(TDoc& doc) {
    Byte mode = doc.GetTableSelectionKind();
    if (mode == TDoc::tskCells) mode = (Options.Internal.Flags & ShiftCellsLeftFlag) ? dtcShiftLeft : dtcShiftUp;
    else if (mode == TDoc::tskColumns) mode = dtcShiftLeft;
    else if (mode == TDoc::tskRows) mode = dtcRows;
    else mode = dtcTable;
    doc.PerformOperation(otDeleteTableCells, {&mode});
}

void TableToText(TDoc& doc) {
    Integer separator = Options.Internal.TableToTextCellSep;
    if (separator != ParagraphSeparator && separator < 32) separator = 9;
    doc.PerformOperation(otConvertTableToText, {&separator});
}

}  // namespace

void ExecuteTableCommand(TCommandManager&, Integer id) {
    TDoc* doc = GetCommandTargetDoc();
    if (doc == nullptr) return;
    switch (id) {
        case cmInsertTable: InsertTable(*doc); break;
        case cmInsertRowsAbove: Run(*doc, otInsertTableRowsAbove); break;
        case cmInsertRowsBelow: Run(*doc, otInsertTableRowsBelow); break;
        case cmInsertColumnsLeft: Run(*doc, otInsertTableColumnsLeft); break;
        case cmInsertColumnsRight: Run(*doc, otInsertTableColumnsRight); break;
        case cmSelectCell:
        case cmSelectColumn:
        case cmSelectRow:
        case cmSelectTable: SelectTablePart(*doc, id); break;
        case cmMergeCells: Run(*doc, otMergeCells); break;
        case cmSplitCells: SplitCells(*doc); break;
        case cmSplitTable: Run(*doc, otSplitTable); break;
        case cmDeleteCells: DeleteCells(*doc); break;
        case cmDistributeColumns: Run(*doc, otDistributeColumnsEvenly); break;
        case cmTableToText: TableToText(*doc); break;
        default: break;
    }
}
