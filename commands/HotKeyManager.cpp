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

// Virtual keys of the table.
enum : Byte {
    vkBack = 0x08, vkTab = 0x09, vkClear = 0x0C, vkEnter = 0x0D, vkShiftKey = 0x10, vkAltKey = 0x12, vkEscape = 0x1B,
    vkSpace = 0x20, vkPgUp = 0x21, vkPgDn = 0x22, vkLeft = 0x25, vkUp = 0x26, vkRight = 0x27, vkDown = 0x28,
    vkIns = 0x2D, vkDel = 0x2E, vkNum0 = 0x60, vkNum5 = 0x65, vkNum9 = 0x69, vkMultiply = 0x6A, vkAdd = 0x6B,
    vkSubtract = 0x6D, vkDivide = 0x6F, vkF1 = 0x70, vkF2, vkF3, vkF4, vkF5, vkF6, vkF7, vkF8, vkF9, vkF10,
    vkF11, vkF12, vkEquals = 0xBB, vkComma = 0xBC, vkMinus = 0xBD, vkPeriod = 0xBE, vkOpenBracket = 0xDB,
    vkCloseBracket = 0xDD,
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
    const AnsiString hint = manager.GetCommandHint(command, false, false, true);
    const AnsiString reason = manager.GetDisabledReasonText();
    const AnsiString text = hint.empty()
                                ? Format("This command is currently unavailable because %s.", reason)
                                : Format(OptionalMessageTable[CommandUnavailableMessage].Text, hint, reason);
    ShowOptionalMessageDlg(text, mtInformation, CommandUnavailableMessage);
}

constexpr Integer CtrlK = MakeKeyCode(C, 'K');
constexpr Integer CtrlShiftK = MakeKeyCode(C | S, 'K');
constexpr Integer AltShiftK = MakeKeyCode(A | S, 'K');

struct TDefaultKey {
    Integer Code;
    Integer Command;
};

constexpr TDefaultKey K(Byte modifiers, Byte key, Integer command) {
    return {MakeKeyCode(modifiers, key), command};
}
constexpr TDefaultKey Chord(Integer prefix, Byte second, Integer command) {
    return {prefix | (second << 16), command};
}

// The program's default keys, sorted by command; a key belongs to the
// first row that holds it.
constexpr TDefaultKey DefaultKeys[] = {
    {CtrlK, 0}, {CtrlShiftK, 0}, {AltShiftK, 0},
    K(C, 'N', 100), K(C, 'O', 120), K(C, 'W', 140), K(C, 'S', 180), K(0, vkF2, 180), K(0, vkF12, 200),
    K(C, 'P', 280), K(C, vkF2, 290), K(0, vkF7, 800), K(S, vkF7, 880), K(0, vkEnter, 3000),
    K(S, vkEnter, 3001), K(C, vkEnter, 3002), K(0, vkTab, 3003), K(C | S, vkTab, 3003),
    K(C | S, vkSpace, 3007), K(C | S, vkMinus, 3008), K(A | S, vkMinus, 3009), K(C | A, vkMinus, 3011),
    K(C, vkMinus, 3012), K(C | S, vkEnter, 3022), K(0, vkDel, 3200), K(0, vkBack, 3220), K(S, vkBack, 3220),
    K(C, vkBack, 3240), K(C, vkDel, 3260), Chord(CtrlK, 'Y', 3280), Chord(CtrlK, vkBack, 3300),
    Chord(CtrlK, vkDel, 3320), K(C, 'C', 3340), K(C, vkIns, 3340), K(C, 'V', 3360), K(S, vkIns, 3360),
    K(C | A, vkIns, 3380), K(C, 'X', 3420), K(S, vkDel, 3420), K(C, vkF8, 3440), K(A | S, vkF8, 3445),
    K(C | A, vkF8, 3460), K(S, vkF8, 3480), Chord(CtrlK, 'C', 3500), Chord(AltShiftK, 'C', 3510),
    Chord(AltShiftK, 'V', 3511), K(A | S, 'D', 3540), K(A | S, 'T', 3560), K(A | S, 'P', 3570),
    K(C, 'F', 3640), K(C, 'H', 3641), K(0, vkF3, 3645), K(S, vkF5, 3645), K(C | S, vkF5, 3646),
    K(C | A | S, vkF5, 3647), K(A | S, vkF5, 3648), K(C | A, 'Y', 3648), K(C | S, vkF12, 3680),
    K(C | A | S, vkF12, 3700), K(0, vkIns, 3720), K(C, 'A', 3740), K(C, vkNum5, 3740),
    Chord(CtrlK, 'A', 3745), Chord(CtrlK, 'T', 3760), Chord(CtrlK, 'L', 3780), Chord(CtrlK, 'E', 3785),
    Chord(CtrlK, 'P', 3800), Chord(CtrlK, 'G', 3805), Chord(CtrlK, 'I', 3810), K(0, vkF5, 3820),
    K(C, 'Z', 3840), K(A, vkBack, 3840), K(C, 'Y', 3860), K(C | S, 'Z', 3860), K(A | S, vkBack, 3860),
    K(C | S, 'U', 3920), Chord(CtrlShiftK, 'U', 3925), Chord(CtrlShiftK, 'A', 3930),
    Chord(CtrlShiftK, 'Z', 3931), K(A | S, vkUp, 3935), K(A | S, vkDown, 3936), K(S, vkF3, 3980),
    K(C, vkF3, 4000), K(C | S, vkF3, 4020), K(A, 0x3D, 4120), K(A, vkEquals, 4120), K(A, vkClear, 4220),
    K(C, vkPgUp, 4225), K(C, vkPgDn, 4226), K(C, 'G', 4500), K(C, vkDivide, 4510), K(C, vkMultiply, 4511),
    K(A | S, 'B', 4531), K(A, vkLeft, 4546), K(A, vkRight, 4547), K(S, vkF9, 5000), K(C | A, 'F', 5051),
    K(C | A, 'D', 5052), K(A | S, 'X', 5300), K(C | S, '8', 6000), Chord(CtrlK, 'Z', 6160),
    Chord(CtrlShiftK, 'P', 6170), Chord(CtrlShiftK, 'T', 6171), Chord(CtrlShiftK, '1', 6172),
    Chord(CtrlShiftK, '2', 6173), Chord(CtrlShiftK, '0', 6174), K(C | A | S, vkDown, 6195),
    K(C, vkSubtract, 6195), K(C | A | S, vkUp, 6196), K(C, vkAdd, 6196), K(0, vkF8, 6400), K(0, vkF6, 6500),
    K(0, vkF9, 7000), K(C | S, 'G', 9000), K(A | S, 'C', 9020), K(A | S, 'V', 9040), K(C | S, 'S', 9060),
    K(C, 'L', 9080), K(C, 'E', 9081), K(C, 'R', 9082), K(C, 'J', 9083), K(C, 'M', 9100),
    K(C | S, 'M', 9120), K(C, 'T', 9140), K(C | S, 'T', 9160), K(A | S, 'M', 9170), K(C, '1', 9180),
    K(C, '5', 9200), K(C, '2', 9220), K(C, '0', 9240), K(C | S, '0', 9243), K(A | S, '0', 9246),
    K(C, 'Q', 9260), K(C | S, 'B', 9320), K(C, 'D', 12000), K(C | S, 'C', 12020), K(C | S, 'V', 12040),
    K(C | S, 'F', 12060), K(C | S, 'P', 12080), K(C, 'B', 12120), K(C, 'I', 12140), K(C, 'U', 12160),
    K(C | S, 'W', 12161), Chord(CtrlK, 'S', 12170), K(C | S, vkEquals, 12180), K(C, vkEquals, 12200),
    K(C, vkOpenBracket, 12220), K(C, vkCloseBracket, 12240), K(C | S, vkComma, 12260),
    K(C | S, vkPeriod, 12280), K(A | S, 'S', 12300), K(C, vkSpace, 12320), K(C | A, vkLeft, 12340),
    K(C | A, vkRight, 12360), K(C | A, vkUp, 12380), K(C | A, vkDown, 12400), K(A, '0', 90100),
    K(A, '1', 90105), K(A, '2', 90106), K(A, '3', 90107), K(A, '4', 90108), K(A, '5', 90109),
    K(A, '6', 90110), K(A, '7', 90111), K(A, '8', 90112), K(A, '9', 90113), K(0, vkF1, 100000),
    K(S, vkF1, 100070),
};

Integer ReadInt(const std::vector<Byte>& buffer, size_t offset) {
    Cardinal value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | buffer[offset + i];
    return static_cast<Integer>(value);
}

void WriteInt(std::vector<Byte>& buffer, Integer value) {
    const auto v = static_cast<Cardinal>(value);
    for (int i = 0; i < 4; ++i) buffer.push_back(static_cast<Byte>(v >> (8 * i)));
}

// Walks the records of a buffer; false when a record's count runs past
// the buffer's end.
template <typename F>
bool ForEachRecord(const std::vector<Byte>& buffer, F&& visit) {
    size_t offset = 0;
    while (buffer.size() > 4 && offset < buffer.size() - 4) {
        if (buffer.size() - offset < 8) return false;
        const Integer command = ReadInt(buffer, offset);
        const Integer count = ReadInt(buffer, offset + 4);
        offset += 8;
        if (count < 0 || static_cast<size_t>(count) > (buffer.size() - offset) / 4) return false;
        std::vector<Integer> keys;
        for (Integer i = 0; i < count; ++i, offset += 4) keys.push_back(ReadInt(buffer, offset));
        visit(command, std::move(keys));
    }
    return true;
}

// A line "a TAB b [TAB c]" cut at its TABs.
std::vector<AnsiString> SplitAtTabs(const AnsiString& line) {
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
    if (!TryStrToInt64(text, wide) || wide < INT32_MIN || wide > UINT32_MAX) return false;
    value = static_cast<Integer>(static_cast<Cardinal>(wide & 0xFFFFFFFF));
    return true;
}

// A symbol line's fields: font, code and key; false for a bad line.
bool ParseSymbolLine(const AnsiString& line, AnsiString& font, Integer& code, Integer& key) {
    const std::vector<AnsiString> fields = SplitAtTabs(line);
    if (fields.size() != 3 || fields[0].empty()) return false;
    font = fields[0];
    return ParseNumber(fields[1], code) && code >= 32 && code <= 0xFFFF && ParseNumber(fields[2], key) && key != 0;
}

bool IsKeypadDigit(Byte key) {
    return key >= vkNum0 && key <= vkNum9;
}

}  // namespace

THotKeyManager& GetHotKeyManager() {
    static THotKeyManager manager;
    return manager;
}

const std::vector<Integer>& THotKeyManager::GlobalHotKeyCommands() {
    static const std::vector<Integer> commands{845};
    return commands;
}

void THotKeyManager::RegisterGlobalHotKeys(HWND wnd) {
    UnregisterGlobalHotKeys();
    for (Integer command : GlobalHotKeyCommands()) {
        const std::vector<Integer> keys = GetKeysOfCommand(command);
        if (keys.empty()) continue;
        const Byte modifiers = static_cast<Byte>(keys.front() & 0xFF);
        const UINT flags = ((modifiers & hkAlt) ? MOD_ALT : 0) | ((modifiers & hkCtrl) ? MOD_CONTROL : 0) |
                           ((modifiers & hkShift) ? MOD_SHIFT : 0);
        const UINT key = static_cast<UINT>((keys.front() >> 8) & 0xFF);
        if (::RegisterHotKey(wnd, static_cast<int>(command), flags, key)) registered_.push_back(command);
    }
    if (!registered_.empty()) globalWnd_ = wnd;
}

void THotKeyManager::UnregisterGlobalHotKeys() {
    for (Integer command : registered_) ::UnregisterHotKey(globalWnd_, static_cast<int>(command));
    registered_.clear();
    globalWnd_ = 0;
}

THotKeyManager::THotKeyManager() {
    for (const TDefaultKey& row : DefaultKeys) {
        defaultCodes_.push_back(row.Code);
        defaultCommands_.push_back(row.Command);
    }
}

std::vector<Integer> THotKeyManager::GetDefaultKeys(Integer command) const {
    std::vector<Integer> keys;
    for (size_t i = 0; i < defaultCommands_.size(); ++i) {
        if (defaultCommands_[i] == command) keys.push_back(defaultCodes_[i]);
    }
    return keys;
}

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

const THotKeyManager::TOverride* THotKeyManager::FindOverride(const std::vector<TOverride>& records,
                                                              Integer command) const {
    for (const TOverride& r : records) {
        if (r.Command == command) return &r;
    }
    return nullptr;
}

bool THotKeyManager::LoadOverrides(const std::vector<Byte>& buffer) {
    if (!ForEachRecord(buffer, [](Integer, std::vector<Integer>) {})) return false;
    overrides_ = buffer;
    return true;
}

std::vector<Integer> THotKeyManager::GetKeysOfCommand(Integer command) const {
    const std::vector<TOverride> records = ReadOverrides();
    if (const TOverride* r = FindOverride(records, command)) return r->Keys;
    return GetDefaultKeys(command);
}

Integer THotKeyManager::FindCommandByKey(Integer code) const {
    for (const TOverride& r : ReadOverrides()) {
        for (Integer key : r.Keys) {
            if (key == code) return r.Command;
        }
    }
    for (size_t i = 0; i < defaultCodes_.size(); ++i) {
        if (defaultCodes_[i] != code) continue;
        const Integer command = defaultCommands_[i];
        for (Integer key : GetKeysOfCommand(command)) {
            if (key == code) return command;
        }
        return -1;
    }
    return -1;
}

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
    if (owner >= 0) RemoveKeyFromCommand(owner, code);
    std::vector<Integer> keys = GetKeysOfCommand(command);
    keys.push_back(code);
    SetKeysOfCommand(command, keys);
}

void THotKeyManager::RemoveKeyFromCommand(Integer command, Integer code) {
    std::vector<Integer> keys = GetKeysOfCommand(command);
    std::erase(keys, code);
    SetKeysOfCommand(command, keys);
}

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
    for (size_t i = lines.size(); i-- > 0;) {
        const std::vector<AnsiString> fields = SplitAtTabs(lines[i]);
        Integer key = 0;
        if (fields.size() == 2 && fields[0] == param && ParseNumber(fields[1], key)) return key;
    }
    return 0;
}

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

void THotKeyManager::AddComplexHotKey(int kind, const AnsiString& param, Integer code) {
    if (kind < 0 || kind >= ComplexKindCount) return;
    ComplexHotKeys[kind].push_back(param + "\t" + IntToStr(code));
}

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

void THotKeyManager::DropBadSymbolLines() {
    std::erase_if(SymbolHotKeys, [](const AnsiString& line) {
        AnsiString font;
        Integer code = 0, key = 0;
        return !ParseSymbolLine(line, font, code, key);
    });
}

AnsiString THotKeyManager::KeyOwnerName(Integer code) const {
    const Integer command = FindCommandByKey(code);
    if (command >= 0) return GetCommandManager().GetCommandHint(command, false, false, true);
    const TComplexHotKey value = FindComplexCommandByKey(code);
    if (value.Kind >= 0) {
        TVarCommandParam param;
        param.Text = value.Param;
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

void THotKeyManager::TakeKeyFromOwner(Integer code) {
    const Integer command = FindCommandByKey(code);
    if (command >= 0) {
        RemoveKeyFromCommand(command, code);
        return;
    }
    const TComplexHotKey value = FindComplexCommandByKey(code);
    if (value.Kind >= 0) {
        std::vector<AnsiString>& lines = ComplexHotKeys[value.Kind];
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
        palette.Customised = true;
    }
}

bool THotKeyManager::IsKeyFree(Integer code) const {
    return FindCommandByKey(code) < 0 && FindComplexCommandByKey(code).Kind < 0 && FindSymbolByKey(code).Index < 0 &&
           GetFormatPalette().FindByHotKey(code) == 0;
}

std::vector<Integer> THotKeyManager::CollectFreeKeys(bool withChords) const {
    std::vector<Integer> keys;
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
        for (Byte key = vkF1; key <= vkF12; ++key) tryKey(MakeKeyCode(modifiers, key));
    }
    if (!withChords) return keys;
    for (Integer prefix : {CtrlK, CtrlShiftK, AltShiftK}) {
        auto chord = [&](Byte second) { tryKey(prefix | (second << 16)); };
        for (Byte key = 'A'; key <= 'Z'; ++key) chord(key);
        for (Byte key = '0'; key <= '9'; ++key) chord(key);
        for (Byte key = vkF1; key <= vkF12; ++key) chord(key);
    }
    return keys;
}

void THotKeyManager::RestoreAll() {
    overrides_.assign(4, 0);
    for (std::vector<AnsiString>& lines : ComplexHotKeys) lines.clear();
}

bool THotKeyManager::ProcessKey(const TKeyShiftState& shift, Byte key) {
    if (key >= vkShiftKey && key <= vkAltKey) return false;
    if (shift.RightAlt) return false;
    // Esc leaves full screen before it means anything else.
    if (key == vkEscape && !shift.Shift && !shift.Alt && !shift.Ctrl && pending_ == 0 && IsFullScreen()) {
        State |= hsKeyConsumed;
        GetCommandManager().Execute(cmFullScreen);
        return true;
    }
    if (key == vkF1 && HelpTopic != 0 && !shift.Shift && !shift.Alt && !shift.Ctrl && pending_ == 0) {
        State |= hsKeyConsumed;
        GetHelpManager().ShowTopic(static_cast<Cardinal>(HelpTopic));
        return true;
    }
    const bool altOnly = shift.Alt && !shift.Ctrl && !shift.Shift;
    if (!altOnly && key == vkClear) key = vkNum5;
    if (IsChordPrefix(pending_)) {
        pending_ = (pending_ & 0xFFFF) | (key << 16);
    } else {
        const Byte modifiers = (shift.Shift ? hkShift : 0) | (shift.Alt ? hkAlt : 0) | (shift.Ctrl ? hkCtrl : 0);
        pending_ = MakeKeyCode(modifiers, key);
    }
    const bool handled = ExecuteKeyCode(pending_);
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
    struct TClearExecuting {
        Byte& state;
        ~TClearExecuting() { state &= ~hsExecuting; }
    } clear{State};
    const Integer command = FindCommandByKey(code);
    if (command < 0) return ExecuteUserKey(code) || (code >> 16) != 0;
    State |= hsKeyConsumed;
    // The chord prefixes (command 0) only wait for their second key.
    if (command == 0) return true;
    TCommandManager& manager = GetCommandManager();
    if (manager.IsEnabled(command)) manager.Execute(command);
    else if (!QuietWhenDisabled(command)) TellCommandUnavailable(manager, command);
    return true;
}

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
    State &= ~hsKeyConsumed;
    const bool altOnly = shift.Alt && !shift.Ctrl && !shift.Shift && !shift.RightAlt;
    NumericKeypad = altOnly && ((!shift.NumLock && ((key >= vkPgUp && key <= vkDown) || key == vkClear ||
                                                    key == vkIns)) ||
                                (shift.NumLock && IsKeypadDigit(key)));
    const bool entryKey = altOnly && shift.NumLock;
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
    entering_ = false;
    entry_.clear();
    if (key >= vkShiftKey && key <= vkAltKey) return false;
    return ProcessKey(shift, key);
}

bool THotKeyManager::SysKeyUp(Byte key, Word& character) {
    character = 0;
    if (!entering_) return false;
    if (key != vkAltKey) return true;
    const bool hex = entry_[0] == 'X';
    const char* digits = entry_.c_str() + (hex ? 1 : 0);
    Cardinal code = 0;
    bool valid = *digits != 0;
    for (const char* p = digits; *p && valid; ++p) {
        const Cardinal digit = (*p >= 'A') ? static_cast<Cardinal>(*p - 'A' + 10) : static_cast<Cardinal>(*p - '0');
        code = code * (hex ? 16 : 10) + digit;
        valid = code <= 0xFFFF;
    }
    if (valid) character = static_cast<Word>(code);
    entering_ = false;
    entry_.clear();
    return true;
}
