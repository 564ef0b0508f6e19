// Keyboard and mouse input: the key state kept as messages are taken from
// the queue, key and mouse messages built from native events or injected by
// tests, and the 8-bit form of character messages.

#include <algorithm>
#include <mutex>

#include <utility>

#include "platform/gui/GuiState.h"
#include "platform/gui/TestHooks.h"
#include "platform/text/CodePage.h"

namespace qrv::gui {

namespace {

// Key state as the program has seen it (updated when key messages leave
// the queue) and as the devices report it (updated as input arrives).
Byte g_keys[256] = {};
Byte g_asyncKeys[256] = {};
unsigned g_escapePresses = 0;
// The pointer where the last mouse input (or a test) put it; until there
// was any, the desktop is asked.
POINT g_cursor;
bool g_cursorKnown = false;
// The left Alt went down and no other key or button since.
bool g_altAlone = false;

constexpr LPARAM kExtended = 1 << 24;

bool IsExtendedKey(int vk) {
    switch (vk) {
        case VK_PRIOR: case VK_NEXT: case VK_END: case VK_HOME: case VK_LEFT: case VK_UP:
        case VK_RIGHT: case VK_DOWN: case VK_INSERT: case VK_DELETE: case VK_DIVIDE:
        case VK_NUMLOCK: case VK_RCONTROL: case VK_RMENU: case VK_LWIN: case VK_RWIN: case VK_APPS:
            return true;
        default:
            return false;
    }
}

// Generic modifier code of a sided one, and whether it is the right-hand key.
int GenericKey(int vk, bool& right) {
    right = false;
    switch (vk) {
        case VK_LSHIFT: return VK_SHIFT;
        case VK_RSHIFT: right = true; return VK_SHIFT;
        case VK_LCONTROL: return VK_CONTROL;
        case VK_RCONTROL: right = true; return VK_CONTROL;
        case VK_LMENU: return VK_MENU;
        case VK_RMENU: right = true; return VK_MENU;
        default: return vk;
    }
}

void SetKey(Byte* keys, int vk, bool down, bool right) {
    auto set = [&](int k) {
        if (down) {
            if (!(keys[k] & 0x80) && (k == VK_CAPITAL || k == VK_NUMLOCK || k == VK_SCROLL)) keys[k] ^= 0x01;
            keys[k] |= 0x80;
        } else {
            keys[k] &= static_cast<Byte>(~0x80);
        }
    };
    set(vk);
    if (vk == VK_SHIFT) set(right ? VK_RSHIFT : VK_LSHIFT);
    if (vk == VK_CONTROL) set(right ? VK_RCONTROL : VK_LCONTROL);
    if (vk == VK_MENU) set(right ? VK_RMENU : VK_LMENU);
}

HWND KeyTarget(HWND target) {
    if (target != 0) return target;
    if (HWND f = GetFocus()) return f;
    return GetActiveWindow();
}

// Whether the window and every window it lies in are enabled.
bool EnabledWithParents(HWND window) {
    for (HWND w = window; w != 0; w = (GetWindowStyle(w) & WS_CHILD) != 0 ? GetParent(w) : 0)
        if (!IsWindowEnabled(w)) return false;
    return true;
}

}  // namespace

void PostKeyInput(HWND target, int virtualKey, bool down, char32_t character, bool autoRepeat, int scanCode) {
    // A held key repeats as presses alone: the X server's repeat also sends
    // a release before each, which would tell the windows the key came up.
    if (!down && autoRepeat) return;
    bool right = false;
    int vk = GenericKey(virtualKey, right);
    bool wasDown = (g_asyncKeys[vk] & 0x80) != 0;
    if (vk == VK_ESCAPE && down && !wasDown) ++g_escapePresses;
    SetKey(g_asyncKeys, vk, down, right);
    const DWORD follows = target == 0 ? InputFollowsFocus : 0;
    target = KeyTarget(target);
    if (!IsWindow(target)) return;
    bool alt = (g_asyncKeys[VK_MENU] & 0x80) != 0;
    bool ctrl = (g_asyncKeys[VK_CONTROL] & 0x80) != 0;
    // Alt without Ctrl (Ctrl+Alt is the AltGr of many layouts) and F10 make
    // system keys; so does releasing Alt itself.
    bool sys = (alt && !ctrl) || vk == VK_F1 + 9 || (!down && vk == VK_MENU && !ctrl);
    LPARAM lp = 1 | (static_cast<LPARAM>(scanCode & 0xFF) << 16);
    if (IsExtendedKey(virtualKey) || right) lp |= kExtended;
    if (alt) lp |= LPARAM{1} << 29;
    if (down ? (wasDown || autoRepeat) : true) lp |= LPARAM{1} << 30;
    if (!down) lp |= static_cast<LPARAM>(0x80000000u);
    UINT msg = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    PostMessage(target, msg, static_cast<WPARAM>(vk), lp);
    // The produced character rides on the key-down for TranslateMessage.
    const DWORD character32 = down ? static_cast<DWORD>(character) : 0;
    if (character32 != 0 || follows != 0) {
        Queue& q = *FindWindowObj(target)->queue;
        std::lock_guard<std::mutex> l(q.lock);
        q.messages.back().lPrivate = character32 | follows;
    }
}

void ReleaseModifiersNotHeld(bool shift, bool control, bool alt) {
    // The right Alt (AltGr) stands for Ctrl plus Alt here, which the toolkit
    // does not report as either.
    const bool altGr = (g_asyncKeys[VK_RMENU] & 0x80) != 0;
    const std::pair<int, bool> modifiers[] = {{VK_SHIFT, shift}, {VK_CONTROL, control || altGr}, {VK_MENU, alt || altGr}};
    for (const auto& [vk, held] : modifiers) {
        // A release this layer saw is queued with the keys typed before it,
        // and lets the key go in their order; only a release that never
        // came is made up here.
        if (held || (g_asyncKeys[vk] & 0x80) == 0) continue;
        for (Byte* keys : {g_keys, g_asyncKeys}) {
            SetKey(keys, vk, false, false);
            SetKey(keys, vk, false, true);
        }
        if (vk == VK_MENU) g_altAlone = false;
    }
}

bool TakeAltPressedAlone() {
    const bool alone = g_altAlone;
    g_altAlone = false;
    return alone;
}

void NoteKeyRemoved(const MSG& msg) {
    switch (msg.message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYUP: {
            bool down = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
            int vk = static_cast<int>(msg.wParam & 0xFF);
            bool right = (msg.lParam & kExtended) != 0;
            if (down && vk == VK_MENU) {
                // A repeat keeps the state; right Alt (AltGr) never opens the menu.
                if ((msg.lParam & (LPARAM{1} << 30)) == 0) g_altAlone = !right;
            } else if (down) {
                g_altAlone = false;
            }
            if (vk == VK_SHIFT) right = ((msg.lParam >> 16) & 0xFF) == 0x36;
            SetKey(g_keys, vk, down, right);
            break;
        }
        case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: g_keys[VK_LBUTTON] |= 0x80; g_altAlone = false; break;
        case WM_LBUTTONUP: g_keys[VK_LBUTTON] &= 0x7F; break;
        case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK: g_keys[VK_RBUTTON] |= 0x80; g_altAlone = false; break;
        case WM_RBUTTONUP: g_keys[VK_RBUTTON] &= 0x7F; break;
        case WM_MBUTTONDOWN: case WM_MBUTTONDBLCLK: g_keys[VK_MBUTTON] |= 0x80; break;
        case WM_MBUTTONUP: g_keys[VK_MBUTTON] &= 0x7F; break;
        default: break;
    }
}

WPARAM MouseKeyFlags() {
    WPARAM f = 0;
    if (g_asyncKeys[VK_LBUTTON] & 0x80) f |= MK_LBUTTON;
    if (g_asyncKeys[VK_RBUTTON] & 0x80) f |= MK_RBUTTON;
    if (g_asyncKeys[VK_MBUTTON] & 0x80) f |= MK_MBUTTON;
    if (g_asyncKeys[VK_SHIFT] & 0x80) f |= MK_SHIFT;
    if (g_asyncKeys[VK_CONTROL] & 0x80) f |= MK_CONTROL;
    return f;
}

void PostMouseInput(HWND target, UINT message, POINT pt, WPARAM extraKeys) {
    POINT screen = pt;
    ClientToScreen(target, screen);
    g_cursor = screen;
    g_cursorKnown = true;
    int button = -1;
    bool down = false;
    switch (message) {
        case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: button = VK_LBUTTON; down = true; break;
        case WM_LBUTTONUP: button = VK_LBUTTON; break;
        case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK: button = VK_RBUTTON; down = true; break;
        case WM_RBUTTONUP: button = VK_RBUTTON; break;
        case WM_MBUTTONDOWN: case WM_MBUTTONDBLCLK: button = VK_MBUTTON; down = true; break;
        case WM_MBUTTONUP: button = VK_MBUTTON; break;
        default: break;
    }
    if (button >= 0) {
        if (down) g_asyncKeys[button] |= 0x80;
        else g_asyncKeys[button] &= 0x7F;
    }
    // The capture window takes all mouse input; others only while they and
    // the windows they lie in are enabled: a click on the document while a
    // message box waits over the main window goes nowhere (it would take
    // the keyboard away from the box).
    if (HWND cap = GetCapture()) {
        target = cap;
    } else if (!EnabledWithParents(target)) {
        return;
    }
    POINT local = screen;
    ScreenToClient(target, local);
    PostMessage(target, message, MouseKeyFlags() | extraKeys, MAKELPARAM(local.x, local.y));
}

void PostWheelInput(HWND target, int delta, POINT screenPoint) {
    g_cursor = screenPoint;
    g_cursorKnown = true;
    HWND f = GetFocus();
    if (f != 0) target = f;
    if (target == 0) return;
    PostMessage(target, WM_MOUSEWHEEL, MAKEWPARAM(static_cast<unsigned>(MouseKeyFlags()), static_cast<unsigned>(delta)),
                MAKELPARAM(screenPoint.x, screenPoint.y));
}

void PostImeInput(HWND target, const WideString& committed) {
    const DWORD follows = target == 0 ? InputFollowsFocus : 0;
    target = KeyTarget(target);
    if (!IsWindow(target)) return;
    for (char16_t unit : committed) {
        PostMessage(target, WM_IME_CHAR, unit, 1);
        if (follows == 0) continue;
        Queue& q = *FindWindowObj(target)->queue;
        std::lock_guard<std::mutex> l(q.lock);
        q.messages.back().lPrivate = follows;
    }
}

void ClearKeyToggle(int virtualKey) {
    g_keys[virtualKey & 0xFF] &= static_cast<Byte>(~0x01);
    g_asyncKeys[virtualKey & 0xFF] &= static_cast<Byte>(~0x01);
}

AnsiString AnsiCharBytes(char16_t unit) {
    char out[4] = {};
    bool usedDefault = false;
    int n = WideCharToMultiByte(CP_ACP, 0, &unit, 1, out, sizeof(out), nullptr, &usedDefault);
    if (n <= 0) return "?";
    return AnsiString(out, static_cast<std::size_t>(n));
}

}  // namespace qrv::gui

using namespace qrv::gui;

std::int16_t GetKeyState(int virtualKey) {
    Byte b = g_keys[virtualKey & 0xFF];
    return static_cast<std::int16_t>(((b & 0x80) ? 0x8000 : 0) | (b & 0x01));
}

unsigned EscapePressCount() { return g_escapePresses; }

std::int16_t GetAsyncKeyState(int virtualKey) {
    Byte b = g_asyncKeys[virtualKey & 0xFF];
    return static_cast<std::int16_t>((b & 0x80) ? 0x8000 : 0);
}

bool GetCursorPos(POINT& pt) {
    pt = g_cursorKnown ? g_cursor : NativeCursorPos();
    return true;
}

bool SetCursorPos(int x, int y) {
    g_cursor = POINT{x, y};
    g_cursorKnown = true;
    return true;
}

void InjectKeyDown(int virtualKey, char32_t character, HWND target) {
    PostKeyInput(target, virtualKey, true, character, false, 0);
}

void InjectKeyUp(int virtualKey, HWND target) { PostKeyInput(target, virtualKey, false, 0, false, 0); }

void InjectRepeatRelease(int virtualKey) { PostKeyInput(0, virtualKey, false, 0, true, 0); }

void InjectKey(int virtualKey, char32_t character, HWND target) {
    InjectKeyDown(virtualKey, character, target);
    InjectKeyUp(virtualKey, target);
}

void InjectText(const AnsiString& utf8, HWND target) {
    WideString wide;
    qrv::DecodeUtf8(utf8, wide, u'?');
    for (std::size_t i = 0; i < wide.size(); ++i) {
        char32_t c = wide[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < wide.size()) {
            c = 0x10000 + ((c - 0xD800) << 10) + (wide[i + 1] - 0xDC00);
            ++i;
        }
        int vk = 0xDF;  // a spare OEM key code for characters without a key of their own
        if (c >= 'a' && c <= 'z') vk = static_cast<int>(c - 'a' + 'A');
        else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) vk = static_cast<int>(c);
        else if (c == ' ') vk = VK_SPACE;
        else if (c == '\r' || c == '\n') vk = VK_RETURN, c = '\r';
        else if (c == '\t') vk = VK_TAB;
        bool shift = c >= 'A' && c <= 'Z';
        if (shift) InjectKeyDown(VK_SHIFT, 0, target);
        InjectKey(vk, c, target);
        if (shift) InjectKeyUp(VK_SHIFT, target);
    }
}

void InjectImeText(const AnsiString& utf8, HWND target) {
    WideString wide;
    qrv::DecodeUtf8(utf8, wide, u'?');
    PostImeInput(target, wide);
}

namespace {

UINT ButtonMessage(int button, int kind) {
    // kind: 0 down, 1 up, 2 double click
    static const UINT table[3][3] = {{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK},
                                     {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK},
                                     {WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK}};
    return table[std::clamp(button, 0, 2)][kind];
}

}  // namespace

void InjectMouseMove(HWND wnd, int x, int y) { PostMouseInput(wnd, WM_MOUSEMOVE, POINT{x, y}, 0); }

void InjectMouseDown(HWND wnd, int button, int x, int y) {
    PostMouseInput(wnd, ButtonMessage(button, 0), POINT{x, y}, 0);
}

void InjectMouseUp(HWND wnd, int button, int x, int y) {
    PostMouseInput(wnd, ButtonMessage(button, 1), POINT{x, y}, 0);
}

void InjectDoubleClick(HWND wnd, int button, int x, int y) {
    // As the system does it: down, up, then the double-click message for
    // classes that ask for it (a plain down for the others), up.
    InjectMouseDown(wnd, button, x, y);
    InjectMouseUp(wnd, button, x, y);
    UINT second = (GetClassStyle(wnd) & CS_DBLCLKS) ? ButtonMessage(button, 2) : ButtonMessage(button, 0);
    PostMouseInput(wnd, second, POINT{x, y}, 0);
    InjectMouseUp(wnd, button, x, y);
}

void InjectWheel(HWND wnd, int delta, int x, int y) {
    POINT p{x, y};
    ClientToScreen(wnd, p);
    PostWheelInput(wnd, delta, p);
}
