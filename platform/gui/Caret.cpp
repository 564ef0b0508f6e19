// The system caret: one per thread, shown over a window's surface (never
// drawn into it), blinking while shown.

#include <algorithm>

#include "platform/gui/GuiState.h"

namespace qrv::gui {

namespace {

// The whole state of the caret. A default value means that there is none: window is 0 and no timer
// runs.
struct Caret {
    HWND window = 0;
    HBITMAP bitmap = 0;
    int width = 0;
    int height = 0;
    POINT pos;
    int hideCount = 1;  // a new caret is hidden
    bool blinkOn = true;
    UINT_PTR timer = 0;
    // Where the window was last asked to show it (client pixels).
    RECT refreshed{};
};

Caret g_caret;
// In milliseconds; kept outside the struct so that it survives the creation of a new caret.
UINT g_blinkTime = 530;

RECT CaretRect() {
    return RECT{g_caret.pos.x, g_caret.pos.y, g_caret.pos.x + g_caret.width, g_caret.pos.y + g_caret.height};
}

// The window shows the caret's old and new places afresh.
void Refresh() {
    WindowObj* w = FindWindowObj(g_caret.window);
    if (w == nullptr) return;
    const RECT now = CaretRect();
    // Both places are needed after a move: a caret going from x 10 to x 18 must vanish at 10 and
    // appear at 18.
    RefreshNative(*w, &g_caret.refreshed);
    RefreshNative(*w, &now);
    g_caret.refreshed = now;
}

void Blink(HWND, UINT, UINT_PTR, DWORD) {
    g_caret.blinkOn = !g_caret.blinkOn;
    Refresh();
}

void RestartBlink() {
    if (g_caret.timer != 0) KillTimer(0, g_caret.timer);
    g_caret.timer = 0;
    // Each restart begins with the visible phase, so a caret that keeps moving does not blink out
    // on the way.
    g_caret.blinkOn = true;
    // The timer runs only for a caret that is shown; the refresh below is still needed to remove
    // one just hidden.
    if (g_caret.window != 0 && g_caret.hideCount == 0) g_caret.timer = SetTimer(0, 0, g_blinkTime, Blink);
    Refresh();
}

}  // namespace

bool CaretRectIn(HWND wnd, RECT& rect, HBITMAP& bitmap) {
    if (wnd == 0 || g_caret.window != wnd) return false;
    // Filled in for the caret's own window even when the result is false because it is hidden or
    // in its dark phase.
    rect = CaretRect();
    bitmap = g_caret.bitmap;
    return g_caret.hideCount == 0 && g_caret.blinkOn;
}

}  // namespace qrv::gui

using namespace qrv::gui;

bool CreateCaret(HWND wnd, HBITMAP bitmap, int width, int height) {
    if (!IsWindow(wnd)) return false;
    DestroyCaret();
    // Starts at position 0, 0 with a hide count of 1, so one ShowCaret is needed before it
    // appears.
    g_caret = Caret{};
    g_caret.window = wnd;
    g_caret.bitmap = bitmap;
    BITMAP info;
    // The bitmap's own size overrides the arguments; its height may be negative for top-down rows.
    // The handle is only kept, not freed, by the caret.
    if (bitmap != 0 && GetBitmapInfo(bitmap, info)) {
        width = info.bmWidth;
        height = std::abs(info.bmHeight);
    }
    g_caret.width = width > 0 ? width : GetSystemMetrics(SM_CXBORDER);
    g_caret.height = height > 0 ? height : GetSystemMetrics(SM_CYBORDER);
    return true;
}

bool DestroyCaret() {
    if (g_caret.window == 0) return false;
    if (g_caret.timer != 0) KillTimer(0, g_caret.timer);
    HWND w = g_caret.window;
    const RECT shown = g_caret.refreshed;
    // Cleared before the refresh, so that CaretRectIn no longer reports a caret when the window
    // redraws the place.
    g_caret = Caret{};
    if (WindowObj* o = FindWindowObj(w)) RefreshNative(*o, &shown);
    return true;
}

bool SetCaretPos(int x, int y) {
    if (g_caret.window == 0) return false;
    g_caret.pos = POINT{x, y};
    RestartBlink();
    return true;
}

bool GetCaretPos(POINT& pt) {
    if (g_caret.window == 0) return false;
    pt = g_caret.pos;
    return true;
}

bool ShowCaret(HWND wnd) {
    // Hides add up but shows do not: after two HideCaret calls two ShowCaret calls are needed, and
    // a further one fails. A window of 0 stands for the caret's owner.
    if (g_caret.window == 0 || (wnd != 0 && wnd != g_caret.window) || g_caret.hideCount == 0) return false;
    --g_caret.hideCount;
    RestartBlink();
    return true;
}

bool HideCaret(HWND wnd) {
    if (g_caret.window == 0 || (wnd != 0 && wnd != g_caret.window)) return false;
    ++g_caret.hideCount;
    RestartBlink();
    return true;
}

bool SetCaretBlinkTime(UINT ms) {
    // Shorter times are raised to 10 ms, and the restart applies the new time to a shown caret at
    // once.
    g_blinkTime = std::max<UINT>(ms, 10);
    RestartBlink();
    return true;
}

UINT GetCaretBlinkTime() { return g_blinkTime; }
