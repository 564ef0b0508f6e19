#pragma once
// A table row: the object a row-end tag (code 27) refers to. The row-end
// paragraph that closes a row carries it; it holds the row's properties and
// the geometry and formatting of its cells.
//
// The part copied, compared and logged as one block is TRowRecord; the row
// index and ranges after it are scratch of the layout and the writers.

#include "document/model/DocObject.h"
#include "document/model/DocPosition.h"
#include "foundation/styles/FormatRecords.h"
#include "platform/rtl/SysTypes.h"

#include <vector>

class TTableRow;

// A row holds at most this many cells.
constexpr Integer MaxTableCells = 63;
// A cell edge not set yet: layout spreads the row's cells evenly.
constexpr Integer UnsetCellEdge = static_cast<Integer>(0x80000000u);
// The bounds of a row-end paragraph's "cell".
constexpr Integer RowEndCellEdge = 0x3FFFFFFF;
// Two x positions closer than this count as the same, everywhere in tables.
constexpr Integer TableEdgeTolerance = 3;

// Table and cell border sides.
enum : int {
    tbLeft = 0,
    tbTop = 1,
    tbRight = 2,
    tbBottom = 3,
    tbInsideHorizontal = 4,
    tbInsideVertical = 5,
};

struct TTableBorder {
    Integer Width = 0;    // twips
    Integer Style = 0;    // Word border type: 1 single ... 255 none
    Integer Color = 0;    // 0xFF000000 automatic
    Integer Scratch[3] = {0, 0, 0};  // used by table layout
    friend bool operator==(const TTableBorder&, const TTableBorder&) = default;
};

struct TTableCell {
    // x of the right side, same origin as the row's left edge.
    Integer Right = 0;
    bool RelativeWidth = false;
    // Padding inside the cell: left, top, right, bottom. A side the cell
    // does not set (UndefinedAttr) takes the row's padding there.
    Integer Margins[4] = {0, 0, 0, 0};
    Byte VerticalAlignment = 0;  // 0 top, 1 centre, 2 bottom
    bool MergeFirst = false;     // top cell of a vertical merge
    bool Merged = false;         // part of a vertical merge (the top cell too)
    TTableBorder Borders[4];
    Integer BackColor = 0;     // 0xFF000000 none
    Integer PatternColor = 0;
    Integer Shading = 0;       // 1/100 %
    // Template rows only: the formats of the cell's first paragraph.
    const TParFormat* ParFormatRef = nullptr;
    const TCharFormat* CharFormatRef = nullptr;

    bool IsContinuation() const { return Merged && !MergeFirst; }
    // True when the cell sets its own padding on at least one side.
    bool HasOwnPadding() const;
    friend bool operator==(const TTableCell&, const TTableCell&) = default;
};

struct TRowRecord {
    bool KeepTogether = false;
    bool HeaderRow = false;
    Integer Alignment = 0;       // 0 left, 1 centred, 2 right
    Integer Left = 0;            // x of cell 0's left side, twips
    Integer Height = 0;          // 0 automatic, > 0 at least, < 0 exactly
    Integer PreferredWidth = 0;  // 1/50 % of the available width; 0 none
    Integer Margins[4] = {0, 0, 0, 0};
    TTableBorder Borders[6];
    Integer BackColor = 0;
    Integer PatternColor = 0;
    Integer Shading = 0;
    Integer CellCount = 0;
    TTableCell Cells[MaxTableCells];
    Integer LayoutWidth = 0;
    Integer PercentBaseWidth = 0;
    TTableRow* PreviousRow = nullptr;
    TTableRow* NextRow = nullptr;
    bool LayoutDirty = false;
    Integer ReaderWidthType = 0;

    // The cell count limited to what the record can hold (a damaged record
    // may say anything).
    Integer UsedCells() const;
    // The cell's left side: the previous cell's right edge, the row's left
    // edge for cell 0.
    Integer CellLeft(Integer cell) const { return cell == 0 ? Left : Cells[cell - 1].Right; }
    // The padding inside one of the row's cells on one side (tbLeft ..
    // tbBottom): the cell's own where it sets that side, else the row's.
    Integer CellPadding(const TTableCell& cell, int side) const;
    friend bool operator==(const TRowRecord&, const TRowRecord&) = default;
};

// The record of a new row of the given cells: no table borders, single
// 10-twip borders on every cell, left and right margins of 108 twips, the
// full available width, no cell edges yet.
void MakeDefaultRowRecord(Integer cells, TRowRecord& out);

// Fits the rows of one table to a text width: a row with an unset cell
// edge gets all its edges spread evenly over the width; unless onlyUnset,
// rows with a relative width are then scaled about the table's left edge
// so that the widest row takes the last row's share of the width (edges
// that would move by less than 4 twips stay). The rows' layout caches are
// marked stale.
void FitTableRowsToWidth(const std::vector<TTableRow*>& rows, Integer width, bool onlyUnset);

class TTableRow : public TDocObject {
public:
    static constexpr TDocObjectKind ClassKind = TDocObjectKind::TableRow;

    TTableRow() : TDocObject(ClassKind) {}

    TRowRecord Record;
    // Set by table layout: the row's index in its table and its paragraphs.
    Integer RowIndex = 0;
    TDocRange RowRange{};
    // Scratch of the DOCX writer.
    TDocRange ExportRange{};
};
