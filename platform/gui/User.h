#pragma once
// The window manager: windows and their procedures, the message queue,
// timers, keyboard and mouse state, focus, capture, the caret, cursors and
// the screen facts. Every window keeps a retained surface (an image of its
// client area); drawing goes there at any time and the screen only shows it.
//
// Each thread has one message queue. Input, posted messages and paint and
// timer requests are taken from it in the order the program relies on:
// posted and input messages in arrival order, then WM_PAINT, then WM_TIMER,
// the last two only while nothing else is queued. Windows belong to the
// thread that created them; any thread may post to them, while SendMessage,
// which calls the procedure at once, and all other calls on a window are
// for its own thread.

#include <functional>

#include "platform/gui/WinTypes.h"
#include "platform/rtl/SysTypes.h"
#include "platform/sys/Ticks.h"

using WNDPROC = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);

// Window classes: the name, class style and the procedure windows of the
// class start with. Registering a name twice fails.
bool RegisterClass(const AnsiString& className, UINT style, WNDPROC proc);
bool GetClassInfo(const AnsiString& className);
UINT GetClassStyle(HWND wnd);
AnsiString GetClassName(HWND wnd);

// Creates a window of a registered class. Top-level windows (no WS_CHILD)
// take screen coordinates, children their parent's client coordinates;
// the size is the whole window, of which the client area is the same here
// (frames are the desktop's business). The procedure gets WM_CREATE.
HWND CreateWindowEx(DWORD exStyle, const AnsiString& className, const AnsiString& title,
                    DWORD style, int x, int y, int width, int height, HWND parent);
bool DestroyWindow(HWND wnd);
bool IsWindow(HWND wnd);

// The procedure of a window; SetWindowProc returns the previous one so a
// subclass can call it on.
WNDPROC GetWindowProc(HWND wnd);
WNDPROC SetWindowProc(HWND wnd, WNDPROC proc);
LRESULT CallWindowProc(const WNDPROC& proc, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT DefWindowProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);

LRESULT SendMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Queues a message for the window's thread (any thread may post); false
// for a stale handle. Window 0 posts to the calling thread's queue.
bool PostMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);

// Looks at the queue of the calling thread. The wide form gives character
// messages as UTF-16 code units; the ANSI form gives the byte of the
// character in the ANSI code page, or "?" when the code page lacks it.
// Window 0 and range 0..0 select everything.
bool PeekMessageW(MSG& msg, HWND wnd, UINT filterMin, UINT filterMax, UINT remove);
bool PeekMessageA(MSG& msg, HWND wnd, UINT filterMin, UINT filterMax, UINT remove);
// Blocks until a message arrives; false when it is WM_QUIT.
bool GetMessage(MSG& msg, HWND wnd, UINT filterMin, UINT filterMax);
// Blocks until the queue has something to take.
void WaitMessage();
// Key-down messages that produce a character queue WM_CHAR (WM_SYSCHAR with
// Alt) right after them, one per UTF-16 unit.
bool TranslateMessage(const MSG& msg);
LRESULT DispatchMessage(const MSG& msg);
// The time and position of the message last taken from the queue.
DWORD GetMessageTime();
DWORD GetMessagePos();

// Window state and geometry.
bool ShowWindow(HWND wnd, int command);
bool IsWindowVisible(HWND wnd);
bool IsIconic(HWND wnd);
bool IsZoomed(HWND wnd);
bool EnableWindow(HWND wnd, bool enable);
bool IsWindowEnabled(HWND wnd);
bool MoveWindow(HWND wnd, int x, int y, int width, int height, bool repaint);
bool SetWindowPos(HWND wnd, HWND insertAfter, int x, int y, int width, int height, UINT flags);
bool GetWindowRect(HWND wnd, RECT& rect);
bool GetClientRect(HWND wnd, RECT& rect);
bool ClientToScreen(HWND wnd, POINT& pt);
bool ScreenToClient(HWND wnd, POINT& pt);
HWND WindowFromPoint(POINT screenPoint);
HWND ChildWindowFromPoint(HWND parent, POINT clientPoint);
HWND GetParent(HWND wnd);
HWND GetWindow(HWND wnd, UINT relation);
HWND GetTopWindow(HWND parent);
DWORD GetWindowStyle(HWND wnd);
DWORD GetWindowExStyle(HWND wnd);
void SetWindowStyle(HWND wnd, DWORD style);
bool SetWindowText(HWND wnd, const AnsiString& text);
AnsiString GetWindowText(HWND wnd);
// Owner of a top-level window (popups owned by the application window).
void SetWindowOwner(HWND wnd, HWND owner);
// Keeps a top-level window above another on the desktop, as a modal form
// stays above the window it was opened from (0: above all the program's
// windows), whatever the desktop shows or raises after it.
void KeepWindowAbove(HWND wnd, HWND below);
// Calls the function for the top-level windows in z-order (topmost first)
// until it returns false.
void EnumWindows(const std::function<bool(HWND)>& func);
void EnumThreadWindows(const std::function<bool(HWND)>& func);
bool BringWindowToTop(HWND wnd);
bool SetForegroundWindow(HWND wnd);
HWND GetForegroundWindow();
HWND GetActiveWindow();
HWND SetActiveWindow(HWND wnd);
HWND GetLastActivePopup(HWND owner);

// Named properties of a window (a pointer-sized value each).
bool SetProp(HWND wnd, const AnsiString& name, std::intptr_t value);
std::intptr_t GetProp(HWND wnd, const AnsiString& name);
std::intptr_t RemoveProp(HWND wnd, const AnsiString& name);

// Painting. Invalidating adds to the update region; WM_PAINT comes once the
// queue is empty. BeginPaint gives a DC clipped to the update region and
// empties it.
struct PAINTSTRUCT {
    HDC hdc = 0;
    bool fErase = false;
    RECT rcPaint;
};
bool InvalidateRect(HWND wnd, const RECT* rect, bool erase);
bool ValidateRect(HWND wnd, const RECT* rect);
bool GetUpdateRect(HWND wnd, RECT* rect, bool erase);
bool UpdateWindow(HWND wnd);
// A window whose redrawing is switched off, or that lies inside one, gets
// no WM_PAINT: what is invalidated meanwhile waits until it is switched on
// again (the caller then invalidates what changed). Returns the window's
// own setting before.
bool SetWindowRedraw(HWND wnd, bool on);
bool IsWindowRedrawOn(HWND wnd);
// Redrawing off for the guard's lifetime, then as it was (0: no window).
class TRedrawOff {
public:
    explicit TRedrawOff(HWND wnd) : wnd_(wnd), was_(wnd != 0 && SetWindowRedraw(wnd, false)) {}
    ~TRedrawOff() {
        if (was_) SetWindowRedraw(wnd_, true);
    }
    TRedrawOff(const TRedrawOff&) = delete;
    TRedrawOff& operator=(const TRedrawOff&) = delete;

private:
    HWND wnd_;
    bool was_;
};
HDC BeginPaint(HWND wnd, PAINTSTRUCT& ps);
bool EndPaint(HWND wnd, const PAINTSTRUCT& ps);
// Moves the pixels of the client area by (dx, dy) and invalidates what was
// uncovered; the clip (or the whole client area) bounds both.
bool ScrollWindow(HWND wnd, int dx, int dy, const RECT* scroll, const RECT* clip);

// Timers. With a window, WM_TIMER carries the id; without one, SetTimer
// returns a new id and the callback runs when WM_TIMER is dispatched. Due
// times follow GetTickCount (platform/sys/Ticks.h), whose source tests may
// replace.
UINT_PTR SetTimer(HWND wnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc);
bool KillTimer(HWND wnd, UINT_PTR id);

// Focus, capture and the keyboard and mouse state.
HWND SetFocus(HWND wnd);
HWND GetFocus();
HWND SetCapture(HWND wnd);
bool ReleaseCapture();
HWND GetCapture();
// Bit 15 set while the key is down, bit 0 the toggle of lock keys.
std::int16_t GetKeyState(int virtualKey);
// Switches the keyboard's Caps Lock off (on the X display, where there is
// one) and clears its toggle.
void SwitchCapsLockOff();
std::int16_t GetAsyncKeyState(int virtualKey);
// How often Esc went down so far: a long task compares it between its
// steps to learn that Esc was pressed, however briefly.
unsigned EscapePressCount();
bool GetCursorPos(POINT& pt);
bool SetCursorPos(int x, int y);
// Keeps the desktop's pointer inside the screen rectangle: moved outside,
// it is put back on the nearest point inside; nullptr lets it go anywhere
// again. False when it cannot be kept (no toolkit, an empty rectangle).
bool ClipCursor(const RECT* rect);
UINT GetDoubleClickTime();

// Cursors: system cursors by IDC_ identifier, drawn by the desktop; the
// program's own by name: its "CURSOR" resource when the program carries
// one, else the picture the window layer draws for that name (see
// CursorPicture.h). A name without either gives 0.
HCURSOR LoadSystemCursor(int id);
HCURSOR LoadCursorResource(const AnsiString& name);
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();

// The system caret: one per thread, in one window. Bitmap 0 makes a solid
// rectangle; the caret inverts what lies under it and blinks while shown
// (hide calls nest).
bool CreateCaret(HWND wnd, HBITMAP bitmap, int width, int height);
bool DestroyCaret();
bool SetCaretPos(int x, int y);
bool GetCaretPos(POINT& pt);
bool ShowCaret(HWND wnd);
bool HideCaret(HWND wnd);
bool SetCaretBlinkTime(UINT ms);
UINT GetCaretBlinkTime();

// Screen facts.
int GetSystemMetrics(int index);
// For a program run on the toolkit's offscreen platform (the converter):
// the screen facts are those of its screen (800 by 800 pixels at 96 per
// inch), given without starting the toolkit, which such a run then starts
// only when it prints or draws.
void UseOffscreenScreen();
// Lines scrolled per wheel notch; -1 scrolls a page per notch.
int GetWheelScrollLines();
// The desktop's work area (the screen less its panels), else the whole
// screen; always true.
bool GetWorkArea(RECT& rect);
COLORREF GetSysColor(int index);

// A message box: text and caption in UTF-8, MB_ flags; returns IDOK etc.
// Under test it takes its answer from the modal answer queue.
int MessageBox(HWND owner, const AnsiString& text, const AnsiString& caption, UINT flags);
