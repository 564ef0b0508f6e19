#pragma once
// THotKeyManager: maps key presses to commands. It holds the program's
// default key table, the user's changes to it (override records), the
// user's keys for values (a font, a size, a colour) and for symbols, the
// pending prefix of a two-key chord and the Alt+numeric-keypad character
// entry, and runs what a key stands for through the command manager or
// the active document. Key codes are those of foundation/text/KeyCodes.h.

#include <array>
#include <vector>

#include "dialogs/HotKeyRunner.h"
#include "foundation/text/KeyCodes.h"
#include "platform/gui/WinTypes.h"
#include "platform/rtl/SysTypes.h"

class TOptionsHolder;

class THotKeyManager final : public THotKeyRunner {
public:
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
    // The user's tables from the options holder (read at start-up) and
    // back into it (before the options are saved).
    void LoadFromOptions(const TOptionsHolder& holder) override;
    void StoreToOptions(TOptionsHolder& holder) const override;

    // Keys for a value: kind 0 a font (the parameter its name), 1 a font
    // size (half-points), 2 a font colour (0xFF000000 automatic), 3 a
    // highlight colour (0xFF000000 none). Each kind is a list of lines of
    // the parameter, a TAB and the decimal key code ("ComplexCmdHotKeys0"
    // to "3" in "General").
    static constexpr int ComplexKindCount = 4;
    std::array<std::vector<AnsiString>, ComplexKindCount> ComplexHotKeys;
    struct TComplexHotKey {
        int Kind = -1;  // -1: none
        int Index = -1;
        AnsiString Param;
    };
    // The key of a value, 0 when it has none (the last line counts).
    Integer FindComplexHotKey(int kind, const AnsiString& param) const;
    TComplexHotKey FindComplexCommandByKey(Integer code) const;
    void AddComplexHotKey(int kind, const AnsiString& param, Integer code);
    // Deletes every line of the value.
    void DeleteComplexHotKey(int kind, const AnsiString& param);

    // Keys that insert a symbol: lines of the font name, a TAB, the decimal
    // UTF-16 code (32 to 65535), a TAB and the decimal key code
    // ("SymbolHotKeys" in "General").
    std::vector<AnsiString> SymbolHotKeys;
    struct TSymbolHotKey {
        int Index = -1;  // -1: none
        Integer Code = 0;
        AnsiString Font;
    };
    // The key of a symbol (font names compared exactly), 0 when none; the
    // lines are searched from the last.
    Integer FindSymbolHotKey(Integer code, const AnsiString& font) const;
    TSymbolHotKey FindSymbolByKey(Integer key) const;
    // Gives the symbol the key, replacing its line; key 0 deletes the line.
    void SetSymbolHotKey(Integer code, const AnsiString& font, Integer key);
    // Drops the lines that are not a font, a code from 32 to 65535 and a key.
    void DropBadSymbolLines();

    // What owns a key (a command, a value or a symbol) as the dialogs name
    // it in their questions; empty when nothing does.
    AnsiString KeyOwnerName(Integer code) const;
    // Takes the key from the command, value or symbol that has it.
    void TakeKeyFromOwner(Integer code);
    // No command, value or symbol has the key.
    bool IsKeyFree(Integer code) const;
    // The free keys the "Choose Hot Key" dialog offers, in its order.
    std::vector<Integer> CollectFreeKeys(bool withChords) const;
    // "Restore All": the default keys of every command and no value keys
    // (symbol keys stay).
    void RestoreAll();

    // A key press (WM_KEYDOWN or a character turned into a key): true when
    // it was handled.
    bool ProcessKey(const TKeyShiftState& shift, Byte key) override;
    bool ExecuteKeyCode(Integer code);
    // A key pressed with Alt: starts or continues the Alt+keypad character
    // entry, else goes to ProcessKey. hasDocument: a document is open.
    bool SysKeyDown(const TKeyShiftState& shift, Byte key, bool hasDocument) override;
    // A key released: when Alt ends an entry, true with the entered
    // UTF-16 code in character ("X" and hexadecimal digits, or a decimal
    // code below 65536); 0 when the text gives no character.
    bool SysKeyUp(Byte key, Word& character) override;

    // The commands whose first key the desktop hands to the program
    // whichever window has the keyboard (845, Show next misspelling).
    static const std::vector<Integer>& GlobalHotKeyCommands();
    // Unregisters all, then registers the first key of each listed command
    // (a chord's first key only) for the window, the command id as the
    // hot key's id; a key another program holds stays unregistered.
    void RegisterGlobalHotKeys(HWND wnd) override;
    void UnregisterGlobalHotKeys() override;
    // The commands registered now.
    const std::vector<Integer>& RegisteredGlobalHotKeys() const { return registered_; }
    void ClearPendingCode() override { pending_ = 0; }

    Integer PendingCode() const { return pending_; }
    bool Entering() const { return entering_; }
    AnsiString EntryText() const override { return entry_; }
    // The help topic of the extended hint on show (0 while none shows or
    // its command has none): F1 opens that page instead of the contents.
    Integer HelpTopic = 0;
    // The current Alt press is a keypad key: typing inserts nothing.
    bool NumericKeypad = false;

private:
    struct TOverride {
        Integer Command;
        std::vector<Integer> Keys;
    };
    std::vector<TOverride> ReadOverrides() const;
    void WriteOverrides(const std::vector<TOverride>& records);
    // A key no command has: a style of the active document, a symbol or a
    // value; true when one took it.
    bool ExecuteUserKey(Integer code);
    const TOverride* FindOverride(const std::vector<TOverride>& records, Integer command) const;

    std::vector<Integer> defaultCodes_;
    std::vector<Integer> defaultCommands_;
    Integer pending_ = 0;
    std::vector<Byte> overrides_;
    bool entering_ = false;
    AnsiString entry_;
    HWND globalWnd_ = 0;
    std::vector<Integer> registered_;
};

THotKeyManager& GetHotKeyManager();
