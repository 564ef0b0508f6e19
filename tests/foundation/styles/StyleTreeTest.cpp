/*
 * Checks that a style list is turned into tree rows in display order, each with a style index and
 * a depth. Shown builds the list from name and base pairs, passes it to BuildStyleTree and writes
 * each row as a line of text for the cases to compare.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/styles/Style.h"
#include "foundation/styles/StyleList.h"
#include "foundation/styles/StyleTree.h"

namespace {

struct TEntry {
    const char* Name;
    Integer Base;
};

// The tree as "depth name" lines, "+" after a style with folded children.
std::vector<std::string> Shown(std::initializer_list<TEntry> entries, const std::set<AnsiString>& collapsed) {
    TStyleList list(nullptr);
    for (const TEntry& e : entries) {
        auto s = std::make_unique<TStyle>(&list);
        s->StoredName = s->DisplayName = e.Name;
        s->BaseStyle = e.Base;
        list.Add(std::move(s));
    }
    std::vector<std::string> out;
    for (const TStyleTreeRow& row : BuildStyleTree(list, collapsed)) {
        std::string line = std::to_string(row.Depth) + " " + list[row.Style]->DisplayName;
        // A folded style gets the plus only if it has something to hide.
        if (row.Collapsed && row.HasChildren) line += " +";
        out.push_back(line);
    }
    return out;
}

struct TTreeCase {
    const char* What;
    // An initializer_list does not own its entries. They live as long as the array of cases built
    // in place below, but not as long as a copy of a case kept elsewhere.
    std::initializer_list<TEntry> Entries;
    std::set<AnsiString> Collapsed;
    std::vector<std::string> Expected;
};

TEST(StyleTree, RootsAndChildrenInNameOrderUnderTheirBases) {
    // The two loop styles are based on each other, so neither is a natural root. "Loop A" comes
    // first by name and is shown at depth 0, with "Loop B" below it and no second "Loop A".
    const TTreeCase cases[] = {
        {"children under their base, siblings by name without case",
         {{"Normal", -1}, {"quote", 0}, {"Heading 1", 0}, {"Body", 0}, {"Heading 2", 2}},
         {},
         {"0 Normal", "1 Body", "1 Heading 1", "2 Heading 2", "1 quote"}},
        {"styles without a base are roots, in name order",
         {{"Normal", -1}, {"Caption", -1}, {"Zeta", 0}, {"Alpha", 1}},
         {},
         {"0 Caption", "1 Alpha", "0 Normal", "1 Zeta"}},
        {"a collapsed style hides every style below it",
         {{"Normal", -1}, {"Heading 1", 0}, {"Heading 2", 1}, {"Heading 3", 2}, {"Body", 0}},
         {"Heading 1"},
         {"0 Normal", "1 Body", "1 Heading 1 +"}},
        {"a base chain that loops is shown from its first style by name",
         {{"Normal", -1}, {"Loop B", 2}, {"Loop A", 1}},
         {},
         {"0 Normal", "0 Loop A", "1 Loop B"}},
        {"a base beyond the list makes a root",
         {{"Normal", -1}, {"Stray", 7}},
         {},
         {"0 Normal", "0 Stray"}},
    };
    for (const TTreeCase& c : cases) EXPECT_EQ(Shown(c.Entries, c.Collapsed), c.Expected) << c.What;
}

}  // namespace
