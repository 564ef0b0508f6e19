// The timer component on an injected clock.

#include <gtest/gtest.h>

#include "platform/gui/Timer.h"
#include "tests/platform/gui/GuiTestWindow.h"

namespace qrv::test {
namespace {

Cardinal g_now = 0;
Cardinal FakeTicks() { return g_now; }

TEST(TimerTest, FiresWhileEnabledAndStopsWhenDisabledOrDestroyed) {
    SetTickSource(FakeTicks);
    g_now = 0;
    int fired = 0;
    {
        TTimer timer;
        timer.SetInterval(100);
        g_now = 200;
        PumpMessages();
        EXPECT_EQ(fired, 0) << "no handler, no timer";
        timer.SetOnTimer([&](TTimer&) { ++fired; });
        g_now = 299;
        PumpMessages();
        EXPECT_EQ(fired, 0);
        g_now = 300;
        PumpMessages();
        EXPECT_EQ(fired, 1);
        timer.SetEnabled(false);
        g_now = 1000;
        PumpMessages();
        EXPECT_EQ(fired, 1);
        timer.SetEnabled(true);
        g_now = 1100;
        PumpMessages();
        EXPECT_EQ(fired, 2);
        // A handler may switch its own timer off.
        timer.SetOnTimer([&](TTimer& t) {
            ++fired;
            t.SetEnabled(false);
        });
        g_now = 1200;
        PumpMessages();
        g_now = 1300;
        PumpMessages();
        EXPECT_EQ(fired, 3);
        timer.SetEnabled(true);
    }
    g_now = 5000;
    PumpMessages();
    EXPECT_EQ(fired, 3) << "a destroyed timer never fires";
    SetTickSource(nullptr);
}

}  // namespace
}  // namespace qrv::test
