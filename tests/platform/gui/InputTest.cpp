// Keyboard and mouse input: key and character messages in their wide and
// 8-bit forms, key state, capture and double clicks.

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/gui/GuiState.h"
#include "platform/gui/TestHooks.h"
#include "platform/gui/User.h"
#include "platform/text/Locale.h"
#include "tests/platform/gui/GuiTestWindow.h"

namespace qrv::test {
namespace {

// Takes every queued message in its 8-bit form and notes the character
// messages' wide form as seen by a peek just before.
struct CharSeen {
    UINT message;
    WPARAM ansi;
    WPARAM wide;
};

std::vector<CharSeen> TakeAll(std::vector<UINT>* order = nullptr) {
    std::vector<CharSeen> chars;
    MSG wide, msg;
    for (;;) {
        bool haveWide = PeekMessageW(wide, 0, 0, 0, PM_NOREMOVE);
        if (!PeekMessageA(msg, 0, 0, 0, PM_REMOVE)) break;
        if (order) order->push_back(msg.message);
        if (msg.message == WM_CHAR || msg.message == WM_SYSCHAR)
            chars.push_back({msg.message, msg.wParam, haveWide ? wide.wParam : 0});
        TranslateMessage(msg);
        DispatchMessage(msg);
    }
    return chars;
}

class InputTest : public testing::Test {
protected:
    void SetUp() override { SetDefaultAnsiCodePage(1252); }
    void TearDown() override { SetDefaultAnsiCodePage(0); }
};

TEST_F(InputTest, TypedCharactersInTheirWideAndCodePageForms) {
    TestWindow w;
    SetFocus(w.Handle());
    struct Case {
        const char* utf8;
        unsigned codePage;
        std::vector<WPARAM> ansi;  // one message per byte
        WPARAM wide;
    };
    const Case cases[] = {
        {"\xC3\xA9", 1252, {0xE9}, 0xE9},          // é is in 1252
        {"\xE2\x82\xAC", 1252, {0x80}, 0x20AC},    // the euro sign sits at 0x80
        {"\xD0\x96", 1252, {'?'}, 0x416},          // Cyrillic Zhe is not
        {"\xD0\x96", 1251, {0xC6}, 0x416},         // but is in 1251
        {"\xE3\x81\x82", 932, {0x82, 0xA0}, 0x3042},  // a double-byte character: two 8-bit messages
    };
    for (const Case& c : cases) {
        SetDefaultAnsiCodePage(static_cast<int>(c.codePage));
        std::vector<UINT> order;
        InjectText(c.utf8);
        std::vector<CharSeen> seen = TakeAll(&order);
        ASSERT_EQ(seen.size(), c.ansi.size()) << c.utf8;
        EXPECT_EQ(order.front(), static_cast<UINT>(WM_KEYDOWN)) << c.utf8;
        EXPECT_EQ(order[1], static_cast<UINT>(WM_CHAR)) << "the character follows its key-down";
        for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i].ansi, c.ansi[i]) << c.utf8;
        EXPECT_EQ(seen[0].wide, c.wide) << c.utf8;
    }
}

TEST_F(InputTest, CharactersBeyondTheBasicPlaneArriveAsSurrogateUnits) {
    TestWindow w;
    SetFocus(w.Handle());
    InjectText("\xF0\x9F\x98\x80");  // U+1F600
    std::vector<CharSeen> seen = TakeAll();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].wide, 0xD83Du);
    EXPECT_EQ(seen[1].wide, 0xDE00u);
    EXPECT_EQ(seen[0].ansi, static_cast<WPARAM>('?'));
}

TEST_F(InputTest, KeyStateFollowsTheMessagesTaken) {
    TestWindow w;
    SetFocus(w.Handle());
    InjectKeyDown(VK_SHIFT);
    EXPECT_GE(GetKeyState(VK_SHIFT), 0) << "not yet taken from the queue";
    EXPECT_LT(GetAsyncKeyState(VK_SHIFT), 0);
    TakeAll();
    EXPECT_LT(GetKeyState(VK_SHIFT), 0);
    EXPECT_LT(GetKeyState(VK_LSHIFT), 0);
    InjectKeyUp(VK_SHIFT);
    TakeAll();
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
    // Lock keys toggle on each press.
    int before = GetKeyState(VK_CAPITAL) & 1;
    InjectKey(VK_CAPITAL);
    TakeAll();
    EXPECT_NE(GetKeyState(VK_CAPITAL) & 1, before);
    InjectKey(VK_CAPITAL);
    TakeAll();
    EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, before);
}

// Ctrl+Shift+G: the program has taken Ctrl and Shift from the queue, and
// the rest is pressed and let go before it takes the G (a busy machine):
// the toolkit's release of Ctrl says no Shift is held, as Shift went up
// before it. The key state the G is read with still
// holds Shift and Ctrl: the release queued for Shift, not the toolkit's
// word, lets it go.
TEST_F(InputTest, AModifierLetGoBeforeItsKeyIsTakenStillHoldsForTheKey) {
    TestWindow w;
    SetFocus(w.Handle());
    InjectKeyDown(VK_CONTROL);
    InjectKeyDown(VK_SHIFT);
    TakeAll();
    InjectKeyDown('G');
    InjectKeyUp('G');
    InjectKeyUp(VK_SHIFT);
    qrv::gui::ReleaseModifiersNotHeld(false, true, false);
    InjectKeyUp(VK_CONTROL);
    bool seen = false;
    MSG msg;
    while (PeekMessageA(msg, 0, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_KEYDOWN && msg.wParam == 'G') {
            seen = true;
            EXPECT_LT(GetKeyState(VK_SHIFT), 0) << "Shift was let go ahead of its queued release";
            EXPECT_LT(GetKeyState(VK_CONTROL), 0);
        }
        TranslateMessage(msg);
        DispatchMessage(msg);
    }
    EXPECT_TRUE(seen);
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
    EXPECT_GE(GetKeyState(VK_CONTROL), 0);
}

// Keys typed ahead go to the window that has the focus when they are taken
// from the queue (a menu or dialog that a key opens gets the keys typed
// after it); keys posted to a window stay with it.
TEST_F(InputTest, TypedAheadKeysGoToTheFocusOfTheMomentTheyAreTaken) {
    TestWindow before, after;
    SetFocus(before.Handle());
    InjectKey('P', U'p');
    InjectKey('Q', U'q', before.Handle());
    SetFocus(after.Handle());
    std::vector<std::pair<UINT, HWND>> seen;
    MSG msg;
    while (PeekMessageW(msg, 0, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_KEYDOWN || msg.message == WM_CHAR) seen.emplace_back(msg.message, msg.hwnd);
        TranslateMessage(msg);
        DispatchMessage(msg);
    }
    EXPECT_EQ(seen, (std::vector<std::pair<UINT, HWND>>{{WM_KEYDOWN, after.Handle()},
                                                       {WM_CHAR, after.Handle()},
                                                       {WM_KEYDOWN, before.Handle()},
                                                       {WM_CHAR, before.Handle()}}));
}

TEST_F(InputTest, RightAltIsTheRightHandKeyOfAlt) {
    TestWindow w;
    SetFocus(w.Handle());
    InjectKeyDown(VK_RMENU);
    TakeAll();
    EXPECT_LT(GetKeyState(VK_MENU), 0);
    EXPECT_LT(GetKeyState(VK_RMENU), 0);
    EXPECT_GE(GetKeyState(VK_LMENU), 0);
    InjectKeyUp(VK_RMENU);
    TakeAll();
    EXPECT_GE(GetKeyState(VK_MENU), 0);
    EXPECT_GE(GetKeyState(VK_RMENU), 0);
}

// Closing a floating window the user typed in (hiding it) gives the keys
// back to the window that takes over: Alt+F4 typed next must reach it.
TEST_F(InputTest, HidingTheFocusWindowGivesTheFocusBackToTheWindowTakingOver) {
    TestWindow main, floating;
    ShowWindow(main.Handle(), SW_SHOW);
    SetFocus(main.Handle());
    ShowWindow(floating.Handle(), SW_SHOW);
    SetFocus(floating.Handle());
    ASSERT_EQ(GetActiveWindow(), floating.Handle());
    ShowWindow(floating.Handle(), SW_HIDE);
    EXPECT_EQ(GetActiveWindow(), main.Handle());
    EXPECT_EQ(GetFocus(), main.Handle());
    // Hiding a window without the focus leaves the focus alone.
    ShowWindow(floating.Handle(), SW_SHOWNOACTIVATE);
    ShowWindow(floating.Handle(), SW_HIDE);
    EXPECT_EQ(GetFocus(), main.Handle());
}

// A window that never takes the activation (a popup list shown over a
// document while the keys stay there) is passed over when the active
// window is hidden: the keys go back to the window under it.
TEST_F(InputTest, HidingTheActiveWindowPassesOverAWindowThatTakesNoActivation) {
    TestWindow main, floating;
    ShowWindow(main.Handle(), SW_SHOW);
    SetFocus(main.Handle());
    HWND popup = CreateWindowEx(WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW | WS_EX_TOPMOST, "QrvTestWindow0", "Popup", WS_POPUP,
                                20, 20, 50, 50, 0);
    ShowWindow(popup, SW_SHOWNOACTIVATE);
    ShowWindow(floating.Handle(), SW_SHOW);
    SetFocus(floating.Handle());
    ShowWindow(floating.Handle(), SW_HIDE);
    EXPECT_EQ(GetActiveWindow(), main.Handle());
    EXPECT_EQ(GetFocus(), main.Handle());
    DestroyWindow(popup);
}

TEST_F(InputTest, WheelGoesToTheFocusWindowWithScreenCoordinates) {
    TestWindow a, b;
    SetFocus(b.Handle());
    PumpMessages();
    b.ClearLog();
    InjectWheel(a.Handle(), -WHEEL_DELTA, 3, 4);
    PumpMessages();
    ASSERT_EQ(b.Messages(), std::vector<UINT>{WM_MOUSEWHEEL});
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(b.Log()[0].wParam), -WHEEL_DELTA);
    EXPECT_EQ(GET_X_LPARAM(b.Log()[0].lParam), 10 + 3);  // a's client origin is at (10, 10)
    EXPECT_EQ(GET_Y_LPARAM(b.Log()[0].lParam), 10 + 4);
}

TEST_F(InputTest, AltMakesSystemKeysAndCtrlAltDoesNot) {
    TestWindow w;
    SetFocus(w.Handle());
    std::vector<UINT> order;
    InjectKeyDown(VK_MENU);
    InjectKey('F', 'f');
    InjectKeyUp(VK_MENU);
    TakeAll(&order);
    EXPECT_EQ(order, (std::vector<UINT>{WM_SYSKEYDOWN, WM_SYSKEYDOWN, WM_SYSCHAR, WM_SYSKEYUP, WM_SYSKEYUP}));
    order.clear();
    InjectKeyDown(VK_CONTROL);
    InjectKeyDown(VK_MENU);
    InjectKey('E', 0x20AC);  // AltGr+E on many layouts
    InjectKeyUp(VK_MENU);
    InjectKeyUp(VK_CONTROL);
    TakeAll(&order);
    EXPECT_EQ(order, (std::vector<UINT>{WM_KEYDOWN, WM_KEYDOWN, WM_KEYDOWN, WM_CHAR, WM_KEYUP, WM_KEYUP,
                                        WM_KEYUP}));
    MSG m;
    EXPECT_FALSE(PeekMessageA(m, 0, 0, 0, PM_NOREMOVE));
}

TEST_F(InputTest, KeyMessageParameters) {
    TestWindow w;
    SetFocus(w.Handle());
    InjectKeyDown(VK_LEFT);
    InjectKeyDown(VK_LEFT);  // auto-repeat
    InjectKeyUp(VK_LEFT);
    MSG m;
    ASSERT_TRUE(PeekMessageA(m, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.wParam, static_cast<WPARAM>(VK_LEFT));
    EXPECT_EQ(m.lParam & 0xFFFF, 1);
    EXPECT_NE(m.lParam & (1 << 24), 0) << "arrow keys are extended keys";
    EXPECT_EQ(m.lParam & (1 << 30), 0);
    ASSERT_TRUE(PeekMessageA(m, 0, 0, 0, PM_REMOVE));
    EXPECT_NE(m.lParam & (1 << 30), 0) << "previous state: down";
    ASSERT_TRUE(PeekMessageA(m, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_KEYUP));
    EXPECT_NE(static_cast<std::uint32_t>(m.lParam) & 0x80000000u, 0u);
}

// A held key repeats as key-downs alone, as the windows expect: the
// release the X server puts before each repeat does not reach them, and a
// list emptied by a held Delete does not see the key come up and hand the
// repeats to the document.
TEST_F(InputTest, AHeldKeyRepeatsAsKeyDownsWithoutReleases) {
    TestWindow w;
    SetFocus(w.Handle());
    std::vector<UINT> order;
    InjectKeyDown(VK_DELETE);
    InjectRepeatRelease(VK_DELETE);
    InjectKeyDown(VK_DELETE);
    TakeAll(&order);
    EXPECT_EQ(order, (std::vector<UINT>{WM_KEYDOWN, WM_KEYDOWN}));
    EXPECT_LT(GetKeyState(VK_DELETE), 0) << "the key is still down";
    order.clear();
    InjectKeyUp(VK_DELETE);
    TakeAll(&order);
    EXPECT_EQ(order, (std::vector<UINT>{WM_KEYUP}));
}

TEST_F(InputTest, CaptureTakesTheMouseFromOtherWindows) {
    TestWindow a, b;
    MoveWindow(b.Handle(), 400, 10, 100, 100, false);
    ShowWindow(a.Handle(), SW_SHOW);
    ShowWindow(b.Handle(), SW_SHOW);
    PumpMessages();
    a.ClearLog();
    b.ClearLog();
    InjectMouseDown(a.Handle(), 0, 5, 6);
    SetCapture(a.Handle());
    InjectMouseMove(b.Handle(), 10, 20);  // over b, but a has the capture
    ReleaseCapture();
    InjectMouseMove(b.Handle(), 10, 20);
    PumpMessages();
    std::vector<LoggedMessage> moves;
    for (const LoggedMessage& m : a.Log())
        if (m.message == WM_MOUSEMOVE) moves.push_back(m);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(GET_X_LPARAM(moves[0].lParam), 400 + 10 - 10);  // in a's client coordinates
    EXPECT_EQ(GET_Y_LPARAM(moves[0].lParam), 20);
    EXPECT_NE(moves[0].wParam & MK_LBUTTON, 0u);
    // Posted input comes after the capture change, which is sent at once.
    EXPECT_EQ(a.Messages(), (std::vector<UINT>{WM_CAPTURECHANGED, WM_LBUTTONDOWN, WM_MOUSEMOVE}));
    EXPECT_EQ(b.Messages(), std::vector<UINT>{WM_MOUSEMOVE});
    InjectMouseUp(a.Handle(), 0, 5, 6);
    PumpMessages();
}

// A message box over the main window disables it: a click on a control
// of the main window (the document) goes nowhere, and so cannot take the
// keyboard away from the box.
TEST_F(InputTest, AClickOnAControlOfADisabledWindowGoesNowhere) {
    TestWindow top;
    TestWindow control(50, 50, 0, top.Handle());
    ShowWindow(top.Handle(), SW_SHOW);
    PumpMessages();
    const auto clicked = [&] {
        control.ClearLog();
        InjectMouseDown(control.Handle(), 0, 5, 6);
        InjectMouseUp(control.Handle(), 0, 5, 6);
        PumpMessages();
        const std::vector<UINT> got = control.Messages();
        return std::find(got.begin(), got.end(), static_cast<UINT>(WM_LBUTTONDOWN)) != got.end();
    };
    EnableWindow(top.Handle(), false);
    EXPECT_FALSE(clicked()) << "the control of a disabled window took the click";
    EnableWindow(top.Handle(), true);
    EXPECT_TRUE(clicked());
}

TEST_F(InputTest, DoubleClicksOnlyForClassesThatAskForThem) {
    TestWindow plain, wants(200, 100, CS_DBLCLKS);
    ShowWindow(plain.Handle(), SW_SHOW);
    ShowWindow(wants.Handle(), SW_SHOW);
    PumpMessages();
    plain.ClearLog();
    wants.ClearLog();
    InjectDoubleClick(plain.Handle(), 0, 1, 1);
    InjectDoubleClick(wants.Handle(), 0, 1, 1);
    PumpMessages();
    EXPECT_EQ(plain.Messages(), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}));
    EXPECT_EQ(wants.Messages(), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}));
}

TEST_F(InputTest, CaretShowsOnlyAfterAsManyShowsAsHides) {
    TestWindow w;
    ASSERT_TRUE(CreateCaret(w.Handle(), 0, 2, 16));
    EXPECT_TRUE(ShowCaret(w.Handle()));
    EXPECT_FALSE(ShowCaret(w.Handle())) << "already shown";
    EXPECT_TRUE(HideCaret(w.Handle()));
    EXPECT_TRUE(HideCaret(w.Handle()));
    EXPECT_TRUE(ShowCaret(w.Handle()));
    EXPECT_TRUE(ShowCaret(w.Handle()));
    EXPECT_TRUE(SetCaretPos(7, 8));
    POINT p;
    EXPECT_TRUE(GetCaretPos(p));
    EXPECT_EQ(p, (POINT{7, 8}));
    // The caret never enters the surface: a dump shows the window's own pixels.
    EXPECT_TRUE(DestroyCaret());
    EXPECT_FALSE(SetCaretPos(1, 1));
}

}  // namespace
}  // namespace qrv::test
