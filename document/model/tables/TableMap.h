#pragma once
// TTableMap: a snapshot of one table's structure for the editing
// operations: per row its row object, its first and row-end paragraph,
// and the first and last paragraph of every cell. Read once before an
// edit and again after each change of the paragraph list; it does not
// follow the document by itself.
//
// Also the small pieces the table edits share: building the insertion
// stream of new cells and row ends, deleting whole paragraphs, the edge
// tolerance, and giving unset cell edges the positions layout would give
// them.

#include <vector>

#include "document/model/DocPosition.h"
#include "foundation/styles/FormatRecords.h"
#include "document/model/TableRow.h"
#include "foundation/system/Memory.h"
#include "platform/rtl/SysTypes.h"

class TDoc;

struct TTableMapRow {
    TTableRow* Row = nullptr;  // observed; nullptr for a row end without its object
    // A copy of the row's record with unset edges set (ResolveEdges): the
    // geometry the edits compare; empty for a row end without its object.
    TRowRecord Record;
    Integer First = 0;         // first paragraph of the row
    Integer End = 0;           // the row-end paragraph
    // The cells found in the text, in order (may differ from the record's
    // count in a damaged table: users of both take the smaller).
    std::vector<Integer> CellFirst;
    std::vector<Integer> CellLast;

    Integer Cells() const { return static_cast<Integer>(CellFirst.size()); }
    // Cells both in the text and in the record.
    Integer UsableCells() const;
    bool CellIsEmpty(const TDoc& doc, Integer cell) const;
};

class TTableMap {
public:
    // Reads the table holding par; false outside tables.
    bool Read(const TDoc& doc, Integer par);

    TDocRange Range{};
    std::vector<TTableMapRow> Rows;

    // The row holding par, -1 when none.
    Integer RowOf(Integer par) const;
    // The cell of row holding par; the cell count for its row end; -1
    // when par is not in the row.
    Integer CellOf(Integer row, Integer par) const;
    std::vector<TTableRow*> RowObjects() const;
    // The records of all rows that have their object (Record of each).
    std::vector<TRowRecord> Records() const;
};

// Two edges count as the same within the table tolerance.
bool SameEdge(Integer a, Integer b);
// The cell of the record whose right edge is right, -1 when none.
Integer CellWithRight(const TRowRecord& record, Integer right);
// The cell of the record whose left side is left, -1 when none.
Integer CellWithLeft(const TRowRecord& record, Integer left);

// Sets the unset cell edges of a copy of a row record as layout would:
// spread evenly over the row's last layout width, else over the text
// width of the first section (as the save driver fits tables).
void ResolveEdges(const TDoc& doc, TRowRecord& record);

// Appends a cell paragraph (its character format, a cell end, its
// paragraph format) or a row-end paragraph to an insertion stream.
void AppendCellPar(TMemory& stream, const TCharFormat& chars, const TParFormat& format);
void AppendRowEndPar(TMemory& stream, const TCharFormat& chars, const TTableRow* row, const TParFormat& format);
// Inserts a stream of parEnds whole paragraphs before paragraph before.
void InsertParsBefore(TDoc& doc, const TMemory& stream, Integer before, Integer parEnds);
// Deletes the paragraphs first..last whole (a table never ends its story,
// so a paragraph follows them).
void DeleteWholePars(TDoc& doc, Integer first, Integer last);
// The character format at the start of the paragraph / at its mark.
void CharFormatAtStart(const TDoc& doc, Integer par, TCharFormat& out);
void CharFormatAtMark(const TDoc& doc, Integer par, TCharFormat& out);

// A cell of a table map: row and cell index (the cell count of its row
// for a row end).
struct TCellRef {
    Integer Row = 0;
    Integer Cell = 0;
    friend auto operator<=>(const TCellRef&, const TCellRef&) = default;
};

// Reads the table of the selection's first range (of the caret without a
// selection).
bool ReadSelectionTable(const TDoc& doc, TTableMap& map);
// The cells of the map the selection touches, each once in table order;
// the caret's cell without a selection.
std::vector<TCellRef> SelectedCells(const TDoc& doc, const TTableMap& map);
// The rows of those cells, each once, top down.
std::vector<Integer> SelectedRows(const TDoc& doc, const TTableMap& map);
// Adds the covered cells below every merge-first cell of cells.
void AddCoveredCells(const TTableMap& map, std::vector<TCellRef>& cells);
