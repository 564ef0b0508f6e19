#include "panels/board/BoardPageTable.h"

namespace board {

namespace {

constexpr const char* Captions[PageCount] = {"Headings", "Bookmarks", "Index", "Sections", "Styles",
                                             "Lists", "Reveal formatting", "Selection", "Find/Replace",
                                             "Format Palette", "Clip Library"};

}  // namespace

const char* PageCaption(int page) {
    return page >= 0 && page < PageCount ? Captions[page] : "";
}

}  // namespace board
