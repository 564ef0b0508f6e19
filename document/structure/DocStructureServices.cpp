// The document's links to notes, tables and section columns. Until they are
// built a document keeps the column widths it was given and reads its tables
// straight from the paragraphs.

#include <vector>

#include "document/model/CompoundFragment.h"
#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/structure/Field.h"
#include "document/structure/TableRow.h"

void TDoc::FitColumnWidthsToText() {}

// The note text object around the paragraph leads to its reference mark;
// a note paragraph outside every note object belongs to the end of the main
// text. Refreshing the field index only brings a cache up to date.
Integer TDoc::GetNoteReferencePar(Integer index) const {
    TDoc& self = const_cast<TDoc&>(*this);
    TDocPosition pos;
    MakeDocPosition(index, 0, pos);
    const TField* note = self.FindInnermostField(pos, nullptr, nullptr, AnyFieldType, fkNoteText);
    if (note && note->Reference && self.ObjectList.IndexOf(note->Reference) >= 0)
        return note->Reference->Range.Start.Par;
    return StoryCounts[stMain] - 1;
}

// Tables: the cells, rows and tables are found from the paragraphs' table
// nesting level and the codes that end them (a cell's last paragraph ends
// with a cell end, a row with a paragraph that holds only the row end).
// Nested tables are not told apart from the table around them yet.

namespace {

Byte LastCode(const TDoc& doc, Integer index) {
    const TMemory& codes = doc.Par(index)->Codes;
    return codes.Size() > 0 ? codes.Data()[codes.Size() - 1] : 0;
}

bool EndsCell(const TDoc& doc, Integer index) {
    const Byte c = LastCode(doc, index);
    return c == ccCellEnd || c == ccRowEnd;
}

void MakeSpan(const TDoc& doc, Integer first, Integer last, TDocRange& out) {
    MakeDocRange(first, 0, last, doc.GetParLength(last), out);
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

bool TDoc::GetCellRange(Integer index, TDocRange& out) const {
    if (!IsTablePar(index)) return false;
    Integer first = index;
    while (first > 0 && IsTablePar(first - 1) && !EndsCell(*this, first - 1)) --first;
    Integer last = index;
    while (!EndsCell(*this, last) && last + 1 < ParCount() && IsTablePar(last + 1)) ++last;
    MakeSpan(*this, first, last, out);
    return true;
}

bool TDoc::GetRowRange(Integer index, TDocRange& out) const {
    if (!IsTablePar(index)) return false;
    Integer first = index;
    while (first > 0 && IsTablePar(first - 1) && LastCode(*this, first - 1) != ccRowEnd) --first;
    Integer last = index;
    while (LastCode(*this, last) != ccRowEnd && last + 1 < ParCount() && IsTablePar(last + 1)) ++last;
    MakeSpan(*this, first, last, out);
    return true;
}

bool TDoc::GetTableRange(Integer index, TDocRange& out) const {
    if (!IsTablePar(index)) return false;
    Integer first = index;
    while (first > 0 && IsTablePar(first - 1)) --first;
    Integer last = index;
    while (last + 1 < ParCount() && IsTablePar(last + 1)) ++last;
    MakeSpan(*this, first, last, out);
    return true;
}

TTableRow* TDoc::GetTableRow(Integer index) const {
    TDocRange row;
    if (!GetRowRange(index, row)) return nullptr;
    const TContentStream stream(Par(row.End.Par)->Content);
    TContentItem item;
    for (Integer at = 0; stream.ItemAt(at, item); at += item.Length)
        if (item.IsTag && item.Code == tcRowEnd) return Objects.FindAs<TTableRow>(item.Value);
    return nullptr;
}

void TDoc::GetCellBounds(Integer index, Integer& left, Integer& right) const {
    left = right = 0;
    TDocRange row;
    if (!GetRowRange(index, row)) return;
    if (IsRowEndPar(index)) {
        left = right = 0x3FFFFFFF;
        return;
    }
    Integer cell = 0;
    for (Integer i = row.Start.Par; i < index; ++i)
        if (LastCode(*this, i) == ccCellEnd) ++cell;
    const TTableRow* r = GetTableRow(index);
    if (!r || cell >= static_cast<Integer>(r->CellRights.size())) return;
    left = cell == 0 ? r->Left : r->CellRights[cell - 1];
    right = r->CellRights[cell];
}

TCompoundFragment* TDoc::GetColumnCells(const TDocRange& table, const TTableRow* firstRow, Integer left,
                                        Integer right, const TTableRow* lastRow) const {
    TCompoundFragment* cells = AcquireCompoundFragment();
    Integer found = 0;
    bool inside = false;
    Integer rowFirst = table.Start.Par;
    for (Integer i = table.Start.Par; i <= table.End.Par; ++i) {
        if (LastCode(*this, i) != ccRowEnd) continue;
        const TTableRow* row = GetTableRow(i);
        const bool edge = row == firstRow || row == lastRow;
        // The block starts at the first of the two rows and ends at the
        // other one (the same row when both are).
        const bool closes = inside ? edge : edge && firstRow == lastRow;
        if (edge) inside = true;
        if (inside) {
            Integer cellFirst = rowFirst;
            for (Integer p = rowFirst; p < i; ++p) {
                if (LastCode(*this, p) != ccCellEnd) continue;
                Integer l, r;
                GetCellBounds(p, l, r);
                if (l < right && r > left) {
                    TDocRange range;
                    MakeSpan(*this, cellFirst, p, range);
                    if (found++ == 0) *cells->GetItem(0) = range;
                    else cells->InsertItem(cells->GetCount(), range);
                }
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
