/*
 * Decides which key codes start a chord or are refused, and turns codes into text the user can
 * read. A code is taken apart by shifting: the modifiers sit in the lowest byte, the first key
 * above them and a chord's second key above that. KeyCodeToText gets the key names from KeyName;
 * the two tests compare codes built with MakeKeyCode, so they depend on the same byte order.
 */
#include "foundation/text/KeyCodes.h"

#include <string>

namespace {

enum : Byte {
    nkBack = 0x08, nkTab = 0x09, nkClear = 0x0C, nkEnter = 0x0D, nkEscape = 0x1B, nkSpace = 0x20, nkPgUp = 0x21,
    nkPgDn = 0x22, nkEnd = 0x23, nkHome = 0x24, nkLeft = 0x25, nkUp = 0x26, nkRight = 0x27, nkDown = 0x28,
    nkIns = 0x2D, nkDel = 0x2E, nkNum0 = 0x60, nkNum9 = 0x69, nkMultiply = 0x6A, nkAdd = 0x6B, nkSubtract = 0x6D,
    nkDecimal = 0x6E, nkDivide = 0x6F, nkF1 = 0x70, nkF4 = 0x73, nkF6 = 0x75, nkF10 = 0x79, nkF24 = 0x87,
};

constexpr Integer KeysTheWindowsUse[] = {
    MakeKeyCode(hkAlt, nkF4), MakeKeyCode(hkAlt, nkSpace), MakeKeyCode(hkCtrl, nkF4), MakeKeyCode(hkCtrl, nkF6),
    MakeKeyCode(hkShift, nkF10),
};

}  // namespace

// The whole code is compared, so a finished chord, whose second-key byte is not zero, is no longer
// a prefix.
bool IsChordPrefix(Integer code) {
    return code == MakeKeyCode(hkCtrl, 'K') || code == MakeKeyCode(hkCtrl | hkShift, 'K') ||
           code == MakeKeyCode(hkAlt | hkShift, 'K');
}

bool IsReservedKey(Integer code) {
    const Byte modifiers = static_cast<Byte>(code);
    const Byte key = static_cast<Byte>(code >> 8);
    // The range from PgUp to Down is contiguous and also takes in End, Home and the four arrows.
    if ((modifiers & hkAlt) == 0 && (key == nkEscape || (key >= nkPgUp && key <= nkDown))) return true;
    const Byte second = static_cast<Byte>(code >> 16);
    // A chord is judged by its second key under the chord's modifiers: Ctrl+K, F4 becomes Ctrl+F4
    // and is refused.
    const Integer single = second != 0 ? MakeKeyCode(modifiers, second) : (code & 0xFFFF);
    for (Integer reserved : KeysTheWindowsUse) {
        if (single == reserved) return true;
    }
    return false;
}

AnsiString KeyName(Byte key) {
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return AnsiString(1, static_cast<char>(key));
    // These ranges overlap lower-case ASCII, so they must be tested before the default case: 0x74
    // is F5 here, not "t".
    if (key >= nkF1 && key <= nkF24) return "F" + std::to_string(key - nkF1 + 1);
    if (key >= nkNum0 && key <= nkNum9) return "Num " + std::to_string(key - nkNum0);
    switch (key) {
        case nkBack: return "Backspace";
        case nkTab: return "Tab";
        case nkClear: return "Clear";
        case nkEnter: return "Enter";
        case nkEscape: return "Esc";
        case nkSpace: return "Space";
        case nkPgUp: return "PgUp";
        case nkPgDn: return "PgDn";
        case nkEnd: return "End";
        case nkHome: return "Home";
        case nkLeft: return "Left";
        case nkUp: return "Up";
        case nkRight: return "Right";
        case nkDown: return "Down";
        case nkIns: return "Ins";
        case nkDel: return "Del";
        case nkMultiply: return "Num *";
        case nkAdd: return "Num +";
        case nkSubtract: return "Num -";
        case nkDecimal: return "Num .";
        case nkDivide: return "Num /";
        case 0xBA: return ";";
        case 0xBB: return "=";
        case 0xBC: return ",";
        case 0xBD: return "-";
        case 0xBE: return ".";
        case 0xBF: return "/";
        case 0xC0: return "`";
        case 0xDB: return "[";
        case 0xDC: return "\\";
        case 0xDD: return "]";
        case 0xDE: return "'";
        default: return key >= 0x20 && key < 0x7F ? AnsiString(1, static_cast<char>(key)) : AnsiString();
    }
}

AnsiString KeyCodeToText(Integer code) {
    if (code == 0) return {};
    const Byte modifiers = static_cast<Byte>(code);
    AnsiString text;
    if (modifiers & hkCtrl) text += "Ctrl+";
    if (modifiers & hkAlt) text += "Alt+";
    if (modifiers & hkShift) text += "Shift+";
    text += KeyName(static_cast<Byte>(code >> 8));
    const Byte second = static_cast<Byte>(code >> 16);
    // The second key is written without modifiers, as the code holds one set for both: 0x594B04
    // gives "Ctrl+K, Y".
    if (second != 0) text += ", " + KeyName(second);
    return text;
}
