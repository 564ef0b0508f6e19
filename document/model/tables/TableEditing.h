#pragma once
// Table editing: the one path of every row-record change (FormatRows),
// inserting and deleting rows, columns and cells, distributing columns
// evenly, and moving from cell to cell. Each edit records into the
// operation the caller opened (TDoc::PerformOperation) and ends with a
// normalised table.

#include <vector>

#include "document/model/TableRow.h"
#include "platform/gui/WinTypes.h"
#include "platform/rtl/SysTypes.h"

class TDoc;

// A change of row records: the rows, one new record per row (in order),
// a paragraph alignment for the selected cells (-1 none), and a paragraph
// of the table. A change made with the mouse names the point it was made
// at before and after (twips from the origin of the box holding the
// table paragraph's first line; x NoScrollPoint for none): undo and redo
// bring that point back into view.
struct TFormatRowsRequest {
    static constexpr Integer NoScrollPoint = static_cast<Integer>(0x80000000);
    std::vector<TTableRow*> Rows;
    std::vector<TRowRecord> Records;
    Integer Alignment = -1;
    Integer TablePar = 0;
    POINT ScrollBefore{NoScrollPoint, 0};
    POINT ScrollAfter{NoScrollPoint, 0};
};

// Applies the new records as one sub-operation: edges within 3 twips of
// the table's column grid take the grid's value; rows with a preferred
// width get it from their new width. Nothing is recorded when no record
// changes; true when something was. With state flag 150 set the table is
// normalised afterwards.
bool FormatRows(TDoc& doc, const TFormatRowsRequest& request);
bool FormatRow(TDoc& doc, TTableRow* row, Integer tablePar, const TRowRecord& record);

// The row records of the whole cells selected, for the format brush: one
// record per run of cells in the same row, holding those cells' records in
// order (its cell count theirs); empty when the selection is no cell
// selection.
std::vector<TRowRecord> CopySelectedCellRows(const TDoc& doc);
// Lays the format brush's row records on the cells of the selection, which
// lies in one table: the i-th row touched takes brush row min(i, last),
// each of its touched cells the looks (all but the width and the part in
// a vertical merge) of the brush row's cells in order, the last one
// repeating; wholeRows also takes the row's own settings (height, keeping
// together, alignment, margins, borders, shading). Nothing happens for a
// selection of row ends only, unless wholeRows. True when a row changed.
bool ApplyFormatBrushRows(TDoc& doc, const std::vector<TRowRecord>& brushRows, bool wholeRows);

// Inserts as many rows as the selection touches (the caret's row without
// one) above its first or below its last row, per run of consecutive
// rows; true when normalisation deleted rows.
bool InsertRows(TDoc& doc, bool above);
// Inserts as many columns as the selection spans in its first row, left
// of its first or right of its last cell (after the last cell of every
// row at a row end). False, with the column-limit message unless
// checkOnly, when a row would pass 63 cells; checkOnly changes nothing.
bool InsertColumns(TDoc& doc, bool left, bool checkOnly);
// The column-limit message.
extern const char* const ColumnLimitMessage;

// Where a row or a column goes in at a table's insert marker.
enum : Byte {
    imkRow = 1,
    imkColumn = 2,
};
struct TInsertionMark {
    Byte Kind = imkRow;
    // A paragraph of the table.
    Integer TablePar = 0;
    // A row: the row copied, and the row the copy goes before (nullptr:
    // after the table).
    TTableRow* Row = nullptr;
    TTableRow* Following = nullptr;
    // A column: the edge (twips, the rows' coordinates) the column goes in
    // at.
    Integer X = 0;
};
// Inserts the row or the column of the mark as one table edit: a row is a
// copy of the mark's row (without merges after the table); a column takes
// the width of the narrowest cell that begins at the edge, goes in as a
// new cell in every row that has the edge, widens the cell the edge runs
// through in the others, and moves rows that lie right of it. False, with
// the column-limit message, when a row of the table already has the most
// cells a row can hold.
bool InsertAtMark(TDoc& doc, const TInsertionMark& mark);

// Deletion modes of DeleteTableCells.
enum : Byte {
    dtcShiftUp = 0,
    dtcShiftLeft = 1,
    dtcRows = 2,
    dtcTable = 3,
};
void DeleteTableCells(TDoc& doc, Byte mode);

// Inserts empty cells at the selected cells (the caret's without a
// selection). Shifting right, each selected row gets as many new cells as
// it has selected, left of the first of them (after its last cell when
// only row ends are selected); shifting down, the contents of each
// selected column move down by the number of its selected cells, into as
// many rows appended to the table, and the emptied cells become the
// selection. Nothing changes, after the column-limit message, when a row
// would pass 63 cells, or when a column below the selection does not run
// straight to the table's end.
void InsertCells(TDoc& doc, bool shiftDown);

// What layout gave a row: the number of its pieces (one per page it lies
// on), and the sums over them of the row's height and of the height its
// content takes. No pieces when the row is not laid out.
struct TRowHeights {
    Integer Pieces = 0;
    Integer Height = 0;
    Integer Content = 0;
};
// Measured from the cell boxes (document/layout/tables/TableRowHeights.cpp).
TRowHeights MeasureLaidOutRow(const TDoc& doc, const TTableRow* row, Integer first, Integer end);

// Gives the selected rows (every row of the caret's table without a
// selection) one height: the average of their laid-out heights, at least
// the tallest content. Exact heights stay exact; a row without a layout
// counts with the height of its record.
void DistributeRowsEvenly(TDoc& doc);

// The rows from par's row to the end of its table take the column edges of
// the row above when they all share one shape and are about as wide:
// equal cell counts take its edges, others its left and right edge with
// the inner edges scaled. False when nothing changed.
bool AlignTableWithPrevious(TDoc& doc, Integer par);

// Gives the selected cells of each row (all cells without a selection)
// equal widths between the row's first and last of them; true when
// normalisation deleted rows.
bool DistributeColumnsEvenly(TDoc& doc);

// Tab: the caret goes to the next cell (skipping covered cells), whose
// text is selected; in the last cell of the table a new row is appended
// (in the open operation) and the caret goes to its first cell.
void GoToNextCell(TDoc& doc, Integer par);
// Shift+Tab: the previous cell; the table's first cell stays.
void GoToPreviousCell(TDoc& doc, Integer par);
