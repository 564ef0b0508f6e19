#pragma once
// The table edits that change the cell structure itself: merging a block
// of cells into one cell, splitting cells into a grid of cells, splitting
// a table in two, and converting a table to text and text to a table.
// Each records into the operation the caller opened and ends with a
// normalised table.

#include "platform/rtl/SysTypes.h"

class TDoc;

// Whether the selection can be merged: a block of cells whose rows span
// the same edges; left..right and the rows firstRow..lastRow of the table
// when it can. Reason (an explanation of a disabled command): 49 not
// several cells, 8 only row ends selected, 50 not a block.
struct TMergeCheck {
    bool Ok = false;
    Integer Left = 0;
    Integer Right = 0;
    Integer FirstRow = 0;
    Integer LastRow = 0;
    Byte Reason = 49;
};
TMergeCheck CanMergeCells(TDoc& doc);

// Merges the selected block into one cell: the texts run together in it
// (empty cells add nothing), a block over several rows becomes a vertical
// merge whose lower cells are empty. Nothing when CanMergeCells refuses.
void MergeCells(TDoc& doc);
// Splits every selected cell (the caret's) into columns side by side and
// rows (a cell not merged vertically); the cell's paragraphs are shared
// out, the first pieces taking one more.
void SplitCells(TDoc& doc, Integer columns, Integer rows);
// Cuts the table before the row holding the selection start with an
// empty paragraph; covered cells of that row take the record of the cell
// that covered them.
void SplitTable(TDoc& doc);
// The selected rows (whole rows), else the whole table, become text: cells
// end in paragraph marks (separator 2) or are joined by the separator
// character.
void ConvertTableToText(TDoc& doc, Integer separator);
// The selected paragraphs become a table of the given columns and at most
// rows rows (0: as many as the text fills): each paragraph a cell
// (separator 2) or each paragraph a row split at the separator character.
void ConvertTextToTable(TDoc& doc, Integer columns, Integer rows, Integer separator);
