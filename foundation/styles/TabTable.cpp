/*
 * Packs a tab stop into one 32-bit value and keeps the lists of such values. The search for the
 * next stop returns the first match in list order, so a table has to be sorted after its stops are
 * added if that match is to be the nearest one.
 */
#include "foundation/styles/TabTable.h"

#include <algorithm>

Cardinal MakeTabStop(Integer position, Integer kind, Integer leader) {
    const Cardinal pos = position < MinTabPosition + 1 ? MinTabPosition : static_cast<Cardinal>(position) & 0xFFFFFF;
    // The position is cut to 24 bits so that it cannot spill into the kind: position 720, kind 2
    // and leader 1 give 0x120002D0.
    return ((static_cast<Cardinal>(kind) << 24) & 0x0F000000) + pos + (static_cast<Cardinal>(leader) << 28);
}

void UnpackTabStop(Cardinal stop, Integer& position, Integer& kind, Integer& leader) {
    position = TabStopPosition(stop);
    kind = TabStopKind(stop);
    leader = TabStopLeader(stop);
}

Integer TTabTable::IndexOfPosition(Integer position) const {
    for (Integer i = Count() - 1; i >= 0; --i) {
        if (TabStopPosition(stops_[static_cast<std::size_t>(i)]) == position) return i;
    }
    return -1;
}

void TTabTable::AddTab(Cardinal stop) {
    if (Count() >= MaxTabStopsPerTable) return;
    // Raised first, so that a stop given below the minimum twice is kept once.
    if (TabStopPosition(stop) < MinTabPosition) stop = (stop & 0xFF000000) | MinTabPosition;
    // The whole packed value is compared, so two stops at one position that differ in kind or
    // leader are both kept.
    if (std::find(stops_.begin(), stops_.end(), stop) != stops_.end()) return;
    stops_.push_back(stop);
}

void TTabTable::DeleteTabAt(Integer position) {
    const Integer index = IndexOfPosition(position);
    if (index >= 0) stops_.erase(stops_.begin() + index);
}

void TTabTable::Sort() {
    std::stable_sort(stops_.begin(), stops_.end(), ComparePositions);
}

Cardinal TTabTable::NextTabStop(Integer position, bool inclusive) const {
    for (const Cardinal stop : stops_) {
        if (TabStopKind(stop) == tkBar) continue;
        const Integer p = TabStopPosition(stop);
        if (p > position || (inclusive && p == position)) return stop;
    }
    return MakeTabStop(NoTabPosition, tkLeft, 0);
}
