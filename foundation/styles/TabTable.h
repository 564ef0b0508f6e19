#pragma once
// Tab stops and tables of them.
//
// A tab stop is one packed 32-bit value: bits 0-23 the position in twips
// from the paragraph's left edge (at least 15), bits 24-27 the kind and bits
// 28-31 the leader. Paragraph formats do not carry stops: they name a shared
// table of the tab manager (TabManager.h).

#include <vector>

#include "platform/rtl/SysTypes.h"

// Tab kinds; a bar tab draws a line and is never a stop for text.
enum : Integer {
    tkLeft = 0,
    tkCentre = 1,
    tkRight = 2,
    tkDecimal = 3,
    tkBar = 4,
    tkList = 6,  // the stop after a hanging list label (a left stop for text)
};

constexpr Integer MinTabPosition = 15;
// The position of the stop NextTabStop gives when there is none.
constexpr Integer NoTabPosition = 0xFFFFFF;
// The most stops a table takes through AddTab (the tab manager's work
// table takes its default stops beyond it).
constexpr Integer MaxTabStopsPerTable = 50;

// Positions below 16 become 15; larger ones keep their low 24 bits.
Cardinal MakeTabStop(Integer position, Integer kind, Integer leader);
void UnpackTabStop(Cardinal stop, Integer& position, Integer& kind, Integer& leader);

inline Integer TabStopPosition(Cardinal stop) { return static_cast<Integer>(stop & 0xFFFFFF); }
inline Integer TabStopKind(Cardinal stop) { return static_cast<Integer>((stop >> 24) & 0xF); }
inline Integer TabStopLeader(Cardinal stop) { return static_cast<Integer>(stop >> 28); }

// An ordered list of packed stops, in insertion order until sorted.
class TTabTable {
public:
    Integer Count() const { return static_cast<Integer>(stops_.size()); }
    Cardinal Stop(Integer index) const { return stops_[static_cast<std::size_t>(index)]; }
    const std::vector<Cardinal>& Stops() const { return stops_; }
    void Clear() { stops_.clear(); }

    // The highest index whose stop has this position (any kind and
    // leader), or -1.
    Integer IndexOfPosition(Integer position) const;
    bool HasTabAt(Integer position) const { return IndexOfPosition(position) != -1; }
    void Assign(const TTabTable& other) { stops_ = other.stops_; }
    // Appends the stop, raising a position below 15 to 15; ignored when the
    // table is full or already holds exactly this value.
    void AddTab(Cardinal stop);
    void DeleteTabAt(Integer position);
    // By position, ascending; stops at one position keep their order.
    void Sort();
    // The first stop in table order right of position (or at it when
    // inclusive) that is not a bar tab; else a left stop at NoTabPosition.
    Cardinal NextTabStop(Integer position, bool inclusive) const;

    static bool ComparePositions(Cardinal a, Cardinal b) { return TabStopPosition(a) < TabStopPosition(b); }

    friend bool operator==(const TTabTable&, const TTabTable&) = default;

private:
    friend class TTabManager;
    std::vector<Cardinal> stops_;
};
