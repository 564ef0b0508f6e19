#pragma once
// The tab tests' view of a tab table: the positions of its stops in order.

#include <vector>

#include "foundation/styles/TabTable.h"

namespace qrv::test {

inline std::vector<Integer> TabPositions(const TTabTable& table) {
    std::vector<Integer> positions;
    for (const Cardinal stop : table.Stops()) positions.push_back(TabStopPosition(stop));
    return positions;
}

}  // namespace qrv::test
