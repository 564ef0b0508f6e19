#pragma once
// What the mouse sizes while the toolbars are customised, besides a bar's
// width at the top placement (the Customize Toolbars dialog's BarResized):
// the width of the column of bars at a side placement, the command rows
// of a bar in that column and the width of a bar's value box. Each change
// is stored in the active toolbar record (widths at 96 dpi), marks it
// customised and builds the bars again; 0 gives the default back.

#include "platform/rtl/SysTypes.h"

// The column of bars at the left or right edge takes the width.
void ToolBandResized(Integer width);
// The bar of that column takes the rows.
void BarRowsChanged(int bar, Integer rows);
// The bar's value box of the command takes the width; at the top placement
// a bar that became too narrow for it grows to take it.
void ComboResized(int bar, Integer command, Integer width);

// The widths (screen pixels) an edge may be dragged to: the column of bars
// between the widest of its visible bars' least widths and a third of the
// main window, a value box between two scroll bars and a quarter of the
// screen.
struct TSizingRange {
    int Least = 0;
    int Most = 0;
};
TSizingRange ToolBandWidthRange();
TSizingRange ComboWidthRange();
