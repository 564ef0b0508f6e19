#pragma once
// The Control Board's pages by index, their captions and the commands that
// show them and switch them on and off.

#include <vector>

#include "platform/rtl/SysTypes.h"

namespace board {

constexpr int PageCount = 11;
enum : Byte {
    pgHeadings = 0,
    pgBookmarks = 1,
    pgIndex = 2,
    pgSections = 3,
    pgStyles = 4,
    pgLists = 5,
    pgReveal = 6,
    pgSelection = 7,
    pgFind = 8,
    pgPalette = 9,
    pgClips = 10,
    pgNone = 255,
};
// The selector command of page p is SelectorCommand + p.
constexpr Integer SelectorCommand = 150230;
// The Panels commands that switch page p on and off: PanelCommand + p.
constexpr Integer PanelCommand = 6470;
constexpr Integer CloseCommand = 6500;
// The page commands the pages' keys run: delete the selected bookmark, the
// selected index entries.
constexpr Integer DeleteBookmarkCommand = 4533;
constexpr Integer DeleteIndexEntryCommand = 5310;
// Leaves (or starts) the editing of headers and footers.
constexpr Integer HeaderFooterCommand = 7200;

const char* PageCaption(int page);
// The commands of page p's bottom bar in their order (empty for a page
// without one).
std::vector<Integer> PageCommands(int page);

}  // namespace board
