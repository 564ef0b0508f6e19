/*
 * Flattens the base-style links of a style list into display rows. Styles are sorted by name once;
 * roots are then added depth first, each followed by its children in that order. Placed records
 * visited styles, so loops end and a second pass can pick up what no root reached.
 */
#include "foundation/styles/StyleTree.h"

#include <algorithm>

#include "foundation/styles/Style.h"
#include "foundation/styles/StyleList.h"
#include "platform/rtl/TextCompare.h"

namespace {

struct TTreeBuilder {
    const TStyleList& List;
    const std::set<AnsiString>& Collapsed;
    std::vector<Integer> Sorted;
    std::vector<bool> Placed;
    std::vector<TStyleTreeRow> Rows;

    bool IsCollapsed(Integer style) const { return Collapsed.count(List[style]->StoredName) != 0; }

    void Add(Integer style, Integer depth, bool hidden) {
        // Marked even when hidden: otherwise the later passes would show styles under a collapsed
        // one as roots.
        Placed[size_t(style)] = true;
        const bool collapsed = IsCollapsed(style);
        if (!hidden) Rows.push_back({style, depth, false, collapsed});
        for (Integer s : Sorted) {
            if (!Placed[size_t(s)] && List[s]->BaseStyle == style) Add(s, depth + 1, hidden || collapsed);
        }
    }
};

}  // namespace

std::vector<Integer> StylesByName(const TStyleList& list) {
    std::vector<Integer> sorted;
    for (Integer i = 0; i < list.Count(); ++i) sorted.push_back(i);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](Integer a, Integer b) { return CompareText(list[a]->DisplayName, list[b]->DisplayName) < 0; });
    return sorted;
}

std::vector<TStyleTreeRow> BuildStyleTree(const TStyleList& list, const std::set<AnsiString>& collapsed) {
    TTreeBuilder builder{list, collapsed, StylesByName(list), std::vector<bool>(size_t(list.Count()), false), {}};
    for (Integer s : builder.Sorted) {
        const Integer base = list[s]->BaseStyle;
        if (!builder.Placed[size_t(s)] && (base < 0 || base >= list.Count())) builder.Add(s, 0, false);
    }
    // What is left hangs on a loop; its first style by name becomes a root and the others follow
    // under it.
    for (Integer s : builder.Sorted)
        if (!builder.Placed[size_t(s)]) builder.Add(s, 0, false);
    // Checked against the whole list, since a collapsed style's children have no rows.
    for (TStyleTreeRow& row : builder.Rows)
        for (Integer i = 0; i < list.Count() && !row.HasChildren; ++i)
            row.HasChildren = i != row.Style && list[i]->BaseStyle == row.Style;
    return builder.Rows;
}
