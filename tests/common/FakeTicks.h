#pragma once
// A clock the tests move by hand: SetTickSource(FakeTicks) makes the
// program's tick count whatever FakeNow() holds. A test sets FakeNow()
// before it relies on it (the value carries over from the test before).

#include "platform/rtl/SysTypes.h"

namespace qrv::test {

inline Cardinal& FakeNow() {
    static Cardinal now = 0;
    return now;
}

inline Cardinal FakeTicks() { return FakeNow(); }

}  // namespace qrv::test
