/*
 * Finds a cell's left and right edges from its row's list of right edges, giving NoCellEdge twice
 * without a row or valid index.
 */
#include "document/layout/CellBox.h"

#include "document/structure/TableRow.h"

void TCellBox::GetCellEdges(Integer& left, Integer& right) const {
    const Integer cells = Row ? static_cast<Integer>(Row->CellRights.size()) : 0;
    if (CellIndex < 0 || CellIndex >= cells) {
        left = right = NoCellEdge;
        return;
    }
    left = CellIndex == 0 ? Row->Left : Row->CellRights[static_cast<std::size_t>(CellIndex - 1)];
    right = Row->CellRights[static_cast<std::size_t>(CellIndex)];
}
