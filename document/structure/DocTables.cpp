// Tables in the paragraph list: finding cells, rows and tables from a
// paragraph, the cache of table ranges, the column grid, and inserting new
// tables.
//
// A table is a run of consecutive table paragraphs of one story. The last
// code of a paragraph decides its role: a cell end closes a cell, a row end
// (alone in its paragraph) closes a row, anything else is an inner
// paragraph of a cell. Every walk stays inside the paragraph's story and
// its run of table paragraphs, so a damaged table (a row without its row
// end, a record with the wrong cell count) gives short answers, never a
// walk into the text around it.

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "document/model/CompoundFragment.h"
#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/operations/InsDelOperation.h"
#include "document/model/Par.h"
#include "document/model/undo/PostActions.h"
#include "document/model/tables/TableMap.h"
#include "document/structure/TableTemplates.h"
#include "document/model/TableRow.h"
#include "foundation/styles/FormatUtils.h"

namespace {

void MakeSpan(const TDoc& doc, Integer first, Integer last, TDocRange& out) {
    MakeDocRange(first, 0, last, doc.GetParLength(last), out);
}

// The first and last paragraph of the story holding index (the whole list
// when the story counts do not cover it).
void StoryBounds(const TDoc& doc, Integer index, Integer& first, Integer& last) {
    const Integer story = doc.GetStoryOfPar(index);
    first = doc.GetStoryFirstPar(story);
    last = std::min(doc.GetStoryLastPar(story), doc.ParCount() - 1);
    if (index < first || index > last) {
        first = 0;
        last = doc.ParCount() - 1;
    }
}

// a - b beyond the edge tolerance, else 0.
Integer EdgeDelta(Integer a, Integer b) {
    const Integer d = a - b;
    return d > TableEdgeTolerance || d < -TableEdgeTolerance ? d : 0;
}

// A cell with bounds left..right meets the horizontal span x0..x1.
bool CellMeetsSpan(Integer left, Integer right, Integer x0, Integer x1) {
    if (x0 == RowEndCellEdge && left == RowEndCellEdge) return true;
    return (EdgeDelta(left, x0) >= 0 && EdgeDelta(left, x1) < 0) ||
           (EdgeDelta(right, x0) > 0 && EdgeDelta(right, x1) <= 0) ||
           (EdgeDelta(left, x0) < 0 && EdgeDelta(right, x1) > 0);
}

void AppendRange(TCompoundFragment& fragment, Integer& found, const TDocRange& range) {
    if (found++ == 0) *fragment.GetItem(0) = range;
    else fragment.InsertItem(fragment.GetCount(), range);
}

void AppendParFormat(TMemory& stream, const TParFormat& format) {
    stream.AppendByte(StreamParEnd);
    stream.AppendByte(StreamParFormat);
    stream.AppendData(&format, sizeof(TParFormat));
}

}  // namespace

bool TDoc::HasTables() const {
    for (Integer i = 0; i < ParCount(); ++i)
        if (IsTablePar(i)) return true;
    return false;
}

bool TDoc::IsTablePar(Integer index) const {
    return Par(index)->Format[psTableLevel] != 0;
}

bool TDoc::IsRowEndPar(Integer index) const {
    const TMemory& codes = Par(index)->Codes;
    return IsTablePar(index) && codes.Size() == 1 && codes.Data()[0] == ccRowEnd;
}

Integer TDoc::GetCellIndex(Integer index) const {
    Integer first, last;
    StoryBounds(*this, index, first, last);
    Integer cells = 0;
    for (Integer p = index - 1; p >= first && IsTablePar(p); --p) {
        const Byte c = Par(p)->LastCode();
        if (c == ccRowEnd) break;
        if (c == ccCellEnd) ++cells;
    }
    return cells;
}

bool TDoc::GetCellRange(Integer index, TDocRange& out) const {
    if (!IsTablePar(index)) return false;
    Integer storyFirst, storyLast;
    StoryBounds(*this, index, storyFirst, storyLast);
    Integer first = index;
    while (first > storyFirst && IsTablePar(first - 1) && !Par(first - 1)->EndsCell()) --first;
    Integer last = index;
    while (!Par(last)->EndsCell() && last < storyLast && IsTablePar(last + 1)) ++last;
    MakeSpan(*this, first, last, out);
    return true;
}

void TDoc::SplitRangesIntoCells(TCompoundFragment& fragment) const {
    std::vector<TDocRange> pieces;
    auto add = [&](const TDocRange& piece) {
        for (const TDocRange& known : pieces)
            if (CompareDocPositions(known.Start, piece.Start) == 0 &&
                CompareDocPositions(known.End, piece.End) == 0)
                return;
        pieces.push_back(piece);
    };
    for (Integer i = 0; i < fragment.GetCount(); ++i) {
        const TDocRange range = *fragment.GetItem(i);
        Integer par = range.Start.Par;
        while (par <= range.End.Par) {
            TDocRange cell;
            if (GetCellRange(par, cell)) {
                add(cell);
                par = cell.End.Par + 1;
                continue;
            }
            // The text between tables stays one range, cut to the original.
            Integer last = par;
            while (last < range.End.Par && !IsTablePar(last + 1)) ++last;
            TDocRange outside;
            if (par == range.Start.Par)
                outside.Start = range.Start;
            else
                MakeDocPosition(par, 0, outside.Start);
            if (last == range.End.Par)
                outside.End = range.End;
            else
                MakeDocPosition(last, GetParLength(last), outside.End);
            add(outside);
            par = last + 1;
        }
    }
    fragment.Clear();
    if (pieces.empty()) return;
    fragment.SetCount(static_cast<Integer>(pieces.size()));
    for (size_t i = 0; i < pieces.size(); ++i) *fragment.GetItem(static_cast<Integer>(i)) = pieces[i];
}

bool TDoc::GetNextCellRange(Integer index, Integer n, TDocRange& out) const {
    Integer storyFirst, storyLast;
    StoryBounds(*this, index, storyFirst, storyLast);
    Integer at = index;
    for (Integer step = 0; step <= n; ++step) {
        if (at > storyLast || !GetCellRange(at, out)) return false;
        at = out.End.Par + 1;
    }
    return true;
}

bool TDoc::GetRowRange(Integer index, TDocRange& out) const {
    if (!IsTablePar(index)) return false;
    Integer storyFirst, storyLast;
    StoryBounds(*this, index, storyFirst, storyLast);
    Integer first = index;
    while (first > storyFirst && IsTablePar(first - 1) && Par(first - 1)->LastCode() != ccRowEnd) --first;
    Integer last = index;
    while (Par(last)->LastCode() != ccRowEnd && last < storyLast && IsTablePar(last + 1)) ++last;
    MakeSpan(*this, first, last, out);
    return true;
}

TTableRow* TDoc::GetTableRow(Integer index) const {
    TDocRange row;
    if (!GetRowRange(index, row) || Par(row.End.Par)->LastCode() != ccRowEnd) return nullptr;
    const TContentStream stream(Par(row.End.Par)->Content);
    TContentItem item;
    TTableRow* found = nullptr;
    for (Integer at = 0; stream.ItemAt(at, item); at += item.Length)
        if (item.IsTag && item.Code == tcRowEnd) found = Objects.FindAs<TTableRow>(item.Value);
    return found;
}

bool TDoc::GetTableRange(Integer index, TDocRange& out) const {
    if (!IsTablePar(index)) return false;
    Integer storyFirst, storyLast;
    StoryBounds(*this, index, storyFirst, storyLast);
    for (auto entry = TableCache.rbegin(); entry != TableCache.rend(); ++entry) {
        const Integer first = entry->Range.Start.Par;
        const Integer last = entry->Range.End.Par;
        if (index < first || index > last) continue;
        // An entry whose edges no longer bound a table is stale: the
        // change that moved them forgot to clear the cache.
        if (first < storyFirst || last > storyLast || !IsTablePar(first) || !IsTablePar(last) ||
            (first > storyFirst && IsTablePar(first - 1)) || (last < storyLast && IsTablePar(last + 1))) {
            TableCache.clear();
            break;
        }
        MakeSpan(*this, first, last, out);
        return true;
    }
    Integer first = index;
    while (first > storyFirst && IsTablePar(first - 1)) --first;
    Integer last = index;
    while (last < storyLast && IsTablePar(last + 1)) ++last;
    MakeSpan(*this, first, last, out);
    TTableCacheEntry entry;
    entry.Range = out;
    for (Integer p = first; p <= last; ++p) {
        if (Par(p)->LastCode() != ccRowEnd) continue;
        if (TTableRow* row = GetTableRow(p)) entry.Rows.push_back(row);
    }
    TableCache.push_back(std::move(entry));
    return true;
}

bool TDoc::GetTableRowList(Integer index, TDocRange& out, std::vector<TTableRow*>& rows) const {
    if (!GetTableRange(index, out)) return false;
    // The entry just found or made is the newest one holding index.
    for (auto entry = TableCache.rbegin(); entry != TableCache.rend(); ++entry) {
        if (entry->Range.Start.Par != out.Start.Par) continue;
        rows.insert(rows.end(), entry->Rows.begin(), entry->Rows.end());
        break;
    }
    return true;
}

bool TDoc::GetCaretTableRowList(TDocRange& out, std::vector<TTableRow*>& rows) const {
    const Integer par = HasSelection() ? Selection->GetItem(0)->Start.Par : Caret.Par;
    return par >= 0 && par < ParCount() && GetTableRowList(par, out, rows);
}

void TDoc::ClearTableCache() const { TableCache.clear(); }

void TDoc::GetCellBounds(Integer index, Integer& left, Integer& right) const {
    left = right = 0;
    if (!IsTablePar(index)) return;
    left = right = RowEndCellEdge;
    const TTableRow* row = GetTableRow(index);
    const Integer cell = GetCellIndex(index);
    if (!row || cell >= row->Record.UsedCells()) return;
    const TRowRecord& r = row->Record;
    if (r.Left == UnsetCellEdge || r.Cells[cell].Right == UnsetCellEdge || (cell > 0 && r.Cells[cell - 1].Right == UnsetCellEdge)) {
        // Not laid out yet: where layout will put the edges.
        TRowRecord resolved = r;
        ResolveEdges(*this, resolved);
        left = resolved.CellLeft(cell);
        right = resolved.Cells[cell].Right;
        return;
    }
    left = r.CellLeft(cell);
    right = r.Cells[cell].Right;
}

std::vector<Integer> TDoc::GetTableColumnGrid(Integer index, const std::vector<TTableRow*>* rows,
                                              bool merge) const {
    std::vector<TTableRow*> own;
    if (!rows) {
        TDocRange table;
        GetTableRowList(index, table, own);
        rows = &own;
    }
    // Unset edges (before the first layout) are no positions.
    std::map<Integer, Integer> seen;
    for (const TTableRow* row : *rows) {
        const TRowRecord& r = row->Record;
        if (r.Left != UnsetCellEdge) ++seen[r.Left];
        for (Integer c = 0; c < r.UsedCells(); ++c)
            if (r.Cells[c].Right != UnsetCellEdge) ++seen[r.Cells[c].Right];
    }
    std::vector<std::pair<Integer, Integer>> edges(seen.begin(), seen.end());
    if (merge) {
        // From the right: of two edges within the tolerance the rarer one
        // goes, the right one on a tie.
        for (size_t i = edges.size(); i-- > 1;) {
            if (edges[i].first - edges[i - 1].first > TableEdgeTolerance) continue;
            edges.erase(edges.begin() + static_cast<std::ptrdiff_t>(edges[i].second > edges[i - 1].second ? i - 1 : i));
        }
    }
    std::vector<Integer> grid;
    grid.reserve(edges.size());
    for (const auto& e : edges) grid.push_back(e.first);
    return grid;
}

TCompoundFragment* TDoc::GetColumnCells(const TDocRange& table, const TTableRow* firstRow, Integer left,
                                        Integer right, const TTableRow* lastRow) const {
    TCompoundFragment* cells = AcquireCompoundFragment();
    Integer found = 0;
    bool inside = false;
    Integer rowFirst = table.Start.Par;
    const Integer tableLast = std::min(table.End.Par, ParCount() - 1);
    for (Integer i = table.Start.Par; i <= tableLast; ++i) {
        if (Par(i)->LastCode() != ccRowEnd) continue;
        const TTableRow* row = GetTableRow(i);
        const bool edge = row == firstRow || row == lastRow;
        // The block starts at the first of the two rows and ends at the
        // other one (the same row when both are).
        const bool closes = inside ? edge : edge && firstRow == lastRow;
        if (edge) inside = true;
        if (inside && row) {
            // Edges layout has not set yet count where it will put them.
            TRowRecord r = row->Record;
            ResolveEdges(*this, r);
            Integer cell = 0;
            Integer cellFirst = rowFirst;
            for (Integer p = rowFirst; p <= i; ++p) {
                const Byte c = Par(p)->LastCode();
                if (c != ccCellEnd && c != ccRowEnd) continue;
                const bool real = c == ccCellEnd && cell < r.UsedCells();
                const Integer l = real ? r.CellLeft(cell) : RowEndCellEdge;
                const Integer rr = real ? r.Cells[cell].Right : RowEndCellEdge;
                if (CellMeetsSpan(l, rr, left, right)) {
                    TDocRange range;
                    MakeSpan(*this, cellFirst, p, range);
                    AppendRange(*cells, found, range);
                }
                if (c == ccCellEnd) ++cell;
                cellFirst = p + 1;
            }
        }
        if (closes) break;
        rowFirst = i + 1;
    }
    return cells;
}

void TDoc::SplitRangesAtRows(TCompoundFragment& fragment) const {
    std::vector<TDocRange> pieces;
    auto addPiece = [&](const TDocPosition& start, const TDocPosition& end) {
        if (CompareDocPositions(start, end) < 0) pieces.push_back(TDocRange{start, end});
    };
    for (Integer n = 0; n < fragment.GetCount(); ++n) {
        const TDocRange r = *fragment.GetItem(n);
        TDocPosition start = r.Start;
        for (Integer i = r.Start.Par; i <= r.End.Par; ++i) {
            if (!IsRowEndPar(i)) continue;
            TDocPosition end;
            if (i == r.Start.Par)
                end = start;
            else
                MakeDocPosition(i - 1, GetParLength(i - 1), end);
            addPiece(start, end);
            MakeDocPosition(i + 1, 0, start);
        }
        if (start.Par <= r.End.Par) addPiece(start, r.End);
    }
    fragment.Clear();
    if (pieces.empty()) return;
    fragment.SetCount(static_cast<Integer>(pieces.size()));
    for (size_t i = 0; i < pieces.size(); ++i) *fragment.GetItem(static_cast<Integer>(i)) = pieces[i];
    fragment.Normalize();
}

TTableRow* TDoc::AddTableRow(std::unique_ptr<TTableRow> row) {
    TTableRow* raw = row.get();
    Objects.Add(raw);
    TableRows.Add(std::move(row));
    return raw;
}

void TDoc::InsertTable(Integer rows, Integer columns, const std::vector<TRowRecord>* templateRows, bool join,
                       const std::vector<std::vector<TCharFormat>>* templateChars) {
    rows = std::max<Integer>(rows, 1);
    columns = std::clamp<Integer>(columns, 1, MaxTableCells);

    // The point: the end of the first selected range (the next paragraph's
    // start when that is its paragraph's end), else the caret.
    TDocPosition point;
    if (HasSelection()) {
        const TDocPosition& end = Selection->GetItem(0)->End;
        if (end.Offset >= GetParLength(end.Par)) MakeDocPosition(end.Par + 1, 0, point);
        else MakeDocPosition(end.Par, end.Offset, point);
    } else {
        MakeDocPosition(Caret.Par, Caret.Offset, point);
    }
    TDocRange story;
    GetCaretStoryRange(story);
    auto breakParagraph = [&](const TDocPosition& at) {
        UpdateTypingFormat(at, true);
        TMemory cr;
        cr.AppendByte('\r');
        InsertPlainText(cr, at, 0);
    };
    // A story never ends with a table: beyond its last paragraph the table
    // goes before a new last paragraph.
    if (point.Par > story.End.Par) {
        const Integer last = story.End.Par;
        TDocPosition beforeMark;
        MakeDocPosition(last, std::max<Integer>(GetParLength(last) - 1, 0), beforeMark);
        breakParagraph(beforeMark);
        MakeDocPosition(last + 1, 0, point);
    }
    // Inside a paragraph, or just below a table that it must not continue:
    // the table starts a paragraph of its own.
    const bool belowTable = point.Par > story.Start.Par && IsTablePar(point.Par - 1);
    if (point.Offset > 0 || (!join && belowTable)) {
        breakParagraph(point);
        MakeDocPosition(point.Par + 1, 0, point);
    }

    TCharFormat cellChars;
    GetCharFormatAtPos(point, cellChars);
    TParFormat cellFormat = Par(point.Par)->Format;
    cellFormat[psKeepWithNext] = 0;
    cellFormat[psKeepTogether] = 0;
    cellFormat[psPageBreakBefore] = 0;
    cellFormat[psTableLevel] = 1;
    TParFormat rowEndFormat = DefaultParFormat;
    rowEndFormat[psTableLevel] = 1;

    // Without rows given, the default-table document lends its looks.
    TTableTemplates templates;
    if (!templateRows) LoadDefaultTableTemplates(templates);

    TMemory stream;
    Integer parEnds = 0;
    for (Integer r = 0; r < rows; ++r) {
        auto row = std::make_unique<TTableRow>();
        Integer cells = columns;
        const std::size_t pick = TemplateIndex(r, rows, templates.Rows.size());
        if (!templates.Empty()) {
            MakeDefaultRowRecord(columns, row->Record);
            TRowRecord& record = row->Record;
            const TRowRecord& firstTemplate = templates.Rows.front();
            const TRowRecord& chosen = templates.Rows[pick];
            record.Alignment = firstTemplate.Alignment;
            record.Left = firstTemplate.Left;
            record.PreferredWidth = firstTemplate.PreferredWidth;
            record.KeepTogether = chosen.KeepTogether;
            record.HeaderRow = chosen.HeaderRow;
            record.Height = chosen.Height;
            for (int k = 0; k < 4; ++k) record.Margins[k] = chosen.Margins[k];
            const std::size_t templateCells = static_cast<std::size_t>(std::max<Integer>(chosen.UsedCells(), 0));
            for (Integer c = 0; c < columns && templateCells > 0; ++c) {
                const TTableCell& from = chosen.Cells[TemplateIndex(c, columns, templateCells)];
                TTableCell& cell = record.Cells[c];
                for (int k = 0; k < 4; ++k) {
                    cell.Margins[k] = from.Margins[k];
                    cell.Borders[k] = from.Borders[k];
                }
                cell.VerticalAlignment = from.VerticalAlignment;
                cell.BackColor = from.BackColor;
                cell.PatternColor = from.PatternColor;
                cell.Shading = from.Shading;
                cell.MergeFirst = cell.Merged = false;
                cell.Right = UnsetCellEdge;
            }
        } else if (templateRows && !templateRows->empty()) {
            const size_t pick = std::min<size_t>(static_cast<size_t>(r), templateRows->size() - 1);
            row->Record = (*templateRows)[pick];
            cells = std::max<Integer>(row->Record.UsedCells(), 1);
            if (row->Record.CellCount != cells) {
                // A count the record cannot hold, or none: default cells
                // fill it up.
                TRowRecord fresh;
                MakeDefaultRowRecord(cells, fresh);
                for (Integer c = row->Record.UsedCells(); c < cells; ++c) row->Record.Cells[c] = fresh.Cells[c];
                row->Record.CellCount = cells;
            }
        } else {
            MakeDefaultRowRecord(columns, row->Record);
        }
        for (Integer c = 0; c < cells; ++c) {
            // A template cell gives its formats but the font, size,
            // languages, style, outline level and list.
            TCharFormat chars = cellChars;
            TParFormat format = cellFormat;
            if (!templates.Empty()) {
                const std::vector<TCharFormat>& rowChars = templates.CharFormats[pick];
                const std::vector<TParFormat>& rowPars = templates.ParFormats[pick];
                if (!rowChars.empty()) {
                    const TCharFormat& from = rowChars[TemplateIndex(c, columns, rowChars.size())];
                    for (int slot = 0; slot < CharFormatSlotCount; ++slot)
                        if (slot != csFont && slot != csSize && slot != 8 && slot != csLanguage) chars[slot] = from[slot];
                    const TParFormat& par = rowPars[TemplateIndex(c, columns, rowPars.size())];
                    for (int slot = 0; slot < ParFormatSlotCount; ++slot)
                        if (slot != 8 && slot != 15 && slot != 16 && slot != 18 && slot != 19) format[slot] = par[slot];
                    format[psTableLevel] = 1;
                }
            } else if (templateRows && templateChars && !templateChars->empty()) {
                // The rows beyond the given ones repeat the last, as their
                // records do.
                const std::vector<TCharFormat>& rowChars =
                    (*templateChars)[std::min<std::size_t>(static_cast<std::size_t>(r), templateChars->size() - 1)];
                if (static_cast<std::size_t>(c) < rowChars.size()) chars = rowChars[static_cast<std::size_t>(c)];
            }
            for (int slot = tcLastAttribute; slot >= 0; --slot)
                AppendContentTag(stream, static_cast<Word>(slot), static_cast<LongWord>(chars[slot]));
            AppendContentTag(stream, tcCellEnd, 0);
            AppendParFormat(stream, format);
        }
        const TTableRow* added = AddTableRow(std::move(row));
        AppendContentTag(stream, tcRowEnd, added->Handle());
        AppendParFormat(stream, rowEndFormat);
        parEnds += cells + 1;
    }
    InsertContent(stream, point, parEnds, static_cast<Byte>(GetStoryOfPar(point.Par)), icHasFormat);

    TPostActions& post = GetPostActions();
    post.Selection->Clear();
    post.CaretTarget = point;
    SetFlag(sfTypingFormatKept, false);
}
