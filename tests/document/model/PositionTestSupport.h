#pragma once
// Positions and ranges for the model's tests: written as paragraph and
// offset numbers, and compared by their places only.

#include <ostream>

#include "document/model/DocPosition.h"

namespace qrv::test {

inline TDocPosition P(Integer par, Integer offset) {
    TDocPosition p;
    MakeDocPosition(par, offset, p);
    return p;
}

inline TDocRange R(Integer sp, Integer so, Integer ep, Integer eo) {
    TDocRange r;
    MakeDocRange(sp, so, ep, eo, r);
    return r;
}

// A range's places only, for readable comparisons.
struct Places {
    Integer sp, so, ep, eo;
    bool operator==(const Places&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Places& p) {
    return os << "[" << p.sp << ":" << p.so << ", " << p.ep << ":" << p.eo << ")";
}

}  // namespace qrv::test
