#pragma once
// The free pools of layout boxes, one per kind. Pagination creates and
// discards boxes by the thousand while the user types; a released box waits
// in its pool (keeping its lists) until it is acquired again. Pooled boxes
// are freed only when the program ends.

#include "platform/rtl/SysTypes.h"

class TBox;
class TDoc;
class TPage;

// A box of kind bkBox, bkCellBox or bkTableBox below parent (not yet among
// its children), reset as a new one would be.
TBox* AcquireBox(Byte kind, TBox* parent);
// A page of doc, reset as a new one would be.
TPage* AcquirePage(TDoc* doc);
// Detaches the box's lines, releases its children, and for a page empties
// its shapes, checkpoints and pending notes; then pools it.
void ReleaseBox(TBox* box);
// Boxes of a kind waiting in its pool.
Integer BoxPoolCount(Byte kind);
