#pragma once
// Hot-key codes and their texts. A key code is 32 bits: byte 0 the
// modifiers (1 Shift, 2 Alt, 4 Ctrl), byte 1 the virtual key, byte 2 the
// virtual key of a chord's second key (0 for a single key), byte 3 zero.
// The hot-key manager, the hot-key edit box and the dialogs that check a
// key all read codes through these.

#include "platform/rtl/SysTypes.h"

constexpr Byte hkShift = 1;
constexpr Byte hkAlt = 2;
constexpr Byte hkCtrl = 4;

constexpr Integer MakeKeyCode(Byte modifiers, Byte key, Byte second = 0) {
    return static_cast<Integer>(modifiers | (key << 8) | (second << 16));
}

// The chord prefixes Ctrl+K, Ctrl+Shift+K and Alt+Shift+K.
bool IsChordPrefix(Integer code);

// A key the hot-key dialogs refuse: without Alt, Esc, PgUp, PgDn, End, Home
// and the arrows; and, with a chord's second key in the first key's place,
// Alt+F4, Alt+Space, Ctrl+F4, Ctrl+F6 and Shift+F10, which the windows use.
bool IsReservedKey(Integer code);

// The key's name with its modifiers ("Ctrl+Shift+K"; a chord as
// "Ctrl+K, Y"); empty for code 0.
AnsiString KeyCodeToText(Integer code);

// The name of one virtual key ("F5", "PgUp", "A"); empty when it has none.
AnsiString KeyName(Byte key);
