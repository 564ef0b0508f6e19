// The timer component on an injected clock.

#include <gtest/gtest.h>

#include "platform/gui/Timer.h"
#include "tests/common/FakeTicks.h"
#include "tests/platform/gui/GuiTestWindow.h"

namespace qrv::test {
namespace {

// Steps a fake tick count by hand and pumps messages after each step, so that firing can be
// checked to the tick without waiting. Time moves only through FakeNow, and the timer gets its
// chance to fire at the PumpMessages that follows.
TEST(TimerTest, FiresWhileEnabledAndStopsWhenDisabledOrDestroyed) {
    SetTickSource(FakeTicks);
    FakeNow() = 0;
    int fired = 0;
    {
        TTimer timer;
        timer.SetInterval(100);
        FakeNow() = 200;
        PumpMessages();
        EXPECT_EQ(fired, 0) << "no handler, no timer";
        // The period counts from here, not from SetInterval: with the handler set at 200, 299 is
        // too early and 300 fires.
        timer.SetOnTimer([&](TTimer&) { ++fired; });
        FakeNow() = 299;
        PumpMessages();
        EXPECT_EQ(fired, 0);
        FakeNow() = 300;
        PumpMessages();
        EXPECT_EQ(fired, 1);
        timer.SetEnabled(false);
        FakeNow() = 1000;
        PumpMessages();
        EXPECT_EQ(fired, 1);
        timer.SetEnabled(true);
        FakeNow() = 1100;
        PumpMessages();
        EXPECT_EQ(fired, 2);
        // A handler may switch its own timer off.
        timer.SetOnTimer([&](TTimer& t) {
            ++fired;
            t.SetEnabled(false);
        });
        FakeNow() = 1200;
        PumpMessages();
        FakeNow() = 1300;
        PumpMessages();
        EXPECT_EQ(fired, 3);
        // Enabled when the scope ends, so only destruction can keep it silent at 5000.
        timer.SetEnabled(true);
    }
    FakeNow() = 5000;
    PumpMessages();
    EXPECT_EQ(fired, 3) << "a destroyed timer never fires";
    SetTickSource(nullptr);
}

}  // namespace
}  // namespace qrv::test
