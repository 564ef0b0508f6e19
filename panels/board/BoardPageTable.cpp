/*
 * Looks up a page's caption and its bar commands in two constant tables indexed by page number, so
 * both must keep the order of the page enum. Numbers outside the tables give an empty result, not
 * an error.
 */
#include "panels/board/BoardPageTable.h"

namespace board {

namespace {

constexpr const char* Captions[PageCount] = {"Headings", "Bookmarks", "Index", "Sections", "Styles",
                                             "Lists", "Reveal formatting", "Selection", "Find/Replace",
                                             "Format Palette", "Clip Library"};

// Seven commands a page, 0 ending a row early. 4537 and 5301 are New
// Bookmark and New Index Entry as the board offers them.
constexpr Integer Commands[PageCount][7] = {
    {6582, 6583, 6570, 6571, 6575, 6580, 6581},
    {4537, 4532, 4533, 4536, 4534, 4535, 4530},
    {5301, 5305, 5310, 5303, 5315, 5316, 5320},
    {15670, 15664, 15662, 15663, 15661, 0, 0},
    {9600, 9601, 9610, 9609, 9625, 9615, 9620},
    {9332, 9333, 9334, 9335, 9331, 9330, 0},
    {17000, 17001, 17002, 17005, 0, 0, 0},
    {5350, 5351, 5352, 5353, 5354, 5355, 0},
    {0, 0, 0, 0, 0, 0, 0},
    {15800, 706, 15810, 15820, 15835, 15830, 15825},
    {5200, 5210, 5212, 5205, 5213, 5250, 5215},
};

}  // namespace

// The loop stops at the first 0, so a row must not have a gap before a real command. Page 3 yields
// five commands, page 8 none, and pgNone (255) fails the range check.
std::vector<Integer> PageCommands(int page) {
    std::vector<Integer> commands;
    if (page < 0 || page >= PageCount) return commands;
    for (Integer id : Commands[page]) {
        if (id == 0) break;
        commands.push_back(id);
    }
    return commands;
}

const char* PageCaption(int page) {
    return page >= 0 && page < PageCount ? Captions[page] : "";
}

}  // namespace board
