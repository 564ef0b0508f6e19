#pragma once
// Restoring a table's structural rules after a structural edit.

#include "platform/rtl/SysTypes.h"

class TDoc;

// Deletes, in the open operation, the rows of the table holding par that
// are made only of cells covered by merges from above; true when it
// deleted rows. Nothing while state flag 149 (normalisation suspended) is
// set, and nothing outside tables.
bool NormalizeTable(TDoc& doc, Integer par);
