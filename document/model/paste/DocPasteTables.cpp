// The table modes of the paste: a pasted table's rows before the caret's
// row, its cells as new columns at the caret's cell, its cells over the
// cells from the caret's on, or its text as the caret cell's contents.
// Rows are added after the target table when the pasted rows need more.
// Each runs inside the paste's one operation; rows are worked from the
// last to the first, so that the places of those before stay.

#include <algorithm>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "document/model/CompoundFragment.h"
#include "document/model/ContentStream.h"
#include "document/model/paste/DocPaste.h"
#include "document/model/Document.h"
#include "document/model/paste/PasteData.h"
#include "document/model/undo/OperationTypes.h"
#include "document/model/Par.h"
#include "document/model/formatting/FormatRowsOperation.h"
#include "document/model/operations/InsDelOperation.h"
#include "document/model/TableRow.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/styles/FormatUtils.h"

namespace {

// Shown by the two methods that put pasted cells into rows. After showing it they return true, as
// after a finished paste, while false means there was nothing to paste or no table at the caret.
constexpr const char* TooManyColumnsMessage = "This operation would exceed the maximum number of columns in a table row.";

// The paragraph format travels as the raw bytes of TParFormat right behind the paragraph end, so a
// stream made here holds the struct exactly as this build lays it out.
void AppendParEnd(TMemory& stream, const TParFormat& format) {
    stream.AppendByte(StreamParEnd);
    stream.AppendByte(StreamParFormat);
    stream.AppendData(&format, sizeof(TParFormat));
}

// The rows of the first table from paragraph first on (the whole table
// when first is inside it).
std::vector<TTableRowSpan> RowsFrom(const TDoc& doc, Integer first) {
    // One pass with two pieces of state: the row being gathered, and cellStart, the first
    // paragraph of the cell still open (-1 when none is). Paragraphs 0 (cell end), 1 (plain text),
    // 2 (cell end) and 3 (row end) give a row with First 0, cells {0,0} and {1,2}, and EndPar 3. A
    // row whose row end is not met is left out of the result.
    std::vector<TTableRowSpan> rows;
    TTableRowSpan row;
    Integer cellStart = -1;
    for (Integer p = first; p < doc.StoryCounts[stMain]; ++p) {
        // A paragraph outside a table is skipped while nothing has been gathered and ends the
        // search afterwards, so a second table further down is not read.
        if (doc.Par(p)->Format[psTableLevel] == 0) {
            if (!rows.empty() || !row.Cells.empty() || cellStart >= 0) break;
            continue;
        }
        if (row.Cells.empty() && cellStart < 0) row.First = p;
        const TMemory& codes = doc.Par(p)->Codes;
        // A row end alone in its paragraph closes the row without adding a cell. When it shares
        // the paragraph with text or with an open cell, that cell's Last equals EndPar, which is
        // how AppendEmptyCells and PasteAsNewRows recognise such a row.
        if (codes.Size() > 0 && codes.Data()[codes.Size() - 1] == ccRowEnd) {
            // Some readers end the last cell's paragraph with the row end.
            if (codes.Size() > 1 || cellStart >= 0) row.Cells.push_back({cellStart < 0 ? p : cellStart, p});
            row.EndPar = p;
            rows.push_back(row);
            row = TTableRowSpan{};
            cellStart = -1;
            continue;
        }
        // The first paragraph after a cell end or row end opens the next cell; further paragraphs
        // leave cellStart alone until a cell end closes it, so a cell can span several paragraphs.
        if (cellStart < 0) cellStart = p;
        if (doc.Par(p)->LastCode() == ccCellEnd) {
            row.Cells.push_back({cellStart, p});
            cellStart = -1;
        }
    }
    return rows;
}

TCharFormat FormatAt(const TDoc& doc, Integer par, Integer offset) {
    TCharFormat format;
    doc.GetCharFormatAtPos(par, offset, format);
    return format;
}

// The pasted cell's text over the target cell's (the cell's end stays).
void ReplaceCellText(TDoc& doc, TContentMerger& merger, const TCellSpan& target, const TCellSpan& source) {
    TDocPosition start, end;
    MakeDocPosition(target.First, 0, start);
    // The paragraph length counts the closing mark, so length - 1 is the place just before the
    // cell's end: for "abc" and its mark the length is 4 and the text ends at offset 3.
    MakeDocPosition(target.Last, doc.GetParLength(target.Last) - 1, end);
    // Read before the deletion, while end still points at the cell's own end mark.
    const TCharFormat after = FormatAt(doc, end.Par, end.Offset);
    // In an empty cell start and end are the same place, and there is nothing to delete.
    if (CompareDocPositions(start, end) < 0) doc.DeleteRanges(nullptr, start, end, 0);
    TMemory stream;
    AppendCharFormatTags(stream, DefaultCharFormat);
    const Integer parEnds = merger.Append(stream, source.First, source.Last - source.First, true, 0, 1);
    // The stream closes with the format found at the cell's end, so that the pasted text's format
    // does not run on into what follows it.
    AppendCharFormatTags(stream, after);
    doc.InsertContent(stream, start, parEnds, static_cast<Byte>(doc.GetStoryOfPar(start.Par)), TDoc::icHasFormat);
}

// Empty cells appended to the row until it has count cells, each as wide
// as the pasted cell that goes into it (cell first + k of the row takes
// pasted cell k); the new cells' end marks take the format of the row's
// last cell. A row whose edges are not all set (spread evenly when laid
// out) gets unset edges.
void AppendEmptyCells(TDoc& doc, const TTableRowSpan& row, const TTableRow* sourceRow, Integer first, Integer count) {
    const TTableRow* targetRow = doc.GetTableRow(row.EndPar);
    // A row whose last cell shares the row end's paragraph takes no cells
    // after it.
    if (targetRow == nullptr || row.Cells.empty() || row.Cells.back().Last == row.EndPar || count > MaxTableCells)
        return;
    // Work goes on in a copy. The row in the document keeps its old record until the row-format
    // change at the end, which is what makes the new widths part of the undoable operation.
    TRowRecord record = targetRow->Record;
    // The record and the paragraphs can disagree on the number of cells; the smaller number keeps
    // the index old - 1 valid in both.
    const Integer old = std::min<Integer>(record.UsedCells(), static_cast<Integer>(row.Cells.size()));
    const Integer added = count - old;
    if (old <= 0 || added <= 0) return;
    const Integer lastPar = row.Cells.back().Last;
    TMemory stream;
    // Each new cell is exactly one paragraph, so added serves both as the number of cells and as
    // the number of paragraph ends handed to InsertContent.
    for (Integer k = 0; k < added; ++k) {
        AppendCharFormatTags(stream, FormatAt(doc, lastPar, doc.GetParLength(lastPar) - 1));
        AppendContentTag(stream, tcCellEnd, 0);
        AppendParEnd(stream, doc.Par(lastPar)->Format);
    }
    AppendCharFormatTags(stream, FormatAt(doc, row.EndPar, 0));
    TDocPosition at;
    MakeDocPosition(row.EndPar, 0, at);
    doc.InsertContent(stream, at, added, static_cast<Byte>(doc.GetStoryOfPar(at.Par)), TDoc::icHasFormat);

    bool unset = record.Left == UndefinedAttr;
    for (Integer k = 0; k < old; ++k) unset = unset || record.Cells[k].Right == UndefinedAttr;
    const TRowRecord* source = sourceRow ? &sourceRow->Record : nullptr;
    const TTableCell model = record.Cells[old - 1];
    // x is the running right edge. With old edges 1000 and 2000, first 1 and count 4, new cells 2
    // and 3 take pasted cells 1 and 2; if those are 700 and 900 wide, the new edges are 2700 and
    // 3600.
    Integer x = unset ? 0 : record.Cells[old - 1].Right;
    for (Integer k = old; k < count; ++k) {
        const Integer from = k - first;
        // A pasted cell is used just where it exists and has its edges set. Otherwise the new cell
        // copies the row's last cell, and its width is unknown, which makes the whole row unset.
        const bool known = source && from >= 0 && from < source->UsedCells() && source->Left != UndefinedAttr &&
                           source->Cells[from].Right != UndefinedAttr;
        record.Cells[k] = known ? source->Cells[from] : model;
        if (known) x += source->Cells[from].Right - source->CellLeft(from);
        else unset = true;
        record.Cells[k].Right = x;
    }
    // Set and unset edges are not mixed in one row: a single unknown width clears the right edges
    // of all its cells, including those that had one.
    if (unset)
        for (Integer k = 0; k < count; ++k) record.Cells[k].Right = UndefinedAttr;
    record.CellCount = count;
    // The new paragraphs went in before the row end and pushed it down by added, so the row has to
    // be looked up at its new paragraph.
    const Integer rowEnd = row.EndPar + added;
    if (TTableRow* changed = doc.GetTableRow(rowEnd)) {
        auto change = std::make_unique<TFormatRowsOperation>(&doc, rowEnd);
        change->Entries.push_back({changed->Handle(), record});
        // Redo applies the new record first; then the operation is handed over to the document's
        // open operation. The move leaves change empty, so this order cannot be turned round.
        change->Redo();
        doc.AddSubOperation(std::move(change));
    }
}

// A target cell and the pasted cell whose record it takes.
struct TCellTaking {
    // The row is held by pointer and the cell by index, not by paragraph, so an entry collected
    // before the cell texts are replaced can still be used after paragraph numbers have moved. An
    // entry with no row is passed over by TakeCellRecords.
    TTableRow* Row = nullptr;
    Integer Cell = 0;
    TTableCell Source;
};

// The target cells take the pasted cells' records, each keeping its own
// right edge and its place in a vertical merge (the pasted merges belong
// to the pasted rows); one row-format change for all the rows.
void TakeCellRecords(TDoc& doc, Integer par, const std::vector<TCellTaking>& takings) {
    // One working copy for each row, so that several cells of the same row add up in one record
    // instead of each change overwriting the one before.
    std::vector<std::pair<TTableRow*, TRowRecord>> records;
    for (const TCellTaking& t : takings) {
        if (!t.Row || t.Cell < 0 || t.Cell >= t.Row->Record.UsedCells()) continue;
        auto at = std::find_if(records.begin(), records.end(), [&](const auto& r) { return r.first == t.Row; });
        if (at == records.end()) {
            records.emplace_back(t.Row, t.Row->Record);
            // emplace_back can move the vector's storage, so the iterator is taken afresh.
            at = records.end() - 1;
        }
        TTableCell& cell = at->second.Cells[t.Cell];
        TTableCell taken = t.Source;
        // The fields that belong to the target's own layout are put back over the pasted ones:
        // edge, relative width and merge state. The two format references are cleared so that the
        // target cell does not point at what the pasted cell pointed at.
        taken.Right = cell.Right;
        taken.RelativeWidth = cell.RelativeWidth;
        taken.MergeFirst = cell.MergeFirst;
        taken.Merged = cell.Merged;
        taken.ParFormatRef = nullptr;
        taken.CharFormatRef = nullptr;
        cell = taken;
    }
    auto change = std::make_unique<TFormatRowsOperation>(&doc, par);
    for (const auto& [row, record] : records)
        if (!std::equal(std::begin(record.Cells), std::end(record.Cells), std::begin(row->Record.Cells))) change->Entries.push_back({row->Handle(), record});
    // Rows whose cells come out the same got no entry; when that holds for all of them, no step is
    // added to the operation.
    if (change->Entries.empty()) return;
    change->Redo();
    doc.AddSubOperation(std::move(change));
}

// Target cell k takes source k (the sources again from the first when
// there are more targets), from the last target to the first.
void ReplaceCellsInTurn(TDoc& doc, TDoc& scratch, bool outside, const std::vector<TCellSpan>& targets,
                        const std::vector<TCellSpan>& sources) {
    // Both callers make sure that sources is not empty, which the modulo needs. Five targets and
    // two sources take sources 0, 1, 0, 1, 0. Going from the last target back matters because a
    // replacement can add or remove paragraphs, which shifts the spans of the cells after it but
    // not of those before.
    TContentMerger merger(doc, scratch, outside);
    for (size_t k = targets.size(); k-- > 0;) ReplaceCellText(doc, merger, targets[k], sources[k % sources.size()]);
    doc.ClearTableCache();
}

void EndInFirstCell(TDoc& doc, const std::vector<TCellSpan>& targets) {
    // The first target's first paragraph keeps its number through the replacements, since they
    // change text at or after it. Start and end of the selection are the same place, so it is left
    // empty. Targets must not be empty.
    MakeDocPosition(targets.front().First, 0, doc.Caret);
    doc.Select(targets.front().First, 0, targets.front().First, 0, 0);
}

// Content whose every paragraph (but an empty last one) holds a tab is a
// row of values: each tab becomes a paragraph end, one value a paragraph.
void SplitValuesAtTabs(TDoc& scratch) {
    // The check runs over all the paragraphs before anything is changed, so a single one without a
    // tab leaves the content as it was. An empty value between two tabs becomes an empty paragraph
    // and so still counts as a value.
    Integer count = scratch.StoryCounts[stMain];
    if (count > 1 && !HasParagraphText(*scratch.Par(count - 1))) --count;
    const auto tabAt = [&](Integer p, Integer i) { return scratch.Par(p)->Codes.Data()[i] == ccTab; };
    for (Integer p = 0; p < count; ++p) {
        bool tab = false;
        for (Integer i = 0; i + 1 < scratch.GetParLength(p) && !tab; ++i) tab = tabAt(p, i);
        if (!tab) return;
    }
    TMemory mark;
    mark.AppendByte('\r');
    Word flags = 0;
    // Splitting at a tab moves what lies behind it into a new paragraph, so the work goes from the
    // end backwards and the places of earlier tabs hold. For "a", tab, "b", tab, "c" the tabs at
    // offsets 3 and then 1 are replaced, leaving the paragraphs a, b and c.
    for (Integer p = count; p-- > 0;) {
        for (Integer i = scratch.GetParLength(p) - 1; i-- > 0;) {
            if (!tabAt(p, i)) continue;
            TDocPosition start, end;
            MakeDocPosition(p, i, start);
            MakeDocPosition(p, i + 1, end);
            scratch.PerformOperation(otReplaceRangeWithText, {&start, &end, &mark, &flags});
        }
    }
}

}  // namespace

// Gives an empty list when par is in no table, which the callers test instead of asking
// separately. The spans are paragraph numbers and go stale as soon as paragraphs are added or
// removed before them.
std::vector<TTableRowSpan> GetTableRowSpans(const TDoc& doc, Integer par) {
    TDocRange table;
    if (!doc.GetTableRange(par, table)) return {};
    return RowsFrom(doc, table.Start.Par);
}

std::vector<TTableRowSpan> GetContentRowSpans(const TDoc& scratch) { return RowsFrom(scratch, 0); }

// The caret must be in the table's first row because PasteAsNewColumns pairs pasted row r with
// table row r from the top, whichever row the caret is in.
bool RowTakesPastedColumns(const TDoc& doc, Integer par) {
    const std::vector<TTableRowSpan> rows = GetTableRowSpans(doc, par);
    return !rows.empty() && par <= rows.front().EndPar;
}

// Columns become new columns if the caller says that the row takes them, and otherwise go over the
// cells. Rows and whole tables become new rows, except at a row end, where they too go over the
// cells. Other kinds get the plain paste.
Integer TablePasteModeOf(Byte kind, bool rowTakesColumns, bool atRowEnd) {
    switch (kind) {
        case TDoc::tskCells: return pmPasteCells;
        case TDoc::tskColumns: return rowTakesColumns ? pmPasteAsNewColumns : pmPasteCells;
        case TDoc::tskRows:
        case TDoc::tskTable: return atRowEnd ? pmPasteCells : pmPasteAsNewRows;
        default: return pmPaste;
    }
}

bool IsContentOneTable(const TDoc& scratch) {
    const Integer count = scratch.StoryCounts[stMain];
    if (count < 2) return false;
    const Integer last = count - 1;
    // The empty paragraph that closes the content may stand outside the table. With three table
    // paragraphs and an empty one after them, through is 2 and the result is true; text after the
    // table, or a paragraph between two tables, makes it false.
    const Integer through = scratch.Par(last)->Format[psTableLevel] == 0 && !HasParagraphText(*scratch.Par(last)) ? last - 1 : last;
    for (Integer p = 0; p <= through; ++p)
        if (scratch.Par(p)->Format[psTableLevel] == 0) return false;
    return true;
}

void AddRowsForTable(TDoc& doc, Integer caretPar, Integer count) {
    const std::vector<TTableRowSpan> rows = GetTableRowSpans(doc, caretPar);
    if (rows.empty() || count <= 0) return;
    // Rows are in document order, so the first one whose end is at or after the caret is the
    // caret's row. If there is none, the table's last row is the model.
    const auto caretRow = std::find_if(rows.begin(), rows.end(), [&](const TTableRowSpan& r) { return caretPar <= r.EndPar; });
    const TTableRowSpan& model = caretRow == rows.end() ? rows.back() : *caretRow;
    const TTableRow* modelRow = doc.GetTableRow(model.EndPar);
    if (modelRow == nullptr) return;
    TMemory stream;
    Integer parEnds = 0;
    for (Integer n = 0; n < count; ++n) {
        // A new cell is a single empty paragraph even where the model's cell has several:
        // character format from the start of the model's cell, paragraph format from its last
        // paragraph.
        for (const TCellSpan& cell : model.Cells) {
            AppendCharFormatTags(stream, FormatAt(doc, cell.First, 0));
            AppendContentTag(stream, tcCellEnd, 0);
            AppendParEnd(stream, doc.Par(cell.Last)->Format);
        }
        auto row = std::make_unique<TTableRow>();
        row->Record = modelRow->Record;
        // The links to neighbouring rows were copied along with the model's record and describe
        // the model's place, not the new row's.
        row->Record.PreviousRow = nullptr;
        row->Record.NextRow = nullptr;
        AppendCharFormatTags(stream, FormatAt(doc, model.EndPar, 0));
        // The document takes over the row object before the stream refers to it: the row end
        // carries the handle that ties the inserted paragraph to its record.
        AppendContentTag(stream, tcRowEnd, doc.AddTableRow(std::move(row))->Handle());
        AppendParEnd(stream, doc.Par(model.EndPar)->Format);
        // One paragraph for each cell and one for the row end: two new rows of three cells make 8.
        parEnds += static_cast<Integer>(model.Cells.size()) + 1;
    }
    TDocPosition after;
    // The rows go in behind the whole table, not behind the caret's row, so the paragraph numbers
    // of the existing rows stay as they are.
    MakeDocPosition(rows.back().EndPar + 1, 0, after);
    AppendCharFormatTags(stream, FormatAt(doc, after.Par, 0));
    doc.InsertContent(stream, after, parEnds, static_cast<Byte>(doc.GetStoryOfPar(caretPar)), TDoc::icHasFormat);
    doc.ClearTableCache();
}

// All the pasted rows are gathered in one stream and inserted once before the caret's row, in
// their own order. False means that nothing was inserted, because the content has no row or the
// caret is in no row.
bool PasteAsNewRows(TDoc& doc, TDoc& scratch, const TDocPosition& at, bool outside) {
    const std::vector<TTableRowSpan> content = GetContentRowSpans(scratch);
    const std::vector<TTableRowSpan> rows = GetTableRowSpans(doc, at.Par);
    const auto caretRow = std::find_if(rows.begin(), rows.end(), [&](const TTableRowSpan& r) { return at.Par <= r.EndPar; });
    if (content.empty() || caretRow == rows.end()) return false;
    TDocPosition start;
    MakeDocPosition(caretRow->First, 0, start);
    const TCharFormat after = FormatAt(doc, start.Par, 0);
    TMemory stream;
    AppendCharFormatTags(stream, DefaultCharFormat);
    TContentMerger merger(doc, scratch, outside);
    Integer parEnds = 0;
    for (const TTableRowSpan& row : content) {
        if (row.Cells.empty()) continue;
        // When the last cell and the row end share a paragraph, AppendRow is told so and gets the
        // row end's paragraph as the last one of the cells too.
        const bool shared = row.Cells.back().Last == row.EndPar;
        parEnds += merger.AppendRow(stream, row.Cells.front().First, shared ? row.EndPar : row.Cells.back().Last,
                                    row.EndPar, shared);
    }
    AppendCharFormatTags(stream, after);
    doc.InsertContent(stream, start, parEnds, static_cast<Byte>(doc.GetStoryOfPar(start.Par)), TDoc::icHasFormat);
    doc.ClearTableCache();
    return true;
}

bool PasteCells(TDoc& doc, TDoc& scratch, const TDocPosition& at, bool outside) {
    const std::vector<TTableRowSpan> content = GetContentRowSpans(scratch);
    std::vector<TTableRowSpan> rows = GetTableRowSpans(doc, at.Par);
    const auto caretRow = std::find_if(rows.begin(), rows.end(), [&](const TTableRowSpan& r) { return at.Par <= r.EndPar; });
    if (content.empty() || caretRow == rows.end()) return false;
    // Kept as an index because rows is read again further down, which would leave the caretRow
    // iterator pointing into the old list.
    const Integer rowIndex = static_cast<Integer>(caretRow - rows.begin());
    const Integer caretCell = doc.GetCellIndex(at.Par);
    // Each row's cells from the one at the caret cell's left side on (the
    // caret's index where edges are not set yet; added rows copy the
    // caret's row).
    const TTableRow* caretRecord = doc.GetTableRow(caretRow->EndPar);
    const bool placed = caretRecord && caretCell < caretRecord->Record.UsedCells() &&
                        caretRecord->Record.CellLeft(caretCell) != UndefinedAttr;
    const Integer x = placed ? caretRecord->Record.CellLeft(caretCell) : 0;
    // Finds the cell of another row that lies at x, by counting the cells that end at or before
    // it. With x 2000, a row with right edges 1500 and 3000 gives cell 1. A row that ends before x
    // gives its cell count, so the pasted cells are added after its last one.
    const auto firstCell = [&](size_t target) -> Integer {
        const TTableRow* row = target < rows.size() ? doc.GetTableRow(rows[target].EndPar) : nullptr;
        if (!placed || !row) return caretCell;
        const TRowRecord& r = row->Record;
        Integer c = 0;
        while (c < r.UsedCells() && (r.Cells[c].Right == UndefinedAttr || r.Cells[c].Right <= x)) {
            if (r.Cells[c].Right == UndefinedAttr) return caretCell;
            ++c;
        }
        return c;
    };
    std::vector<Integer> firsts;
    // Worked out before rows are added and before cells are widened, so that later changes do not
    // shift the alignment. For a row beyond the table's end firstCell finds no record and gives
    // the caret's index, which fits the rows added as copies of the caret's row.
    for (size_t r = 0; r < content.size(); ++r) firsts.push_back(firstCell(static_cast<size_t>(rowIndex) + r));
    for (size_t r = 0; r < content.size(); ++r) {
        // Checked for all pasted rows before the first change, so a refused paste leaves the table
        // untouched.
        if (firsts[r] + static_cast<Integer>(content[r].Cells.size()) > MaxTableCells) {
            ShowInfoMessage(TooManyColumnsMessage);
            return true;
        }
    }
    // With the caret in row 2 of a table of four rows (counted from 0) and three pasted rows, 2 +
    // 3 - 4 = 1 row is missing.
    const Integer missing = rowIndex + static_cast<Integer>(content.size()) - static_cast<Integer>(rows.size());
    if (missing > 0) {
        AddRowsForTable(doc, at.Par, missing);
        rows = GetTableRowSpans(doc, at.Par);
    }
    TContentMerger merger(doc, scratch, outside);
    for (Integer r = static_cast<Integer>(content.size()) - 1; r >= 0; --r) {
        const size_t target = static_cast<size_t>(rowIndex + r);
        if (target >= rows.size()) continue;
        const TTableRowSpan& pasted = content[static_cast<size_t>(r)];
        const std::vector<TCellSpan>& cells = pasted.Cells;
        const Integer cellIndex = firsts[static_cast<size_t>(r)];
        const Integer needed = cellIndex + static_cast<Integer>(cells.size());
        if (needed > static_cast<Integer>(rows[target].Cells.size())) {
            AppendEmptyCells(doc, rows[target], scratch.GetTableRow(pasted.EndPar), cellIndex, needed);
            // The new cells moved the row end and the rows below it, so the spans are read again
            // before the cell texts are replaced.
            rows = GetTableRowSpans(doc, at.Par);
        }
        // From the last cell to the first, because the spans are not read again between
        // replacements. A pasted cell with no target cell, as when AppendEmptyCells added none, is
        // left out.
        for (Integer c = static_cast<Integer>(cells.size()) - 1; c >= 0; --c) {
            const size_t cell = static_cast<size_t>(cellIndex + c);
            if (cell < rows[target].Cells.size()) ReplaceCellText(doc, merger, rows[target].Cells[cell], cells[static_cast<size_t>(c)]);
        }
    }
    doc.ClearTableCache();
    // The replaced texts may have changed the number of paragraphs, so the row ends are located
    // once more before the records are looked up. The records are changed last, in a single step
    // for all the rows.
    rows = GetTableRowSpans(doc, at.Par);
    std::vector<TCellTaking> takings;
    for (size_t r = 0; r < content.size() && static_cast<size_t>(rowIndex) + r < rows.size(); ++r) {
        const Integer cellIndex = firsts[r];
        const TTableRow* source = scratch.GetTableRow(content[r].EndPar);
        TTableRow* target = doc.GetTableRow(rows[static_cast<size_t>(rowIndex) + r].EndPar);
        if (!source || !target) continue;
        for (Integer c = 0; c < static_cast<Integer>(content[r].Cells.size()) && c < source->Record.UsedCells(); ++c)
            takings.push_back({target, cellIndex + c, source->Record.Cells[c]});
    }
    TakeCellRecords(doc, at.Par, takings);
    return true;
}

bool PasteAsNewColumns(TDoc& doc, TDoc& scratch, const TDocPosition& at, bool outside) {
    const std::vector<TTableRowSpan> content = GetContentRowSpans(scratch);
    std::vector<TTableRowSpan> rows = GetTableRowSpans(doc, at.Par);
    if (content.empty() || rows.empty()) return false;
    const Integer cellIndex = doc.GetCellIndex(at.Par);
    for (size_t r = 0; r < std::min(rows.size(), content.size()); ++r) {
        if (rows[r].Cells.size() + content[r].Cells.size() > static_cast<size_t>(MaxTableCells)) {
            ShowInfoMessage(TooManyColumnsMessage);
            return true;
        }
    }
    if (content.size() > rows.size()) {
        AddRowsForTable(doc, at.Par, static_cast<Integer>(content.size() - rows.size()));
        rows = GetTableRowSpans(doc, at.Par);
    }
    TContentMerger merger(doc, scratch, outside);
    // From the bottom row up: an insertion shifts just the rows below, which are done by then, so
    // the spans read before the loop serve for all of it.
    for (Integer r = static_cast<Integer>(std::min(rows.size(), content.size())) - 1; r >= 0; --r) {
        const TTableRowSpan& row = rows[static_cast<size_t>(r)];
        const TTableRowSpan& pasted = content[static_cast<size_t>(r)];
        const TTableRow* targetRow = doc.GetTableRow(row.EndPar);
        const TTableRow* sourceRow = scratch.GetTableRow(pasted.EndPar);
        if (targetRow == nullptr || sourceRow == nullptr || pasted.Cells.empty()) continue;
        // A row shorter than the caret's gets the new cells at its end: with two cells and caret
        // index 3, at_cell is 2 and the insertion goes to the row end's paragraph.
        const Integer at_cell = std::min<Integer>(cellIndex, static_cast<Integer>(row.Cells.size()));
        TDocPosition start;
        MakeDocPosition(at_cell < static_cast<Integer>(row.Cells.size()) ? row.Cells[static_cast<size_t>(at_cell)].First
                                                                          : row.EndPar,
                        0, start);
        const TCharFormat after = FormatAt(doc, start.Par, 0);
        TMemory stream;
        AppendCharFormatTags(stream, DefaultCharFormat);
        const Integer first = pasted.Cells.front().First;
        const Integer parEnds = merger.Append(stream, first, pasted.Cells.back().Last - first + 1, false, cmCellsOnly, 1);
        AppendCharFormatTags(stream, after);
        // The row's new cells: the pasted ones with their widths at the
        // place, the cells after them moved right by their total width.
        TRowRecord record = targetRow->Record;
        const TRowRecord& source = sourceRow->Record;
        const Integer added = std::min<Integer>(static_cast<Integer>(pasted.Cells.size()), source.UsedCells());
        const Integer old = record.UsedCells();
        // Rows whose edges are not set yet (spread evenly when laid out)
        // stay so, with every edge unset.
        bool unset = record.Left == UndefinedAttr || source.Left == UndefinedAttr;
        for (Integer k = 0; k < old; ++k) unset = unset || record.Cells[k].Right == UndefinedAttr;
        for (Integer k = 0; k < added; ++k) unset = unset || source.Cells[k].Right == UndefinedAttr;
        Integer shift = 0;
        TTableCell inserted[MaxTableCells];
        // With edges 0, 1000 and 2000, at_cell 1 and pasted widths 500 and 700, x starts at 1000
        // and the new cells end at 1500 and 2200. The shift is 1200, so the old second cell
        // becomes the fourth and ends at 3200.
        Integer x = unset ? 0 : record.CellLeft(at_cell);
        for (Integer k = 0; k < added; ++k) {
            inserted[k] = source.Cells[k];
            const Integer width = unset ? 0 : source.Cells[k].Right - source.CellLeft(k);
            x += width;
            shift += width;
            inserted[k].Right = unset ? UndefinedAttr : x;
        }
        // Runs from the last cell back, since going forward would overwrite cells that have not
        // been moved yet.
        for (Integer k = old - 1; k >= at_cell; --k) {
            record.Cells[k + added] = record.Cells[k];
            record.Cells[k + added].Right = unset ? UndefinedAttr : record.Cells[k].Right + shift;
        }
        for (Integer k = 0; k < added; ++k) record.Cells[at_cell + k] = inserted[k];
        if (unset)
            for (Integer k = 0; k < at_cell; ++k) record.Cells[k].Right = UndefinedAttr;
        record.CellCount = old + added;
        doc.InsertContent(stream, start, parEnds, static_cast<Byte>(doc.GetStoryOfPar(start.Par)), TDoc::icHasFormat);
        // The inserted paragraphs all lie before the row end, so it has moved down by parEnds. The
        // row is looked up there to receive the record prepared above.
        const Integer rowEnd = row.EndPar + parEnds;
        if (TTableRow* target = doc.GetTableRow(rowEnd)) {
            auto change = std::make_unique<TFormatRowsOperation>(&doc, rowEnd);
            change->Entries.push_back({target->Handle(), record});
            change->Redo();
            doc.AddSubOperation(std::move(change));
        }
    }
    doc.ClearTableCache();
    return true;
}

// Gives the cells in table order, each once even if several ranges touch it. The table is the one
// at the start of the first range. Both comparisons are strict, so a range that ends at offset 0
// of a cell does not select that cell.
std::vector<TCellSpan> GetSelectedCells(const TDoc& doc) {
    std::vector<TCellSpan> out;
    if (!doc.HasSelection()) return out;
    const TCompoundFragment& selection = *doc.Selection;
    for (const TTableRowSpan& row : GetTableRowSpans(doc, selection.GetItem(0)->Start.Par)) {
        for (const TCellSpan& cell : row.Cells) {
            TDocPosition first, last;
            MakeDocPosition(cell.First, 0, first);
            MakeDocPosition(cell.Last, doc.GetParLength(cell.Last), last);
            for (Integer i = 0; i < selection.GetCount(); ++i) {
                const TDocRange& range = *selection.GetItem(i);
                if (CompareDocPositions(first, range.End) < 0 && CompareDocPositions(last, range.Start) > 0) {
                    out.push_back(cell);
                    break;
                }
            }
        }
    }
    return out;
}

bool PasteTableOverCells(TDoc& doc, TDoc& scratch, bool outside) {
    const std::vector<TCellSpan> targets = GetSelectedCells(doc);
    std::vector<TCellSpan> sources;
    std::vector<TTableCell> sourceCells;
    // sources and sourceCells grow in step, one entry for each pasted cell, with an empty record
    // where the row has none. The same k modulo their size therefore picks a text and the record
    // that belongs to it.
    for (const TTableRowSpan& row : GetContentRowSpans(scratch)) {
        sources.insert(sources.end(), row.Cells.begin(), row.Cells.end());
        const TTableRow* record = scratch.GetTableRow(row.EndPar);
        for (Integer c = 0; c < static_cast<Integer>(row.Cells.size()); ++c)
            sourceCells.push_back(record && c < record->Record.UsedCells() ? record->Record.Cells[c] : TTableCell{});
    }
    if (targets.empty() || sources.empty()) return false;
    // The pasted cells give the target cells their records too.
    std::vector<TCellTaking> takings;
    // Collected before the texts are replaced, while the paragraph numbers in targets still lead
    // to the right rows and cells.
    for (size_t k = 0; k < targets.size(); ++k)
        takings.push_back({doc.GetTableRow(targets[k].First), doc.GetCellIndex(targets[k].First),
                           sourceCells[k % sourceCells.size()]});
    ReplaceCellsInTurn(doc, scratch, outside, targets, sources);
    TakeCellRecords(doc, targets.front().First, takings);
    EndInFirstCell(doc, targets);
    return true;
}

bool PasteIntoSelectedCells(TDoc& doc, TDoc& scratch, bool outside) {
    std::vector<TCellSpan> targets = GetSelectedCells(doc);
    // A vertical merge takes its value in its top cell only.
    std::erase_if(targets, [&](const TCellSpan& cell) {
        // A cell whose record cannot be found stays a target; one is dropped when its record says
        // that it continues a merge from above.
        const TTableRow* row = doc.GetTableRow(cell.First);
        const Integer index = doc.GetCellIndex(cell.First);
        return row && index >= 0 && index < row->Record.UsedCells() && row->Record.Cells[index].IsContinuation();
    });
    // Must come before the count is read, since the split adds paragraphs. One line with the
    // values 1 and 2 over four selected cells then gives 1, 2, 1, 2, and a single value fills all
    // the cells.
    SplitValuesAtTabs(scratch);
    Integer count = scratch.StoryCounts[stMain];
    // The empty paragraph that ends the content is no value of its own.
    if (count > 1 && !HasParagraphText(*scratch.Par(count - 1))) --count;
    std::vector<TCellSpan> sources;
    // Each paragraph is a source of its own. The target cells keep their records here, unlike in
    // PasteTableOverCells, because plain values bring no cell formatting.
    for (Integer p = 0; p < count; ++p) sources.push_back({p, p});
    if (targets.empty() || sources.empty()) return false;
    ReplaceCellsInTurn(doc, scratch, outside, targets, sources);
    EndInFirstCell(doc, targets);
    return true;
}

void PasteAsCellContents(TDoc& doc, TDoc& scratch, const TDocPosition& at, bool outside) {
    const Integer count = scratch.StoryCounts[stMain];
    if (count <= 0) return;
    // AfterCaretFormat is read right after this call, which sets the typing format for the place
    // of the paste; it is the format the stream returns to behind the pasted text.
    doc.UpdateTypingFormat(at, true);
    const TCharFormat after = doc.AfterCaretFormat;
    TMemory stream;
    AppendCharFormatTags(stream, DefaultCharFormat);
    TContentMerger merger(doc, scratch, outside);
    // Pasted tables are flattened to text, and the caret paragraph's table level is passed along
    // so that the new paragraphs can belong to the same cell.
    const Integer parEnds = merger.Append(stream, 0, count - 1, true, cmFlattenTables, doc.Par(at.Par)->Format[psTableLevel]);
    AppendCharFormatTags(stream, after);
    doc.InsertContent(stream, at, parEnds, static_cast<Byte>(doc.GetStoryOfPar(at.Par)), TDoc::icHasFormat);
}
