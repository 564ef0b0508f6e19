#pragma once
// Installed keyboard layouts and the characters their keys give. A layout
// handle carries its language id in both words (0x04090409 for English,
// United States), so its low word is the layout's LANGID.
//
// The installed list is the platform setting QRV_KEYBOARD_LAYOUTS (decimal
// LANGIDs separated by commas) when set; otherwise the XKB layouts of the
// session (XKB_DEFAULT_LAYOUT, else XKBLAYOUT in /etc/default/keyboard)
// that have a known language; otherwise the user's language alone. The
// current layout is QRV_KEYBOARD_LAYOUT (a decimal LANGID) when set, else
// the first installed one. Both are read on every call; a layout made
// current with ActivateKeyboardLayout comes before both while it is still
// installed.
//
// Key tables exist for English (United States and United Kingdom), Russian,
// German and Greek: letters, digits, the punctuation keys that give a
// character without a dead key, space, and Tab, Enter, Backspace and Escape.
// Characters are 8-bit in the ANSI code page of the layout's language. Only
// the Shift key is taken into account.

#include <cstdint>

#include "platform/rtl/SysTypes.h"
#include "platform/text/Locale.h"

using HKL = LongWord;

constexpr HKL MakeLayoutHandle(LANGID lang) { return (static_cast<HKL>(lang) << 16) | lang; }

// Copies up to `count` installed layout handles into `list` (nothing with
// count 0 or no list) and returns the number installed.
int GetKeyboardLayoutList(int count, HKL* list);
// The current layout (the thread id is not used: there is one per process).
HKL GetKeyboardLayout(LongWord threadId);
// Makes an installed layout the current one of the process; the previous
// current layout, or 0 (and nothing changes) when the layout is not
// installed. 0 forgets the activated layout.
HKL ActivateKeyboardLayout(HKL layout);

// The key that types the character in the layout: low byte the virtual key,
// high byte the shift state (1 Shift); -1 when the layout cannot type it.
std::int16_t VkKeyScanEx(char ch, HKL layout);
// The character the virtual key (its low byte; the high byte is ignored)
// gives in the layout with the key state (bit 7 of entry 0x10, VK_SHIFT,
// for Shift; 256 entries). Writes it into the low
// byte of *buffer and returns 1, or returns 0 and leaves the buffer alone
// when the key gives nothing. The scan code and flags are not used.
int ToAsciiEx(unsigned virtualKey, unsigned scanCode, const Byte* keyState, Word* buffer, unsigned flags,
              HKL layout);
