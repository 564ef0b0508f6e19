/*
 * Limits a row record's cell count to the range the code may walk, and fills a record with default
 * margins, borders and colours for a requested number of cells.
 */
#include "document/structure/TableRow.h"

#include <algorithm>

Integer TRowRecord::UsedCells() const { return std::clamp<Integer>(CellCount, 0, MaxTableCells); }

void MakeDefaultRowRecord(Integer cells, TRowRecord& out) {
    out = TRowRecord{};
    out.PreferredWidth = 5000;
    out.Margins[tbLeft] = 108;
    out.Margins[tbRight] = 108;
    out.BackColor = static_cast<Integer>(0xFF000000u);
    // Clamped before the loop: -1 gives no cells, and the loop makes at most MaxTableCells passes.
    out.CellCount = std::clamp<Integer>(cells, 0, MaxTableCells);
    for (Integer c = 0; c < out.CellCount; ++c) {
        TTableCell& cell = out.Cells[c];
        cell.Right = UnsetCellEdge;
        for (Integer& m : cell.Margins) m = UndefinedAttr;
        for (TTableBorder& b : cell.Borders) {
            b.Width = 10;
            b.Style = 1;
            b.Color = static_cast<Integer>(0xFF000000u);
        }
        cell.BackColor = static_cast<Integer>(0xFF000000u);
    }
}
