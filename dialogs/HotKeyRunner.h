#pragma once
// THotKeyRunner: what the shell sees of the hot-key manager: the key
// presses of the document windows and the Control Board go to it, the main
// window registers the system-wide keys while the program is active, and
// the user's tables are read at start-up and stored before the options are
// saved. The hot-key manager of the commands is the one runner; the program
// registers it at start-up (InstallProgramServices). Unregistered, a runner
// that handles no key stands in.
// Also here: the keys held while a key arrives.

#include <functional>

#include "platform/gui/WinTypes.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysTypes.h"

class TOptionsHolder;

// The keys held while a key arrives.
struct TKeyShiftState {
    bool Shift = false;
    bool Alt = false;
    bool Ctrl = false;
    // The right Alt key (AltGr): keys typed with it are characters.
    bool RightAlt = false;
    bool NumLock = true;
};

// The keys held now.
TKeyShiftState CurrentShiftState();

class THotKeyRunner {
public:
    // Bits of the state byte.
    static constexpr Byte hsKeyConsumed = 0x01;
    static constexpr Byte hsExecuting = 0x02;

    THotKeyRunner() = default;
    virtual ~THotKeyRunner() = default;
    THotKeyRunner(const THotKeyRunner&) = delete;
    THotKeyRunner& operator=(const THotKeyRunner&) = delete;

    // A key press (shift, key: WM_KEYDOWN or a character turned into a
    // key): true when it was handled.
    virtual bool ProcessKey(const TKeyShiftState&, Byte) { return false; }
    // A key pressed with Alt (shift, key, hasDocument: a document is open):
    // starts or continues the Alt+keypad character entry, else goes to
    // ProcessKey.
    virtual bool SysKeyDown(const TKeyShiftState&, Byte, bool) { return false; }
    // A key released (key, character): when Alt ends an entry, true with
    // the entered UTF-16 code in character; 0 when the text gives no
    // character.
    virtual bool SysKeyUp(Byte, Word&) { return false; }
    // The text of the Alt+keypad entry typed so far.
    virtual AnsiString EntryText() const { return {}; }
    // Registers the first keys of the system-wide commands for the window,
    // and unregisters them; a pending chord prefix is forgotten.
    virtual void RegisterGlobalHotKeys(HWND) {}
    virtual void UnregisterGlobalHotKeys() {}
    virtual void ClearPendingCode() {}
    // The user's tables from the options holder and back into it.
    virtual void LoadFromOptions(const TOptionsHolder&) {}
    virtual void StoreToOptions(TOptionsHolder&) const {}

    Byte State = 0;
};

// The registered runner (the stand-in while none is).
THotKeyRunner& HotKeyRunner();
// Registers the function that gives the runner (empty: none).
void SetHotKeyRunner(std::function<THotKeyRunner&()> runner);
