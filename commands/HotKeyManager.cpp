/*
 * Turns key presses into commands, and keeps the user's key assignments over a built-in default
 * table. SysKeyDown takes each key first: it either collects an Alt+number character entry, which
 * SysKeyUp finishes when Alt is released, or hands the key to ProcessKey. That builds a key code,
 * holds chord prefixes in pending_ until the second key, and calls ExecuteKeyCode, which tries
 * commands and then the document's styles, symbols, fixed values and palette formats. Overrides
 * stay in overrides_ in their stored byte form and are parsed at every lookup, so edits go through
 * ReadOverrides and WriteOverrides. Value and symbol keys are TAB-separated text lines.
 */
#include "commands/HotKeyManager.h"

#include <string>
#include <utility>

#include "dialogs/CommandIds.h"
#include "commands/CommandManager.h"
#include "commands/handlers/CommandHandlers.h"
#include "foundation/app/HelpManager.h"
#include "foundation/forms/MessageDlg.h"
#include "platform/gui/GlobalHotKeys.h"
#include "platform/gui/User.h"
#include "platform/res/Resources.h"
#include "platform/rtl/ByteReader.h"
#include "foundation/settings/OptionsHolder.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/NumberText.h"
#include "commands/toolbars/ToolbarManager.h"
#include "document/model/Document.h"
#include "document/model/undo/OperationTypes.h"
#include "foundation/styles/Style.h"
#include "foundation/styles/StyleList.h"
#include "panels/palette/FormatPalette.h"
#include "shell/dispatcher/DocDisp.h"
#include "shell/docwindow/DocForm.h"

namespace {

constexpr Byte S = hkShift;
constexpr Byte A = hkAlt;
constexpr Byte C = hkCtrl;

// Virtual keys the manager looks at.
enum : Byte {
    // Code below relies on ranges here: 0x10 to 0x12 takes in Shift, Ctrl and Alt, and vkPgUp to
    // vkDown takes in the paging, Home, End and arrow keys.
    vkClear = 0x0C, vkShiftKey = 0x10, vkAltKey = 0x12, vkEscape = 0x1B, vkPgUp = 0x21, vkDown = 0x28,
    vkIns = 0x2D, vkNum0 = 0x60, vkNum5 = 0x65, vkNum9 = 0x69, vkF1 = 0x70, vkF12 = 0x7B,
};

// The optional message that tells why a command reached by its key is
// unavailable.
constexpr Byte CommandUnavailableMessage = 52;

// The highlight and font colour buttons, whose colour a colour key sets.
constexpr Integer HighlightButtonCommand = 704;
constexpr Integer FontColorButtonCommand = 705;

// Commands whose keys stay silent while they are disabled: closing and
// saving with nothing to close or save, undo and redo with nothing to undo,
// browsing with nothing to browse to.
bool QuietWhenDisabled(Integer command) {
    switch (command) {
        case cmCloseDocument: case cmSave: case cmSaveAll: case 3840: case 3860: case 4225: case 4226: return true;
        default: return false;
    }
}

// Tells the user why the command is unavailable; the command manager has
// just found it disabled and holds the reason.
void TellCommandUnavailable(TCommandManager& manager, Integer command) {
    // Must run straight after the IsEnabled call that failed, since the reason text belongs to
    // that check. With no hint to name the command, the plain sentence with the reason alone is
    // used.
    const AnsiString hint = manager.GetCommandHint(command, false, false, true);
    const AnsiString reason = manager.GetDisabledReasonText();
    const AnsiString text = hint.empty()
                                ? Format("This command is currently unavailable because %s.", reason)
                                : Format(OptionalMessageTable[CommandUnavailableMessage].Text, hint, reason);
    ShowOptionalMessageDlg(text, mtInformation, CommandUnavailableMessage);
}

// The chord prefixes that CollectFreeKeys offers. A key code holds modifiers in bits 0-7, the key
// in bits 8-15 and a chord's second key from bit 16, so a prefix leaves the upper bits zero for
// the second key.
constexpr Integer CtrlK = MakeKeyCode(C, 'K');
constexpr Integer CtrlShiftK = MakeKeyCode(C | S, 'K');
constexpr Integer AltShiftK = MakeKeyCode(A | S, 'K');

// Reads four bytes, lowest first: 01 02 00 00 gives 0x0201, which is 513. It does no bounds check;
// ForEachRecord makes sure the bytes are there.
Integer ReadInt(const std::vector<Byte>& buffer, size_t offset) {
    Cardinal value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | buffer[offset + i];
    return static_cast<Integer>(value);
}

// Appends in the byte order ReadInt expects. Going through Cardinal makes the shifts well defined
// for negative values too.
void WriteInt(std::vector<Byte>& buffer, Integer value) {
    const auto v = static_cast<Cardinal>(value);
    for (int i = 0; i < 4; ++i) buffer.push_back(static_cast<Byte>(v >> (8 * i)));
}

// Walks the records of a buffer; false when a record's count runs past
// the buffer's end.
template <typename F>
bool ForEachRecord(const std::vector<Byte>& buffer, F&& visit) {
    // A record is a command, a key count and that many key codes, four bytes each. Four or fewer
    // bytes left over end the walk without error, which is why the four zero bytes written by
    // RestoreAll read as no records at all.
    size_t offset = 0;
    // The size test comes first because the subtraction is unsigned and would wrap for a buffer
    // shorter than four bytes.
    while (buffer.size() > 4 && offset < buffer.size() - 4) {
        if (buffer.size() - offset < 8) return false;
        const Integer command = ReadInt(buffer, offset);
        const Integer count = ReadInt(buffer, offset + 4);
        offset += 8;
        // Dividing the remaining bytes avoids multiplying an untested count. In a 20-byte buffer
        // the first record has 12 bytes after its header, so a count of 3 passes and 4 fails.
        if (count < 0 || static_cast<size_t>(count) > (buffer.size() - offset) / 4) return false;
        std::vector<Integer> keys;
        for (Integer i = 0; i < count; ++i, offset += 4) keys.push_back(ReadInt(buffer, offset));
        // Records ahead of a bad one have been visited by the time false is returned, so a caller
        // that needs all or nothing must do a dry run first, as LoadOverrides does.
        visit(command, std::move(keys));
    }
    return true;
}

// A line "a TAB b [TAB c]" cut at its TABs.
std::vector<AnsiString> SplitAtTabs(const AnsiString& line) {
    // Empty fields are kept, so the field count is the number of TABs plus one, and an empty line
    // gives one empty field. Callers depend on that count to reject malformed lines.
    std::vector<AnsiString> fields;
    size_t start = 0;
    for (size_t tab = line.find('\t'); tab != AnsiString::npos; tab = line.find('\t', start)) {
        fields.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
    fields.push_back(line.substr(start));
    return fields;
}

// A decimal key code or value of a line; false when it does not parse.
bool ParseNumber(const AnsiString& text, Integer& value) {
    Int64 wide = 0;
    // Both signed and unsigned 32-bit spellings are accepted; the upper half wraps to negative, so
    // "4294967295" becomes -1. On failure value is left as it was.
    if (!TryStrToInt64(text, wide) || wide < INT32_MIN || wide > UINT32_MAX) return false;
    value = static_cast<Integer>(static_cast<Cardinal>(wide & 0xFFFFFFFF));
    return true;
}

// A symbol line's fields: font, code and key; false for a bad line.
bool ParseSymbolLine(const AnsiString& line, AnsiString& font, Integer& code, Integer& key) {
    const std::vector<AnsiString> fields = SplitAtTabs(line);
    if (fields.size() != 3 || fields[0].empty()) return false;
    font = fields[0];
    // Codes run from 32 to 0xFFFF, and key 0 is refused because 0 means "no key" throughout. The
    // output arguments may be partly filled when the result is false.
    return ParseNumber(fields[1], code) && code >= 32 && code <= 0xFFFF && ParseNumber(fields[2], key) && key != 0;
}

bool IsKeypadDigit(Byte key) {
    return key >= vkNum0 && key <= vkNum9;
}

}  // namespace

// Built at the first call, which is also when the default table is read from the resources.
THotKeyManager& GetHotKeyManager() {
    static THotKeyManager manager;
    return manager;
}

const std::vector<Integer>& THotKeyManager::GlobalHotKeyCommands() {
    static const std::vector<Integer> commands{845};
    return commands;
}

// Registers just the first key of each listed command, so the order of a command's keys matters
// here. The command number serves as the hot key id. Calling this again is fine, as earlier
// registrations are released first; a changed assignment takes effect only after such a call.
void THotKeyManager::RegisterGlobalHotKeys(HWND wnd) {
    UnregisterGlobalHotKeys();
    for (Integer command : GlobalHotKeyCommands()) {
        const std::vector<Integer> keys = GetKeysOfCommand(command);
        if (keys.empty()) continue;
        const Byte modifiers = static_cast<Byte>(keys.front() & 0xFF);
        const UINT flags = ((modifiers & hkAlt) ? MOD_ALT : 0) | ((modifiers & hkCtrl) ? MOD_CONTROL : 0) |
                           ((modifiers & hkShift) ? MOD_SHIFT : 0);
        const UINT key = static_cast<UINT>((keys.front() >> 8) & 0xFF);
        // A refused registration is passed over silently. Only successes enter registered_, so
        // that UnregisterGlobalHotKeys releases exactly what was obtained.
        if (::RegisterHotKey(wnd, static_cast<int>(command), flags, key)) registered_.push_back(command);
    }
    if (!registered_.empty()) globalWnd_ = wnd;
}

void THotKeyManager::UnregisterGlobalHotKeys() {
    // Needs the window used at registration, so globalWnd_ is cleared only after this loop.
    for (Integer command : registered_) ::UnregisterHotKey(globalWnd_, static_cast<int>(command));
    registered_.clear();
    globalWnd_ = 0;
}

THotKeyManager::THotKeyManager() {
    // The default table (resources/source/HotKeyTable.txt): N key codes,
    // then their N commands, sorted by command.
    TResourceData table;
    // Without the resource both default vectors stay empty, and only overrides can then give a
    // command its keys.
    if (!FindProgramResource("HOTKEYTABLE", "HOTKEYTABLE", table)) return;
    TByteReader reader(table.Data, table.Size);
    // Eight bytes per row, one code and one command. A 24-byte table has 3 rows: codes at 0, 4 and
    // 8, commands at 12, 16 and 20. Equal indexes in the two vectors form a pair.
    const std::size_t rows = table.Size / 8;
    for (std::size_t i = 0; i < rows; ++i) {
        defaultCodes_.push_back(reader.S32At(4 * i));
        defaultCommands_.push_back(reader.S32At(4 * (rows + i)));
    }
}

std::vector<Integer> THotKeyManager::GetDefaultKeys(Integer command) const {
    std::vector<Integer> keys;
    for (size_t i = 0; i < defaultCommands_.size(); ++i) {
        if (defaultCommands_[i] == command) keys.push_back(defaultCodes_[i]);
    }
    return keys;
}

// Returns a parsed copy; changing it has no effect until it is passed to WriteOverrides.
std::vector<THotKeyManager::TOverride> THotKeyManager::ReadOverrides() const {
    std::vector<TOverride> records;
    ForEachRecord(overrides_, [&](Integer command, std::vector<Integer> keys) {
        records.push_back(TOverride{command, std::move(keys)});
    });
    return records;
}

void THotKeyManager::WriteOverrides(const std::vector<TOverride>& records) {
    overrides_.clear();
    for (const TOverride& r : records) {
        WriteInt(overrides_, r.Command);
        WriteInt(overrides_, static_cast<Integer>(r.Keys.size()));
        for (Integer key : r.Keys) WriteInt(overrides_, key);
    }
}

// The result points into the caller's vector, so it is valid only while that vector lives
// unchanged.
const THotKeyManager::TOverride* THotKeyManager::FindOverride(const std::vector<TOverride>& records,
                                                              Integer command) const {
    for (const TOverride& r : records) {
        if (r.Command == command) return &r;
    }
    return nullptr;
}

// The first walk only validates. A malformed buffer is refused whole and the current overrides
// stay in force.
bool THotKeyManager::LoadOverrides(const std::vector<Byte>& buffer) {
    if (!ForEachRecord(buffer, [](Integer, std::vector<Integer>) {})) return false;
    overrides_ = buffer;
    return true;
}

// An override replaces the default keys entirely rather than adding to them. One with an empty key
// list therefore means the command has no key, not that it falls back to its defaults.
std::vector<Integer> THotKeyManager::GetKeysOfCommand(Integer command) const {
    const std::vector<TOverride> records = ReadOverrides();
    if (const TOverride* r = FindOverride(records, command)) return r->Keys;
    return GetDefaultKeys(command);
}

// Returns -1 for an unassigned key; 0 is a real result, the chord prefixes' command, so callers
// must test for a negative value. Overrides are searched first, so a key the user moved beats its
// default owner.
Integer THotKeyManager::FindCommandByKey(Integer code) const {
    for (const TOverride& r : ReadOverrides()) {
        for (Integer key : r.Keys) {
            if (key == code) return r.Command;
        }
    }
    for (size_t i = 0; i < defaultCodes_.size(); ++i) {
        if (defaultCodes_[i] != code) continue;
        const Integer command = defaultCommands_[i];
        // The default owner may have an override that dropped this key. Asking for its effective
        // keys keeps the stale default from firing.
        for (Integer key : GetKeysOfCommand(command)) {
            if (key == code) return command;
        }
        return -1;
    }
    return -1;
}

// Stores the complete key list in place of any earlier record. The new record goes in front, so it
// is the first one FindCommandByKey meets.
void THotKeyManager::SetKeysOfCommand(Integer command, const std::vector<Integer>& keys) {
    std::vector<TOverride> records = ReadOverrides();
    std::erase_if(records, [&](const TOverride& r) { return r.Command == command; });
    records.insert(records.begin(), TOverride{command, keys});
    WriteOverrides(records);
}

void THotKeyManager::AddKeyToCommand(Integer command, Integer code) {
    // A key belongs to one command: the one that had it gives it up.
    const Integer owner = FindCommandByKey(code);
    if (owner == command) return;
    // Suppose command 10 has default keys P and Q, and P is given to command 20. Command 10 first
    // gets an override holding only Q, then 20 gets one holding its own keys plus P.
    if (owner >= 0) RemoveKeyFromCommand(owner, code);
    std::vector<Integer> keys = GetKeysOfCommand(command);
    keys.push_back(code);
    SetKeysOfCommand(command, keys);
}

// Removing the last key leaves a record with no keys, which keeps the defaults hidden.
// RemoveOverride is the call that brings the defaults back.
void THotKeyManager::RemoveKeyFromCommand(Integer command, Integer code) {
    std::vector<Integer> keys = GetKeysOfCommand(command);
    std::erase(keys, code);
    SetKeysOfCommand(command, keys);
}

// The defaults return, except that a default key now listed in another command's override still
// resolves to that other command.
void THotKeyManager::RemoveOverride(Integer command) {
    std::vector<TOverride> records = ReadOverrides();
    std::erase_if(records, [&](const TOverride& r) { return r.Command == command; });
    WriteOverrides(records);
}

namespace {

// The lines of a stored value, joined there by "||".
std::vector<AnsiString> StoredLines(const AnsiString& text) {
    std::vector<AnsiString> lines;
    size_t start = 0;
    while (start < text.size()) {
        // Empty pieces are dropped, so "a||||b" gives just "a" and "b". A final piece without a
        // separator ends at the end of the text.
        size_t end = text.find("||", start);
        if (end == AnsiString::npos) end = text.size();
        if (end > start) lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

AnsiString JoinedLines(const std::vector<AnsiString>& lines) {
    AnsiString text;
    for (const AnsiString& line : lines) text += (text.empty() ? "" : "||") + line;
    return text;
}

}  // namespace

void THotKeyManager::LoadFromOptions(const TOptionsHolder& holder) {
    // An empty stored value leaves the current overrides alone, and so does a malformed one. The
    // value and symbol lines below are replaced in either case.
    if (!holder.HotKeyOverrides.empty()) LoadOverrides(holder.HotKeyOverrides);
    for (int kind = 0; kind < ComplexKindCount; ++kind) ComplexHotKeys[kind] = StoredLines(holder.ComplexCmdHotKeys[kind]);
    SymbolHotKeys = StoredLines(holder.SymbolHotKeys);
}

void THotKeyManager::StoreToOptions(TOptionsHolder& holder) const {
    holder.HotKeyOverrides = overrides_;
    for (int kind = 0; kind < ComplexKindCount; ++kind) holder.ComplexCmdHotKeys[kind] = JoinedLines(ComplexHotKeys[kind]);
    holder.SymbolHotKeys = JoinedLines(SymbolHotKeys);
}

Integer THotKeyManager::FindComplexHotKey(int kind, const AnsiString& param) const {
    if (kind < 0 || kind >= ComplexKindCount) return 0;
    const std::vector<AnsiString>& lines = ComplexHotKeys[kind];
    // Searched from the end because AddComplexHotKey appends without removing earlier lines: the
    // latest assignment for a value wins. 0 means there is none.
    for (size_t i = lines.size(); i-- > 0;) {
        const std::vector<AnsiString> fields = SplitAtTabs(lines[i]);
        Integer key = 0;
        if (fields.size() == 2 && fields[0] == param && ParseNumber(fields[1], key)) return key;
    }
    return 0;
}

// Lower kinds win over higher ones, and later lines over earlier ones within a kind. Index is a
// position in ComplexHotKeys[kind], good only until those lines change.
THotKeyManager::TComplexHotKey THotKeyManager::FindComplexCommandByKey(Integer code) const {
    if (code == 0) return {};
    for (int kind = 0; kind < ComplexKindCount; ++kind) {
        const std::vector<AnsiString>& lines = ComplexHotKeys[kind];
        for (size_t i = lines.size(); i-- > 0;) {
            const std::vector<AnsiString> fields = SplitAtTabs(lines[i]);
            Integer key = 0;
            if (fields.size() == 2 && ParseNumber(fields[1], key) && key == code)
                return TComplexHotKey{kind, static_cast<int>(i), fields[0]};
        }
    }
    return {};
}

// Neither an older line for the same value nor another owner of the key is touched.
// TakeKeyFromOwner and DeleteComplexHotKey do that when a caller wants it.
void THotKeyManager::AddComplexHotKey(int kind, const AnsiString& param, Integer code) {
    if (kind < 0 || kind >= ComplexKindCount) return;
    ComplexHotKeys[kind].push_back(param + "\t" + IntToStr(code));
}

// Removes every line for the value, including older ones that a later line had been hiding.
void THotKeyManager::DeleteComplexHotKey(int kind, const AnsiString& param) {
    if (kind < 0 || kind >= ComplexKindCount) return;
    std::erase_if(ComplexHotKeys[kind], [&](const AnsiString& line) {
        const std::vector<AnsiString> fields = SplitAtTabs(line);
        return fields.size() == 2 && fields[0] == param;
    });
}

Integer THotKeyManager::FindSymbolHotKey(Integer code, const AnsiString& font) const {
    for (size_t i = SymbolHotKeys.size(); i-- > 0;) {
        AnsiString lineFont;
        Integer lineCode = 0, key = 0;
        if (ParseSymbolLine(SymbolHotKeys[i], lineFont, lineCode, key) && lineCode == code && lineFont == font)
            return key;
    }
    return 0;
}

THotKeyManager::TSymbolHotKey THotKeyManager::FindSymbolByKey(Integer key) const {
    if (key == 0) return {};
    for (size_t i = SymbolHotKeys.size(); i-- > 0;) {
        AnsiString font;
        Integer code = 0, lineKey = 0;
        if (ParseSymbolLine(SymbolHotKeys[i], font, code, lineKey) && lineKey == key)
            return TSymbolHotKey{static_cast<int>(i), code, font};
    }
    return {};
}

// Key 0 deletes the assignment. Otherwise the latest line for this character and font is rewritten
// in place, or a new one is appended if none exists. Other owners of the key are not checked.
void THotKeyManager::SetSymbolHotKey(Integer code, const AnsiString& font, Integer key) {
    const AnsiString line = font + "\t" + IntToStr(code) + "\t" + IntToStr(key);
    for (size_t i = SymbolHotKeys.size(); i-- > 0;) {
        AnsiString lineFont;
        Integer lineCode = 0, lineKey = 0;
        if (!ParseSymbolLine(SymbolHotKeys[i], lineFont, lineCode, lineKey) || lineCode != code || lineFont != font)
            continue;
        if (key == 0) SymbolHotKeys.erase(SymbolHotKeys.begin() + static_cast<std::ptrdiff_t>(i));
        else SymbolHotKeys[i] = line;
        return;
    }
    if (key != 0) SymbolHotKeys.push_back(line);
}

// Shifts the positions of the remaining lines, so an Index obtained from FindSymbolByKey before
// this call must not be used after it.
void THotKeyManager::DropBadSymbolLines() {
    std::erase_if(SymbolHotKeys, [](const AnsiString& line) {
        AnsiString font;
        Integer code = 0, key = 0;
        return !ParseSymbolLine(line, font, code, key);
    });
}

// Asks the owners in the same order as TakeKeyFromOwner, so the name shown is that of the owner
// which would lose the key. Returns an empty string when none of them has it.
AnsiString THotKeyManager::KeyOwnerName(Integer code) const {
    const Integer command = FindCommandByKey(code);
    if (command >= 0) return GetCommandManager().GetCommandHint(command, false, false, true);
    const TComplexHotKey value = FindComplexCommandByKey(code);
    if (value.Kind >= 0) {
        TVarCommandParam param;
        param.Text = value.Param;
        // Kind 0 carries a font name and uses the text alone; the other kinds carry a number.
        if (value.Kind > 0) ParseNumber(value.Param, param.Value);
        return GetCommandManager().GetComplexCommandCaption(static_cast<Byte>(value.Kind), param);
    }
    const TSymbolHotKey symbol = FindSymbolByKey(code);
    if (symbol.Index >= 0) return Format("'%s' symbol #%d", symbol.Font, symbol.Code);
    const TFormatPalette& palette = GetFormatPalette();
    if (const Integer format = palette.FindByHotKey(code))
        return Format("Format Palette item (%s)", palette.Item(format).DisplayName);
    return {};
}

// Frees the key from the first owner found and stops there. If a second owner also holds it, that
// one remains until another call.
void THotKeyManager::TakeKeyFromOwner(Integer code) {
    const Integer command = FindCommandByKey(code);
    if (command >= 0) {
        RemoveKeyFromCommand(command, code);
        return;
    }
    const TComplexHotKey value = FindComplexCommandByKey(code);
    if (value.Kind >= 0) {
        std::vector<AnsiString>& lines = ComplexHotKeys[value.Kind];
        // Index comes from the lookup just above, with no change to the lines in between, so it
        // still points at the right one.
        lines.erase(lines.begin() + value.Index);
        return;
    }
    const TSymbolHotKey symbol = FindSymbolByKey(code);
    if (symbol.Index >= 0) {
        SymbolHotKeys.erase(SymbolHotKeys.begin() + symbol.Index);
        return;
    }
    TFormatPalette& palette = GetFormatPalette();
    if (const Integer format = palette.FindByHotKey(code)) {
        palette.Item(format).HotKey = 0;
        // Marks the palette as changed by the user, since clearing an item's key edits the palette
        // itself.
        palette.Customised = true;
    }
}

// The palette reports "none" as 0, whereas the other lookups use a negative value.
bool THotKeyManager::IsKeyFree(Integer code) const {
    return FindCommandByKey(code) < 0 && FindComplexCommandByKey(code).Kind < 0 && FindSymbolByKey(code).Index < 0 &&
           GetFormatPalette().FindByHotKey(code) == 0;
}

std::vector<Integer> THotKeyManager::CollectFreeKeys(bool withChords) const {
    std::vector<Integer> keys;
    // Reserved keys are left out even when nobody owns them.
    auto tryKey = [&](Integer code) {
        if (!IsReservedKey(code) && IsKeyFree(code)) keys.push_back(code);
    };
    // Letters alone need Ctrl or Alt+Shift; digits only go with Ctrl alone.
    for (Byte modifiers : {Byte(0), C, S, Byte(C | S), Byte(C | A), Byte(A | S), Byte(C | A | S)}) {
        const bool letters = modifiers == C || modifiers == (C | S) || modifiers == (A | S) || modifiers == (C | A | S);
        if (letters)
            for (Byte key = 'A'; key <= 'Z'; ++key) tryKey(MakeKeyCode(modifiers, key));
        if (modifiers == C)
            for (Byte key = '0'; key <= '9'; ++key) tryKey(MakeKeyCode(modifiers, key));
        // Function keys are offered with every modifier set in the list, including none. Before
        // filtering that makes 104 letter, 10 digit and 84 function key candidates, 198 in all.
        for (Byte key = vkF1; key <= vkF12; ++key) tryKey(MakeKeyCode(modifiers, key));
    }
    if (!withChords) return keys;
    for (Integer prefix : {CtrlK, CtrlShiftK, AltShiftK}) {
        // The second key is stored without modifiers, matching how ProcessKey builds a chord. The
        // three prefixes add 3 x 48 = 144 candidates.
        auto chord = [&](Byte second) { tryKey(prefix | (second << 16)); };
        for (Byte key = 'A'; key <= 'Z'; ++key) chord(key);
        for (Byte key = '0'; key <= '9'; ++key) chord(key);
        for (Byte key = vkF1; key <= vkF12; ++key) chord(key);
    }
    return keys;
}

void THotKeyManager::RestoreAll() {
    // Four zero bytes hold no record but are not empty, so LoadFromOptions applies them and clears
    // earlier overrides, where an empty value would be skipped. Symbol lines and palette keys are
    // not reset here.
    overrides_.assign(4, 0);
    for (std::vector<AnsiString>& lines : ComplexHotKeys) lines.clear();
}

bool THotKeyManager::ProcessKey(const TKeyShiftState& shift, Byte key) {
    // A modifier pressed alone leaves pending_ untouched, so pressing Ctrl between the two keys of
    // a chord does not break it.
    if (key >= vkShiftKey && key <= vkAltKey) return false;
    // Right Alt is AltGr on many keyboard layouts and types characters there, so it never starts a
    // shortcut.
    if (shift.RightAlt) return false;
    // Esc leaves full screen before it means anything else.
    if (key == vkEscape && !shift.Shift && !shift.Alt && !shift.Ctrl && pending_ == 0 && IsFullScreen()) {
        State |= hsKeyConsumed;
        GetCommandManager().Execute(cmFullScreen);
        return true;
    }
    // F1 as the second key of a chord has to reach the chord code below, hence the test that
    // nothing is pending.
    if (key == vkF1 && HelpTopic != 0 && !shift.Shift && !shift.Alt && !shift.Ctrl && pending_ == 0) {
        State |= hsKeyConsumed;
        GetHelpManager().ShowTopic(static_cast<Cardinal>(HelpTopic));
        return true;
    }
    const bool altOnly = shift.Alt && !shift.Ctrl && !shift.Shift;
    // Keypad 5 without NumLock arrives as Clear; it is treated as the digit key so that one
    // assignment covers both states.
    if (!altOnly && key == vkClear) key = vkNum5;
    if (IsChordPrefix(pending_)) {
        // The second key's own modifiers are ignored: Ctrl+K then F and Ctrl+K then Ctrl+F give
        // the same code.
        pending_ = (pending_ & 0xFFFF) | (key << 16);
    } else {
        const Byte modifiers = (shift.Shift ? hkShift : 0) | (shift.Alt ? hkAlt : 0) | (shift.Ctrl ? hkCtrl : 0);
        pending_ = MakeKeyCode(modifiers, key);
    }
    const bool handled = ExecuteKeyCode(pending_);
    // Only a prefix waits for another key. Any other code is dropped, handled or not, so the next
    // press starts afresh.
    if (!IsChordPrefix(pending_)) pending_ = 0;
    return handled;
}

bool THotKeyManager::ExecuteKeyCode(Integer code) {
    // Ctrl and a digit jumps to that fast-navigation slot when it is set;
    // otherwise the key is an ordinary shortcut.
    const Integer key = (code >> 8) & 0xFF;
    if ((code & 0xFF) == hkCtrl && (code >> 16) == 0 && key >= '0' && key <= '9' &&
        GetDocDispatcher().GoToNavigationSlot(key - '0'))
        return true;
    State |= hsExecuting;
    // The destructor clears the flag on every way out below, including an exception thrown by a
    // command.
    struct TClearExecuting {
        Byte& state;
        ~TClearExecuting() { state &= ~hsExecuting; }
    } clear{State};
    const Integer command = FindCommandByKey(code);
    // A chord that matches nothing still counts as handled, so its second key is not passed on as
    // ordinary input.
    if (command < 0) return ExecuteUserKey(code) || (code >> 16) != 0;
    State |= hsKeyConsumed;
    // The chord prefixes (command 0) only wait for their second key.
    if (command == 0) return true;
    TCommandManager& manager = GetCommandManager();
    // A disabled command still uses up its key; the user gets either the reason or silence.
    if (manager.IsEnabled(command)) manager.Execute(command);
    else if (!QuietWhenDisabled(command)) TellCommandUnavailable(manager, command);
    return true;
}

// Runs only with a ready document window, even for keys that set a font or colour. The order
// decides conflicts: a style of the active document beats a symbol, a symbol beats a value, and
// palette formats come last.
bool THotKeyManager::ExecuteUserKey(Integer code) {
    TDoc* doc = GetActiveDoc();
    if (doc == nullptr || doc->Window == nullptr || !doc->Window->IsReady()) return false;
    TCommandManager& manager = GetCommandManager();
    const Integer style = doc->Styles->FindByHotKey(code);
    if (style >= 0) {
        State |= hsKeyConsumed;
        const AnsiString name = (*doc->Styles)[style]->DisplayName;
        manager.ExecuteWithData(cmStyleByName, &name);
        return true;
    }
    DropBadSymbolLines();
    const TSymbolHotKey symbol = FindSymbolByKey(code);
    if (symbol.Index >= 0) {
        State |= hsKeyConsumed;
        Integer character = symbol.Code;
        AnsiString font = symbol.Font;
        Byte ansi = 0;
        // The operation receives the addresses of these locals, so they must outlive the call.
        doc->PerformOperation(otInsertSymbol, {&character, &font, &ansi});
        return true;
    }
    const TComplexHotKey value = FindComplexCommandByKey(code);
    if (value.Kind < 0) {
        const Integer format = GetFormatPalette().FindByHotKey(code);
        if (format == 0) return false;
        State |= hsKeyConsumed;
        UsePaletteFormatByKey(*doc, format);
        return true;
    }
    State |= hsKeyConsumed;
    Integer number = 0;
    // A key whose stored number cannot be parsed is swallowed without doing anything.
    if (value.Kind > 0 && !ParseNumber(value.Param, number)) return true;
    switch (value.Kind) {
        case 0: manager.ExecuteWithData(cmFontNameValue, &value.Param); break;
        case 1: manager.ExecuteWithData(cmFontSizeValue, &number); break;
        case 2: GetToolbarManager().PickToolColor(FontColorButtonCommand, number); break;
        default: GetToolbarManager().PickToolColor(HighlightButtonCommand, number); break;
    }
    return true;
}

bool THotKeyManager::SysKeyDown(const TKeyShiftState& shift, Byte key, bool hasDocument) {
    // Cleared at each press, so afterwards the flag tells whether this very key was consumed.
    State &= ~hsKeyConsumed;
    const bool altOnly = shift.Alt && !shift.Ctrl && !shift.Shift && !shift.RightAlt;
    // True for Alt alone with a keypad key. Without NumLock those keys arrive as navigation keys,
    // Clear or Ins; with NumLock they arrive as digits.
    NumericKeypad = altOnly && ((!shift.NumLock && ((key >= vkPgUp && key <= vkDown) || key == vkClear ||
                                                    key == vkIns)) ||
                                (shift.NumLock && IsKeypadDigit(key)));
    const bool entryKey = altOnly && shift.NumLock;
    // A keypad digit starts a decimal entry and X a hexadecimal one. While NumLock is on and Alt
    // alone is down, these keys therefore do not reach the shortcuts. From here on entry_ is not
    // empty as long as entering_ is true, which the entry_[0] tests rely on.
    if (hasDocument && !entering_ && entryKey && (IsKeypadDigit(key) || key == 'X')) {
        entering_ = true;
        entry_ = key == 'X' ? AnsiString("X") : AnsiString(1, static_cast<char>('0' + key - vkNum0));
        if (key == 'X') State |= hsKeyConsumed;
        return true;
    }
    if (entering_ && entryKey) {
        if (IsKeypadDigit(key)) {
            entry_ += static_cast<char>('0' + key - vkNum0);
            return true;
        }
        if (entry_[0] == 'X' && key >= 'A' && key <= 'F') {
            entry_ += static_cast<char>(key);
            State |= hsKeyConsumed;
            return true;
        }
    }
    // Any key that does not fit the entry abandons it without inserting a character, and is then
    // processed as a normal shortcut.
    entering_ = false;
    entry_.clear();
    if (key >= vkShiftKey && key <= vkAltKey) return false;
    return ProcessKey(shift, key);
}

// Returns true while an entry is in progress, but character stays 0 until Alt is released. Alt
// with X, 2, 0, A, C gives 0x20AC; Alt with 0, 2, 3, 3 gives 233.
bool THotKeyManager::SysKeyUp(Byte key, Word& character) {
    character = 0;
    if (!entering_) return false;
    if (key != vkAltKey) return true;
    const bool hex = entry_[0] == 'X';
    const char* digits = entry_.c_str() + (hex ? 1 : 0);
    Cardinal code = 0;
    // An X with no digits after it is not a number; the entry ends and character stays 0.
    bool valid = *digits != 0;
    for (const char* p = digits; *p && valid; ++p) {
        const Cardinal digit = (*p >= 'A') ? static_cast<Cardinal>(*p - 'A' + 10) : static_cast<Cardinal>(*p - '0');
        code = code * (hex ? 16 : 10) + digit;
        // Stopping as soon as the code passes 0xFFFF also keeps code from overflowing on a long
        // entry: "65536" is rejected at its last digit.
        valid = code <= 0xFFFF;
    }
    if (valid) character = static_cast<Word>(code);
    entering_ = false;
    entry_.clear();
    return true;
}
