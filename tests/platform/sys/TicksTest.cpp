/*
 * Drives the tick count from a fake source and then from the real clock.
 */
#include <gtest/gtest.h>

#include "platform/sys/Ticks.h"

namespace {

Cardinal g_fakeNow = 0;
Cardinal WrappingTicks() { return g_fakeNow; }

}  // namespace

TEST(Ticks, InjectedSourceReplacesTheClockUntilReset) {
    SetTickSource(WrappingTicks);
    g_fakeNow = 0xFFFFFFF0u;
    EXPECT_EQ(GetTickCount(), 0xFFFFFFF0u);
    g_fakeNow += 0x20;  // wraps around like the system count
    EXPECT_EQ(GetTickCount(), 0x10u);
    // Null brings the real clock back, which the tests that follow rely on.
    SetTickSource(nullptr);
    EXPECT_NE(GetTickCount(), 0x10u);
}

TEST(Ticks, SleepLetsTheSystemCountAdvance) {
    const Cardinal before = GetTickCount();
    Sleep(30);
    const Cardinal elapsed = GetTickCount() - before;
    // One below 30, as whole-millisecond ticks can lose a fraction at each end.
    EXPECT_GE(elapsed, 29u);
    EXPECT_LT(elapsed, 5000u);
}
