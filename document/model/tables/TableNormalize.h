#pragma once
// Restoring a table's structural rules after a structural edit.

#include "platform/rtl/SysTypes.h"

class TDoc;

// In the open operation: deletes the rows of the table holding par that
// are made only of cells covered by merges from above, then repairs the
// row records (edges snapped to the column grid, the first row's default
// margins in every row, merges that cover only empty cells below a merged
// cell, merge-first cells that cover something, the bottom border of a
// merge, the height of a row of merged cells, header rows from the top).
// True when it deleted rows. Nothing while state flag 149 (normalisation
// suspended) is set, and nothing outside tables.
bool NormalizeTable(TDoc& doc, Integer par);
