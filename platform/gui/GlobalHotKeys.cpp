// The system-wide hot keys on an X display: passive key grabs on the root
// window, read back from the toolkit's event stream before it sees them.

#include "platform/gui/GlobalHotKeys.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/gui/GuiState.h"
#include "platform/gui/User.h"

namespace {

using qrv::gui::EnsureApplication;

// One registered hot key. Wnd and Id are what UnregisterHotKey looks it up by; Modifiers and
// VirtualKey are kept as the caller gave them because WM_HOTKEY reports them back; State and Code
// are the X form that grabbing and event matching use.
struct TGrab {
    HWND Wnd = 0;
    int Id = 0;
    UINT Modifiers = 0;
    UINT VirtualKey = 0;
    std::uint16_t State = 0;  // the X modifier mask
    xcb_keycode_t Code = 0;
};

// Caps Lock and Num Lock (Mod2 on every common layout) do not change
// which key it is.
constexpr std::uint16_t LockVariants[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2,
                                          XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};
// The modifiers a registration can ask for. Masking an event's state with them drops the lock
// bits, so Ctrl with Num Lock on, 0x14, compares as plain Ctrl, 0x04.
constexpr std::uint16_t ChosenModifiers = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;

// The registrations in the order they were made, shared by the two public calls and the event
// filter. An entry goes in only after the display has accepted the grab in all four lock
// combinations.
std::vector<TGrab>& Grabs() {
    static std::vector<TGrab> grabs;
    return grabs;
}

// Takes the first screen only; a setup that lists no screen gives XCB_WINDOW_NONE instead of
// reading a missing entry.
xcb_window_t RootWindow(xcb_connection_t* connection) {
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    return screens.rem > 0 ? screens.data->root : xcb_window_t{XCB_WINDOW_NONE};
}

// The X key symbol of a virtual key (0 for none).
std::uint32_t KeySymOf(UINT vk) {
    // Letters map to the lowercase symbol, the one in a key's unshifted column; Shift travels in
    // the modifier mask instead.
    if (vk >= 'A' && vk <= 'Z') return 'a' + (vk - 'A');
    if (vk >= '0' && vk <= '9') return vk;
    // Function keys are consecutive in both numberings, so the offset carries over: VK_F1 + 4
    // gives 0xFFBE + 4 = 0xFFC2. The range ends at F24.
    if (vk >= VK_F1 && vk <= VK_F1 + 23) return 0xFFBE + (vk - VK_F1);
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) return 0xFFB0 + (vk - VK_NUMPAD0);
    switch (vk) {
        case VK_BACK: return 0xFF08;
        case VK_TAB: return 0xFF09;
        case VK_RETURN: return 0xFF0D;
        case VK_PAUSE: return 0xFF13;
        case VK_ESCAPE: return 0xFF1B;
        case VK_SPACE: return 0x20;
        case VK_HOME: return 0xFF50;
        case VK_LEFT: return 0xFF51;
        case VK_UP: return 0xFF52;
        case VK_RIGHT: return 0xFF53;
        case VK_DOWN: return 0xFF54;
        case VK_PRIOR: return 0xFF55;
        case VK_NEXT: return 0xFF56;
        case VK_END: return 0xFF57;
        case VK_INSERT: return 0xFF63;
        case VK_DELETE: return 0xFFFF;
        case VK_MULTIPLY: return 0xFFAA;
        case VK_ADD: return 0xFFAB;
        case VK_SUBTRACT: return 0xFFAD;
        case VK_DECIMAL: return 0xFFAE;
        case VK_DIVIDE: return 0xFFAF;
        // The punctuation keys go by the character they carry unshifted on a US layout; on other
        // layouts KeyCodeOf finds whichever key has that character.
        case VK_OEM_1: return ';';
        case VK_OEM_PLUS: return '=';
        case VK_OEM_COMMA: return ',';
        case VK_OEM_MINUS: return '-';
        case VK_OEM_PERIOD: return '.';
        case VK_OEM_2: return '/';
        case VK_OEM_3: return '`';
        case VK_OEM_4: return '[';
        case VK_OEM_5: return '\\';
        case VK_OEM_6: return ']';
        case VK_OEM_7: return '\'';
        default: return 0;
    }
}

// The key code that carries the symbol unshifted or shifted (0 for none).
xcb_keycode_t KeyCodeOf(xcb_connection_t* connection, std::uint32_t symbol) {
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const xcb_keycode_t first = setup->min_keycode;
    // Both ends count: key codes 8 to 255 make 248 rows.
    const int count = setup->max_keycode - first + 1;
    xcb_get_keyboard_mapping_reply_t* reply =
        xcb_get_keyboard_mapping_reply(connection, xcb_get_keyboard_mapping(connection, first, count), nullptr);
    if (reply == nullptr) return 0;
    // The reply is allocated with malloc, so it is freed with free, on whichever return is taken.
    const std::unique_ptr<xcb_get_keyboard_mapping_reply_t, void (*)(void*)> owned(reply, &std::free);
    const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(reply);
    const int perCode = reply->keysyms_per_keycode;
    // The table holds perCode symbols for each key, row after row. Limiting the columns to perCode
    // keeps a one-column table from reading into the next key's row. With first 8 and perCode 7,
    // row 30, column 1 is symbols[211] and stands for key code 38. The lowest matching key code
    // wins.
    for (int code = 0; code < count; ++code)
        for (int column = 0; column < std::min(perCode, 2); ++column)
            if (symbols[code * perCode + column] == symbol) return static_cast<xcb_keycode_t>(first + code);
    return 0;
}

// Mirrors the grab loop in RegisterHotKey: each lock combination is a separate grab and has to be
// released with the same mask. The flush sends the requests, which xcb would otherwise hold in its
// buffer.
void Ungrab(xcb_connection_t* connection, const TGrab& grab) {
    const xcb_window_t root = RootWindow(connection);
    for (std::uint16_t lock : LockVariants) xcb_ungrab_key(connection, grab.Code, root, grab.State | lock);
    xcb_flush(connection);
}

// Takes the grabbed keys out of the toolkit's events and posts them.
class THotKeyFilter : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t" || Grabs().empty()) return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The top bit only marks an event sent by another client, so it is removed before the kind
        // is compared.
        const std::uint8_t kind = event->response_type & 0x7F;
        if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE) return false;
        // A key release has the same layout as a key press in xcb, so one cast serves both.
        const auto* key = static_cast<const xcb_key_press_event_t*>(message);
        const std::uint16_t state = key->state & ChosenModifiers;
        // The first matching entry takes the event, so of two registrations of one key the earlier
        // gets the message. A release posts nothing but is still kept from the toolkit, which
        // never saw the press.
        for (const TGrab& grab : Grabs()) {
            if (grab.Code != key->detail || grab.State != state) continue;
            if (kind == XCB_KEY_PRESS)
                PostMessage(grab.Wnd, WM_HOTKEY, static_cast<WPARAM>(grab.Id),
                            MAKELPARAM(grab.Modifiers, grab.VirtualKey));
            return true;
        }
        return false;
    }
};

void EnsureFilter() {
    static bool installed = false;
    // Without an application object the flag stays false, so a later registration tries again. The
    // filter is static because the application keeps a pointer to it.
    if (installed || qGuiApp == nullptr) return;
    static THotKeyFilter filter;
    qGuiApp->installNativeEventFilter(&filter);
    installed = true;
}

}  // namespace

// Checks the arguments, turns the key into a key code, grabs it in each lock combination and only
// then records it. The key code is looked up once, here, and stored.
bool RegisterHotKey(HWND wnd, int id, UINT modifiers, UINT virtualKey) {
    std::vector<TGrab>& grabs = Grabs();
    if (!IsWindow(wnd) || std::any_of(grabs.begin(), grabs.end(), [&](const TGrab& g) {
            return g.Wnd == wnd && g.Id == id;
        }))
        return false;
    xcb_connection_t* connection = qrv::gui::DisplayConnection();
    if (connection == nullptr) return false;
    const std::uint32_t symbol = KeySymOf(virtualKey);
    const xcb_keycode_t code = symbol == 0 ? 0 : KeyCodeOf(connection, symbol);
    if (code == 0) return false;
    TGrab grab{wnd, id, modifiers, virtualKey, 0, code};
    // Builds the X mask from the MOD_ flags: MOD_CONTROL with MOD_ALT, 0x0003, becomes 0x04 | 0x08
    // = 0x0C.
    if (modifiers & MOD_SHIFT) grab.State |= XCB_MOD_MASK_SHIFT;
    if (modifiers & MOD_CONTROL) grab.State |= XCB_MOD_MASK_CONTROL;
    if (modifiers & MOD_ALT) grab.State |= XCB_MOD_MASK_1;
    const xcb_window_t root = RootWindow(connection);
    // X matches a grab's modifiers exactly, so without the extra combinations the key would go
    // dead while Caps Lock or Num Lock is on.
    for (std::uint16_t lock : LockVariants) {
        // Owner events: while the key is held the program's own windows
        // still get the other keys.
        const xcb_void_cookie_t cookie = xcb_grab_key_checked(connection, 1, root, grab.State | lock, code,
                                                              XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        // Waits for the display's answer to this one grab, so a refusal is known before the key is
        // recorded.
        if (xcb_generic_error_t* error = xcb_request_check(connection, cookie)) {
            // Another program has the key.
            std::free(error);
            Ungrab(connection, grab);
            return false;
        }
    }
    xcb_flush(connection);
    EnsureFilter();
    grabs.push_back(grab);
    return true;
}

bool UnregisterHotKey(HWND wnd, int id) {
    std::vector<TGrab>& grabs = Grabs();
    const auto it = std::find_if(grabs.begin(), grabs.end(), [&](const TGrab& g) { return g.Wnd == wnd && g.Id == id; });
    if (it == grabs.end()) return false;
    // Copied because erasing invalidates the iterator, and the key code and mask are still needed.
    // Erasing first also keeps the entry from counting as its own sharer below.
    const TGrab grab = *it;
    grabs.erase(it);
    // Another registration of the same key keeps the grab.
    const bool shared = std::any_of(grabs.begin(), grabs.end(), [&](const TGrab& g) {
        return g.Code == grab.Code && g.State == grab.State;
    });
    // With no connection the entry is still gone from the list, and the call succeeds.
    if (xcb_connection_t* connection = qrv::gui::DisplayConnection(); connection != nullptr && !shared) Ungrab(connection, grab);
    return true;
}
