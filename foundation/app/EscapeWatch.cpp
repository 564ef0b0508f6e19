#include "foundation/app/EscapeWatch.h"

#include "foundation/app/App.h"
#include "platform/gui/User.h"
#include "platform/sys/Ticks.h"

TEscapeWatch::TEscapeWatch() : escapes_(EscapePressCount()), lastKeys_(GetTickCount()), lastMessages_(lastKeys_) {}

TEscapeWatch::~TEscapeWatch() {
    if (!polled_) return;
    // Keys read while the task looked for Esc went nowhere; so do those
    // that came in since.
    DropKeys();
    for (HWND h : disabled_)
        if (IsWindow(h)) EnableWindow(h, true);
    if (focus_ != 0 && IsWindow(focus_) && IsWindowVisible(focus_)) SetFocus(focus_);
}

void TEscapeWatch::DisableWindows() {
    focus_ = GetFocus();
    // The application's own window stays: disabled, it would take the
    // stay-on-top windows off the top as a modal dialog does, which maps
    // them anew and leaves the keyboard with no window.
    const HWND application = App->Handle;
    EnumThreadWindows([this, application](HWND h) {
        if (h != application && IsWindowVisible(h) && IsWindowEnabled(h)) {
            disabled_.push_back(h);
            EnableWindow(h, false);
        }
        return true;
    });
}

void TEscapeWatch::DropKeys() {
    MSG msg;
    while (PeekMessageW(msg, 0, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
    }
}

void TEscapeWatch::HandlePendingMessages() {
    MSG msg;
    while (PeekMessageW(msg, 0, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // For the main loop, once the task has ended.
            PostQuitMessage(static_cast<int>(msg.wParam));
            stopped_ = true;
            return;
        }
        if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) continue;
        TranslateMessage(msg);
        DispatchMessage(msg);
    }
}

bool TEscapeWatch::Poll() {
    if (stopped_ || App == nullptr) return stopped_;
    const Cardinal now = GetTickCount();
    if (now - lastKeys_ < KeyInterval) return false;
    lastKeys_ = now;
    // A task this long is worth waiting for: the windows take no input
    // until it ends.
    if (!polled_) DisableWindows();
    polled_ = true;
    DropKeys();
    if (EscapePressCount() != escapes_) {
        stopped_ = true;
        return true;
    }
    if (now - lastMessages_ < MessageInterval) return false;
    HandlePendingMessages();
    lastMessages_ = GetTickCount();
    return stopped_;
}
