#pragma once
// TCellBox: the box of one table cell, or of the row-end mark that closes
// a row, inside a table box.

#include "document/layout/Box.h"
#include "document/model/DocPosition.h"

class TTableRow;
struct TTableCell;

// The cell edges of a row-end box.
constexpr Integer NoCellEdge = 0x3FFFFFFF;

class TCellBox : public TBox {
public:
    explicit TCellBox(TBox* parent) : TBox(parent) { Kind = bkCellBox; }

    // The cell's index in its row; -1 for the row-end box.
    Integer CellIndex = 0;
    // The cell's paragraphs; the end is the cell-end mark.
    TDocRange CellRange{};
    // The cell's record in its row (observed).
    const TTableCell* Cell = nullptr;
    // The row stamp up to which a vertically merged cell extends.
    Integer MergeStamp = 0;
    TTableRow* Row = nullptr;
    TDocRange RowRange{};

    // The cell's left and right x from the row: the previous cell's right
    // edge (the row's left edge for the first cell) and its own; both
    // NoCellEdge for the row-end box.
    void GetCellEdges(Integer& left, Integer& right) const;
};
