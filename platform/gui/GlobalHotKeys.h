#pragma once
// System-wide hot keys: a key with its modifiers that the desktop hands to
// the program whichever window has the keyboard, the program's own or
// another's, as WM_HOTKEY (wParam the id, lParam the modifiers in the low
// word and the virtual key in the high word) posted to the window that
// registered it. On an X display the key is grabbed on the root window
// (with and without Caps Lock and Num Lock); elsewhere nothing can be
// registered. The display releases every grab when the program ends.

#include "platform/gui/WinTypes.h"

constexpr UINT WM_HOTKEY = 0x0312;
constexpr UINT MOD_ALT = 0x0001;
constexpr UINT MOD_CONTROL = 0x0002;
constexpr UINT MOD_SHIFT = 0x0004;

// False when the id is already registered for the window, the key has no
// place on the keyboard or another program holds it.
bool RegisterHotKey(HWND wnd, int id, UINT modifiers, UINT virtualKey);
// False when the window has no key of that id.
bool UnregisterHotKey(HWND wnd, int id);
