#pragma once
// The sheet plan of a print job, free of printers and documents: the page
// ranges typed in the Print dialog, the list of pages to print, the grid of
// several pages per sheet side, the order of booklet cells on the sheet
// sides and which sides or pages each pass of manual two-sided printing
// takes.

#include <array>
#include <vector>

#include "platform/rtl/SysTypes.h"

// A cell of a sheet side left blank.
constexpr Integer BlankCell = 2147483647;
// Booklet size without a limit ("Max").
constexpr Integer UnlimitedBooklet = 2147483647;

struct TSheetGrid {
    Integer Columns = 1;
    Integer Rows = 1;
};

// One entry of the pages-per-sheet list: its label, the pages per sheet
// side and the grids tried in order.
struct TPagesPerSheet {
    const char* Label;
    Integer PagesPerSide;
    std::array<TSheetGrid, 3> Grids;
    Integer GridCount;
    bool AllowedWithBooklets;
};

constexpr Integer PagesPerSheetCount = 6;
extern const std::array<TPagesPerSheet, PagesPerSheetCount> PagesPerSheetTable;

// Odd/even filter of the page list.
enum : Byte {
    pfAllPages = 0,
    pfOddPages = 1,
    pfEvenPages = 2,
};

// Parses page ranges such as "1,3,7-14" (spaces ignored, ";" separates like
// ","; a text that is not a number counts as 0) into pairs of 0-based page
// indexes (first, last) appended to pairs. Each item must satisfy
// 1 <= first <= last <= pageCount; the first bad item makes the whole text
// invalid (false). An empty text is valid and adds nothing.
bool ParsePageRanges(const AnsiString& text, Integer pageCount, std::vector<Integer>& pairs);

// The pages to print in order: every pair (first, last) in ascending order
// through the filter (odd pages are indexes 0, 2, 4 ...), duplicates kept;
// the whole list reversed with reverse set.
std::vector<Integer> ExpandPageList(const std::vector<Integer>& pairs, Byte filter, bool reverse);

// The grid and sheet orientation that give the largest pages: pages of at
// most maxWidth x maxHeight on a sheet of sheetWidth x sheetHeight
// (twips). Portrait sheet first, then landscape; the earlier choice wins
// a tie.
struct TSheetChoice {
    TSheetGrid Grid;
    Byte Orientation = 0;  // 0 portrait, 1 landscape
    Integer SheetWidth = 0;
    Integer SheetHeight = 0;
};
TSheetChoice ChooseSheetGrid(Integer index, Integer maxWidth, Integer maxHeight, Integer sheetWidth, Integer sheetHeight);

// The booklet cells in sheet-side order: for pageCount positions of the
// page list in booklets of bookletSize pages (a multiple of 4 or
// UnlimitedBooklet), n pages per sheet side (2, 4, 8 or 16) in a grid of
// columns columns. Each entry is a page-list position; positions at or
// beyond pageCount and BlankCell are blank cells. The count is a multiple
// of 2n.
std::vector<Integer> BookletSheetOrder(Integer pageCount, Integer bookletSize, Integer n, Integer columns);

// The sheet sides (0-based, side 0 the first front) one pass of manual
// two-sided printing takes, for sideCount sides and the printer's face
// code (0 to 3); pass 0 or 1.
std::vector<Integer> TwoSidedPassSides(Integer sideCount, Byte faceCode, Integer pass);

// Where the blank page (or side) of an odd count goes in pass 0: before
// the pass for face codes 0 and 3, after it for 1 and 2.
bool BlankBeforeFirstPass(Byte faceCode);
