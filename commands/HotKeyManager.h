#pragma once
// THotKeyManager: maps key presses to commands. It holds the program's
// default key table, the user's changes to it (override records), the
// pending prefix of a two-key chord and the Alt+numeric-keypad character
// entry, and runs what a key stands for through the command manager.
//
// A key code is 32 bits: byte 0 the modifiers (1 Shift, 2 Alt, 4 Ctrl),
// byte 1 the virtual key, byte 2 the virtual key of a chord's second key
// (0 for a single key), byte 3 zero.

#include <vector>

#include "platform/rtl/SysTypes.h"

constexpr Byte hkShift = 1;
constexpr Byte hkAlt = 2;
constexpr Byte hkCtrl = 4;

constexpr Integer MakeKeyCode(Byte modifiers, Byte key, Byte second = 0) {
    return static_cast<Integer>(modifiers | (key << 8) | (second << 16));
}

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

class THotKeyManager {
public:
    // Bits of the state byte.
    static constexpr Byte hsKeyConsumed = 0x01;
    static constexpr Byte hsExecuting = 0x02;

    THotKeyManager();

    // The default keys of a command, in table order.
    std::vector<Integer> GetDefaultKeys(Integer command) const;
    // The command's current keys: its override record's when it has one.
    std::vector<Integer> GetKeysOfCommand(Integer command) const;
    // The command of a key, -1 when none.
    Integer FindCommandByKey(Integer code) const;
    // Replace the command's keys by a record at the front of the overrides.
    void SetKeysOfCommand(Integer command, const std::vector<Integer>& keys);
    void AddKeyToCommand(Integer command, Integer code);
    void RemoveKeyFromCommand(Integer command, Integer code);
    // The defaults apply again.
    void RemoveOverride(Integer command);

    // The override records as stored in the settings ("HotKeyOverridesEx"):
    // [command i32][n i32][n codes i32], little-endian. A buffer whose
    // records do not fit it exactly is refused (false) and the overrides
    // stay as they were.
    bool LoadOverrides(const std::vector<Byte>& buffer);
    const std::vector<Byte>& Overrides() const { return overrides_; }

    // A key press (WM_KEYDOWN or a character turned into a key): true when
    // it was handled.
    bool ProcessKey(const TKeyShiftState& shift, Byte key);
    bool ExecuteKeyCode(Integer code);
    // A key pressed with Alt: starts or continues the Alt+keypad character
    // entry, else goes to ProcessKey. hasDocument: a document is open.
    bool SysKeyDown(const TKeyShiftState& shift, Byte key, bool hasDocument);
    // A key released: when Alt ends an entry, true with the entered
    // UTF-16 code in character ("X" and hexadecimal digits, or a decimal
    // code below 65536); 0 when the text gives no character.
    bool SysKeyUp(Byte key, Word& character);

    // The key's name with its modifiers ("Ctrl+Shift+K"; a chord as
    // "Ctrl+K, Y"); empty for code 0.
    static AnsiString KeyCodeToText(Integer code);

    Integer PendingCode() const { return pending_; }
    bool Entering() const { return entering_; }
    const AnsiString& EntryText() const { return entry_; }
    Byte State = 0;
    // The current Alt press is a keypad key: typing inserts nothing.
    bool NumericKeypad = false;

private:
    struct TOverride {
        Integer Command;
        std::vector<Integer> Keys;
    };
    std::vector<TOverride> ReadOverrides() const;
    void WriteOverrides(const std::vector<TOverride>& records);
    const TOverride* FindOverride(const std::vector<TOverride>& records, Integer command) const;

    std::vector<Integer> defaultCodes_;
    std::vector<Integer> defaultCommands_;
    Integer pending_ = 0;
    std::vector<Byte> overrides_;
    bool entering_ = false;
    AnsiString entry_;
};

THotKeyManager& GetHotKeyManager();

// The chord prefixes Ctrl+K, Ctrl+Shift+K and Alt+Shift+K.
bool IsChordPrefix(Integer code);
