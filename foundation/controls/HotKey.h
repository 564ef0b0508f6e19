#pragma once
// THotKey: the read-only box a hot key is captured in. The user presses
// the key (with its modifiers) while the box has the focus and the box
// shows its text; with chords allowed, a chord prefix (Ctrl+K,
// Ctrl+Shift+K, Alt+Shift+K) shows as "Ctrl+K, " and waits for the second
// key. A key that types a character is ignored unless Ctrl or Alt is held,
// so that the box never takes a letter for a hot key. Tab is a key like
// the others; Esc is left to the dialog.

#include <functional>

#include "platform/gui/Edit.h"

class THotKey : public TEdit {
public:
    THotKey();

    Integer HotKey() const { return code_; }
    // Sets the code and shows its text; Caps Lock, Esc, NumLock and Scroll
    // Lock give no key.
    void SetHotKey(Integer code);

    // The text shown for no key.
    AnsiString NoKeyText = "(None)";
    // Two-key chords may be entered.
    bool SupportsComplexHotKeys = true;
    // The code changed.
    std::function<void(THotKey& sender)> OnHotKeyChange;

    // A key pressed in the box (its virtual key); the modifiers are the
    // keys held now.
    void KeyDown(Byte key);
    void KeyUp(Byte key);
    void FocusLost();
    bool Waiting() const { return waiting_; }

    UINT DialogCode() const override;
    void WndProc(TMessage& message) override;

private:
    void ShowModifiers();

    bool waiting_ = false;
    Integer code_ = 0;
};
