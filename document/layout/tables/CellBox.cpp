/*
 * Looks up a cell's edges in its row's record on request; without a row both come back as
 * NoCellEdge.
 */
#include "document/layout/tables/CellBox.h"

#include "document/model/TableRow.h"

void TCellBox::GetCellEdges(Integer& left, Integer& right) const {
    const Integer cells = Row ? Row->Record.UsedCells() : 0;
    if (CellIndex < 0 || CellIndex >= cells) {
        left = right = NoCellEdge;
        return;
    }
    left = Row->Record.CellLeft(CellIndex);
    right = Row->Record.Cells[CellIndex].Right;
}
