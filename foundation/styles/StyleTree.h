#pragma once
// The tree of base styles of a style list, as the Style dialog and the
// Control Board's Styles page show it: the styles without a base are the
// roots, each style's children are the styles based on it, siblings in
// name order; the styles under a collapsed one are left out.

#include <set>
#include <vector>

#include "platform/rtl/Strings.h"
#include "platform/rtl/SysTypes.h"

class TStyleList;

// One shown style: its index, its depth in the tree, whether styles are
// based on it and whether they are folded away under it.
struct TStyleTreeRow {
    Integer Style;
    Integer Depth;
    bool HasChildren = false;
    bool Collapsed = false;
    bool operator==(const TStyleTreeRow&) const = default;
};

// The style indexes in display-name order (without case).
std::vector<Integer> StylesByName(const TStyleList& list);

// The shown rows of the tree, top first; collapsed holds stored names. A
// style whose base chain never reaches a root (a loop a file brought) is
// shown as a root.
std::vector<TStyleTreeRow> BuildStyleTree(const TStyleList& list, const std::set<AnsiString>& collapsed);
