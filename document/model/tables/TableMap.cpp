/*
 * Takes a snapshot of one table from the paragraph list and supplies the steps that table edits
 * are built from. Read files the table's paragraph numbers by row and cell; the selection helpers
 * turn the caret or the selected ranges into row and cell indexes of that snapshot, and
 * AddCoveredCells extends them down through vertical merges. The edge functions compare row
 * geometry, whose unset edges Read has already filled through ResolveEdges. InsertParsBefore and
 * DeleteWholePars change the paragraph list, so the numbers held in a map are stale after them and
 * Read has to run again.
 */
#include "document/model/tables/TableMap.h"

#include <algorithm>
#include <cstdlib>

#include "document/model/CompoundFragment.h"
#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/DocScopes.h"
#include "document/model/Par.h"
#include "document/model/Section.h"
#include "document/model/operations/InsDelOperation.h"
#include "foundation/styles/FormatUtils.h"
#include "platform/rtl/MulDiv.h"

namespace {

// Text width when nothing better is known: 6.5 inches.
constexpr Integer FallbackTextWidth = 9360;

}  // namespace

// A row end without its row object has no record to index, so it counts no usable cells, however
// many the text shows.
Integer TTableMapRow::UsableCells() const {
    return std::min(Cells(), Row ? Row->Record.UsedCells() : 0);
}

// Empty means a single paragraph of length 1 at most; two empty paragraphs in a cell already count
// as content. The index is not checked here and must be below Cells().
bool TTableMapRow::CellIsEmpty(const TDoc& doc, Integer cell) const {
    return CellFirst[cell] == CellLast[cell] && doc.GetParLength(CellFirst[cell]) <= 1;
}

bool TTableMap::Read(const TDoc& doc, Integer par) {
    Rows.clear();
    if (par < 0 || par >= doc.ParCount() || !doc.GetTableRange(par, Range)) return false;
    TTableMapRow row;
    row.First = Range.Start.Par;
    Integer cellFirst = row.First;
    for (Integer p = Range.Start.Par; p <= Range.End.Par; ++p) {
        // The last code of a paragraph closes a cell or a row. With paragraphs 10 to 13 ending in
        // a cell end, plain text, a cell end and a row end, the row gets the cells 10..10 and
        // 11..12, and End is 13.
        const Byte code = doc.Par(p)->LastCode();
        if (code == ccCellEnd) {
            row.CellFirst.push_back(cellFirst);
            row.CellLast.push_back(p);
            cellFirst = p + 1;
        } else if (code == ccRowEnd && doc.IsRowEndPar(p)) {
            row.End = p;
            row.Row = doc.GetTableRow(p);
            if (row.Row) {
                // The record is a copy, so filling in its unset edges does not touch the row
                // object.
                row.Record = row.Row->Record;
                ResolveEdges(doc, row.Record);
            }
            Rows.push_back(row);
            row = TTableMapRow{};
            row.First = p + 1;
            cellFirst = p + 1;
        }
    }
    return !Rows.empty();
}

Integer TTableMap::RowOf(Integer par) const {
    for (std::size_t r = 0; r < Rows.size(); ++r)
        if (par >= Rows[r].First && par <= Rows[r].End) return static_cast<Integer>(r);
    return -1;
}

Integer TTableMap::CellOf(Integer row, Integer par) const {
    if (row < 0 || row >= static_cast<Integer>(Rows.size())) return -1;
    const TTableMapRow& r = Rows[row];
    // The row end gives one past the last cell index, so the result must be tested before it
    // indexes CellFirst or the record.
    if (par == r.End) return r.Cells();
    for (Integer c = 0; c < r.Cells(); ++c)
        if (par >= r.CellFirst[c] && par <= r.CellLast[c]) return c;
    return -1;
}

std::vector<TTableRow*> TTableMap::RowObjects() const {
    std::vector<TTableRow*> rows;
    for (const TTableMapRow& r : Rows)
        if (r.Row) rows.push_back(r.Row);
    return rows;
}

std::vector<TRowRecord> TTableMap::Records() const {
    std::vector<TRowRecord> records;
    for (const TTableMapRow& r : Rows)
        if (r.Row) records.push_back(r.Record);
    return records;
}

bool SameEdge(Integer a, Integer b) {
    // Widened before the subtraction, so that two edges far apart cannot overflow Integer.
    return std::abs(static_cast<long long>(a) - b) <= TableEdgeTolerance;
}

Integer CellWithRight(const TRowRecord& record, Integer right) {
    for (Integer c = 0; c < record.UsedCells(); ++c)
        if (SameEdge(record.Cells[c].Right, right)) return c;
    return -1;
}

Integer CellWithLeft(const TRowRecord& record, Integer left) {
    for (Integer c = 0; c < record.UsedCells(); ++c)
        if (SameEdge(record.CellLeft(c), left)) return c;
    return -1;
}

// Edges already set stay as they are. With Left 0, a width of 9000 and three cells of which only
// the first has its edge, at 4000, the second gets max(4000, 6000) = 6000 and the third 9000. The
// maximum keeps a filled edge from lying left of the edge before it.
void ResolveEdges(const TDoc& doc, TRowRecord& record) {
    const Integer cells = record.UsedCells();
    bool unset = record.Left == UnsetCellEdge;
    for (Integer c = 0; c < cells && !unset; ++c) unset = record.Cells[c].Right == UnsetCellEdge;
    if (!unset) return;
    if (record.Left == UnsetCellEdge) record.Left = 0;
    Integer width = record.LayoutWidth;
    if (width <= 0 && doc.Sections.Count() > 0) {
        const TPageParams& page = doc.Sections[0]->PageParams;
        width = page.TextWidth > 0 ? page.TextWidth : page.PageWidth - page.LeftMargin - page.RightMargin;
    }
    if (width <= 0) width = FallbackTextWidth;
    Integer previous = record.Left;
    for (Integer c = 0; c < cells; ++c) {
        TTableCell& cell = record.Cells[c];
        if (cell.Right == UnsetCellEdge) cell.Right = std::max(previous, record.Left + MulDiv(width, c + 1, cells));
        previous = cell.Right;
    }
}

void AppendCellPar(TMemory& stream, const TCharFormat& chars, const TParFormat& format) {
    for (int slot = tcLastAttribute; slot >= 0; --slot)
        AppendContentTag(stream, static_cast<Word>(slot), static_cast<LongWord>(chars[slot]));
    AppendContentTag(stream, tcCellEnd, 0);
    stream.AppendByte(StreamParEnd);
    stream.AppendByte(StreamParFormat);
    stream.AppendData(&format, sizeof(TParFormat));
}

void AppendRowEndPar(TMemory& stream, const TCharFormat& chars, const TTableRow* row, const TParFormat& format) {
    for (int slot = tcLastAttribute; slot >= 0; --slot)
        AppendContentTag(stream, static_cast<Word>(slot), static_cast<LongWord>(chars[slot]));
    AppendContentTag(stream, tcRowEnd, row->Handle());
    stream.AppendByte(StreamParEnd);
    stream.AppendByte(StreamParFormat);
    TParFormat rowEnd = format;
    // Set in a copy: a row-end paragraph gets table level 1 whatever level the caller's format
    // carries.
    rowEnd[psTableLevel] = 1;
    stream.AppendData(&rowEnd, sizeof(TParFormat));
}

void InsertParsBefore(TDoc& doc, const TMemory& stream, Integer before, Integer parEnds) {
    TDocPosition at;
    MakeDocPosition(before, 0, at);
    // before may equal the paragraph count, one past the last paragraph; the story is then that of
    // the last one.
    const Integer storyPar = std::min(before, doc.ParCount() - 1);
    doc.InsertContent(stream, at, parEnds, static_cast<Byte>(doc.GetStoryOfPar(storyPar)), TDoc::icHasFormat);
    doc.ClearTableCache();
}

void DeleteWholePars(TDoc& doc, Integer first, Integer last) {
    if (first > last) return;
    TStateFlagScope structure(doc, TDoc::sfTableStructureEditing);
    TDocPosition start, end;
    MakeDocPosition(first, 0, start);
    // Ending at offset 0 of the following paragraph takes the end of the last paragraph along, so
    // whole paragraphs go and not just their text.
    MakeDocPosition(last + 1, 0, end);
    doc.DeleteRanges(nullptr, start, end, 0);
    doc.ClearTableCache();
}

void CharFormatAtStart(const TDoc& doc, Integer par, TCharFormat& out) {
    doc.GetCharFormatAtPos(par, 0, out);
}

void CharFormatAtMark(const TDoc& doc, Integer par, TCharFormat& out) {
    doc.GetCharFormatAtPos(par, std::max<Integer>(doc.GetParLength(par) - 1, 0), out);
}

bool ReadSelectionTable(const TDoc& doc, TTableMap& map) {
    const Integer par = doc.HasSelection() ? doc.Selection->GetItem(0)->Start.Par : doc.Caret.Par;
    return map.Read(doc, par);
}

// Paragraphs outside the map's table find no row and drop out. Several paragraphs of one cell add
// the same reference repeatedly, which is why the list is sorted and made unique. Row ends stay
// in, with the cell count as their index.
std::vector<TCellRef> SelectedCells(const TDoc& doc, const TTableMap& map) {
    std::vector<TCellRef> cells;
    auto add = [&](Integer par) {
        const Integer row = map.RowOf(par);
        if (row >= 0) cells.push_back({row, map.CellOf(row, par)});
    };
    if (!doc.HasSelection()) {
        add(doc.Caret.Par);
    } else {
        for (Integer i = 0; i < doc.Selection->GetCount(); ++i) {
            const TDocRange& r = *doc.Selection->GetItem(i);
            for (Integer p = r.Start.Par; p <= r.End.Par && p < doc.ParCount(); ++p) {
                // A range that ends at the start of a paragraph does not
                // reach into it.
                if (p == r.End.Par && p > r.Start.Par && r.End.Offset == 0) break;
                add(p);
            }
        }
    }
    std::sort(cells.begin(), cells.end());
    cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
    std::erase_if(cells, [](const TCellRef& c) { return c.Cell < 0; });
    return cells;
}

std::vector<Integer> SelectedRows(const TDoc& doc, const TTableMap& map) {
    std::vector<Integer> rows;
    // Relies on the table order of SelectedCells: references to one row are neighbours, so
    // comparing with the last entry is enough.
    for (const TCellRef& c : SelectedCells(doc, map))
        if (rows.empty() || rows.back() != c.Row) rows.push_back(c.Row);
    return rows;
}

void AddCoveredCells(const TTableMap& map, std::vector<TCellRef>& cells) {
    // Fixed before the loop, because the covered cells are appended to the same vector and must
    // not become starting points themselves.
    const std::size_t given = cells.size();
    for (std::size_t i = 0; i < given; ++i) {
        // A copy and not a reference: push_back below may move the vector's storage.
        const TCellRef ref = cells[i];
        const TTableMapRow& row = map.Rows[ref.Row];
        if (ref.Cell >= row.UsableCells() || !row.Record.Cells[ref.Cell].MergeFirst) continue;
        const Integer right = row.Record.Cells[ref.Cell].Right;
        for (std::size_t r = static_cast<std::size_t>(ref.Row) + 1; r < map.Rows.size(); ++r) {
            const TTableMapRow& below = map.Rows[r];
            // The cell below is found by its right edge, not by its index, since rows may divide
            // their width differently. The first row without a continuation at that edge ends the
            // merge.
            const Integer c = CellWithRight(below.Record, right);
            if (c < 0 || c >= below.UsableCells() || !below.Record.Cells[c].IsContinuation()) break;
            cells.push_back({static_cast<Integer>(r), c});
        }
    }
    std::sort(cells.begin(), cells.end());
    cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
}
