// The handler of the table commands of the objects range (ids 15000 to
// 17999): inserting a table, inserting and deleting rows, columns and
// cells, selecting cells, rows, columns and tables, merging and splitting
// cells, splitting a table, distributing columns, aligning cells, header
// rows and converting a table to text. Each edit is one operation of the target document.
// The dialogs preset their choices from the "Internal" options and store
// them there on OK.

#include <algorithm>
#include <vector>

#include "dialogs/CommandIds.h"
#include "commands/handlers/CommandHandlers.h"
#include "commands/CommandManager.h"
#include "dialogs/FormatDialogs.h"
#include "dialogs/tables/DefaultTable.h"
#include "dialogs/tables/DelCells.h"
#include "dialogs/tables/InsCells.h"
#include "dialogs/tables/InsTable.h"
#include "dialogs/tables/SplitCells.h"
#include "dialogs/tables/TableToText.h"
#include "dialogs/tables/TableProps.h"
#include "document/model/CompoundFragment.h"
#include "document/model/Document.h"
#include "document/model/undo/OperationTypes.h"
#include "document/model/Par.h"
#include "document/model/tables/TableEditing.h"
#include "document/model/tables/TableMap.h"
#include "document/model/DocOpeningOptions.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/settings/Options.h"
#include "platform/sys/Files.h"
#include "shell/dispatcher/DocDisp.h"

namespace {

constexpr Integer cmInsertTable = 15900;
constexpr Integer cmInsertRowsAbove = 15910;
constexpr Integer cmInsertRowsBelow = 15911;
constexpr Integer cmInsertColumnsLeft = 15920;
constexpr Integer cmInsertColumnsRight = 15921;
constexpr Integer cmInsertCells = 15930;
constexpr Integer cmSelectCell = 15951;
constexpr Integer cmSelectColumn = 15952;
constexpr Integer cmSelectRow = 15953;
constexpr Integer cmSelectTable = 15954;
constexpr Integer cmMergeCells = 16110;
constexpr Integer cmSplitCells = 16111;
constexpr Integer cmCellAlignFirst = 16120;
constexpr Integer cmCellAlignLast = 16128;
constexpr Integer cmDistributeRows = 16155;
constexpr Integer cmDistributeColumns = 16156;
constexpr Integer cmTableProperties = 16000;
constexpr Integer cmGridlines = 16100;
constexpr Integer cmTableToText = 16160;
constexpr Integer cmHeaderRows = 16190;
// Find similar font, paragraph, or font and paragraph formatting.
constexpr Integer cmFindSimilarFont = 17000;
constexpr Integer cmFindSimilarParagraph = 17001;
constexpr Integer cmFindSimilarFormatting = 17002;
constexpr Integer cmCompareFormatting = 17005;

// Internal "Flags": the Delete Cells dialog's choice of shifting left, the
// Insert Cells dialog's of shifting down.
constexpr Integer ShiftCellsLeftFlag = 0x2000;
constexpr Integer ShiftCellsDownFlag = 0x4000;
// The separator of paragraphs as cells.
constexpr Integer ParagraphSeparator = 2;

void Run(TDoc& doc, Byte type) { doc.PerformOperation(type, {}); }

void SelectTableRange(TDoc& doc, const TDocRange& range) {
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
    SelectTableRange(doc, range);
}

// The default-table document in a window of its own (made with that
// name when it does not exist, with a 10 x 10 table when it has none), its
// first table selected, with a word on how to set the defaults.
void EditDefaultTable() {
    const AnsiString path = DefaultTableFileName();
    TDocDispatcher& dispatcher = GetDocDispatcher();
    TDoc* doc = dispatcher.FindDocByFileName(path, false);
    if (doc == nullptr) {
        if (FileExists(path)) dispatcher.OpenDocument(path, fiDetect, 0);
        else if (dispatcher.NewDocument() && dispatcher.ActiveDoc) dispatcher.ActiveDoc->FileName = path;
        doc = dispatcher.FindDocByFileName(path, false);
    }
    if (doc == nullptr) return;
    dispatcher.Activate(doc);
    Integer first = -1;
    for (Integer p = 0; p < doc->ParCount() && first < 0; ++p)
        if (doc->IsTablePar(p)) first = p;
    if (first < 0) {
        doc->SetCaretAt(0, 0, -1, 0);
        Integer ten = 10;
        doc->PerformOperation(otInsertTable, {&ten, &ten});
        doc->ClearUndo();
        doc->SetModified(false);
        first = doc->Caret.Par;
    }
    doc->SetCaretAt(first, 0, -1, 0);
    ShowInfoMessage("Use the \"Table | Table Properties...\" menu command to specify the desired default properties "
                    "(borders, margins, align, shading, etc) for new tables.\r\rChoose the \"File | Save\" menu "
                    "command to save changes to the default table properties.");
}

// A new table of the size chosen in the Insert Table dialog; selected
// text becomes a table instead, split at the separator chosen there.
void InsertTable(TDoc& doc) {
    // Text becomes a table only from one stretch of it, and only when no
    // field or bookmark would be split between the table and the rest.
    if (doc.Selection->GetCount() > 1 && !doc.IsSingleRangeSelection()) {
        ShowInfoMessage(NonContiguousSelectionText);
        return;
    }
    if (doc.HasSelection()) {
        TDocRange extent;
        doc.Selection->GetExtent(extent);
        if (doc.SelectionCutsObjects(extent)) {
            ShowInfoMessage("This operation cannot be applied to a selection containing complex bookmarks and fields.");
            return;
        }
    }
    Integer columns = 0, rows = 0, separator = ParagraphSeparator;
    bool editDefaults = false;
    const bool chosen = ExecuteInsertTableDialog(doc, columns, rows, separator, editDefaults);
    if (editDefaults) EditDefaultTable();
    if (!chosen) return;
    if (!doc.HasSelection()) {
        doc.PerformOperation(otInsertTable, {&rows, &columns});
        return;
    }
    doc.PerformOperation(otConvertTextToTable, {&columns, &rows, &separator});
}

void SplitCells(TDoc& doc) {
    Integer columns = 0, rows = 0;
    if (!ExecuteSplitCellsDialog(doc, columns, rows)) return;
    if (columns == 1 && rows == 1) {
        Options.Internal.SplitCellsCols = 2;
        return;
    }
    doc.PerformOperation(otSplitCells, {&columns, &rows});
}

// Cells alone are deleted as the Delete Cells dialog chooses; whole
// columns, rows or the table need no choice.
void DeleteCells(TDoc& doc) {
    Byte mode = doc.GetTableSelectionKind();
    if (mode == TDoc::tskCells) {
        bool left = (Options.Internal.Flags & ShiftCellsLeftFlag) != 0;
        if (!ExecuteDeleteCellsDialog(left)) return;
        if (left) Options.Internal.Flags |= ShiftCellsLeftFlag;
        else Options.Internal.Flags &= ~ShiftCellsLeftFlag;
        mode = left ? dtcShiftLeft : dtcShiftUp;
    } else if (mode == TDoc::tskColumns) {
        mode = dtcShiftLeft;
    } else if (mode == TDoc::tskRows) {
        mode = dtcRows;
    } else {
        mode = dtcTable;
    }
    doc.PerformOperation(otDeleteTableCells, {&mode});
}

// The rows the selection touches (the caret's), each once, with copies of
// their records to change.
struct TTouchedRows {
    TTableMap Map;
    std::vector<TCellRef> Cells;
    std::vector<Integer> Rows;
    TFormatRowsRequest Request;

    explicit TTouchedRows(TDoc& doc) {
        if (!ReadSelectionTable(doc, Map)) return;
        Cells = SelectedCells(doc, Map);
        for (Integer r : SelectedRows(doc, Map)) {
            if (!Map.Rows[r].Row) continue;
            Rows.push_back(r);
            Request.Rows.push_back(Map.Rows[r].Row);
            Request.Records.push_back(Map.Rows[r].Row->Record);
        }
        Request.TablePar = Map.Range.Start.Par;
    }
    TRowRecord* RecordOf(Integer row) {
        for (std::size_t i = 0; i < Rows.size(); ++i)
            if (Rows[i] == row) return &Request.Records[i];
        return nullptr;
    }
};

// Nine alignments: the vertical one of every touched cell, the horizontal
// one of the selected paragraphs.
void AlignCells(TDoc& doc, Integer id) {
    const Integer k = id - cmCellAlignFirst;
    TTouchedRows touched(doc);
    if (touched.Rows.empty()) return;
    for (const TCellRef& cell : touched.Cells) {
        TRowRecord* record = touched.RecordOf(cell.Row);
        if (record && cell.Cell < record->UsedCells()) record->Cells[cell.Cell].VerticalAlignment = static_cast<Byte>(k / 3);
    }
    touched.Request.Alignment = k % 3;
    doc.PerformOperation(otSetTableProperties, {&touched.Request});
}

// Repeat as header row: on when the touched rows run together from the
// table's first row (or a header row above them) and one of them is not a
// header row yet; off otherwise.
void ToggleHeaderRows(TDoc& doc) {
    TTouchedRows touched(doc);
    if (touched.Rows.empty()) return;
    const Integer first = touched.Rows.front();
    bool consecutive = true;
    for (std::size_t i = 1; i < touched.Rows.size(); ++i) consecutive = consecutive && touched.Rows[i] == touched.Rows[i - 1] + 1;
    const TTableRow* above = first > 0 ? touched.Map.Rows[first - 1].Row : nullptr;
    const bool fromTop = first == 0 || (above && above->Record.HeaderRow);
    bool anyOff = false;
    for (const TRowRecord& r : touched.Request.Records) anyOff = anyOff || !r.HeaderRow;
    const bool on = consecutive && fromTop && anyOff;
    for (TRowRecord& r : touched.Request.Records) r.HeaderRow = on;
    doc.PerformOperation(otSetTableProperties, {&touched.Request});
}

void InsertCells(TDoc& doc) {
    bool shiftDown = (Options.Internal.Flags & ShiftCellsDownFlag) != 0;
    if (!ExecuteInsertCellsDialog(shiftDown)) return;
    if (shiftDown) Options.Internal.Flags |= ShiftCellsDownFlag;
    else Options.Internal.Flags &= ~ShiftCellsDownFlag;
    Byte down = shiftDown ? 1 : 0;
    doc.PerformOperation(otInsertTableCells, {&down});
}

// The rows of the selection's table, edited in the Table Properties dialog
// and written back in one step.
void TableProperties(TDoc& doc) {
    TTableMap map;
    if (!ReadSelectionTable(doc, map)) return;
    TFormatRowsRequest request;
    request.TablePar = map.Range.Start.Par;
    for (const TTableMapRow& row : map.Rows) {
        if (!row.Row) continue;
        request.Rows.push_back(row.Row);
        request.Records.push_back(row.Row->Record);
    }
    if (request.Rows.empty() || !ExecuteTablePropertiesDialog(doc, request.Records)) return;
    doc.PerformOperation(otSetTableProperties, {&request});
}

}  // namespace

Integer SelectedCellsShading(TDoc& doc) {
    TTouchedRows touched(doc);
    Integer common = kNoCellShading;
    bool first = true;
    for (const TCellRef& cell : touched.Cells) {
        const TRowRecord* record = touched.RecordOf(cell.Row);
        if (!record || cell.Cell >= record->UsedCells()) continue;
        const Integer color = record->Cells[cell.Cell].BackColor;
        if (!first && color != common) return kMixedCellShading;
        common = color;
        first = false;
    }
    return common;
}

void GetTableCellAlignment(TDoc& doc, Integer& vertical, Integer& horizontal) {
    vertical = -1;
    horizontal = -1;
    TTableMap map;
    if (!ReadSelectionTable(doc, map)) return;
    for (const TCellRef& cell : SelectedCells(doc, map)) {
        const TTableRow* row = cell.Row >= 0 && cell.Row < static_cast<Integer>(map.Rows.size()) ? map.Rows[cell.Row].Row
                                                                                                 : nullptr;
        if (row == nullptr || cell.Cell >= row->Record.UsedCells()) continue;
        const Integer v = row->Record.Cells[cell.Cell].VerticalAlignment;
        vertical = vertical == -1 || vertical == v ? v : UndefinedAttr;
    }
    const Integer alignment = doc.CommonParFormat[psAlignment];
    horizontal = alignment == UndefinedAttr ? UndefinedAttr : alignment;
}

void ShadeSelectedCells(TDoc& doc, Integer color) {
    TTouchedRows touched(doc);
    if (touched.Rows.empty()) return;
    for (const TCellRef& cell : touched.Cells) {
        TRowRecord* record = touched.RecordOf(cell.Row);
        if (record && cell.Cell < record->UsedCells()) record->Cells[cell.Cell].BackColor = color;
    }
    doc.PerformOperation(otSetTableProperties, {&touched.Request});
}

namespace {

// The gridlines are painted, not laid out: every window paints again.
void ToggleGridlines() {
    Options.View.Flags ^= vfTableGridlines;
    TDocDispatcher& dispatcher = GetDocDispatcher();
    for (Integer i = 0; i < dispatcher.Docs.Count(); ++i) dispatcher.Docs[i]->InvalidateWindow();
}

void TableToText(TDoc& doc) {
    Integer separator = ParagraphSeparator;
    if (!ExecuteTableToTextDialog(separator)) return;
    doc.PerformOperation(otConvertTableToText, {&separator});
}

}  // namespace

void ExecuteTableCommand(TCommandManager& manager, Integer id) {
    TDoc* doc = GetCommandTargetDoc();
    if (ExecuteFormatPaletteCommand(doc, id) || doc == nullptr) return;
    switch (id) {
        case cmInsertTable: InsertTable(*doc); break;
        case cmInsertRowsAbove: Run(*doc, otInsertTableRowsAbove); break;
        case cmInsertRowsBelow: Run(*doc, otInsertTableRowsBelow); break;
        case cmInsertColumnsLeft: Run(*doc, otInsertTableColumnsLeft); break;
        case cmInsertColumnsRight: Run(*doc, otInsertTableColumnsRight); break;
        case cmSelectCell:
        case cmSelectColumn:
        case cmSelectRow:
        case cmSelectTable:
            SelectTablePart(*doc, id);
            // With a mouse tool on (the Format Brush), the tool takes the
            // cells selected.
            ApplyMouseToolToSelection(manager);
            break;
        case cmMergeCells: Run(*doc, otMergeCells); break;
        case cmSplitCells: SplitCells(*doc); break;
        case cmSplitTable: Run(*doc, otSplitTable); break;
        case cmDeleteCells: DeleteCells(*doc); break;
        case cmDistributeColumns: Run(*doc, otDistributeColumnsEvenly); break;
        case cmDistributeRows: Run(*doc, otDistributeRowsEvenly); break;
        case cmInsertCells: InsertCells(*doc); break;
        case cmTableProperties: TableProperties(*doc); break;
        case cmGridlines: ToggleGridlines(); break;
        case cmTableToText: TableToText(*doc); break;
        case cmHeaderRows: ToggleHeaderRows(*doc); break;
        case cmApplyFormatBrush: ApplyFormatBrushToSelection(manager, *doc); break;
        case cmFindSimilarFont:
        case cmFindSimilarParagraph:
        case cmFindSimilarFormatting:
            doc->FindSimilarlyFormatted(id != cmFindSimilarParagraph, id != cmFindSimilarFont);
            break;
        case cmCompareFormatting: StartFormatComparison(manager, *doc); break;
        default:
            if (id >= cmCellAlignFirst && id <= cmCellAlignLast) AlignCells(*doc, id);
            else if (!ExecutePictureCommand(*doc, id)) ExecutePageCommand(*doc, id);
            break;
    }
    RequestCommandUIUpdate();
}
