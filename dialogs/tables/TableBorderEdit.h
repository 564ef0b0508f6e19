#pragma once
// The cell border editing of the Table Properties dialog, on the dialog's
// copies of a table's row records: which cells of a set touch each other
// on which side, what one side of a block of cells shows, and setting or
// removing the sides of a block so that the cells across each changed
// edge follow where they face only the block.
//
// The six sides of a block: left, top, right, bottom (tbLeft..tbBottom),
// the inside horizontal and the inside vertical lines.

#include <array>
#include <vector>

#include "document/model/tables/TableMap.h"
#include "document/model/TableRow.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysTypes.h"

// A side record's style while nothing is known yet and when the cells of
// a side differ.
constexpr Integer BorderStyleUnset = -1;
constexpr Integer BorderStyleMixed = static_cast<Integer>(0x80000000u);
constexpr Integer BorderStyleSingle = 1;
constexpr Integer BorderStyleNone = 255;

// The cells adjacent to one cell of a set, as indexes into that set, per
// side (left, top, right, bottom).
struct TCellNeighbors {
    std::array<std::vector<Integer>, 4> Sides;

    void Add(int side, Integer index) { Sides[static_cast<std::size_t>(side)].push_back(index); }
    bool Has(int side) const { return !Sides[static_cast<std::size_t>(side)].empty(); }
};

// Every cell of the rows, merge continuation cells among them, row by row.
std::vector<TCellRef> AllTableCells(const std::vector<TRowRecord>& rows);
// The cells with the continuation cells of each vertical merge they start
// added below its top cell (rows down while the cell below has the same
// right edge and continues the merge), in table order, each once.
std::vector<TCellRef> WithContinuationCells(const std::vector<TRowRecord>& rows, std::vector<TCellRef> cells);

// One entry per cell of the set: the cells of the set that share an edge
// with it. Merge continuation cells neither have nor are neighbours; a
// merge's top cell spans the rows of its continuation cells.
std::vector<TCellNeighbors> GetCellNeighbors(const std::vector<TRowRecord>& rows, const std::vector<TCellRef>& set);

// What the six sides of the block of target cells show (continuation cells
// left out): a side whose cells show different borders is mixed, a side
// the block does not have stays unset. An edge shared with a cell outside
// the block shows the higher-ranking of the two facing borders.
std::array<TTableBorder, 6> BlockSideBorders(const std::vector<TRowRecord>& rows, const std::vector<TCellRef>& targets);

// Removes the sides of removeMask (bit per side) and sets those of setMask
// to border (or, with fromSides, to each side's entry there: a negative
// style skips the side) on the target cells; the cells across a changed
// outside edge take the new border on their facing side when the whole
// table is the target, when they face only target cells, or when the new
// border ranks below theirs and no higher than any border facing them.
void ApplyCellBorders(std::vector<TRowRecord>& rows, const std::vector<TCellRef>& targets, bool wholeTable,
                      unsigned removeMask, unsigned setMask, const TTableBorder& border,
                      const std::array<TTableBorder, 6>* fromSides);

// A border width in points as the hints write it: whole points and a
// half or quarters ("1 1/2", "1/4", "2 1/4"), or a decimal number for a
// width that is no multiple of 5 twips.
AnsiString BorderWidthPointsText(Integer twips);
// The hint of a side of the preview: mixed, no border, or its width and
// colour.
AnsiString BorderHintText(const TTableBorder& side);

// Borders copied from one block for pasting into another, kept for the
// program's run: six side records (an unset style: nothing copied there)
// and whether all six were copied.
struct TBorderClipboard {
    std::array<TTableBorder, 6> Sides;
    bool All = false;
    TBorderClipboard();
};
TBorderClipboard& BorderClipboard();
