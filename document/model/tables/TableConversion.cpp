/*
 * Restructures tables in place: merges and splits cells, cuts a table in two, and turns table rows
 * into text and text into table rows. The operations read the table into a TTableMap, change
 * copies of the row records and the paragraphs' break codes, and write the records back through
 * FormatRow or FormatRows. A paragraph index taken from a map holds only until paragraphs above it
 * are added, removed or moved, so the code works from the bottom up or reads the map again.
 * MergeCells and SplitCells hold back normalisation while rows and paragraphs disagree and run
 * NormalizeTable once their flag scopes have closed. The resulting selection and caret are left in
 * the document's post actions.
 */
#include "document/model/tables/TableConversion.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "document/model/CompoundFragment.h"
#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/DocScopes.h"
#include "document/model/Par.h"
#include "document/model/undo/PostActions.h"
#include "document/model/operations/InsDelOperation.h"
#include "document/model/tables/TableEditing.h"
#include "document/model/tables/TableMap.h"
#include "document/model/tables/TableNormalize.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/styles/FormatUtils.h"
#include "foundation/styles/TabManager.h"
#include "foundation/styles/TabTable.h"
#include "platform/rtl/MulDiv.h"

namespace {

// Reasons of a refused merge.
constexpr Byte NotSeveralCells = 49;
constexpr Byte OnlyRowEnds = 8;
constexpr Byte NotABlock = 50;

// The length counts the paragraph's own break, which therefore sits at offset Length - 1.
Integer Length(const TDoc& doc, Integer par) { return doc.GetParLength(par); }

// Turns the paragraph's own break into code.
void SetBreak(TDoc& doc, Integer par, Byte code) {
    // Only the last code is replaced, so the number of paragraphs and all paragraph indexes stay
    // as they were. A break that already has the wanted code causes no edit.
    const Integer at = Length(doc, par) - 1;
    if (at < 0 || doc.Par(par)->Codes.Data()[at] == code) return;
    doc.ChangeBreakKind(par, at, code);
    // Cell boundaries follow from the break codes, so table data cached before the change no
    // longer fits.
    doc.ClearTableCache();
}

// Splits the paragraph at offset with a paragraph break.
void BreakAt(TDoc& doc, Integer par, Integer offset) {
    // The text from offset on becomes paragraph par + 1, and callers have to shift the indexes
    // they hold for anything behind the split.
    TDocPosition at;
    MakeDocPosition(par, offset, at);
    doc.UpdateTypingFormat(at, true);
    TMemory cr;
    cr.AppendByte('\r');
    doc.InsertPlainText(cr, at, 0);
    doc.ClearTableCache();
}

// Starts from a format with every property undefined, so only the table level, and on request the
// three keep and page break settings, are changed. Level 1 puts the paragraphs into a table, level
// 0 takes them out.
void SetTableLevel(TDoc& doc, Integer first, Integer last, Integer level, bool clearKeeps) {
    TParFormat format = UndefinedParFormat;
    format[psTableLevel] = level;
    if (clearKeeps) format[psKeepWithNext] = format[psKeepTogether] = format[psPageBreakBefore] = 0;
    TDocRange range;
    MakeDocRange(first, 0, last, Length(doc, last), range);
    doc.FormatParagraphs(nullptr, &range, format);
    doc.ClearTableCache();
}

// Selects the paragraphs whole, the last one's break included, with the caret at the start of the
// first. Any other selected ranges are dropped.
void SelectPars(TDoc& doc, Integer first, Integer last) {
    TPostActions& post = doc.GetPostActions();
    TDocRange range;
    MakeDocRange(first, 0, last, Length(doc, last), range);
    post.Selection->Clear();
    post.Selection->SetCount(1);
    *post.Selection->GetItem(0) = range;
    MakeDocPosition(first, 0, post.CaretTarget);
}

// The pieces N paragraphs are shared into: piece i takes max(1, N div k
// + (1 for the first N mod k)), as long as paragraphs are left.
std::vector<Integer> Shares(Integer n, Integer k) {
    // Five paragraphs in three pieces give 2, 2, 1; two paragraphs in four pieces give 1, 1, 0, 0.
    // Zeros stand only at the end, which lets callers stop at the first one.
    std::vector<Integer> shares;
    Integer left = n;
    for (Integer i = 0; i < k; ++i) {
        const Integer want = std::max<Integer>(1, n / k + (i < n % k ? 1 : 0));
        const Integer take = std::min(want, left);
        shares.push_back(take);
        left -= take;
    }
    return shares;
}

// Splits cell c of row r into pieces cells side by side, its paragraphs
// shared out; false when the row would pass the cell limit.
bool SplitIntoColumns(TDoc& doc, Integer tablePar, Integer r, Integer c, Integer pieces) {
    // The map is read afresh because the caller has usually changed the table since its own read.
    // All refusals come before the first change, so a false result leaves the row untouched.
    TTableMap map;
    if (!map.Read(doc, tablePar) || r >= static_cast<Integer>(map.Rows.size())) return false;
    const TTableMapRow& row = map.Rows[r];
    if (!row.Row || c >= row.UsableCells()) return false;
    // The map's copy of the record is used, not the row's own: its unset edges are filled in, and
    // the widths below are computed from them.
    TRowRecord rec = row.Record;
    const Integer cells = rec.UsedCells();
    if (cells + pieces - 1 > MaxTableCells) {
        ShowInfoMessage(ColumnLimitMessage);
        return false;
    }
    const Integer right = rec.Cells[c].Right;
    const Integer width = right - rec.CellLeft(c);
    const Integer d = width / pieces;
    const TTableCell model = rec.Cells[c];
    // Runs from the last cell down, so that no cell is overwritten before it has been copied to
    // its new place.
    for (Integer i = cells - 1; i > c; --i) rec.Cells[i + pieces - 1] = rec.Cells[i];
    for (Integer i = 0; i < pieces; ++i) {
        // Each piece starts as a full copy of the cell, merge flags included, so the pieces of a
        // merged cell are merged in the same way.
        rec.Cells[c + i] = model;
        // Edges are counted back from the right one, which stays exact; the rounding remainder
        // goes to the first piece. A cell from 0 to 100 in three pieces has d = 33 and gets the
        // edges 34, 67 and 100.
        rec.Cells[c + i].Right = right - d * (pieces - 1 - i);
    }
    rec.CellCount = cells + pieces - 1;

    const Integer first = row.CellFirst[c];
    const Integer last = row.CellLast[c];
    const std::vector<Integer> shares = Shares(last - first + 1, pieces);
    // The formats are taken from the cell's first paragraph, for the empty cells that may have to
    // be added.
    TCharFormat chars;
    CharFormatAtStart(doc, first, chars);
    const TParFormat format = doc.Par(first)->Format;
    Integer at = first;
    Integer empty = 0;
    for (Integer i = 0; i < pieces; ++i) {
        if (shares[i] == 0) {
            ++empty;
            continue;
        }
        at += shares[i];
        // The last paragraph already ends the cell, so only the pieces before it need a cell end.
        // No paragraph is added here, so first and last remain valid.
        if (at - 1 < last) SetBreak(doc, at - 1, ccCellEnd);
    }
    // Pieces without a paragraph are the last ones, so their empty cells all go directly behind
    // the old cell's text.
    if (empty > 0) {
        TMemory stream;
        for (Integer i = 0; i < empty; ++i) AppendCellPar(stream, chars, format);
        InsertParsBefore(doc, stream, last + 1, empty);
    }
    FormatRow(doc, row.Row, tablePar, rec);
    return true;
}

// Splits cell c of row r (not merged vertically) into pieces rows: new rows
// below in which only that cell is a cell of its own, the other cells of
// the row covering them; the paragraphs are shared out downwards.
void SplitIntoRows(TDoc& doc, Integer tablePar, Integer r, Integer c, Integer pieces) {
    // The caller must pass a row that has a record. First the new rows are inserted with empty
    // cells, then the paragraphs of the later pieces are moved down into them.
    TTableMap map;
    if (!map.Read(doc, tablePar)) return;
    const TTableMapRow& row = map.Rows[r];
    const Integer cells = row.UsableCells();
    // Here the row's own record is copied, so edges that are unset stay unset in the old row and
    // in the new ones.
    TRowRecord above = row.Row->Record;
    TCharFormat chars;
    CharFormatAtStart(doc, row.First, chars);
    TParFormat format = doc.Par(row.First)->Format;
    format[psTableLevel] = 1;
    TMemory stream;
    for (Integer n = 1; n < pieces; ++n) {
        auto added = std::make_unique<TTableRow>();
        added->Record = row.Row->Record;
        added->Record.CellCount = cells;
        // The links copied along belong to the source row and must not be carried into another
        // one.
        added->Record.PreviousRow = added->Record.NextRow = nullptr;
        for (Integer i = 0; i < cells; ++i) {
            TTableCell& cell = added->Record.Cells[i];
            // Merged without MergeFirst marks a cell covered from above. With three cells and c =
            // 1, the new row has its outer two cells covered and the middle one standing alone.
            cell.MergeFirst = false;
            cell.Merged = i != c;
        }
        for (Integer i = 0; i < cells; ++i) AppendCellPar(stream, chars, format);
        TCharFormat endChars;
        CharFormatAtStart(doc, row.End, endChars);
        // The document takes over the row; the returned pointer is what ties the row end paragraph
        // to it.
        const TTableRow* made = doc.AddTableRow(std::move(added));
        AppendRowEndPar(stream, endChars, made, doc.Par(row.End)->Format);
    }
    // The neighbours become tops of merges that reach down over the new rows. Cells already merged
    // keep their flags, so an existing merge simply runs on through the new rows.
    for (Integer i = 0; i < cells; ++i)
        if (i != c && !above.Cells[i].Merged) above.Cells[i].MergeFirst = above.Cells[i].Merged = true;
    // Each new row is one paragraph per cell plus its row end: three pieces of a row with four
    // cells insert 2 * 5 = 10 paragraphs.
    InsertParsBefore(doc, stream, row.End + 1, (pieces - 1) * (cells + 1));
    FormatRow(doc, row.Row, tablePar, above);

    // The pieces after the first move into the new rows' cells, each in
    // place of the new cell's empty paragraph. Cut off as cells of their
    // own, they follow piece 0 until they are moved.
    const Integer first = row.CellFirst[c];
    // Nothing inserted so far lies above the cell's text, so the paragraph indexes from the first
    // read still hold. They are copied out here because row refers into the map, which the loop
    // reads again.
    const std::vector<Integer> shares = Shares(row.CellLast[c] - first + 1, pieces);
    const Integer rest = first + shares[0];
    if (rest <= row.CellLast[c]) SetBreak(doc, rest - 1, ccCellEnd);
    // Stops at the first piece without paragraphs; the rows from there on keep their empty
    // paragraph as the cell's content.
    for (Integer n = 1; n < pieces && shares[n] > 0; ++n) {
        // Every moved piece makes the next one slide up to rest, so rest itself never changes.
        // With paragraphs 10 to 14 in three pieces, rest is 12: first 12 to 13 leave, then the
        // last paragraph, by now at 12.
        const Integer to = rest + shares[n] - 1;
        SetBreak(doc, to, ccCellEnd);
        map.Read(doc, tablePar);
        const Integer placeholder = map.Rows[r + n].CellFirst[c];
        // Moved before it, the piece leaves the placeholder where it was.
        doc.MoveParagraphRange(rest, to, placeholder);
        doc.ClearTableCache();
        DeleteWholePars(doc, placeholder, placeholder);
    }
}

// Inserts count rows below row r of a vertical merge whose cell c is being
// split: copies of row r in which every cell continues the cell above it
// (so the merge and the row's other cells span the new rows); the row's
// unmerged cells become merge-first cells.
void InsertRowsIntoMerge(TDoc& doc, Integer tablePar, Integer r, Integer c, Integer count) {
    // Only rows with empty cells are added here and no text moves; SplitMergeIntoRows later fills
    // the rows that start a piece.
    TTableMap map;
    if (count <= 0 || !map.Read(doc, tablePar) || !map.Rows[r].Row) return;
    const TTableMapRow& row = map.Rows[r];
    const Integer cells = row.UsableCells();
    TRowRecord above = row.Row->Record;
    TCharFormat chars;
    CharFormatAtStart(doc, row.First, chars);
    TParFormat format = doc.Par(row.First)->Format;
    format[psTableLevel] = 1;
    TMemory stream;
    for (Integer n = 0; n < count; ++n) {
        auto added = std::make_unique<TTableRow>();
        added->Record = row.Row->Record;
        added->Record.CellCount = cells;
        added->Record.PreviousRow = added->Record.NextRow = nullptr;
        for (Integer i = 0; i < cells; ++i) {
            // The new cells are all covered, that of column c included. Which rows get a cell of
            // their own is decided once the merge is long enough.
            added->Record.Cells[i].MergeFirst = false;
            added->Record.Cells[i].Merged = true;
        }
        for (Integer i = 0; i < cells; ++i) AppendCellPar(stream, chars, format);
        TCharFormat endChars;
        CharFormatAtStart(doc, row.End, endChars);
        const TTableRow* made = doc.AddTableRow(std::move(added));
        AppendRowEndPar(stream, endChars, made, doc.Par(row.End)->Format);
    }
    for (Integer i = 0; i < cells; ++i)
        if (i != c && !above.Cells[i].Merged) above.Cells[i].MergeFirst = above.Cells[i].Merged = true;
    InsertParsBefore(doc, stream, row.End + 1, count * (cells + 1));
    FormatRow(doc, row.Row, tablePar, above);
}

// A merge over `covered` rows below its top that is to be split into more
// pieces: the rows missing are spread over the merge's rows, after each
// of them as many as they share out (the first ones one more).
void ExtendMergeForPieces(TDoc& doc, Integer tablePar, Integer r, Integer c, Integer pieces, Integer covered) {
    // A merge of covered + 1 rows can hold that many pieces, so only the difference has to be
    // added.
    const Integer extra = pieces - 1 - covered;
    if (extra <= 0) return;
    const Integer spans = covered + 1;
    TTableMap map;
    // Runs from the lowest row up, so that inserted rows do not shift the rows still to be
    // handled. With covered = 1 and five pieces, three rows are missing: one goes below the lower
    // row, two below the top one, and the merge ends up with five rows.
    for (Integer j = covered; j >= 0; --j) {
        const Integer count = extra / spans + (j < extra % spans ? 1 : 0);
        if (!map.Read(doc, tablePar)) return;
        const Integer right = map.Rows[r].Record.Cells[c].Right;
        // Rows of one table can divide their width differently, so a lower row's cell is found by
        // its right edge and not by its index.
        const Integer cell = j == 0 ? c : CellWithRight(map.Rows[static_cast<std::size_t>(r + j)].Record, right);
        if (cell >= 0) InsertRowsIntoMerge(doc, tablePar, r + j, cell, count);
    }
}

// Splits the top cell of a vertical merge over `covered` rows into
// `pieces` (at most covered + 1) rows of the merge: the merge's rows whose
// place in it comes nearest to each piece's share start a piece as cells
// of their own (merge-first, so the rows after them up to the next piece
// stay covered by them), taking the next share of the cell's paragraphs in
// place of their empty one.
void SplitMergeIntoRows(TDoc& doc, Integer tablePar, Integer r, Integer c, Integer pieces, Integer covered) {
    TTableMap map;
    // Every piece needs a row of its own, so the merge must already be long enough;
    // ExtendMergeForPieces sees to that beforehand.
    if (!map.Read(doc, tablePar) || pieces < 2 || covered < pieces - 1) return;
    const Integer right = map.Rows[r].Record.Cells[c].Right;
    // The merge rows (1 = the first below the top) starting pieces 1, 2...
    std::vector<Integer> starts;
    // The number of pieces per merge row, so that i * q is the place of row i counted in pieces.
    // Two pieces over four rows give q = 0.5; row 1 lies at 0.5, row 2 at exactly 1, so row 2
    // starts the second piece and each piece spans two rows.
    const double q = static_cast<double>(pieces) / static_cast<double>(covered + 1);
    for (Integer i = 1; i <= covered && static_cast<Integer>(starts.size()) < pieces - 1; ++i) {
        // Number of the piece that the next chosen row will start.
        const Integer next = static_cast<Integer>(starts.size()) + 1;
        // Rows left for the pieces left: each of them takes one.
        const bool needed = covered - i + 1 <= pieces - 1 - static_cast<Integer>(starts.size());
        const double at = static_cast<double>(i) * q;
        const Integer k = static_cast<Integer>(std::lround(at));
        bool take = k == next;
        // A row gives way when the one below it lies at least as near to a whole piece, so a tie
        // goes to the lower row.
        if (take && i < covered) {
            const double later = static_cast<double>(i + 1) * q;
            const Integer laterRound = static_cast<Integer>(std::lround(later));
            if (laterRound >= k && std::abs(static_cast<double>(laterRound) - later) <= std::abs(static_cast<double>(k) - at))
                take = false;
        }
        // The second condition overrides the rounding. With three pieces over three rows q is 1
        // and row 1 would lose its tie against row 2, yet both rows are needed and both are taken.
        if (take || needed) starts.push_back(i);
    }
    // The top cell's text is cut into shares as in SplitIntoRows, and again each next share waits
    // at rest.
    const TTableMapRow& top = map.Rows[r];
    const Integer first = top.CellFirst[c];
    const std::vector<Integer> shares = Shares(top.CellLast[c] - first + 1, pieces);
    const Integer rest = first + shares[0];
    if (rest <= top.CellLast[c]) SetBreak(doc, rest - 1, ccCellEnd);
    // Piece n belongs into merge row starts[n - 1]; piece 0 stays in the top cell.
    for (std::size_t n = 1; n < shares.size() && shares[n] > 0 && n - 1 < starts.size(); ++n) {
        const Integer to = rest + shares[n] - 1;
        SetBreak(doc, to, ccCellEnd);
        map.Read(doc, tablePar);
        const TTableMapRow& target = map.Rows[static_cast<std::size_t>(r + starts[n - 1])];
        const Integer cell = CellWithRight(target.Record, right);
        if (cell < 0 || cell >= target.Cells()) continue;
        // Asked before the move, since the cell is no longer empty afterwards. Only an empty
        // paragraph is dropped; text that the covered cell does hold stays behind the moved piece.
        const bool placeholder = target.CellIsEmpty(doc, cell);
        const Integer before = target.CellFirst[cell];
        doc.MoveParagraphRange(rest, to, before);
        doc.ClearTableCache();
        if (placeholder) DeleteWholePars(doc, before, before);
    }
    // The rows that start a piece hold cells of their own.
    map.Read(doc, tablePar);
    // Setting both flags is right even for a row with no covered cell below it: NormalizeTable,
    // which the caller runs at the end, clears the flags of a merge that covers nothing.
    for (Integer i : starts) {
        const TTableMapRow& row = map.Rows[static_cast<std::size_t>(r + i)];
        if (!row.Row) continue;
        TRowRecord record = row.Row->Record;
        const Integer cell = CellWithRight(row.Record, right);
        if (cell < 0 || cell >= record.UsedCells()) continue;
        record.Cells[cell].MergeFirst = record.Cells[cell].Merged = true;
        FormatRow(doc, row.Row, tablePar, record);
    }
}

}  // namespace

// Tests whether the selected cells fill a rectangle without gaps. Each selected cell is entered as
// a pair of left and right edge under every row it reaches, then the rows are compared. The
// block's rows and edges are to be used only when Ok is set.
TMergeCheck CanMergeCells(TDoc& doc) {
    TMergeCheck check;
    TTableMap map;
    if (!doc.HasSelection() || !doc.IsSelectionInOneTable() || !ReadSelectionTable(doc, map)) return check;
    std::vector<TCellRef> cells = SelectedCells(doc, map);
    // Leaves out row ends and whatever else lies beyond the cells a row can use; if nothing
    // remains, the selection held only row ends.
    std::erase_if(cells, [&](const TCellRef& c) { return c.Cell >= map.Rows[c.Row].UsableCells(); });
    if (cells.empty()) {
        check.Reason = OnlyRowEnds;
        return check;
    }
    if (cells.size() < 2) return check;
    // Set ahead of the tests on the shape, so that each early return below reports it.
    check.Reason = NotABlock;
    std::map<Integer, std::vector<std::pair<Integer, Integer>>> spans;
    for (const TCellRef& ref : cells) {
        const TRowRecord& rec = map.Rows[ref.Row].Record;
        const TTableCell& cell = rec.Cells[ref.Cell];
        // A covered cell is accounted for by the top of its merge. If that top is not selected,
        // the row lacks this span and the block shows a gap.
        if (cell.IsContinuation()) continue;
        const std::pair<Integer, Integer> span{rec.CellLeft(ref.Cell), cell.Right};
        spans[ref.Row].push_back(span);
        // A merge counts in all the rows it covers. If it spans two rows and its selected
        // neighbour only the upper one, the lower row comes out narrower and the merge is refused.
        if (!cell.MergeFirst) continue;
        for (std::size_t b = static_cast<std::size_t>(ref.Row) + 1; b < map.Rows.size(); ++b) {
            const Integer below = CellWithRight(map.Rows[b].Record, cell.Right);
            if (below < 0 || !map.Rows[b].Record.Cells[below].IsContinuation()) break;
            spans[static_cast<Integer>(b)].push_back(span);
        }
    }
    if (spans.empty()) return check;
    // One less than the first row, so that the first row passes the test for consecutive rows.
    Integer previous = spans.begin()->first - 1;
    bool first = true;
    for (auto& [row, pairs] : spans) {
        if (row != previous + 1) return check;
        previous = row;
        std::sort(pairs.begin(), pairs.end());
        // Sorted by left edge and freed of duplicates, the spans of a row must join edge to edge;
        // SameEdge decides whether two edges meet.
        pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
        for (std::size_t i = 1; i < pairs.size(); ++i)
            if (!SameEdge(pairs[i - 1].second, pairs[i].first)) return check;
        // The first row fixes the outer edges that all further rows have to match.
        if (first) {
            check.Left = pairs.front().first;
            check.Right = pairs.back().second;
            first = false;
        } else if (!SameEdge(check.Left, pairs.front().first) || !SameEdge(check.Right, pairs.back().second)) {
            return check;
        }
    }
    check.FirstRow = spans.begin()->first;
    check.LastRow = spans.rbegin()->first;
    // Covered cells may have been skipped above, so several selected cells can still come down to
    // a single span.
    if (check.FirstRow == check.LastRow && spans.begin()->second.size() < 2) {
        check.Reason = NotSeveralCells;
        return check;
    }
    check.Ok = true;
    return check;
}

// Works in three stages: each row's cells are joined side by side, the row records are written,
// and for a block of several rows the lower cells' text is moved up into the top cell.
void MergeCells(TDoc& doc) {
    const TMergeCheck check = CanMergeCells(doc);
    if (!check.Ok) return;
    TTableMap map;
    ReadSelectionTable(doc, map);
    const Integer tablePar = map.Range.Start.Par;
    const bool vertical = check.LastRow > check.FirstRow;
    // For each row the index of its joined cell, -1 where the row has none. Later stages find the
    // cell through it, since the joining renumbers the cells.
    std::vector<Integer> spanStart(map.Rows.size(), -1);
    {
        // While this flag is set NormalizeTable returns at once, so the deletions below cannot
        // start a repair while paragraphs and records disagree. The scope has to end before the
        // final call, which would otherwise do nothing.
        TStateFlagScope once(doc, TDoc::sfDeletionRunning);
        TStateFlagScope structure(doc, TDoc::sfTableStructureEditing);
        std::vector<TTableRow*> rows;
        std::vector<TRowRecord> records;
        // From the bottom up, deleting paragraphs in one row leaves the indexes of the rows above
        // valid, and one read of the map serves the whole loop.
        for (Integer r = check.LastRow; r >= check.FirstRow; --r) {
            const TTableMapRow& row = map.Rows[r];
            if (!row.Row) continue;
            TRowRecord rec = row.Record;
            const Integer cells = row.UsableCells();
            // s becomes the first cell that reaches beyond the block's left edge, e the one that
            // ends at its right edge.
            Integer s = 0;
            while (s < cells && rec.Cells[s].Right <= check.Left + TableEdgeTolerance) ++s;
            Integer e = s;
            while (e < cells - 1 && !SameEdge(rec.Cells[e].Right, check.Right)) ++e;
            if (s >= cells) continue;
            spanStart[r] = s;
            if (e > s) {
                // From right to left, the rightmost cell with text keeps its cell end, those
                // before it end in a paragraph break instead, and empty cells are deleted. Cells
                // A, empty, B become one cell with the paragraphs A and B. If all are empty, the
                // first is kept, as a cell needs a paragraph.
                bool laterEmpty = true;
                bool standing = false;
                for (Integer c = e; c >= s; --c) {
                    if (row.CellIsEmpty(doc, c)) {
                        if (!(c == s && laterEmpty)) DeleteWholePars(doc, row.CellFirst[c], row.CellLast[c]);
                        continue;
                    }
                    laterEmpty = false;
                    if (standing) SetBreak(doc, row.CellLast[c], ccParEnd);
                    standing = true;
                }
                rec.Cells[s].Right = rec.Cells[e].Right;
                rec.Cells[s].Borders[tbRight] = rec.Cells[e].Borders[tbRight];
                // Cells behind the block move up by the number of cells that were absorbed.
                for (Integer c = e + 1; c < cells; ++c) rec.Cells[c - (e - s)] = rec.Cells[c];
                rec.CellCount = cells - (e - s);
            }
            // In a block of one row this also clears merge flags the cell had before.
            rec.Cells[s].Merged = vertical;
            rec.Cells[s].MergeFirst = vertical && r == check.FirstRow;
            // Inserted at the front because the loop runs upwards, so rows and records stand in
            // table order and records[i] belongs to row FirstRow + i.
            rows.insert(rows.begin(), row.Row);
            records.insert(records.begin(), rec);
        }
        // The joined cell ends at the block's last row, so the cells above take over that row's
        // bottom border.
        if (vertical && !records.empty()) {
            const TRowRecord& last = records.back();
            const Integer s = spanStart[check.LastRow];
            for (std::size_t i = 0; i + 1 < records.size(); ++i) {
                const Integer own = spanStart[check.FirstRow + static_cast<Integer>(i)];
                if (s >= 0 && own >= 0) records[i].Cells[own].Borders[tbBottom] = last.Cells[s].Borders[tbBottom];
            }
        }
        TFormatRowsRequest request;
        request.Rows = rows;
        request.Records = records;
        request.TablePar = tablePar;
        FormatRows(doc, request);

        // The lower cells' content moves up into the top cell, top down.
        for (Integer r = check.FirstRow + 1; vertical && r <= check.LastRow; ++r) {
            // Each pass moves paragraphs, so the indexes have to be read again before the next.
            map.Read(doc, tablePar);
            const Integer ts = spanStart[check.FirstRow];
            const Integer ls = spanStart[r];
            if (ts < 0 || ls < 0) continue;
            const TTableMapRow& top = map.Rows[check.FirstRow];
            const TTableMapRow& low = map.Rows[r];
            // A lower cell without text has nothing to give, and its one empty paragraph is what a
            // covered cell must hold.
            if (ls >= low.Cells() || ts >= top.Cells() || low.CellIsEmpty(doc, ls)) continue;
            const Integer lf = low.CellFirst[ls], ll = low.CellLast[ls];
            if (top.CellIsEmpty(doc, ts)) {
                // Two moves swap text and empty paragraph. With the empty one at 10 and the text
                // at 20 to 21, the text goes to 10 and 11, the empty paragraph is then at 12 and
                // moves in front of 22, back into the lower cell.
                const Integer empty = top.CellFirst[ts];
                doc.MoveParagraphRange(lf, ll, empty);
                // The empty paragraph, now after the moved content, goes
                // where the content was.
                doc.MoveParagraphRange(empty + (ll - lf + 1), empty + (ll - lf + 1), ll + 1);
            } else {
                // The top cell's end becomes a paragraph break, so the arriving text continues the
                // same cell and brings its own cell end along.
                SetBreak(doc, top.CellLast[ts], ccParEnd);
                TCharFormat chars;
                CharFormatAtStart(doc, lf, chars);
                TParFormat format = doc.Par(lf)->Format;
                TMemory stream;
                AppendCellPar(stream, chars, format);
                // The lower cell gets its empty paragraph before its text leaves. NormalizeTable
                // would otherwise not keep it covered, and the row would be short of a cell.
                InsertParsBefore(doc, stream, ll + 1, 1);
                doc.MoveParagraphRange(lf, ll, top.CellLast[ts] + 1);
            }
            doc.ClearTableCache();
        }
    }
    // Deletes rows that are now covered in all their cells, as after merging the full width of a
    // table, and clears merges that have no row left below them.
    NormalizeTable(doc, tablePar);
    TTableMap after;
    // Rows may have been deleted, so the row and cell are checked against the new map before they
    // are selected.
    if (after.Read(doc, tablePar) && check.FirstRow < static_cast<Integer>(after.Rows.size())) {
        const TTableMapRow& top = after.Rows[check.FirstRow];
        const Integer s = spanStart[check.FirstRow];
        if (s >= 0 && s < top.Cells()) SelectPars(doc, top.CellFirst[s], top.CellLast[s]);
    }
}

// Splits each selected cell first into rows, then every resulting row of it into columns, so the
// pieces form a grid.
void SplitCells(TDoc& doc, Integer columns, Integer rows) {
    columns = std::clamp<Integer>(columns, 1, MaxTableCells);
    rows = std::clamp<Integer>(rows, 1, MaxTableCells);
    if (columns < 2 && rows < 2) return;
    TTableMap map;
    if (!ReadSelectionTable(doc, map)) return;
    const Integer tablePar = map.Range.Start.Par;
    std::vector<TCellRef> cells = SelectedCells(doc, map);
    // Covered cells are dropped because they are split together with the top cell of their merge.
    std::erase_if(cells, [&](const TCellRef& c) {
        return c.Cell >= map.Rows[c.Row].UsableCells() || map.Rows[c.Row].Record.Cells[c.Cell].IsContinuation();
    });
    if (cells.empty()) return;
    {
        TStateFlagScope once(doc, TDoc::sfDeletionRunning);
        TStateFlagScope structure(doc, TDoc::sfTableStructureEditing);
        // The last cell goes first: added rows and cells then lie behind the cells still to come,
        // whose row and cell numbers stay valid.
        for (std::size_t i = cells.size(); i-- > 0;) {
            const TCellRef ref = cells[i];
            map.Read(doc, tablePar);
            const bool merged = map.Rows[ref.Row].Record.Cells[ref.Cell].Merged;
            // The rows a merge covers below its top cell.
            Integer covered = 0;
            if (merged) {
                const Integer right = map.Rows[ref.Row].Record.Cells[ref.Cell].Right;
                for (std::size_t b = static_cast<std::size_t>(ref.Row) + 1; b < map.Rows.size(); ++b) {
                    const Integer c = CellWithRight(map.Rows[b].Record, right);
                    if (c < 0 || !map.Rows[b].Record.Cells[c].IsContinuation()) break;
                    ++covered;
                }
            }
            Integer pieces = 1;
            // A plain cell needs new rows, while a merged one first uses the rows it already spans
            // and gets only the missing ones.
            if (rows > 1 && !merged) {
                SplitIntoRows(doc, tablePar, ref.Row, ref.Cell, rows);
                pieces = rows;
            } else if (rows > 1) {
                if (covered < rows - 1) {
                    ExtendMergeForPieces(doc, tablePar, ref.Row, ref.Cell, rows, covered);
                    // The extended merge now has exactly one row for each piece.
                    covered = rows - 1;
                }
                SplitMergeIntoRows(doc, tablePar, ref.Row, ref.Cell, rows, covered);
            }
            if (columns < 2) continue;
            // The cell, its pieces below and the cells a merge covers
            // below it split alike.
            map.Read(doc, tablePar);
            // The number of rows, from the cell's own down, in which the column split has to be
            // repeated.
            const Integer below = merged ? covered + 1 : pieces;
            const Integer right = map.Rows[ref.Row].Record.Cells[ref.Cell].Right;
            for (Integer n = below - 1; n >= 0; --n) {
                map.Read(doc, tablePar);
                const Integer r = ref.Row + n;
                if (r >= static_cast<Integer>(map.Rows.size())) continue;
                const Integer c = n == 0 ? ref.Cell : CellWithRight(map.Rows[r].Record, right);
                // Once a row would pass the cell limit the remaining rows of this cell are left
                // alone, so the message is not repeated for each of them.
                if (c >= 0 && !SplitIntoColumns(doc, tablePar, r, c, columns)) break;
            }
        }
    }
    const bool deleted = NormalizeTable(doc, tablePar);
    // The caret goes to the first piece; the selection is cleared (rows
    // that normalisation deleted may have held it).
    TPostActions& post = doc.GetPostActions();
    post.Selection->Clear();
    MakeDocPosition(std::min(tablePar, doc.ParCount() - 1), 0, post.CaretTarget);
    TTableMap after;
    // After a deletion the remembered row number may mean another row, so the caret then stays at
    // the table's start.
    if (!deleted && after.Read(doc, tablePar) && cells.front().Row < static_cast<Integer>(after.Rows.size())) {
        const TTableMapRow& row = after.Rows[cells.front().Row];
        const Integer c = std::min(cells.front().Cell, row.Cells() - 1);
        if (c >= 0) MakeDocPosition(row.CellFirst[c], 0, post.CaretTarget);
    }
}

// The row with the selection's start, or the caret, becomes the first row of the lower table. An
// ordinary paragraph inserted before it separates the two; for the first row it merely precedes
// the table.
void SplitTable(TDoc& doc) {
    TTableMap map;
    if (!ReadSelectionTable(doc, map)) return;
    const Integer par = doc.HasSelection() ? doc.Selection->GetItem(0)->Start.Par : doc.Caret.Par;
    const Integer r = map.RowOf(par);
    if (r < 0 || !map.Rows[r].Row) return;
    const Integer tablePar = map.Range.Start.Par;
    TRowRecord rec = map.Rows[r].Row->Record;
    bool covered = false;
    // Covered cells of this row would lose the top of their merge to the upper table, so each
    // becomes the top of a merge of its own.
    for (Integer c = 0; c < map.Rows[r].UsableCells(); ++c) {
        if (!rec.Cells[c].IsContinuation()) continue;
        const Integer right = rec.Cells[c].Right;
        // The map's edge, never unset, serves to find cells, while the row's own edge, possibly
        // unset, is written back.
        const Integer ownRight = map.Rows[r].Record.Cells[c].Right;
        for (Integer a = r - 1; a >= 0; --a) {
            const Integer above = CellWithRight(map.Rows[a].Record, ownRight);
            if (above < 0 || !map.Rows[a].Row) break;
            if (map.Rows[a].Record.Cells[above].MergeFirst) {
                // The new top takes over the old top's properties, except for its own right edge.
                rec.Cells[c] = map.Rows[a].Row->Record.Cells[above];
                rec.Cells[c].Right = right;
                break;
            }
        }
        rec.Cells[c].MergeFirst = rec.Cells[c].Merged = true;
        covered = true;
    }
    if (covered) {
        // The repair runs while the table is still one: the upper merge now ends above this row,
        // and merge flags with nothing left to cover are cleared in both halves.
        FormatRow(doc, map.Rows[r].Row, tablePar, rec);
        NormalizeTable(doc, tablePar);
        map.Read(doc, tablePar);
    }
    const Integer first = map.Rows[std::min<Integer>(r, static_cast<Integer>(map.Rows.size()) - 1)].First;
    TParFormat format = doc.Par(first)->Format;
    // Level 0 keeps the new paragraph out of the table; its other settings come from the first
    // paragraph of the row.
    format[psTableLevel] = 0;
    TCharFormat chars;
    CharFormatAtStart(doc, first, chars);
    TMemory stream;
    for (int slot = tcLastAttribute; slot >= 0; --slot)
        AppendContentTag(stream, static_cast<Word>(slot), static_cast<LongWord>(chars[slot]));
    AppendContentTag(stream, tcSpecialChar, ccParEnd);
    stream.AppendByte(StreamParEnd);
    stream.AppendByte(StreamParFormat);
    stream.AppendData(&format, sizeof(TParFormat));
    InsertParsBefore(doc, stream, first, 1);
    TPostActions& post = doc.GetPostActions();
    post.Selection->Clear();
    MakeDocPosition(first, 0, post.CaretTarget);
}

// Takes whole selected rows, or the entire table for any other selection or none. With separator 2
// the cells stay separate paragraphs; otherwise each row's cells are joined with the separator
// byte between them.
void ConvertTableToText(TDoc& doc, Integer separator) {
    TTableMap map;
    if (!ReadSelectionTable(doc, map)) return;
    std::vector<Integer> rows;
    if (doc.HasSelection() && doc.GetTableSelectionKind() == TDoc::tskRows) rows = SelectedRows(doc, map);
    else
        for (Integer r = 0; r < static_cast<Integer>(map.Rows.size()); ++r) rows.push_back(r);
    if (rows.empty()) return;
    const Integer firstPar = map.Rows[rows.front()].First;
    // Lowered with every paragraph that disappears, so that at the end it names the last paragraph
    // of the text.
    Integer lastPar = map.Rows[rows.back()].End;
    const bool restAfter = rows.back() + 1 < static_cast<Integer>(map.Rows.size());
    const bool restBefore = rows.front() > 0;
    {
        TStateFlagScope once(doc, TDoc::sfDeletionRunning);
        TStateFlagScope typing(doc, TDoc::sfProgramTyping);
        // From the last row up, so the map read at the start stays valid for the rows not yet
        // converted.
        for (std::size_t i = rows.size(); i-- > 0;) {
            const TTableMapRow& row = map.Rows[rows[i]];
            SetTableLevel(doc, row.First, row.End, 0, false);
            // Text at tabs keeps its columns: a left stop at every cell's
            // right edge.
            if (separator == 9 && TabManager && row.Row) {
                TTabTable stops;
                const TRowRecord& record = row.Record;
                for (Integer c = 0; c < std::min(row.Cells(), record.UsedCells()); ++c)
                    if (record.Cells[c].Right != UnsetCellEdge && record.Cells[c].Right > 0)
                        stops.AddTab(MakeTabStop(record.Cells[c].Right, tkLeft, 0));
                TParFormat format = UndefinedParFormat;
                format[psTabTable] = TabManager->GetTableIndex(stops);
                TDocRange range;
                MakeDocRange(row.First, 0, row.End, Length(doc, row.End), range);
                doc.FormatParagraphs(nullptr, &range, format);
            }
            // The row end has no counterpart in text. It is deleted only after the formatting,
            // whose range still includes it.
            DeleteWholePars(doc, row.End, row.End);
            --lastPar;
            // From right to left, so a join does not shift the cells still to be handled. The last
            // cell only gets a paragraph break, which ends the row's text.
            for (Integer c = row.Cells() - 1; c >= 0; --c) {
                const Integer p = row.CellLast[c];
                if (separator == 2 || c == row.Cells() - 1) {
                    SetBreak(doc, p, ccParEnd);
                    continue;
                }
                const Integer at = Length(doc, p) - 1;
                TDocPosition s, e;
                MakeDocPosition(p, at, s);
                MakeDocPosition(p + 1, 0, e);
                // Deleting the cell end joins the next cell's paragraph to this one, and the
                // separator goes in at the seam. One-paragraph cells A, B and C become a single
                // paragraph, so with its row end the row loses three.
                doc.DeleteRanges(nullptr, s, e, 0);
                TMemory text;
                text.AppendByte(static_cast<Byte>(separator));
                doc.InsertPlainText(text, s, 0);
                --lastPar;
            }
        }
    }
    // The rows below come first, because repairing those above may delete rows and shift
    // everything after them. Covered cells that lost their top become tops of their own or plain
    // cells.
    if (restAfter) NormalizeTable(doc, lastPar + 1);
    if (restBefore) NormalizeTable(doc, firstPar - 1);
    SelectPars(doc, firstPar, std::max(firstPar, lastPar));
}

// Builds the table row by row from whole paragraphs. A rows value of 0 or less takes as many rows
// as the text needs; with a positive one, paragraphs left over remain text below the table.
void ConvertTextToTable(TDoc& doc, Integer columns, Integer rows, Integer separator) {
    columns = std::clamp<Integer>(columns, 1, MaxTableCells);
    TDocPosition start = doc.Caret, end = doc.Caret;
    if (doc.HasSelection()) {
        start = doc.Selection->GetItem(0)->Start;
        end = doc.Selection->GetLast()->End;
    }
    if (doc.IsTablePar(start.Par) || doc.IsTablePar(end.Par)) return;
    TStateFlagScope typing(doc, TDoc::sfProgramTyping);
    // Whole paragraphs: breaks where the selection starts or ends inside
    // one, and a paragraph kept after the story's last.
    if (start.Offset > 0 && start.Offset < Length(doc, start.Par)) {
        BreakAt(doc, start.Par, start.Offset);
        ++start.Par;
        // An end in the same paragraph moves along with the split: start offset 3 and end offset
        // 10 in paragraph 4 become offsets 0 and 7 in paragraph 5.
        if (end.Par == start.Par - 1) end.Offset -= start.Offset, end.Par = start.Par;
        else ++end.Par;
        start.Offset = 0;
    }
    Integer last = end.Par;
    // An end at the very start of a later paragraph does not include that paragraph.
    if (end.Par > start.Par && end.Offset == 0) last = end.Par - 1;
    else if (end.Offset > 0 && end.Offset < Length(doc, end.Par) - 1) BreakAt(doc, end.Par, end.Offset);
    const Integer first = start.Par;
    const Integer story = doc.GetStoryOfPar(first);
    if (last >= doc.GetStoryLastPar(story)) {
        // Splitting just before the last break leaves an empty paragraph behind the text, so the
        // table is not the end of its story.
        BreakAt(doc, last, Length(doc, last) - 1);
    }

    // The row template: a table just above or below, else a default row.
    TRowRecord model;
    bool neighbour = false;
    // The table above has precedence over the one below, and a new table directly next to either
    // takes over its row properties.
    if (first > doc.GetStoryFirstPar(story) && doc.IsRowEndPar(first - 1)) {
        if (const TTableRow* row = doc.GetTableRow(first - 1)) model = row->Record, neighbour = true;
    } else if (doc.IsTablePar(last + 1)) {
        if (const TTableRow* row = doc.GetTableRow(last + 1)) model = row->Record, neighbour = true;
    }
    if (neighbour) {
        const Integer old = model.UsedCells();
        // With a different number of columns the neighbour's total width is divided evenly: from 0
        // to 9000, three columns end at 3000, 6000 and 9000. With the same number its column
        // widths are kept.
        if (old != columns && old > 0) {
            const Integer a = model.Left;
            const Integer b = model.Cells[old - 1].Right;
            for (Integer c = old; c < columns; ++c) model.Cells[c] = model.Cells[old - 1];
            model.CellCount = columns;
            for (Integer c = 0; c < columns; ++c)
                model.Cells[c].Right = b == UnsetCellEdge ? UnsetCellEdge : a + MulDiv(b - a, c + 1, columns);
        }
        model.PreviousRow = model.NextRow = nullptr;
        // Merges of the neighbouring row have no meaning in the new rows.
        for (Integer c = 0; c < columns; ++c) model.Cells[c].MergeFirst = model.Cells[c].Merged = false;
    } else {
        MakeDefaultRowRecord(columns, model);
    }

    Integer t = first;
    // Counts source paragraphs, not the cells they are split into; t is the first paragraph of the
    // row being built.
    Integer remaining = last - first + 1;
    for (Integer r = 0; (rows <= 0 || r < rows) && remaining > 0; ++r) {
        Integer used = 0;  // paragraphs of the row's text
        Integer made = 0;  // cells they make
        if (separator == 2) {
            // The last row may get fewer paragraphs than there are columns and is filled up with
            // empty cells below.
            used = std::min(columns, remaining);
            SetTableLevel(doc, t, t + used - 1, 1, true);
            for (Integer p = t; p < t + used; ++p) SetBreak(doc, p, ccCellEnd);
            made = used;
        } else {
            used = 1;
            SetTableLevel(doc, t, t, 1, true);
            Integer p = t;
            made = 1;
            // Ends when the row has all its cells, and any further separators stay as text in the
            // last one: "a;b;c" split at the semicolon for two columns gives "a" and "b;c".
            while (made < columns) {
                const TMemory& codes = doc.Par(p)->Codes;
                Integer at = -1;
                // The limit leaves out the paragraph's own break. The first separator found is the
                // one to cut at.
                for (Integer i = 0; i + 1 < codes.Size(); ++i) {
                    const Byte ch = codes.Data()[i];
                    const bool dash = separator == '-' && (ch == 12 || ch == 13 || ch == 14);
                    if (ch == separator || dash) {
                        at = i;
                        break;
                    }
                }
                if (at < 0) break;
                TDocPosition s, e;
                MakeDocPosition(p, at, s);
                MakeDocPosition(p, at + 1, e);
                doc.DeleteRanges(nullptr, s, e, 0);
                // With the separator gone, the break goes in at its place: paragraph p is a
                // finished cell and p + 1 holds the text still to be searched.
                BreakAt(doc, p, at);
                SetBreak(doc, p, ccCellEnd);
                ++p;
                ++made;
            }
            // Each tab before the last piece ends a cell of its own (empty
            // cells stay where they were); tabs opening the last piece go.
            if (separator == 9)
                while (Length(doc, p) > 1 && doc.Par(p)->Codes.Data()[0] == 9) {
                    TDocPosition ts, te;
                    MakeDocPosition(p, 0, ts);
                    MakeDocPosition(p, 1, te);
                    doc.DeleteRanges(nullptr, ts, te, 0);
                }
            SetBreak(doc, p, ccCellEnd);
            used = p - t + 1;
        }
        // The source paragraphs this row took: its cells, or the one split.
        remaining -= separator == 2 ? used : 1;
        const Integer rowLast = t + used - 1;
        TCharFormat chars;
        CharFormatAtMark(doc, rowLast, chars);
        TParFormat format = doc.Par(rowLast)->Format;
        TMemory stream;
        // The missing cells take the formatting of the row's last paragraph.
        for (Integer c = made; c < columns; ++c) AppendCellPar(stream, chars, format);
        auto row = std::make_unique<TTableRow>();
        // Each row gets its own copy of the template.
        row->Record = model;
        const TTableRow* added = doc.AddTableRow(std::move(row));
        AppendRowEndPar(stream, DefaultCharFormat, added, DefaultParFormat);
        const Integer inserted = columns - made + 1;
        InsertParsBefore(doc, stream, rowLast + 1, inserted);
        // Steps over the filled-up cells and the row end. With t = 10, three columns and two cells
        // made, rowLast is 11, two paragraphs are inserted and the next row starts at 14.
        t = rowLast + inserted + 1;
    }
    SelectPars(doc, first, t - 1);
}
