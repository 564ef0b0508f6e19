/*
 * Turns key presses into a hot key code and shows it as text. WndProc takes the key messages
 * before the dialog can act on them and passes them to KeyDown and KeyUp. KeyDown either stores a
 * finished code through SetHotKey or, after a chord prefix, sets waiting_ so that the next key
 * completes it. Losing the focus ends an unfinished entry.
 */
#include "foundation/controls/HotKey.h"

#include "foundation/text/KeyCodes.h"
#include "platform/gui/ControlMessages.h"
#include "platform/gui/User.h"

namespace {

constexpr Byte HotKeyClearKey = 0x0C;
constexpr Byte HotKeyKeypad5 = 0x65;
constexpr Byte HotKeyCapsLock = 0x14;
constexpr Byte HotKeyScrollLock = 0x91;

bool HotKeyHeld(int key) {
    // GetKeyState reports a held key in the top bit, which makes the signed result negative.
    return GetKeyState(key) < 0;
}

Byte HotKeyModifiersHeld() {
    return static_cast<Byte>((HotKeyHeld(VK_SHIFT) ? hkShift : 0) | (HotKeyHeld(VK_MENU) ? hkAlt : 0) |
                             (HotKeyHeld(VK_CONTROL) ? hkCtrl : 0));
}

bool IsHotKeyModifier(Byte key) {
    return key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU;
}

// The keys that type a character without Ctrl or Alt: space, digits,
// letters, the keypad's digits and signs, and the punctuation keys.
bool HotKeyTypesCharacter(Byte key) {
    return key == VK_SPACE || (key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z') ||
           (key >= VK_NUMPAD0 && key <= VK_DIVIDE && key != 0x6C) || (key >= 0xBA && key <= 0xC0) ||
           (key >= 0xDB && key <= 0xDF) || key == 0xE2;
}

}  // namespace

THotKey::THotKey() {
    ReadOnly = true;
    SetText(NoKeyText);
}

UINT THotKey::DialogCode() const {
    return DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTCHARS | DLGC_WANTALLKEYS;
}

void THotKey::SetHotKey(Integer code) {
    // The first key sits in bits 8 to 15 of the code, and a chord's second key starts at bit 16.
    const Byte key = static_cast<Byte>(code >> 8);
    if (key == HotKeyCapsLock || key == VK_ESCAPE || key == VK_NUMLOCK || key == HotKeyScrollLock) code = 0;
    waiting_ = false;
    const bool changed = code != code_;
    code_ = code;
    const AnsiString text = code == 0 ? NoKeyText : KeyCodeToText(code);
    SetText(text);
    SetSelection(static_cast<int>(text.size()), 0);
    // Runs last, so a handler finds the new code and text in place; setting the same code again
    // does not call it.
    if (changed && OnHotKeyChange) OnHotKeyChange(*this);
}

void THotKey::ShowModifiers() {
    AnsiString text;
    if (HotKeyHeld(VK_CONTROL)) text += "Ctrl+";
    if (HotKeyHeld(VK_SHIFT)) text += "Shift+";
    if (HotKeyHeld(VK_MENU)) text += "Alt+";
    if (text.empty()) text = NoKeyText;
    SetText(text);
    SetSelection(static_cast<int>(text.size()), 0);
}

void THotKey::KeyDown(Byte key) {
    const Byte modifiers = HotKeyModifiersHeld();
    // The keypad's 5 arrives as the clear key when NumLock is off. It is stored as the digit key,
    // except with Alt alone.
    if (modifiers != hkAlt && key == HotKeyClearKey) key = HotKeyKeypad5;
    if (waiting_) {
        // Pressing Ctrl or Shift for the second key must not end the wait.
        if (IsHotKeyModifier(key)) return;
        waiting_ = false;
        // code_ still holds the prefix, so a second key of 0x43 adds 0x430000 to it.
        SetHotKey(code_ | (key << 16));
        return;
    }
    if (IsHotKeyModifier(key)) {
        // A modifier pressed on its own drops the former key at once, and the box shows what is
        // held until a real key follows.
        const bool changed = code_ != 0;
        code_ = 0;
        ShowModifiers();
        if (changed && OnHotKeyChange) OnHotKeyChange(*this);
        return;
    }
    const bool ctrlSpace = key == VK_SPACE && modifiers == hkCtrl;
    if (HotKeyTypesCharacter(key) && (modifiers & (hkCtrl | hkAlt)) == 0 && !ctrlSpace) return;
    const Integer code = MakeKeyCode(modifiers, key);
    if (!IsChordPrefix(code)) {
        SetHotKey(code);
        return;
    }
    if (!SupportsComplexHotKeys) {
        SetHotKey(0);
        return;
    }
    // While the box waits, HotKey() already returns the prefix, and OnHotKeyChange runs for it as
    // well as for the completed chord.
    const bool changed = code_ != code;
    code_ = code;
    waiting_ = true;
    const AnsiString text = KeyCodeToText(code) + ", ";
    SetText(text);
    SetSelection(static_cast<int>(text.size()), 0);
    if (changed && OnHotKeyChange) OnHotKeyChange(*this);
}

void THotKey::KeyUp(Byte key) {
    // Letting go of a modifier changes the text just while no key is stored; otherwise releasing
    // Ctrl after Ctrl+A would wipe the result.
    if (IsHotKeyModifier(key) && code_ == 0 && !waiting_) ShowModifiers();
}

void THotKey::FocusLost() {
    // A prefix without its second key is dropped. In the other case a leftover text such as
    // "Ctrl+" is replaced.
    if (waiting_) SetHotKey(0);
    else if (code_ == 0) SetText(NoKeyText);
}

void THotKey::WndProc(TMessage& message) {
    switch (message.Msg) {
        case CN_KEYDOWN:
        case CN_SYSKEYDOWN: {
            const Byte key = static_cast<Byte>(message.WParam & 0xFF);
            // Esc (alone) stays the dialog's Cancel.
            if (key == VK_ESCAPE && HotKeyModifiersHeld() == 0 && !waiting_) break;
            KeyDown(key);
            // A result other than zero marks the key as handled, so the dialog does not use Tab or
            // the arrows to move the focus.
            message.Result = 1;
            return;
        }
        case CN_CHAR:
        case CN_SYSCHAR:
            if ((message.WParam & 0xFF) == VK_ESCAPE) break;
            message.Result = 1;
            return;
        case WM_KEYUP:
        case WM_SYSKEYUP:
            KeyUp(static_cast<Byte>(message.WParam & 0xFF));
            message.Result = 0;
            return;
        case WM_KILLFOCUS:
            // The box shows what it holds before OnExit runs.
            FocusLost();
            break;
        default: break;
    }
    TEdit::WndProc(message);
}
