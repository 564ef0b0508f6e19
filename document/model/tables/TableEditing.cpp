/*
 * Carries out table commands that add, remove or resize rows, columns and cells, move the caret
 * between cells, and copy cell formats. An edit typically reads a TTableMap, inserts or deletes
 * paragraphs, changes copies of the row records, hands these to FormatRows in one go and then
 * normalises the table. The map holds paragraph numbers, so edits either work from the bottom up,
 * which keeps the numbers above valid, or read the map again after a change. The final selection
 * and caret go into the document's post actions; only the moves between existing cells set them at
 * once.
 */
#include "document/model/tables/TableEditing.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>

#include "document/model/CompoundFragment.h"
#include "document/model/Document.h"
#include "document/model/DocScopes.h"
#include "document/model/Par.h"
#include "document/model/undo/PostActions.h"
#include "document/model/formatting/FormatRowsOperation.h"
#include "document/model/tables/TableMap.h"
#include "document/model/tables/TableNormalize.h"
#include "foundation/forms/MessageDlg.h"
#include "platform/rtl/MulDiv.h"

// Shown when an insertion would pass MaxTableCells. The check comes before the first change, so a
// refused command leaves the table as it was.
const char* const ColumnLimitMessage = "This operation would exceed the maximum number of columns in a table row.";

namespace {

// The PreferredWidth of a row that takes up the full layout width; FormatRows scales new widths
// against it.
constexpr Integer WholePreferredWidth = 5000;
// The narrowest a selected column giving room to a new one may become.
constexpr Integer MinCellWidth = 180;

// The last grid value within the tolerance of value, else value.
Integer SnapToGrid(const std::vector<Integer>& grid, Integer value) {
    // An unset edge is a marker and no position, so it must not be pulled onto a grid line that
    // happens to be near.
    if (value == UnsetCellEdge) return value;
    Integer snapped = value;
    // Each grid value is compared with the original value, not with the one snapped to so far, so
    // the result cannot creep along a chain of close grid lines.
    for (Integer g : grid)
        if (SameEdge(g, value)) snapped = g;
    return snapped;
}

// Call this after FormatRows and NormalizeTable: FormatRows fills the same post actions with the
// current selection and caret, and the last writer wins. The paragraph is clamped because a
// deletion may have left the document shorter than the number the caller kept.
void EndWithCaret(TDoc& doc, Integer par, Integer offset = 0) {
    TPostActions& post = doc.GetPostActions();
    post.Selection->Clear();
    MakeDocPosition(std::clamp<Integer>(par, 0, doc.ParCount() - 1), offset, post.CaretTarget);
}

// Takes the cells out of vertical merges. A row copied to below the table's end needs this, since
// a Merged flag kept from the model would make the new cell continue the merge above it.
void ClearMergeFlags(TRowRecord& record) {
    for (Integer c = 0; c < record.UsedCells(); ++c) record.Cells[c].MergeFirst = record.Cells[c].Merged = false;
}

// The new row records of a whole table, changed in place by the edits and
// written with one FormatRows.
struct TTableRecords {
    // Rows[i] and Records[i] belong together, so both lists must keep the same length and order.
    // The row objects are only pointed to, while the records are copies that can be changed freely
    // until Write.
    std::vector<TTableRow*> Rows;
    std::vector<TRowRecord> Records;

    explicit TTableRecords(const TTableMap& map) : Rows(map.RowObjects()), Records(map.Records()) {}
    // Finds the record by the identity of the row object, or null when the table has no such row.
    // The pointer leads into Records, so it holds only while that vector is not resized.
    TRowRecord* Of(const TTableRow* row) {
        for (std::size_t i = 0; i < Rows.size(); ++i)
            if (Rows[i] == row) return &Records[i];
        return nullptr;
    }
    // Passes on the untouched records too; FormatRows drops those equal to the row's present
    // record. The result is false when no row changed.
    bool Write(TDoc& doc, Integer tablePar) const {
        TFormatRowsRequest request;
        request.Rows = Rows;
        request.Records = Records;
        request.TablePar = tablePar;
        return FormatRows(doc, request);
    }
};

// A new row after the table's last one, a copy of its record without
// merges, whose cells take the formats given; the caret goes to its first
// cell.
void AppendRowAfterTable(TDoc& doc, const TTableMap& map, const TCharFormat& chars, const TParFormat& format) {
    const TTableMapRow& last = map.Rows.back();
    auto row = std::make_unique<TTableRow>();
    row->Record = last.Row->Record;
    // At least one cell, so that even a last row without usable cells is followed by a row the
    // caret can enter.
    const Integer cells = std::max<Integer>(last.UsableCells(), 1);
    // The record must describe as many cells as paragraphs are inserted below. If it describes 2
    // and 4 are wanted, cells 2 and 3 come from a default record; if it describes too many, only
    // the count is cut.
    if (row->Record.CellCount != cells) {
        TRowRecord fresh;
        MakeDefaultRowRecord(cells, fresh);
        for (Integer c = row->Record.UsedCells(); c < cells; ++c) row->Record.Cells[c] = fresh.Cells[c];
        row->Record.CellCount = cells;
    }
    ClearMergeFlags(row->Record);
    // The copied links name the neighbours of the model row, and the copied layout state is that
    // of the model too, so neither may stay in the new row.
    row->Record.PreviousRow = row->Record.NextRow = nullptr;
    row->Record.LayoutDirty = true;
    TMemory stream;
    for (Integer c = 0; c < cells; ++c) AppendCellPar(stream, chars, format);
    // The document takes over the row object here. The row end paragraph refers to it by the
    // returned pointer, so the row has to be added before the stream can be finished.
    const TTableRow* added = doc.AddTableRow(std::move(row));
    AppendRowEndPar(stream, chars, added, DefaultParFormat);
    // The paragraph just past the last row end. The first new cell lands there, which is why the
    // same number serves for the caret.
    const Integer at = last.End + 1;
    InsertParsBefore(doc, stream, at, cells + 1);
    EndWithCaret(doc, at);
}

// Deletes the rows whole, found again by their objects (cell edits before
// may have moved them).
void DeleteRows(TDoc& doc, Integer tablePar, const std::vector<TTableRow*>& rows) {
    for (const TTableRow* row : rows) {
        TTableMap map;
        // Each deletion changes paragraph numbers, hence a new map for each row. The clamp keeps
        // the number in range when the document became shorter, and the loop ends early once that
        // paragraph is in no table.
        if (!map.Read(doc, std::min(tablePar, doc.ParCount() - 1))) return;
        for (const TTableMapRow& r : map.Rows)
            if (r.Row == row) DeleteWholePars(doc, r.First, r.End);
    }
}

// Deletes the cell's content and moves the content of the cells below it
// in its column (same edges, not covered) up by one row; the lowest of
// them is left with one empty paragraph.
void ShiftCellsUp(TDoc& doc, Integer tablePar, const TCellRef& start) {
    // First collects the chain of cells that move, while the table is still whole, then deletes
    // the start cell and closes the gap step by step. Rows and cells keep their counts, so row and
    // cell indexes a caller holds stay valid afterwards.
    TTableMap map;
    if (!map.Read(doc, tablePar)) return;
    TTableRecords records(map);
    std::vector<TCellRef> chain{start};
    for (Integer r = start.Row + 1; r < static_cast<Integer>(map.Rows.size()); ++r) {
        const TRowRecord* above = records.Of(map.Rows[chain.back().Row].Row);
        const TRowRecord* rec = records.Of(map.Rows[r].Row);
        if (!above || !rec) break;
        // Both edges must match the cell above in the chain. The first row with other edges, or
        // with a covered cell there, ends the chain, and the contents from that row down stay
        // where they are.
        const Integer c = CellWithLeft(*rec, above->CellLeft(chain.back().Cell));
        if (c < 0 || c >= map.Rows[r].UsableCells() || !SameEdge(rec->Cells[c].Right, above->Cells[chain.back().Cell].Right) ||
            rec->Cells[c].IsContinuation())
            break;
        chain.push_back({r, c});
    }
    // Top down: the cell's paragraphs go, the next cell's move into its
    // place, and so on; the map is read again after every change.
    DeleteWholePars(doc, map.Rows[start.Row].CellFirst[start.Cell], map.Rows[start.Row].CellLast[start.Cell]);
    for (std::size_t i = 1; i < chain.size(); ++i) {
        map.Read(doc, tablePar);
        const TTableMapRow& to = map.Rows[chain[i - 1].Row];
        const TTableMapRow& from = map.Rows[chain[i].Row];
        // The row lacks a cell at this moment, so the index of the missing cell now names its
        // right neighbour. If cell 2 of three cells went, Cells() is 2 and the content goes before
        // the row end instead.
        const Integer before = chain[i - 1].Cell < to.Cells() ? to.CellFirst[chain[i - 1].Cell] : to.End;
        doc.MoveParagraphRange(from.CellFirst[chain[i].Cell], from.CellLast[chain[i].Cell], before);
        // Cached table data describes the paragraphs before the move, so it is dropped before the
        // map is read again.
        doc.ClearTableCache();
    }
    map.Read(doc, tablePar);
    const TCellRef bottom = chain.back();
    const TTableMapRow& row = map.Rows[bottom.Row];
    // After the last move the gap is in the lowest row of the chain. The new empty cell fills it
    // and takes its formats from the paragraph it is put before, which is the next cell or the row
    // end.
    const Integer before = bottom.Cell < row.Cells() ? row.CellFirst[bottom.Cell] : row.End;
    const Integer formatPar = std::min(before, row.End);
    TCharFormat chars;
    CharFormatAtStart(doc, formatPar, chars);
    TParFormat format = doc.Par(formatPar)->Format;
    format[psTableLevel] = 1;
    TMemory stream;
    AppendCellPar(stream, chars, format);
    InsertParsBefore(doc, stream, before, 1);
}

// Selects the cell's text without its cell end, or puts the caret in it
// when it holds one empty paragraph.
void EnterCell(TDoc& doc, Integer first, Integer last) {
    // The length of the last paragraph includes the cell end mark, hence one less. A length of 6
    // selects up to offset 5; a length of 1 in a single paragraph is an empty cell and gets just
    // the caret.
    const Integer end = std::max<Integer>(doc.GetParLength(last) - 1, 0);
    if (first == last && end == 0) {
        doc.Select(first, 0, first, 0, 0);
        doc.SetCaretAt(first, 0, 0, 0);
    } else {
        doc.Select(first, 0, last, end, 0);
        doc.MoveCaretToSelectionStart();
    }
    // This function sets selection and caret directly instead of through the post actions, so it
    // has to announce the change itself.
    doc.SelectionChanged();
}

// The room a column inserted at the edge x takes from the selected
// columns (whole columns or the whole table selected): the n selected
// cells of the first row, T wide together, each keep n/(n+1) of their
// width and the new column is T/(n+1) wide. Nothing when that would leave
// a cell under the narrowest width, when x is no edge of the selection's
// first row next to or inside the selection, or when another row has
// other edges there.
struct TColumnShare {
    Integer Count = 0;
    Integer Width = 0;
    std::vector<Integer> Edges;  // the selected cells' right edges
    // Columns are recognised by their right edge within the tolerance, so this must be asked with
    // the edge as it was before the cell is moved.
    bool Takes(Integer right) const {
        return std::any_of(Edges.begin(), Edges.end(), [&](Integer e) { return SameEdge(e, right); });
    }
};

// Measures the selected cells of the first selected row, widens that span to reach the edge x, and
// then checks that the other rows have the same edges across the span. An empty result is no
// failure: InsertAtMark then takes the width from a neighbouring cell and lets the table grow.
std::optional<TColumnShare> SelectedColumnsShare(TDoc& doc, const TTableMap& map, TTableRecords& records, Integer x) {
    const Byte kind = doc.GetTableSelectionKind();
    if (!doc.HasSelection() || (kind != TDoc::tskColumns && kind != TDoc::tskTable)) return std::nullopt;
    const std::vector<TCellRef> selected = SelectedCells(doc, map);
    if (selected.empty()) return std::nullopt;
    const Integer firstRow = selected.front().Row;
    const TRowRecord* first = records.Of(map.Rows[static_cast<std::size_t>(firstRow)].Row);
    if (!first) return std::nullopt;
    TColumnShare share;
    Integer total = 0, narrowest = -1, lo = -1, hi = -1;
    for (const TCellRef& ref : selected) {
        // The selection lists cells of several rows and may include row ends. Only proper cells of
        // the first row are measured, since the loop further down makes sure that the other rows
        // agree with it.
        if (ref.Row != firstRow || ref.Cell >= map.Rows[static_cast<std::size_t>(firstRow)].UsableCells()) continue;
        const Integer width = first->Cells[ref.Cell].Right - first->CellLeft(ref.Cell);
        total += width;
        narrowest = narrowest < 0 ? width : std::min(narrowest, width);
        lo = lo < 0 ? ref.Cell : std::min(lo, ref.Cell);
        hi = std::max(hi, ref.Cell);
        share.Edges.push_back(first->Cells[ref.Cell].Right);
        ++share.Count;
    }
    const Integer n = share.Count;
    // One selected column of 360 would keep 360 * 1 / 2 = 180 and is just wide enough; one of 350
    // would keep 175, and the sharing is refused.
    if (n == 0 || n * narrowest / (n + 1) < MinCellWidth) return std::nullopt;
    // The edge widens the span to reach it.
    if (SameEdge(x, first->Left)) {
        lo = 0;
    } else {
        const Integer c = CellWithRight(*first, x);
        if (c < 0 || c >= first->UsedCells()) return std::nullopt;
        // With cells 2 and 3 selected and x at the right edge of cell 1, the span becomes 1 to 3,
        // so that cell must line up in the other rows as well.
        lo = std::min(lo, c);
        hi = std::max(hi, c);
    }
    for (const TTableMapRow& row : map.Rows) {
        const TRowRecord* rec = records.Of(row.Row);
        if (!rec || rec == first) continue;
        // A row too short to contain the span cannot give up the same room, and taking it from
        // some rows only would put the columns out of line.
        if (std::min(row.UsableCells(), rec->UsedCells()) <= hi) return std::nullopt;
        for (Integer c = lo; c <= hi; ++c)
            if (!SameEdge(rec->Cells[c].Right, first->Cells[c].Right)) return std::nullopt;
    }
    // Three columns of 1200 make a total of 3600, so the new column is 3600 / 4 = 900 wide, and
    // each old one also shrinks to 900.
    share.Width = total / (n + 1);
    return share;
}

}  // namespace

// Applies the records to their rows as one suboperation and returns whether a record differed from
// its row. It works on copies: edges are snapped to the table's grid, preferred widths are
// recomputed and unchanged rows left out. Lists that are empty or of unequal length are refused.
// The current selection and caret go into the post actions, so a caller that wants the caret
// elsewhere sets it afterwards.
bool FormatRows(TDoc& doc, const TFormatRowsRequest& request) {
    if (request.Rows.empty() || request.Rows.size() != request.Records.size()) return false;
    // A negative alignment means none was asked for. Starting from the undefined format touches
    // nothing but the alignment, in the selected paragraphs or else in the caret's whole cell.
    // This happens even if no row record turns out to differ, in which case the result is still
    // false.
    if (request.Alignment >= 0) {
        TParFormat format = UndefinedParFormat;
        format[psAlignment] = request.Alignment;
        if (doc.HasSelection()) {
            doc.FormatParagraphs(doc.Selection, nullptr, format);
        } else {
            TDocRange cell;
            if (doc.GetCellRange(doc.Caret.Par, cell)) doc.FormatParagraphs(nullptr, &cell, format);
        }
    }
    // The grid is read before the rows change. A new edge that nearly meets an existing column
    // line takes its exact value, so rounding does not split one column into two.
    const std::vector<Integer> grid = doc.GetTableColumnGrid(request.TablePar, nullptr, true);
    std::vector<TRowRecord> records = request.Records;
    for (TRowRecord& r : records) {
        r.Left = SnapToGrid(grid, r.Left);
        for (Integer c = 0; c < r.UsedCells(); ++c) r.Cells[c].Right = SnapToGrid(grid, r.Cells[c].Right);
    }
    // A row kept as a share of the available width keeps the share its
    // new width takes of the width it was last laid out for.
    const Integer base = request.Rows.front()->Record.LayoutWidth;
    if (base > 0) {
        Integer leftmost = records.front().Left;
        Integer rightmost = leftmost;
        // The width is known only if the measured rows all have a set right edge. One unset edge
        // turns this off, and the preferred widths stay as they are.
        bool set = true;
        for (const TRowRecord& r : records) {
            if (r.UsedCells() == 0 || r.Left == UnsetCellEdge) continue;
            const Integer right = r.Cells[r.UsedCells() - 1].Right;
            set = set && right != UnsetCellEdge;
            leftmost = std::min(leftmost, r.Left);
            rightmost = std::max(rightmost, right);
        }
        if (set && rightmost > leftmost) {
            // The width runs from the leftmost to the rightmost edge of the given rows, and these
            // rows get one common share. A span of 4500 in a layout width of 6000 gives 4500 *
            // 5000 / 6000 = 3750. Rows without a positive preferred width are not given one.
            const Integer share = MulDiv(rightmost - leftmost, WholePreferredWidth, base);
            for (TRowRecord& r : records)
                if (r.PreferredWidth > 0) r.PreferredWidth = share;
        }
    }
    auto sub = std::make_unique<TFormatRowsOperation>(&doc, request.TablePar);
    sub->ScrollBefore = request.ScrollBefore;
    sub->ScrollAfter = request.ScrollAfter;
    for (std::size_t i = 0; i < records.size(); ++i) {
        // Rows whose record would not change are left out, so an edit without effect adds no
        // suboperation at all.
        if (!request.Rows[i] || request.Rows[i]->Record == records[i]) continue;
        sub->Entries.push_back({request.Rows[i]->Handle(), records[i]});
    }
    if (sub->Entries.empty()) return false;
    // The first run goes through Redo as well, so doing and redoing take the same path. It must
    // come before the handover, because the document owns the suboperation from then on.
    sub->Redo();
    doc.AddSubOperation(std::move(sub));
    TPostActions& post = doc.GetPostActions();
    post.Selection->Clear();
    if (doc.HasSelection()) post.Selection->Assign(*doc.Selection);
    post.CaretTarget = doc.Caret;
    return true;
}

bool FormatRow(TDoc& doc, TTableRow* row, Integer tablePar, const TRowRecord& record) {
    TFormatRowsRequest request;
    request.Rows.push_back(row);
    request.Records.push_back(record);
    request.TablePar = tablePar;
    return FormatRows(doc, request);
}

// Gives each run of neighbouring selected rows as many new empty rows, copied from its first row
// (above) or its last (below). After the insertion the result is that of NormalizeTable; it does
// not tell whether rows went in.
bool InsertRows(TDoc& doc, bool above) {
    TTableMap map;
    if (!ReadSelectionTable(doc, map)) return false;
    const std::vector<Integer> rows = SelectedRows(doc, map);
    if (rows.empty()) return false;
    const Integer lastRow = static_cast<Integer>(map.Rows.size()) - 1;
    Integer caretPar = map.Range.Start.Par;
    {
        TStateFlagScope once(doc, TDoc::sfDeletionRunning);
        // Runs are taken from the bottom of the table up, so the paragraph numbers of the runs
        // still to come stay valid. With rows 1, 2 and 5 selected, one row goes in at row 5 first
        // and then two at rows 1 and 2.
        for (std::size_t end = rows.size(); end > 0;) {
            // The run of consecutive rows ending at rows[end - 1].
            std::size_t begin = end - 1;
            while (begin > 0 && rows[begin - 1] + 1 == rows[begin]) --begin;
            const Integer first = rows[begin];
            const Integer last = rows[end - 1];
            const Integer count = last - first + 1;
            end = begin;
            const TTableMapRow& source = map.Rows[above ? first : last];
            if (!source.Row || source.UsableCells() == 0) continue;
            // Below the last row there is no merge left to continue, so the copies lose their
            // merge flags there.
            const bool afterTable = !above && last == lastRow;
            const Integer before = above ? map.Rows[first].First : map.Rows[last].End + 1;
            const Integer cells = source.UsableCells();
            TMemory stream;
            for (Integer n = 0; n < count; ++n) {
                auto row = std::make_unique<TTableRow>();
                row->Record = source.Row->Record;
                // The record may describe more cells than are usable; its count has to equal the
                // number of cell paragraphs written to the stream.
                row->Record.CellCount = cells;
                row->Record.PreviousRow = row->Record.NextRow = nullptr;
                row->Record.LayoutDirty = true;
                for (Integer c = 0; c < cells; ++c) {
                    TTableCell& cell = row->Record.Cells[c];
                    // Below the top of a merge the new row continues it.
                    if (afterTable) cell.MergeFirst = cell.Merged = false;
                    else if (!above && cell.MergeFirst) cell.MergeFirst = false;
                    TCharFormat chars;
                    CharFormatAtStart(doc, source.CellFirst[c], chars);
                    AppendCellPar(stream, chars, doc.Par(source.CellFirst[c])->Format);
                }
                const TTableRow* added = doc.AddTableRow(std::move(row));
                TCharFormat chars;
                CharFormatAtStart(doc, source.End, chars);
                AppendRowEndPar(stream, chars, added, doc.Par(source.End)->Format);
            }
            // Each new row is its cell paragraphs and one row end: two rows of three cells make 2
            // * (3 + 1) = 8 paragraphs. The number must match what the stream holds.
            InsertParsBefore(doc, stream, before, count * (cells + 1));
            // The topmost run is handled last, so the value that remains needs no correction for
            // later insertions.
            caretPar = before;
        }
    }
    const bool deleted = NormalizeTable(doc, map.Range.Start.Par);
    EndWithCaret(doc, caretPar);
    return deleted;
}

// Works in two passes. The first finds for each row where the edge x falls and checks the cell
// limit without changing anything; checkOnly ends there and shows no message. The second inserts
// the paragraphs, adjusts the records and writes them together. Rows without an edge at x get no
// new cell but are widened or moved, so that the columns stay in line.
bool InsertColumns(TDoc& doc, bool left, bool checkOnly) {
    TTableMap map;
    if (!ReadSelectionTable(doc, map)) return false;
    const std::vector<TCellRef> selected = SelectedCells(doc, map);
    if (selected.empty()) return false;
    const Integer firstRow = selected.front().Row;
    const TTableMapRow& row0 = map.Rows[firstRow];
    // A selection starting at a row end has a cell index past the usable cells. The new column is
    // then added at the end of each row, wherever that row ends.
    const bool append = selected.front().Cell >= row0.UsableCells();
    Integer lo = selected.front().Cell, hi = lo;
    for (const TCellRef& ref : selected)
        if (ref.Row == firstRow && ref.Cell < row0.UsableCells()) hi = std::max(hi, ref.Cell);
    // As many columns as the first selected row has in the block: cells 1 to 3 give 3. A bare
    // caret or a row end gives one.
    const Integer k = append || !doc.HasSelection() ? 1 : hi - lo + 1;
    if (append) left = false;

    TTableRecords records(map);
    const TRowRecord* r0 = records.Of(row0.Row);
    if (!r0 || r0->UsedCells() == 0 || (!append && hi >= r0->UsedCells())) return false;
    // When appending, each row that has cells gets its place without looking at x, so the 0 is not
    // used as a position.
    const Integer x = append ? 0 : left ? r0->CellLeft(lo) : r0->Cells[hi].Right;

    // Where each row takes the new cells: (insertion index, template), or
    // no index when x is not one of its edges.
    struct TPlace {
        Integer Index = -1;
        Integer Template = -1;
    };
    std::vector<TPlace> places(map.Rows.size());
    Integer width = -1;
    for (std::size_t r = 0; r < map.Rows.size(); ++r) {
        const TRowRecord* rec = records.Of(map.Rows[r].Row);
        const Integer cells = map.Rows[r].UsableCells();
        if (!rec || cells == 0) continue;
        TPlace& place = places[r];
        if (append) {
            place = {cells, cells - 1};
        } else if (left) {
            const Integer c = CellWithLeft(*rec, x);
            if (c >= 0 && c < cells) place = {c, c};
        } else {
            const Integer c = CellWithRight(*rec, x);
            if (c >= 0 && c < cells) place = {c + 1, c};
        }
        if (place.Index < 0) continue;
        const Integer w = rec->Cells[place.Template].Right - rec->CellLeft(place.Template);
        // The narrowest template cell sets one width for the new cells in all rows, so that they
        // form straight columns.
        if (w > 0 && (width < 0 || w < width)) width = w;
        // Only rows that gain cells come this far; a row that is merely widened cannot pass the
        // limit. One row over it refuses the whole command.
        if (cells + k > MaxTableCells) {
            if (!checkOnly) ShowInfoMessage(ColumnLimitMessage);
            return false;
        }
    }
    if (checkOnly) return true;
    // No template had a positive width, so the last cell of the first selected row lends its own.
    if (width <= 0) width = r0->Cells[r0->UsedCells() - 1].Right - r0->CellLeft(r0->UsedCells() - 1);
    const Integer grow = k * width;

    Integer caretPar = -1;
    {
        TStateFlagScope once(doc, TDoc::sfDeletionRunning);
        // Bottom up, because the paragraph numbers in the map are not updated after an insertion
        // and stay right only for the rows above it.
        for (std::size_t r = map.Rows.size(); r-- > 0;) {
            const TTableMapRow& row = map.Rows[r];
            TRowRecord* rec = records.Of(row.Row);
            if (!rec || row.UsableCells() == 0) continue;
            const Integer cells = row.UsableCells();
            const TPlace place = places[r];
            if (place.Index < 0) {
                // x inside a cell widens it; left of the row moves the row.
                if (x < rec->Left - TableEdgeTolerance) {
                    rec->Left += grow;
                    for (Integer c = 0; c < cells; ++c) rec->Cells[c].Right += grow;
                } else {
                    // The cell containing x grows and the cells after it move along. With right
                    // edges 1000 and 3000, x at 2000 and 500 to add, the edges become 1000 and
                    // 3500.
                    for (Integer c = 0; c < cells; ++c)
                        if (rec->Cells[c].Right > x) rec->Cells[c].Right += grow;
                }
                continue;
            }
            const Integer templateLast = row.CellLast[place.Template];
            TCharFormat chars;
            CharFormatAtMark(doc, templateLast, chars);
            TMemory stream;
            for (Integer n = 0; n < k; ++n) AppendCellPar(stream, chars, doc.Par(templateLast)->Format);
            // An index equal to the cell count means after the last cell, which is the place just
            // before the row end paragraph.
            const Integer before = place.Index < cells ? row.CellFirst[place.Index] : row.End;
            InsertParsBefore(doc, stream, before, k);
            // Rows handled after the caret's row lie above it, and each insertion there pushes the
            // caret paragraph down by k.
            if (r == static_cast<std::size_t>(firstRow)) caretPar = before;
            else if (caretPar >= 0) caretPar += k;

            // Copied before the cells shift, because with an insertion on the left the template
            // itself moves to a higher index.
            const TTableCell model = rec->Cells[place.Template];
            // From the last cell down, so that no cell is overwritten before it has been copied k
            // places on.
            for (Integer c = cells - 1; c >= place.Index; --c) {
                rec->Cells[c + k] = rec->Cells[c];
                rec->Cells[c + k].Right += grow;
            }
            // The left edge of the gap depends on the cell before it, which has not moved. With
            // start 1000, width 400 and k 2, the new cells end at 1400 and 1800, and a following
            // cell that ended at 2000 now ends at 2800.
            const Integer start = rec->CellLeft(place.Index);
            for (Integer n = 0; n < k; ++n) {
                rec->Cells[place.Index + n] = model;
                rec->Cells[place.Index + n].Right = start + width * (n + 1);
            }
            rec->CellCount = cells + k;
        }
        records.Write(doc, map.Range.Start.Par);
    }
    NormalizeTable(doc, map.Range.Start.Par);
    EndWithCaret(doc, caretPar >= 0 ? caretPar : map.Range.Start.Par);
    return true;
}

// Inserts one row or one column at a place given by the mark instead of the selection, and returns
// whether it did. For a row, mark.Row is the model and mark.Following the row to go before. For a
// column, mark.X is the edge, and selected columns may give up room so that the table keeps its
// width.
bool InsertAtMark(TDoc& doc, const TInsertionMark& mark) {
    TTableMap map;
    if (!map.Read(doc, mark.TablePar) || map.Rows.empty()) return false;
    const auto rowIndex = [&](const TTableRow* row) -> Integer {
        for (std::size_t r = 0; r < map.Rows.size(); ++r)
            if (row != nullptr && map.Rows[r].Row == row) return static_cast<Integer>(r);
        return -1;
    };
    if (mark.Kind == imkRow) {
        const Integer source = rowIndex(mark.Row);
        if (source < 0) return false;
        const TTableMapRow& from = map.Rows[static_cast<std::size_t>(source)];
        const Integer cells = from.UsableCells();
        if (cells == 0) return false;
        const Integer following = rowIndex(mark.Following);
        // Without a following row in this table the new row goes behind the last one, and its
        // merge flags are cleared below for that reason.
        const Integer before = following >= 0 ? map.Rows[static_cast<std::size_t>(following)].First : map.Range.End.Par + 1;
        auto row = std::make_unique<TTableRow>();
        row->Record = from.Row->Record;
        row->Record.CellCount = cells;
        row->Record.PreviousRow = row->Record.NextRow = nullptr;
        row->Record.LayoutDirty = true;
        if (following < 0) ClearMergeFlags(row->Record);
        TMemory stream;
        for (Integer c = 0; c < cells; ++c) {
            TCharFormat chars;
            CharFormatAtStart(doc, from.CellFirst[static_cast<std::size_t>(c)], chars);
            AppendCellPar(stream, chars, doc.Par(from.CellFirst[static_cast<std::size_t>(c)])->Format);
        }
        const TTableRow* added = doc.AddTableRow(std::move(row));
        TCharFormat chars;
        CharFormatAtStart(doc, from.End, chars);
        AppendRowEndPar(stream, chars, added, doc.Par(from.End)->Format);
        {
            TStateFlagScope once(doc, TDoc::sfDeletionRunning);
            InsertParsBefore(doc, stream, before, cells + 1);
        }
        NormalizeTable(doc, map.Range.Start.Par);
        EndWithCaret(doc, before);
        return true;
    }

    // One full row is enough to refuse the column, even if x is no edge of that row.
    for (const TTableMapRow& row : map.Rows) {
        if (row.UsableCells() >= MaxTableCells) {
            ShowInfoMessage(ColumnLimitMessage);
            return false;
        }
    }
    const Integer x = mark.X;
    TTableRecords records(map);
    // The new column's width: the narrowest cell that begins at the edge;
    // at the table's right edge the narrowest that ends there.
    const auto narrowest = [&](Integer (*cellAt)(const TRowRecord&, Integer)) {
        Integer found = -1;
        for (const TTableMapRow& row : map.Rows) {
            const TRowRecord* rec = records.Of(row.Row);
            if (!rec || row.UsableCells() == 0) continue;
            const Integer c = cellAt(*rec, x);
            if (c < 0 || c >= row.UsableCells()) continue;
            const Integer w = rec->Cells[c].Right - rec->CellLeft(c);
            if (w > 0 && (found < 0 || w < found)) found = w;
        }
        return found;
    };
    // Worked out before the first change, because it compares the original edges of the rows.
    const std::optional<TColumnShare> share = SelectedColumnsShare(doc, map, records, x);
    // The first positive width counts: the share of the selected columns, then a cell beginning at
    // x, then one ending there. If no row has an edge at x, nothing is inserted.
    Integer width = share ? share->Width : narrowest(CellWithLeft);
    if (width <= 0) width = narrowest(CellWithRight);
    if (width <= 0) return false;

    Integer caretPar = -1;
    {
        TStateFlagScope once(doc, TDoc::sfDeletionRunning);
        for (std::size_t r = map.Rows.size(); r-- > 0;) {
            const TTableMapRow& row = map.Rows[r];
            TRowRecord* rec = records.Of(row.Row);
            const Integer cells = row.UsableCells();
            if (!rec || cells == 0) continue;
            if (x < rec->Left - TableEdgeTolerance) {
                // The whole row lies right of the edge: it moves along.
                rec->Left += width;
                for (Integer c = 0; c < cells; ++c) rec->Cells[c].Right += width;
                continue;
            }
            // The new cell goes before the cell that begins at the edge, or
            // after the row's last cell when the edge ends the row.
            Integer index = SameEdge(rec->Left, x) ? 0 : -1;
            if (index < 0) {
                const Integer c = CellWithRight(*rec, x);
                if (c >= 0 && c < cells) index = c + 1;
            }
            if (index < 0) {
                // Inside a cell, that cell widens; past the row, nothing.
                for (Integer c = 0; c < cells; ++c) {
                    if (rec->Cells[c].Right <= x) continue;
                    for (Integer k = c; k < cells; ++k) rec->Cells[k].Right += width;
                    break;
                }
                continue;
            }
            if (share) {
                // Each selected column gives up its part of the room, the
                // cells from it on moving left.
                std::vector<Integer> widths;
                // The widths are noted first, since CellLeft reads the right edge of the previous
                // cell, which the next loop has moved by then.
                for (Integer c = 0; c < cells; ++c) widths.push_back(rec->Cells[c].Right - rec->CellLeft(c));
                Integer moved = 0;
                for (Integer c = 0; c < cells; ++c) {
                    const Integer w = widths[static_cast<std::size_t>(c)];
                    // Three selected columns of 1200 each give up 300, so their right edges 1200,
                    // 2400 and 3600 become 900, 1800 and 2700. The new column of 900 brings the
                    // row back to 3600.
                    if (share->Takes(rec->Cells[c].Right)) moved += w - MulDiv(w, share->Count, share->Count + 1);
                    rec->Cells[c].Right -= moved;
                }
            }
            // The left neighbour is the model for formats and cell record; at the row's left edge
            // there is none, and the first cell takes its part.
            const Integer model = index > 0 ? index - 1 : 0;
            const Integer modelFirst = row.CellFirst[static_cast<std::size_t>(model)];
            TCharFormat chars;
            CharFormatAtStart(doc, modelFirst, chars);
            TMemory stream;
            AppendCellPar(stream, chars, doc.Par(modelFirst)->Format);
            const Integer before = index < cells ? row.CellFirst[static_cast<std::size_t>(index)] : row.End;
            InsertParsBefore(doc, stream, before, 1);
            // Rows go bottom up: the topmost new cell takes the caret.
            caretPar = before;
            TTableCell copy = rec->Cells[model];
            copy.MergeFirst = copy.Merged = false;
            for (Integer c = cells - 1; c >= index; --c) rec->Cells[c + 1] = rec->Cells[c];
            rec->Cells[index] = copy;
            // The new cell starts with no width, and the next loop widens it while pushing the
            // later cells on. That loop runs up to and including cells, as the row already holds
            // one cell more than its count says.
            rec->Cells[index].Right = rec->CellLeft(index);
            for (Integer c = index; c <= cells; ++c) rec->Cells[c].Right += width;
            rec->CellCount = cells + 1;
        }
        records.Write(doc, map.Range.Start.Par);
    }
    NormalizeTable(doc, map.Range.Start.Par);
    EndWithCaret(doc, caretPar >= 0 ? caretPar : map.Range.Start.Par);
    return true;
}

// The mode decides whether the table, the selected rows or just cells go, the rest of the row or
// column closing up in the last case. Rows selected completely are taken out of the cell list and
// deleted whole after the cell edits.
void DeleteTableCells(TDoc& doc, Byte mode) {
    TTableMap map;
    if (!ReadSelectionTable(doc, map)) return;
    const Integer tableFirst = map.Range.Start.Par;
    if (mode == dtcTable) {
        DeleteWholePars(doc, map.Range.Start.Par, map.Range.End.Par);
        EndWithCaret(doc, tableFirst);
        return;
    }
    std::vector<TCellRef> cells = SelectedCells(doc, map);
    std::vector<Integer> wholeRows;
    if (mode == dtcRows) {
        wholeRows = SelectedRows(doc, map);
        cells.clear();
    } else {
        // Row ends take part in a selection but are no cells that could be deleted.
        std::erase_if(cells, [&](const TCellRef& c) { return c.Cell >= map.Rows[c.Row].UsableCells(); });
        if (mode == dtcShiftLeft) AddCoveredCells(map, cells);
        // A row whose every cell is selected goes whole.
        for (std::size_t r = 0; r < map.Rows.size(); ++r) {
            const auto inRow = [&](const TCellRef& c) { return c.Row == static_cast<Integer>(r); };
            const Integer n = static_cast<Integer>(std::count_if(cells.begin(), cells.end(), inRow));
            if (n > 0 && n >= map.Rows[r].UsableCells()) {
                wholeRows.push_back(static_cast<Integer>(r));
                std::erase_if(cells, inRow);
            }
        }
    }
    // Rows are remembered by their objects, because the cell edits that come first change the
    // paragraph numbers in the map.
    std::vector<TTableRow*> rowObjects;
    for (Integer r : wholeRows) rowObjects.push_back(map.Rows[r].Row);
    // Once all rows are gone, no table is left at this place to normalise.
    const bool allRows = wholeRows.size() == map.Rows.size();
    {
        TStateFlagScope once(doc, TDoc::sfDeletionRunning);
        TStateFlagScope structure(doc, TDoc::sfTableStructureEditing);
        if (mode == dtcShiftLeft && !cells.empty()) {
            TTableRecords records(map);
            // Last cell first: the indexes and paragraph numbers of the cells before it stay
            // valid. This needs the list to be in document order.
            for (std::size_t i = cells.size(); i-- > 0;) {
                const TCellRef ref = cells[i];
                const TTableMapRow& row = map.Rows[ref.Row];
                TRowRecord* rec = records.Of(row.Row);
                if (!rec) continue;
                // The later cells move one index down and left by this width. With right edges
                // 1000, 1500 and 2500, removing cell 1 leaves 1000 and 2000.
                const Integer width = rec->Cells[ref.Cell].Right - rec->CellLeft(ref.Cell);
                for (Integer c = ref.Cell; c + 1 < rec->UsedCells(); ++c) {
                    rec->Cells[c] = rec->Cells[c + 1];
                    rec->Cells[c].Right -= width;
                }
                --rec->CellCount;
                DeleteWholePars(doc, row.CellFirst[ref.Cell], row.CellLast[ref.Cell]);
            }
            records.Write(doc, tableFirst);
        } else if (mode == dtcShiftUp) {
            // Of two selected cells in one column the lower must go first. Otherwise the upper
            // one's shift would pull the lower content up, and the wrong content would be deleted
            // next.
            for (std::size_t i = cells.size(); i-- > 0;) ShiftCellsUp(doc, tableFirst, cells[i]);
        }
        std::reverse(rowObjects.begin(), rowObjects.end());
        DeleteRows(doc, tableFirst, rowObjects);
    }
    if (!allRows) NormalizeTable(doc, tableFirst);
    EndWithCaret(doc, tableFirst);
}

// Gives the selected cells of each row, or its whole set of cells without a selection, equal
// widths between unchanged outer edges. The result tells what NormalizeTable reported, not whether
// widths changed.
bool DistributeColumnsEvenly(TDoc& doc) {
    TTableMap map;
    if (!ReadSelectionTable(doc, map)) return false;
    // With a selection, the cells of its column block (none when it is no
    // block).
    std::vector<TCellRef> cells;
    if (doc.HasSelection()) {
        TPooledFragment block(doc.GetColumnBlockSelection(map.Range));
        // A selection that forms no column block leaves the list empty; the loop below then skips
        // each row and the widths stay.
        for (Integer i = 0; !block->IsEmpty() && i < block->GetCount(); ++i) {
            const TDocRange& range = *block->GetItem(i);
            TDocRange cell;
            // One range can cover several cells, so the walk jumps from the end of one cell to the
            // paragraph after it.
            for (Integer p = range.Start.Par; p <= range.End.Par && doc.GetCellRange(p, cell); p = cell.End.Par + 1) {
                const Integer row = map.RowOf(p);
                const Integer c = row < 0 ? -1 : map.CellOf(row, p);
                if (c >= 0) cells.push_back(TCellRef{row, c});
            }
        }
    }
    TTableRecords records(map);
    for (std::size_t r = 0; r < map.Rows.size(); ++r) {
        TRowRecord* rec = records.Of(map.Rows[r].Row);
        const Integer count = map.Rows[r].UsableCells();
        if (!rec || count == 0) continue;
        Integer first = 0, last = count - 1;
        if (doc.HasSelection()) {
            // An empty span to start with: last stays below first when the row has no selected
            // cell.
            first = count, last = -1;
            for (const TCellRef& c : cells)
                if (c.Row == static_cast<Integer>(r) && c.Cell < count) first = std::min(first, c.Cell), last = std::max(last, c.Cell);
            if (last < first) continue;
        }
        const Integer a = rec->CellLeft(first);
        const Integer b = rec->Cells[last].Right;
        // Each edge is computed from a, so rounding does not add up and the last cell ends exactly
        // at b. For a 1000, b 4000 and three cells the edges are 2000, 3000 and 4000.
        for (Integer c = first; c <= last; ++c) rec->Cells[c].Right = a + MulDiv(b - a, c - first + 1, last - first + 1);
    }
    records.Write(doc, map.Range.Start.Par);
    const bool deleted = NormalizeTable(doc, map.Range.Start.Par);
    // In the usual case the caret is left alone, so the selection that FormatRows put into the
    // post actions survives and the command can be repeated.
    if (deleted) EndWithCaret(doc, map.Range.Start.Par);
    return deleted;
}

// Moves to the next cell that is not covered by a vertical merge, going on to the next row after
// the last cell. From the last cell of the table it appends a row instead and leaves the caret to
// the post actions.
void GoToNextCell(TDoc& doc, Integer par) {
    TTableMap map;
    if (!map.Read(doc, par)) return;
    Integer row = map.RowOf(par);
    Integer cell = map.CellOf(row, par);
    if (row < 0 || cell < 0) return;
    const Integer lastRow = static_cast<Integer>(map.Rows.size()) - 1;
    while (true) {
        const TTableMapRow& here = map.Rows[row];
        if (row == lastRow && cell >= here.UsableCells() - 1) {
            if (!map.Rows.back().Row) return;
            // The new row takes its formats from the cell being left, or from the row end when the
            // caret stood there.
            const Integer from = cell < here.Cells() ? here.CellFirst[cell] : here.End;
            TCharFormat chars;
            CharFormatAtStart(doc, from, chars);
            TParFormat format = doc.Par(from)->Format;
            format[psTableLevel] = 1;
            AppendRowAfterTable(doc, map, chars, format);
            doc.SetFlag(TDoc::sfTypingFormatKept, false);
            return;
        }
        if (cell + 1 < here.UsableCells()) ++cell;
        else ++row, cell = 0;
        const TTableMapRow& next = map.Rows[row];
        // Covered cells are passed over. If they run to the end of the table, the test at the top
        // of the loop catches the last one and a row is appended, so the loop ends.
        if (next.UsableCells() == 0 || !next.Row || !next.Row->Record.Cells[cell].IsContinuation()) break;
    }
    const TTableMapRow& target = map.Rows[row];
    if (cell >= target.Cells()) return;
    EnterCell(doc, target.CellFirst[cell], target.CellLast[cell]);
}

void GoToPreviousCell(TDoc& doc, Integer par) {
    TTableMap map;
    if (!map.Read(doc, par)) return;
    Integer row = map.RowOf(par);
    Integer cell = map.CellOf(row, par);
    if (row < 0 || cell < 0) return;
    // A caret at a row end gets the index just past the last cell, so the first step back lands on
    // that cell.
    cell = std::min(cell, map.Rows[row].UsableCells());
    while (true) {
        // There is nothing before the first cell, so caret and selection stay; unlike the forward
        // move, this one never adds a row.
        if (row == 0 && cell == 0) return;
        if (cell > 0) {
            --cell;
        } else {
            --row;
            cell = map.Rows[row].UsableCells() - 1;
            if (cell < 0) return;
        }
        const TTableMapRow& here = map.Rows[row];
        if (!here.Row || !here.Row->Record.Cells[cell].IsContinuation()) break;
    }
    const TTableMapRow& target = map.Rows[row];
    if (cell >= target.Cells()) return;
    EnterCell(doc, target.CellFirst[cell], target.CellLast[cell]);
}

namespace {

// A new empty cell paragraph before paragraph before, with the formats of
// paragraph model.
void InsertEmptyCellBefore(TDoc& doc, Integer before, Integer model) {
    TCharFormat chars;
    CharFormatAtStart(doc, model, chars);
    TParFormat format = doc.Par(model)->Format;
    format[psTableLevel] = 1;
    TMemory stream;
    AppendCellPar(stream, chars, format);
    InsertParsBefore(doc, stream, before, 1);
}

// The selected cells that are proper cells (no row ends, no covered
// cells).
std::vector<TCellRef> ProperSelectedCells(const TDoc& doc, const TTableMap& map) {
    std::vector<TCellRef> cells = SelectedCells(doc, map);
    std::erase_if(cells, [&](const TCellRef& c) {
        const TTableMapRow& row = map.Rows[c.Row];
        return c.Cell >= row.UsableCells() || row.Record.Cells[c.Cell].IsContinuation();
    });
    return cells;
}

// In each selected row, puts in as many cells as are selected there, in front of the first of
// them, and pushes the rest of the row to the right. Rows are independent, so the right side of
// the table may become ragged.
void InsertCellsRight(TDoc& doc, const TTableMap& map) {
    const std::vector<TCellRef> selected = SelectedCells(doc, map);
    // Per row: the first selected cell (the cell count for a row end) and
    // how many cells it gets.
    struct TRun {
        Integer Row = 0;
        Integer First = 0;
        Integer Count = 0;
    };
    std::vector<TRun> runs;
    for (const TCellRef& ref : selected) {
        const TTableMapRow& row = map.Rows[ref.Row];
        if (!row.Row || row.UsableCells() == 0) continue;
        const Integer cell = std::min(ref.Cell, row.UsableCells());
        // A new run starts whenever the row changes, which relies on the selection listing the
        // cells of one row together.
        if (runs.empty() || runs.back().Row != ref.Row) runs.push_back({ref.Row, cell, 0});
        TRun& run = runs.back();
        run.First = std::min(run.First, cell);
        // A row end counts only if nothing else in its row has been counted yet. Cells 1 and 2
        // plus the row end give 2 new cells, the row end alone gives 1.
        if (cell < row.UsableCells() || run.Count == 0) ++run.Count;
    }
    // The limit is checked for the runs together before the first insertion, so a refusal does not
    // leave some rows changed.
    for (TRun& run : runs) {
        if (run.Count == 0) run.Count = 1;
        if (map.Rows[run.Row].UsableCells() + run.Count > MaxTableCells) {
            ShowInfoMessage(ColumnLimitMessage);
            return;
        }
    }
    if (runs.empty()) return;
    TTableRecords records(map);
    Integer caretPar = -1;
    {
        TStateFlagScope once(doc, TDoc::sfDeletionRunning);
        for (std::size_t i = runs.size(); i-- > 0;) {
            const TRun& run = runs[i];
            const TTableMapRow& row = map.Rows[run.Row];
            TRowRecord* rec = records.Of(row.Row);
            if (!rec) continue;
            const Integer cells = row.UsableCells();
            const Integer at = run.First;
            const Integer model = std::min(at, cells - 1);
            // At least 1, so that a model without width still gives new cells distinct edges.
            const Integer width = std::max<Integer>(rec->Cells[model].Right - rec->CellLeft(model), 1);
            const Integer modelLast = row.CellLast[model];
            TCharFormat chars;
            CharFormatAtMark(doc, modelLast, chars);
            TParFormat format = doc.Par(modelLast)->Format;
            format[psTableLevel] = 1;
            TMemory stream;
            for (Integer n = 0; n < run.Count; ++n) AppendCellPar(stream, chars, format);
            const Integer before = at < cells ? row.CellFirst[at] : row.End;
            InsertParsBefore(doc, stream, before, run.Count);
            if (caretPar >= 0) caretPar += run.Count;
            if (i == 0) caretPar = before;

            const TTableCell copy = rec->Cells[model];
            const Integer start = rec->CellLeft(at);
            for (Integer c = cells - 1; c >= at; --c) {
                rec->Cells[c + run.Count] = rec->Cells[c];
                rec->Cells[c + run.Count].Right += run.Count * width;
            }
            for (Integer n = 0; n < run.Count; ++n) {
                // The new cells stand in this row alone, so they look like the model but must not
                // take part in its vertical merge.
                rec->Cells[at + n] = copy;
                rec->Cells[at + n].MergeFirst = rec->Cells[at + n].Merged = false;
                rec->Cells[at + n].Right = start + width * (n + 1);
            }
            rec->CellCount = cells + run.Count;
        }
        records.Write(doc, map.Range.Start.Par);
    }
    NormalizeTable(doc, map.Range.Start.Par);
    EndWithCaret(doc, caretPar >= 0 ? caretPar : map.Range.Start.Par);
}

// Adds as many rows at the table's end as rows are selected, then moves the contents of each
// selected column down, which leaves empty cells at the top. It does nothing unless each such
// column runs with equal edges and no covered cell to the last row, because contents could not be
// moved through a break. The emptied cells are selected at the end.
void InsertCellsDown(TDoc& doc, const TTableMap& map) {
    const std::vector<TCellRef> selected = ProperSelectedCells(doc, map);
    if (selected.empty()) return;
    const Integer tablePar = map.Range.Start.Par;
    const Integer rowCount = static_cast<Integer>(map.Rows.size());
    // Per column of the selection (its top cell): the cells down to the
    // table's end with the same edges, and how far its contents move.
    struct TColumn {
        std::vector<TCellRef> Chain;
        Integer Shift = 0;
    };
    std::vector<TColumn> columns;
    for (const TCellRef& ref : selected) {
        const TRowRecord& top = map.Rows[ref.Row].Record;
        const Integer left = top.CellLeft(ref.Cell), right = top.Cells[ref.Cell].Right;
        bool known = false;
        for (TColumn& column : columns) {
            const TCellRef& head = column.Chain.front();
            const TRowRecord& r = map.Rows[head.Row].Record;
            // Another selected cell of a known column adds no chain of its own but makes the
            // contents move one row further: two cells in one column give a shift of 2.
            if (SameEdge(r.CellLeft(head.Cell), left) && SameEdge(r.Cells[head.Cell].Right, right)) {
                ++column.Shift;
                known = true;
            }
        }
        if (known) continue;
        TColumn column;
        column.Shift = 1;
        column.Chain.push_back(ref);
        for (Integer r = ref.Row + 1; r < rowCount; ++r) {
            const TTableMapRow& row = map.Rows[r];
            const Integer c = CellWithLeft(row.Record, left);
            // Still before the first change, so the whole command can be given up here.
            if (c < 0 || c >= row.UsableCells() || !SameEdge(row.Record.Cells[c].Right, right) ||
                row.Record.Cells[c].IsContinuation())
                return;
            column.Chain.push_back({r, c});
        }
        columns.push_back(std::move(column));
    }
    const Integer added = static_cast<Integer>(SelectedRows(doc, map).size());
    {
        TStateFlagScope once(doc, TDoc::sfDeletionRunning);
        TStateFlagScope structure(doc, TDoc::sfTableStructureEditing);
        // The appended rows copy the last row, so every column runs on
        // through them at the same index.
        for (Integer n = 0; n < added; ++n) {
            // Each appended row becomes the last one, so the map is read again to copy and follow
            // the right row.
            TTableMap now;
            if (!now.Read(doc, tablePar)) return;
            const TTableMapRow& last = now.Rows.back();
            TCharFormat chars;
            CharFormatAtStart(doc, last.First, chars);
            TParFormat format = doc.Par(last.First)->Format;
            format[psTableLevel] = 1;
            AppendRowAfterTable(doc, now, chars, format);
        }
        for (TColumn& column : columns) {
            const Integer cell = column.Chain.back().Cell;
            for (Integer n = 0; n < added; ++n) column.Chain.push_back({rowCount + n, cell});
            const Integer length = static_cast<Integer>(column.Chain.size());
            // Bottom up: the cell's content goes shift rows down, in place
            // of what is there (moved on already or empty), and the cell
            // is left with one empty paragraph.
            for (Integer i = length - 1; i >= column.Shift; --i) {
                const TCellRef from = column.Chain[i - column.Shift];
                const TCellRef to = column.Chain[i];
                TTableMap now;
                now.Read(doc, tablePar);
                // The empty cell goes in before the old content leaves, so the source row is never
                // short of a cell. The old content is at the next index from here on, hence the +
                // 1 below.
                InsertEmptyCellBefore(doc, now.Rows[from.Row].CellFirst[from.Cell], now.Rows[from.Row].CellFirst[from.Cell]);
                now.Read(doc, tablePar);
                const TTableMapRow& source = now.Rows[from.Row];
                doc.MoveParagraphRange(source.CellFirst[from.Cell + 1], source.CellLast[from.Cell + 1],
                                       now.Rows[to.Row].CellFirst[to.Cell]);
                doc.ClearTableCache();
                now.Read(doc, tablePar);
                const TTableMapRow& target = now.Rows[to.Row];
                // The moved content was put before the target's own, which now sits one index
                // further and is removed only at this point, so the target row does not lack a
                // cell either.
                DeleteWholePars(doc, target.CellFirst[to.Cell + 1], target.CellLast[to.Cell + 1]);
            }
        }
        // The cells' formatting moves down with their contents; each cell
        // keeps its own right edge, the emptied ones their formatting.
        TTableMap now;
        if (now.Read(doc, tablePar)) {
            TTableRecords records(now);
            for (const TColumn& column : columns) {
                const Integer length = static_cast<Integer>(column.Chain.size());
                // Again from the bottom up, so that a cell's record is read as a source before it
                // is overwritten as a target.
                for (Integer i = length - 1; i >= column.Shift; --i) {
                    const TCellRef from = column.Chain[i - column.Shift];
                    const TCellRef to = column.Chain[i];
                    if (to.Row >= static_cast<Integer>(records.Records.size()) ||
                        from.Row >= static_cast<Integer>(records.Records.size()))
                        continue;
                    TRowRecord& target = records.Records[static_cast<std::size_t>(to.Row)];
                    const TRowRecord& source = records.Records[static_cast<std::size_t>(from.Row)];
                    if (to.Cell >= target.UsedCells() || from.Cell >= source.UsedCells()) continue;
                    const Integer right = target.Cells[to.Cell].Right;
                    target.Cells[to.Cell] = source.Cells[from.Cell];
                    target.Cells[to.Cell].Right = right;
                }
            }
            records.Write(doc, tablePar);
        }
    }
    NormalizeTable(doc, tablePar);
    TTableMap after;
    if (!after.Read(doc, tablePar)) return;
    TPostActions& post = doc.GetPostActions();
    post.Selection->Clear();
    for (const TColumn& column : columns) {
        // The first Shift cells of each chain are the emptied ones. Indexes are checked against
        // the new map, since normalising may have changed the rows.
        for (Integer i = 0; i < column.Shift; ++i) {
            const TCellRef ref = column.Chain[i];
            if (ref.Row >= static_cast<Integer>(after.Rows.size()) || ref.Cell >= after.Rows[ref.Row].Cells()) continue;
            TDocRange range;
            const Integer first = after.Rows[ref.Row].CellFirst[ref.Cell];
            const Integer last = after.Rows[ref.Row].CellLast[ref.Cell];
            // Runs to the full length of the last paragraph, cell end included, so whole cells are
            // selected and not just their text.
            MakeDocRange(first, 0, last, doc.GetParLength(last), range);
            post.Selection->InsertItem(post.Selection->GetCount(), range);
        }
    }
    if (!post.Selection->IsEmpty()) {
        // The ranges were added column by column, so they are put in order before the first one
        // can supply the caret.
        doc.NormalizeFragment(*post.Selection);
        post.CaretTarget = post.Selection->GetItem(0)->Start;
    }
}

}  // namespace

void InsertCells(TDoc& doc, bool shiftDown) {
    TTableMap map;
    if (!ReadSelectionTable(doc, map)) return;
    // Row ends belong to no column that could be moved down, so with nothing else selected the
    // cells go in to the right.
    if (shiftDown && !doc.IsOnlyRowEndsSelected()) InsertCellsDown(doc, map);
    else InsertCellsRight(doc, map);
}

// Sets the selected rows, or the whole table without a selection, to one height: the mean of their
// present heights, but not less than the largest content needs.
void DistributeRowsEvenly(TDoc& doc) {
    TTableMap map;
    if (!ReadSelectionTable(doc, map)) return;
    std::vector<Integer> rows;
    if (doc.HasSelection()) {
        rows = SelectedRows(doc, map);
    } else {
        for (Integer r = 0; r < static_cast<Integer>(map.Rows.size()); ++r) rows.push_back(r);
    }
    // The mean height of each row's pieces, averaged over the rows, and
    // the largest mean content height.
    Integer sum = 0, measured = 0, content = 0;
    for (Integer r : rows) {
        const TTableMapRow& row = map.Rows[r];
        if (!row.Row) continue;
        const TRowHeights h = MeasureLaidOutRow(doc, row.Row, row.First, row.End);
        if (h.Pieces > 0) {
            // A row laid out in several pieces counts with the rounded mean of one piece: a height
            // of 905 in 2 pieces gives (905 + 1) / 2 = 453.
            sum += (h.Height + h.Pieces / 2) / h.Pieces;
            content = std::max(content, (h.Content + h.Pieces / 2) / h.Pieces);
            ++measured;
        } else if (row.Row->Record.Height != 0) {
            // A row that has not been laid out counts with its stored height, whose sign is no
            // part of the size. With a stored height of 0 it is left out of the mean.
            sum += std::abs(row.Row->Record.Height);
            ++measured;
        }
    }
    if (measured == 0) return;
    // Heights of 300, 400 and 500 give 400; if one of the rows has content 450 high, that becomes
    // the height instead.
    const Integer height = std::max((sum + measured / 2) / measured, content);
    if (height <= 0) return;
    TFormatRowsRequest request;
    request.TablePar = map.Range.Start.Par;
    for (Integer r : rows) {
        TTableRow* row = map.Rows[r].Row;
        if (!row) continue;
        TRowRecord record = row->Record;
        // The sign of the old height is kept because it carries a meaning of its own; a height of
        // 0 becomes positive.
        record.Height = record.Height < 0 ? -height : height;
        request.Rows.push_back(row);
        request.Records.push_back(record);
    }
    FormatRows(doc, request);
}

// Fits the rows from paragraph par to the table's end to the edges of the row above them. It
// refuses unless par is the first paragraph of a row other than the first, the lower rows share
// exactly one shape and the widths are close enough, and it returns whether a record changed.
bool AlignTableWithPrevious(TDoc& doc, Integer par) {
    TTableMap map;
    if (!map.Read(doc, par)) return false;
    const Integer first = map.RowOf(par);
    if (first <= 0 || map.Rows[first].First != par) return false;
    const TTableMapRow& above = map.Rows[first - 1];
    const TTableMapRow& lower = map.Rows[first];
    if (!above.Row || !lower.Row || above.UsableCells() == 0 || lower.UsableCells() == 0) return false;
    const TRowRecord& up = above.Record;
    const TRowRecord& shape = lower.Record;
    const Integer cells = lower.UsableCells();
    // The lower rows must share one shape.
    for (std::size_t r = static_cast<std::size_t>(first) + 1; r < map.Rows.size(); ++r) {
        const TTableMapRow& row = map.Rows[r];
        if (!row.Row || row.UsableCells() != cells || row.Record.Left != shape.Left) return false;
        for (Integer c = 0; c < cells; ++c)
            if (row.Record.Cells[c].Right != shape.Cells[c].Right) return false;
    }
    const Integer upCells = above.UsableCells();
    const Integer upLast = up.Cells[upCells - 1].Right;
    const Integer lowLast = shape.Cells[cells - 1].Right;
    const Integer a = upLast - up.Left;
    const Integer b = lowLast - shape.Left;
    // Both widths must be positive; b is the divisor when the inner edges are scaled below.
    if (a <= 0 || b <= 0) return false;
    // With unequal cell counts the widths must differ by less than a tenth of the upper one: for
    // 5000 above, a lower width of 4501 to 5499 is accepted. With equal counts any difference will
    // do.
    if (upCells != cells && std::abs(a - b) >= MulDiv(a, 10, 100)) return false;
    TFormatRowsRequest request;
    request.TablePar = map.Range.Start.Par;
    for (std::size_t r = static_cast<std::size_t>(first); r < map.Rows.size(); ++r) {
        TRowRecord record = map.Rows[r].Row->Record;
        record.Left = up.Left;
        // With equal counts the edges are taken over one by one. Otherwise they are scaled from
        // the right edge: for 0 to 4000 above and lower edges 1900 and 3800, the inner edge
        // becomes 4000 - 1900 * 4000 / 3800 = 2000. The last cell takes the upper edge directly.
        for (Integer c = 0; c < cells; ++c) {
            if (upCells == cells) record.Cells[c].Right = up.Cells[c].Right;
            else if (c == cells - 1) record.Cells[c].Right = upLast;
            else record.Cells[c].Right = upLast - MulDiv(lowLast - shape.Cells[c].Right, a, b);
        }
        request.Rows.push_back(map.Rows[r].Row);
        request.Records.push_back(record);
    }
    return FormatRows(doc, request);
}

namespace {

// The cells of the selection (or of the caret) one whole range each, row
// ends left out: each as its paragraph, row and cell index.
struct TSelectedCell {
    Integer Par;
    TTableRow* Row;
    Integer Cell;
};

// Splits a copy of the selection, or the caret as an empty range, so the document's own selection
// is not changed. Cells of one row follow each other, and both callers rely on that when they
// start a new record as soon as the row object differs from the last.
std::vector<TSelectedCell> SelectedCells(const TDoc& doc) {
    TPooledFragment cells;
    if (doc.HasSelection()) cells->Assign(*doc.Selection);
    else cells->SetSingleRange(doc.Caret.Par, doc.Caret.Offset, doc.Caret.Par, doc.Caret.Offset);
    doc.SplitRangesIntoCells(*cells);
    std::vector<TSelectedCell> found;
    for (Integer i = 0; i < cells->GetCount(); ++i) {
        const Integer par = cells->GetItem(i)->Start.Par;
        if (!doc.IsTablePar(par) || doc.IsRowEndPar(par)) continue;
        TTableRow* row = doc.GetTableRow(par);
        if (row) found.push_back({par, row, doc.GetCellIndex(par)});
    }
    return found;
}

// Copies appearance only. The right edge and the merge flags stay with the target, so painting a
// format cannot change the table's structure.
void TakeCellLooks(TTableCell& target, const TTableCell& source) {
    std::copy(std::begin(source.Margins), std::end(source.Margins), std::begin(target.Margins));
    target.VerticalAlignment = source.VerticalAlignment;
    std::copy(std::begin(source.Borders), std::end(source.Borders), std::begin(target.Borders));
    target.BackColor = source.BackColor;
    target.PatternColor = source.PatternColor;
    target.Shading = source.Shading;
}

// Leaves the target's cells, left edge and preferred width alone; the looks of the cells are
// copied separately.
void TakeRowLooks(TRowRecord& target, const TRowRecord& source) {
    target.KeepTogether = source.KeepTogether;
    target.Alignment = source.Alignment;
    target.Height = source.Height;
    std::copy(std::begin(source.Margins), std::end(source.Margins), std::begin(target.Margins));
    std::copy(std::begin(source.Borders), std::end(source.Borders), std::begin(target.Borders));
    target.BackColor = source.BackColor;
    target.PatternColor = source.PatternColor;
    target.Shading = source.Shading;
}

}  // namespace

// Returns one record per selected row holding just the selected cells, or an empty list when the
// selection is no cell selection.
std::vector<TRowRecord> CopySelectedCellRows(const TDoc& doc) {
    std::vector<TRowRecord> rows;
    if (!doc.HasSelection() || !doc.IsCellSelection(*doc.Selection)) return rows;
    const TTableRow* last = nullptr;
    for (const TSelectedCell& c : SelectedCells(doc)) {
        if (c.Row != last) {
            rows.push_back(c.Row->Record);
            // The cells are filled in again from index 0, so selected cells 2 and 3 become cells 0
            // and 1. Their right edges are still those of the source row, so such a record serves
            // for copying looks and not as a row layout.
            rows.back().CellCount = 0;
            last = c.Row;
        }
        TRowRecord& record = rows.back();
        if (record.CellCount >= c.Row->Record.UsedCells() || c.Cell < 0 || c.Cell >= c.Row->Record.UsedCells()) continue;
        record.Cells[record.CellCount++] = c.Row->Record.Cells[c.Cell];
    }
    return rows;
}

// Paints the copied looks over the selected cells, row by row and cell by cell. When the selection
// is larger than the brush, its last row and last cell are repeated. With wholeRows the row looks
// are copied too, and a caret at a row end is accepted.
bool ApplyFormatBrushRows(TDoc& doc, const std::vector<TRowRecord>& brushRows, bool wholeRows) {
    if (brushRows.empty() || !doc.IsSelectionInOneTable() || (!wholeRows && doc.IsAtRowEnd())) return false;
    const std::vector<TSelectedCell> cells = SelectedCells(doc);
    if (cells.empty()) return false;
    TFormatRowsRequest request;
    request.TablePar = cells.front().Par;
    Integer brushCell = 0;
    for (const TSelectedCell& c : cells) {
        if (request.Rows.empty() || request.Rows.back() != c.Row) {
            // The row is not in the list yet, so the size is its index; further down it is, hence
            // the - 1. A brush of two rows over four selected ones is used as rows 0, 1, 1, 1.
            const TRowRecord& brush = brushRows[std::min(request.Rows.size(), brushRows.size() - 1)];
            request.Rows.push_back(c.Row);
            request.Records.push_back(c.Row->Record);
            if (wholeRows) TakeRowLooks(request.Records.back(), brush);
            brushCell = 0;
        }
        const TRowRecord& brush = brushRows[std::min(request.Rows.size() - 1, brushRows.size() - 1)];
        TRowRecord& record = request.Records.back();
        // A brush row without cells still gives its row looks, but there is no cell to copy from.
        if (brush.UsedCells() == 0 || c.Cell < 0 || c.Cell >= record.UsedCells()) continue;
        TakeCellLooks(record.Cells[c.Cell], brush.Cells[brushCell]);
        brushCell = std::min(brushCell + 1, brush.UsedCells() - 1);
    }
    return FormatRows(doc, request);
}
