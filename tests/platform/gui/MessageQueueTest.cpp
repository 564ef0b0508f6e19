// The message queue: ordering of posted, paint and timer messages, WM_QUIT,
// sent messages, timers on an injected clock and stale handles.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include "platform/gui/Gdi.h"
#include "platform/gui/TestHooks.h"
#include "platform/gui/User.h"
#include "tests/common/FakeTicks.h"
#include "tests/platform/gui/GuiTestWindow.h"

namespace qrv::test {
namespace {

// Puts the timers on a clock that stands at 1000 when a test begins and moves only when the test
// writes FakeNow(), so no timer test has to wait. TearDown takes the fake source away again, so it
// does not outlast the test.
class MessageQueueTest : public testing::Test {
protected:
    void SetUp() override {
        FakeNow() = 1000;
        SetTickSource(FakeTicks);
    }
    void TearDown() override { SetTickSource(nullptr); }
};

TEST_F(MessageQueueTest, PostedMessagesComeInOrderBeforePaint) {
    TestWindow w;
    ShowWindow(w.Handle(), SW_SHOW);  // leaves the client area invalid
    // Drains what showing the window caused, its first paint included, so that after ClearLog the
    // log holds only what the steps below bring about.
    PumpMessages();
    w.ClearLog();
    // Invalidated before anything is posted: if the paint took its place by time, it would head
    // the list below instead of ending it.
    InvalidateRect(w.Handle(), nullptr, false);
    PostMessage(w.Handle(), WM_USER + 1, 0, 0);
    PostMessage(w.Handle(), WM_USER + 2, 0, 0);
    PumpMessages();
    EXPECT_EQ(w.Messages(), (std::vector<UINT>{WM_USER + 1, WM_USER + 2, WM_PAINT}));
}

TEST_F(MessageQueueTest, PaintWaitsForAnEmptyQueueAndComesOnce) {
    TestWindow w;
    ShowWindow(w.Handle(), SW_SHOW);
    PumpMessages();
    w.ClearLog();
    RECT a{0, 0, 10, 10}, b{50, 50, 60, 60};
    InvalidateRect(w.Handle(), &a, false);
    InvalidateRect(w.Handle(), &b, false);
    MSG msg;
    // With nothing posted the paint is what a peek finds. PM_NOREMOVE leaves the region invalid,
    // so the same paint is still due after the posted message.
    ASSERT_TRUE(PeekMessageA(msg, 0, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_PAINT));
    PostMessage(w.Handle(), WM_USER, 0, 0);
    // This WM_USER is taken off the queue but not dispatched, so it never reaches the window
    // procedure and the log below holds the paint alone.
    ASSERT_TRUE(PeekMessageA(msg, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER));  // posted beats paint
    PumpMessages();
    // Both invalid parts are painted in one WM_PAINT, which then stops.
    EXPECT_EQ(w.Messages(), (std::vector<UINT>{WM_PAINT}));
    EXPECT_FALSE(PeekMessageA(msg, 0, 0, 0, PM_NOREMOVE));
}

TEST_F(MessageQueueTest, HiddenWindowsGetNoPaint) {
    TestWindow w;
    // The window is created without WS_VISIBLE and never shown, so its invalid region must bring
    // no message.
    InvalidateRect(w.Handle(), nullptr, false);
    PumpMessages();
    EXPECT_TRUE(w.Messages().empty());
}

// With its redrawing off a window is not painted, not even by
// UpdateWindow; what was invalidated meanwhile is painted once it is on.
TEST_F(MessageQueueTest, AWindowWhoseRedrawingIsOffWaitsForItToPaint) {
    TestWindow w;
    ShowWindow(w.Handle(), SW_SHOW);
    PumpMessages();
    w.ClearLog();
    SetWindowRedraw(w.Handle(), false);
    EXPECT_FALSE(IsWindowRedrawOn(w.Handle()));
    const RECT part{10, 10, 20, 20};
    InvalidateRect(w.Handle(), &part, false);
    // UpdateWindow paints without waiting for the queue to empty and the pump paints through the
    // queue, so both ways to a paint are tried while redrawing is off.
    UpdateWindow(w.Handle());
    PumpMessages();
    EXPECT_TRUE(w.Messages().empty());
    SetWindowRedraw(w.Handle(), true);
    PumpMessages();
    EXPECT_EQ(w.Messages(), (std::vector<UINT>{WM_PAINT}));
}

// The paint search looks only at windows whose region gained a part since
// it last found theirs empty: every way of gaining one brings a paint, again
// after the window was painted, and windows are painted in the order they
// were made in, whatever the order they were invalidated in.
TEST_F(MessageQueueTest, EveryRegionGainBringsAPaintInTheOrderTheWindowsWereMade) {
    TestWindow first;
    TestWindow second;
    for (HWND h : {first.Handle(), second.Handle()}) ShowWindow(h, SW_SHOW);
    PumpMessages();
    const RECT part{0, 0, 10, 10};
    struct Gain {
        const char* how;
        std::function<void(HWND)> make;
    };
    // The gains run one after another on the same two windows, each starting from the empty
    // regions the pump before it left. That is how a window already painted is shown to be found
    // again.
    const Gain gains[] = {
        {"invalidated", [&](HWND h) { InvalidateRect(h, &part, false); }},
        {"invalidated again", [&](HWND h) { InvalidateRect(h, nullptr, false); }},
        {"scrolled", [](HWND h) { ScrollWindow(h, 0, 20, nullptr, nullptr); }},
        {"grown", [](HWND h) {
             // Keeps the corner and adds 30 each way, so a 200 by 100 window becomes 230 by 130
             // and has a new strip to paint.
             RECT r{};
             GetWindowRect(h, r);
             MoveWindow(h, r.left, r.top, r.right - r.left + 30, r.bottom - r.top + 30, true);
         }},
    };
    for (const Gain& gain : gains) {
        SCOPED_TRACE(gain.how);
        first.ClearLog();
        second.ClearLog();
        // The later window gains its region first, the reverse of the order they were made in, so
        // a search going by time of invalidation would return second and fail the check below.
        gain.make(second.Handle());
        gain.make(first.Handle());
        MSG msg;
        // The filter lets only WM_PAINT through, so the other messages of a resize cannot be
        // returned here, and PM_NOREMOVE leaves both paints for the pump.
        ASSERT_TRUE(PeekMessageA(msg, 0, WM_PAINT, WM_PAINT, PM_NOREMOVE));
        EXPECT_EQ(msg.hwnd, first.Handle()) << "the window made later is painted first";
        PumpMessages();
        // (A resize sends its own messages beside the paint.)
        for (const TestWindow* w : {&first, &second}) {
            const std::vector<UINT> got = w->Messages();
            EXPECT_EQ(std::count(got.begin(), got.end(), static_cast<UINT>(WM_PAINT)), 1);
        }
    }
    // A window gone with its region still waiting leaves the others painted.
    {
        // Destroyed at the end of this block without a pump in between, so its region is still
        // invalid when the window goes.
        TestWindow gone;
        ShowWindow(gone.Handle(), SW_SHOW);
        PumpMessages();
        InvalidateRect(gone.Handle(), nullptr, false);
    }
    first.ClearLog();
    InvalidateRect(first.Handle(), nullptr, false);
    PumpMessages();
    EXPECT_EQ(first.Messages(), (std::vector<UINT>{WM_PAINT}));
}

// A window with something to paint while it cannot be painted (hidden,
// minimised or not redrawn, itself or the window it lies in) is painted
// once it can be, whichever window's change makes it so, and no sooner.
TEST_F(MessageQueueTest, AWindowThatCouldNotBePaintedIsPaintedOnceItCan) {
    // Both functions act on the top window. The flag picks whose paint is watched, so a control
    // can be held up by a change to its parent alone.
    struct Case {
        const char* how;
        bool control;  // the control inside the changed window waits, else the window itself
        std::function<void(HWND)> block;
        std::function<void(HWND)> release;
    };
    const Case cases[] = {
        {"a control, its window shown", true, [](HWND top) { ShowWindow(top, SW_HIDE); },
         [](HWND top) { ShowWindow(top, SW_SHOW); }},
        {"a control, its window redrawn again", true, [](HWND top) { SetWindowRedraw(top, false); },
         [](HWND top) { SetWindowRedraw(top, true); }},
        {"a window restored", false, [](HWND top) { ShowWindow(top, SW_MINIMIZE); },
         [](HWND top) { ShowWindow(top, SW_RESTORE); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        TestWindow top;
        TestWindow control(50, 20, 0, top.Handle());
        ShowWindow(top.Handle(), SW_SHOW);
        ShowWindow(control.Handle(), SW_SHOW);
        PumpMessages();
        // Blocked and pumped before the log is cleared and the region invalidated, so messages
        // from hiding or minimising are not counted and the invalidation falls wholly within the
        // blocked time.
        c.block(top.Handle());
        PumpMessages();
        TestWindow& waiting = c.control ? control : top;
        waiting.ClearLog();
        InvalidateRect(waiting.Handle(), nullptr, false);
        PumpMessages();
        // Another window shown meanwhile changes nothing for it.
        TestWindow other;
        ShowWindow(other.Handle(), SW_SHOW);
        PumpMessages();
        // Counts paints only, as showing or restoring a window may log other messages too. It
        // reads the log afresh on each call, once before the release and once after.
        const auto paints = [&] {
            const std::vector<UINT> got = waiting.Messages();
            return std::count(got.begin(), got.end(), static_cast<UINT>(WM_PAINT));
        };
        EXPECT_EQ(paints(), 0);
        c.release(top.Handle());
        PumpMessages();
        // The log was not cleared since the blocking, so this is the total: none while blocked and
        // exactly one after the release.
        EXPECT_EQ(paints(), 1);
    }
}

TEST_F(MessageQueueTest, TimersFireAtTheirIntervalsAfterOtherMessages) {
    TestWindow w;
    // Both timers start at 1000, so 7 is first due at 1100 and 8 at 1250.
    ASSERT_EQ(SetTimer(w.Handle(), 7, 100, nullptr), 7u);
    ASSERT_EQ(SetTimer(w.Handle(), 8, 250, nullptr), 8u);
    // Moves the clock to t, posts one ordinary message and pumps, then returns the ids of the
    // timers that fired, in order. The posted message must be logged before them, or the check
    // inside the loop fails.
    auto timersAt = [&](Cardinal t) {
        FakeNow() = t;
        w.ClearLog();
        PostMessage(w.Handle(), WM_USER, 0, 0);
        PumpMessages();
        std::vector<WPARAM> ids;
        for (const LoggedMessage& m : w.Log()) {
            if (m.message == WM_TIMER) ids.push_back(m.wParam);
            else EXPECT_TRUE(ids.empty()) << "timer before a posted message";
        }
        return ids;
    };
    // One tick short of the first interval: 1099 - 1000 = 99, below 100.
    EXPECT_EQ(timersAt(1099), std::vector<WPARAM>{});
    EXPECT_EQ(timersAt(1100), std::vector<WPARAM>{7});
    // Timer 7 fired at 1100, so only 50 of its next 100 ticks have passed.
    EXPECT_EQ(timersAt(1150), std::vector<WPARAM>{});
    // Several elapsed intervals still give one message.
    EXPECT_EQ(timersAt(1260), (std::vector<WPARAM>{7, 8}));
    EXPECT_TRUE(KillTimer(w.Handle(), 7));
    // The first call removed the timer, so the second finds none and returns false.
    EXPECT_FALSE(KillTimer(w.Handle(), 7));
    // Timer 7 would be long due by now and its absence shows that the kill held. Timer 8 last
    // fired at 1260, and 340 ticks are more than its 250.
    EXPECT_EQ(timersAt(1600), std::vector<WPARAM>{8});
}

int g_callbackCount = 0;
UINT_PTR g_callbackId = 0;
// Runs while the timer message is dispatched and leaves what it saw in the two globals, which the
// test reads after pumping. The window is 0 because the timer was set without one.
void CountingTimerProc(HWND wnd, UINT msg, UINT_PTR id, DWORD) {
    EXPECT_EQ(wnd, 0u);
    EXPECT_EQ(msg, static_cast<UINT>(WM_TIMER));
    g_callbackId = id;
    ++g_callbackCount;
}

TEST_F(MessageQueueTest, ThreadTimerRunsItsCallbackWhenDispatched) {
    g_callbackCount = 0;
    // With no window and an id of 0 the id is chosen by SetTimer, so the returned value is the one
    // to compare in the callback and to pass to KillTimer.
    UINT_PTR id = SetTimer(0, 0, 50, CountingTimerProc);
    ASSERT_NE(id, 0u);
    PumpMessages();
    EXPECT_EQ(g_callbackCount, 0);
    FakeNow() += 50;
    PumpMessages();
    EXPECT_EQ(g_callbackCount, 1);
    EXPECT_EQ(g_callbackId, id);
    // The timer belongs to no window, so no window's destruction would end it; it is removed here
    // by its id.
    KillTimer(0, id);
}

TEST_F(MessageQueueTest, QuitEndsTheLoopWithoutBeingDispatched) {
    TestWindow w;
    PostMessage(w.Handle(), WM_USER, 0, 0);
    // Posted after the WM_USER, which must still come out first: GetMessage returns true for it,
    // then false for WM_QUIT, whose wParam carries the exit code 3.
    PostQuitMessage(3);
    MSG msg;
    ASSERT_TRUE(GetMessage(msg, 0, 0, 0));
    DispatchMessage(msg);
    EXPECT_FALSE(GetMessage(msg, 0, 0, 0));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(msg.wParam, 3u);
    EXPECT_EQ(w.Messages(), std::vector<UINT>{WM_USER});
    // The quit message is used up by the GetMessage that returned it; one left behind would end
    // the next loop run on this thread.
    EXPECT_FALSE(PeekMessageA(msg, 0, 0, 0, PM_NOREMOVE));
}

TEST_F(MessageQueueTest, SendCallsTheProcedureAtOnceAndReturnsItsResult) {
    TestWindow w;
    WNDPROC previous = GetWindowProc(w.Handle());
    // Answers WM_USER itself, so that message never reaches the logging procedure, and hands on
    // the rest. It refers to the local previous, which goes before w does; the destructor of w
    // takes this procedure off before it destroys the window.
    SetWindowProc(w.Handle(), [&](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_USER) return static_cast<LRESULT>(wp * 2);
        return CallWindowProc(previous, h, m, wp, lp);
    });
    // 21 * 2 = 42 comes straight back from the procedure, with no pump in between.
    EXPECT_EQ(SendMessage(w.Handle(), WM_USER, 21, 0), 42);
    SendMessage(w.Handle(), WM_USER + 5, 0, 0);
    EXPECT_EQ(w.Messages(), std::vector<UINT>{WM_USER + 5});  // the subclass passed it on
    MSG msg;
    EXPECT_FALSE(PeekMessageA(msg, 0, 0, 0, PM_NOREMOVE));
}

TEST_F(MessageQueueTest, FilterTakesOnlyMatchingMessages) {
    TestWindow a, b;
    PostMessage(a.Handle(), WM_USER + 1, 0, 0);
    PostMessage(b.Handle(), WM_USER + 2, 0, 0);
    PostMessage(a.Handle(), WM_USER + 3, 0, 0);
    MSG msg;
    // The window filter reaches past the older message for a. A range of 0 to 0 means any message
    // number.
    ASSERT_TRUE(PeekMessageA(msg, b.Handle(), 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 2));
    // Now the range filters and the window does not: only WM_USER + 3 fits, though WM_USER + 1 is
    // older.
    ASSERT_TRUE(PeekMessageA(msg, 0, WM_USER + 3, WM_USER + 3, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, a.Handle());
    // Unfiltered, the peek returns the oldest message left, which shows that the two filtered
    // peeks passed over it without losing it.
    ASSERT_TRUE(PeekMessageA(msg, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 1));
}

TEST_F(MessageQueueTest, StaleHandlesFailSoftly) {
    HWND stale;
    {
        // The block's end destroys the window with a message still queued for it; stale keeps the
        // old handle value for the calls below.
        TestWindow w;
        stale = w.Handle();
        PostMessage(stale, WM_USER, 0, 0);
    }
    // Each of these calls reports the dead handle through its ordinary result, false or 0.
    EXPECT_FALSE(IsWindow(stale));
    EXPECT_FALSE(PostMessage(stale, WM_USER, 0, 0));
    EXPECT_EQ(SendMessage(stale, WM_USER, 0, 0), 0);
    EXPECT_FALSE(ShowWindow(stale, SW_SHOW));
    EXPECT_EQ(GetDC(stale), 0u);
    EXPECT_EQ(SetTimer(stale, 1, 10, nullptr), 0u);
    MSG msg;
    EXPECT_FALSE(PeekMessageA(msg, 0, 0, 0, PM_REMOVE));  // its queued message went with it
}

TEST_F(MessageQueueTest, AnotherThreadsPostWakesTheWaitingLoop) {
    TestWindow w;
    // The thread gets a copy of the handle and does not touch w, whose log has no lock.
    HWND target = w.Handle();
    std::thread poster([target] {
        // Gives this thread time to be waiting in GetMessage first. If the post comes earlier all
        // the same, the message is simply found in the queue and the test still passes.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        PostMessage(target, WM_USER + 9, 1, 2);
    });
    MSG msg;
    ASSERT_TRUE(GetMessage(msg, 0, 0, 0));  // blocks until the post arrives
    poster.join();
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 9));
    EXPECT_EQ(msg.hwnd, target);
}

TEST_F(MessageQueueTest, ScreenFactsAreFixedUnderTest) {
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1024);
    // Window 0 stands for the whole screen, so these are the screen's own resolution figures.
    HDC dc = GetDC(0);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 96);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
    ReleaseDC(0, dc);
}

TEST_F(MessageQueueTest, ModalAnswersComeFromTheQueueAndAMissingOneFails) {
    // Answers are used up in the order queued: IDNO goes to the first box and IDYES to the second,
    // leaving none for the third.
    QueueModalAnswer(IDNO);
    QueueModalAnswer(IDYES);
    EXPECT_EQ(MessageBox(0, "First?", "Test", MB_YESNO), IDNO);
    EXPECT_EQ(MessageBox(0, "Second?", "Test", MB_YESNO), IDYES);
    // The death test runs the box in a child process, so this one goes on. The pattern wants the
    // box's own text in the failure too, so that an unanswered box can be told from others.
    EXPECT_DEATH(MessageBox(0, "Nobody answers", "Test", MB_OK), "no answer queued.*Nobody answers");
}

TEST_F(MessageQueueTest, WindowTreeGeometryAndProperties) {
    TestWindow top(300, 200);
    RegisterClass("QrvTestChild", 0, nullptr);
    HWND child = CreateWindowEx(0, "QrvTestChild", "", WS_CHILD | WS_VISIBLE, 20, 30, 50, 40, top.Handle());
    ASSERT_NE(child, 0u);
    ShowWindow(top.Handle(), SW_SHOW);
    EXPECT_EQ(GetParent(child), top.Handle());
    POINT p{5, 5};
    ClientToScreen(child, p);
    // Each level adds its offset: x is 10 + 20 + 5 = 35 and y is 10 + 30 + 5 = 45. The top
    // window's client area starts right at its corner, with no frame added.
    EXPECT_EQ(p, (POINT{10 + 20 + 5, 10 + 30 + 5}));
    EXPECT_EQ(WindowFromPoint(p), child);
    // The child starts at (30, 40) on the screen, so (12, 12) lies in the parent only.
    EXPECT_EQ(WindowFromPoint(POINT{12, 12}), top.Handle());
    EXPECT_TRUE(SetProp(top.Handle(), "1.x Vostrel", 5));
    EXPECT_EQ(GetProp(top.Handle(), "1.x Vostrel"), 5);
    EXPECT_EQ(RemoveProp(top.Handle(), "1.x Vostrel"), 5);
    // A property that is not there reads as 0, the same as one set to 0.
    EXPECT_EQ(GetProp(top.Handle(), "1.x Vostrel"), 0);
    top.ClearLog();
    // Only the width changes, from 300 to 320. The log is read without a pump, so WM_SIZE has to
    // be sent during the call, not posted.
    MoveWindow(top.Handle(), 10, 10, 320, 200, false);
    ASSERT_FALSE(top.Log().empty());
    EXPECT_EQ(top.Log().front().message, static_cast<UINT>(WM_SIZE));
    EXPECT_EQ(top.Log().front().lParam, MAKELPARAM(320, 200));
}

// Overlapping child windows: the newest lies in front; one brought to the
// top takes the clicks there, and one placed behind a sibling lies right
// under it.
TEST_F(MessageQueueTest, ChildWindowsStackAmongTheirSiblings) {
    TestWindow top(300, 200);
    RegisterClass("QrvTestChild", 0, nullptr);
    const auto child = [&] {
        // All three children get the same rectangle, so which one WindowFromPoint returns depends
        // on the stacking alone.
        return CreateWindowEx(0, "QrvTestChild", "", WS_CHILD | WS_VISIBLE, 20, 30, 100, 80, top.Handle());
    };
    const HWND first = child(), second = child(), third = child();
    ShowWindow(top.Handle(), SW_SHOW);
    // In the parent's client coordinates this lies inside the children, which span 20 to 120
    // across and 30 to 110 down.
    POINT p{50, 50};
    ClientToScreen(top.Handle(), p);
    EXPECT_EQ(WindowFromPoint(p), third);
    // From front to back the order goes from third, second, first to first, third, second; the
    // other two keep their order.
    EXPECT_TRUE(BringWindowToTop(first));
    EXPECT_EQ(WindowFromPoint(p), first);
    EXPECT_EQ(GetWindow(top.Handle(), GW_CHILD), first);
    EXPECT_EQ(GetWindow(first, GW_HWNDNEXT), third);
    // The second argument is the window to go behind, so the order becomes first, second, third.
    // The zero position and size are ignored because of the two flags.
    SetWindowPos(second, first, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(WindowFromPoint(p), first);
    EXPECT_EQ(GetWindow(first, GW_HWNDNEXT), second);
    EXPECT_EQ(GetWindow(second, GW_HWNDNEXT), third);
    // A 0 as the second argument would mean the top of the stack, but SWP_NOZORDER makes the call
    // ignore it, so first stays in front.
    SetWindowPos(third, 0, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_EQ(GetWindow(top.Handle(), GW_CHILD), first);
}

}  // namespace
}  // namespace qrv::test
