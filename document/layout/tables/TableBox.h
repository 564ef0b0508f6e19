#pragma once
// TTableBox: one table, or the part of it that lies on a page; holds its
// cell boxes row by row, each row's cells left to right and then its
// row-end box.

#include "document/layout/Box.h"

class TTableBox : public TBox {
public:
    explicit TTableBox(TBox* parent) : TBox(parent) { Kind = bkTableBox; }

    Integer FirstPar = 0;
    // The union of its proper cell boxes, twips and pixels.
    RECT CellBounds{};
    RECT PixelCellBounds{};
    // Pixels; the size handle's place is also kept relative to the page.
    RECT MoveHandleRect{};
    RECT SizeHandleRect{};
    POINT SizeHandleOffset{};
    // Heading rows repeated on this part.
    Integer HeaderRowCount = 0;
    Integer HeaderBottom = 0;
    Integer HeaderLastPar = 0;
};
