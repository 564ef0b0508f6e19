/*
 * Loads the program's options from an INI file or the registry and writes them back to either one.
 * GetStorage picks the source by command-line switches and portable mode, LoadAll fills the
 * options from it, and SaveAll chooses the target. Plain values are driven by the option catalogue
 * through LoadSection and SaveSection, while lists, palettes, window positions and binary blocks
 * have load and save methods of their own that must stay in step. Loading has a fixed order,
 * because later sections correct values read earlier and the last run version decides some
 * upgrades. The storage object carries a prefix and an open key, so a method that moves either one
 * has to put it back for the reads or writes that follow.
 */
#include "foundation/settings/OptionsHolder.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>

#include "foundation/system/AppDataFolders.h"
#include "foundation/app/CommandLine.h"
#include "foundation/system/FilesAndSystem.h"
#include "foundation/settings/IniFile.h"
#include "foundation/text/LangManager.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/settings/OptionCatalogue.h"
#include "foundation/app/PathMacros.h"
#include "foundation/settings/RegistryEx.h"
#include "foundation/graphics/ColorManager.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/app/SharedManagers.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/text/StringHelpers.h"
#include "foundation/tables/FileFormats.h"
#include "platform/gui/User.h"
#include "platform/registry/RegistryBatch.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/TextCompare.h"
#include "platform/sys/Drives.h"
#include "platform/sys/Files.h"
#include "platform/sys/SystemInfo.h"
#include "platform/text/Locale.h"

// The one set of option values that GetOptionsHolder binds its holder to; the holder works on it
// by reference, so loading changes it in place.
TOptions Options;

namespace {

namespace fs = std::filesystem;

// Serves as both minimum and default when flags are read, so that negative values and high bits
// survive. INT_MIN itself therefore cannot be stored as a flags value.
constexpr Integer kFlagsMissing = INT_MIN;
constexpr const char* kDefaultIniName = "Quorvane.ini";

// Switch numbers of the command line.
enum : int {
    kSwPrintTo = 1,
    kSwRestored = 4,
    kSwMaximized = 5,
    kSwDontLoad = 6,
    kSwLoadIni = 7,
    kSwLoadReg = 8,
    kSwDontSave = 9,
    kSwSaveIni = 10,
    kSwSaveReg = 11,
    kSwSettingsFile = 14,
    kSwShutDown = 15,
};

// Empty pieces are dropped, so "a\r\n\r\nb\r\n" gives "a" and "b", and an empty text gives an
// empty list. A lone "\n" does not split.
std::vector<AnsiString> SplitAtLineBreaks(const AnsiString& text) {
    std::vector<AnsiString> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = text.find("\r\n", start);
        const AnsiString line = text.substr(start, end == AnsiString::npos ? AnsiString::npos : end - start);
        if (!line.empty()) lines.push_back(line);
        if (end == AnsiString::npos) break;
        start = end + 2;
    }
    return lines;
}

// Puts breaks between the lines and none after the last, so SplitAtLineBreaks gives back the same
// list as long as no line is empty.
AnsiString JoinLines(const std::vector<AnsiString>& lines) {
    AnsiString text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) text += "\r\n";
        text += lines[i];
    }
    return text;
}

// Returns -1 for a character that is not a hexadecimal digit, which HexToBytes takes as the end of
// the data.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Bytes of a text of hexadecimal pairs, up to the first pair that is not.
std::vector<Byte> HexToBytes(const AnsiString& text) {
    std::vector<Byte> bytes;
    // The i + 1 test leaves out a last digit without a partner: "1f0" gives the single byte 0x1F.
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
        const int h = HexValue(text[i]);
        const int l = HexValue(text[i + 1]);
        if (h < 0 || l < 0) break;
        bytes.push_back(static_cast<Byte>(h * 16 + l));
    }
    return bytes;
}

// Writes the high half of a byte first and in lower case, so 0x1F becomes "1f"; HexToBytes reads
// it back.
AnsiString BytesToHex(const Byte* data, std::size_t size) {
    static const char kDigits[] = "0123456789abcdef";
    AnsiString text;
    for (std::size_t i = 0; i < size; ++i) {
        text += kDigits[data[i] >> 4];
        text += kDigits[data[i] & 15];
    }
    return text;
}

// 32-bit values as 8 hexadecimal digits each, least significant byte first.
std::vector<LongWord> UnpackLongWords(const AnsiString& text) {
    // The text is cut to a multiple of 8 digits, so an incomplete last value is ignored.
    // "10000000" gives the bytes 10 00 00 00 and so the value 16.
    const std::vector<Byte> bytes = HexToBytes(text.substr(0, text.size() / 8 * 8));
    std::vector<LongWord> values;
    for (std::size_t i = 0; i + 3 < bytes.size(); i += 4) {
        // Widening to LongWord before the shift matters for the top byte: shifting an int of 0x80
        // or more left by 24 would run into the sign bit.
        values.push_back(static_cast<LongWord>(bytes[i]) | (static_cast<LongWord>(bytes[i + 1]) << 8) |
                         (static_cast<LongWord>(bytes[i + 2]) << 16) | (static_cast<LongWord>(bytes[i + 3]) << 24));
    }
    return values;
}

// The inverse of UnpackLongWords: 16 becomes "10000000". The byte order comes from the shifts and
// not from memory, so the stored text does not depend on the machine.
AnsiString PackLongWords(const LongWord* values, std::size_t count) {
    std::vector<Byte> bytes;
    for (std::size_t i = 0; i < count; ++i) {
        for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<Byte>(values[i] >> (8 * k)));
    }
    return BytesToHex(bytes.data(), bytes.size());
}

// An empty path stays empty, since a lone delimiter would turn "no folder" into the root folder.
AnsiString WithTrailingDelimiter(AnsiString path) {
    if (!path.empty() && path.back() != PathDelim) path += PathDelim;
    return path;
}

// Creates missing parent folders too. The error_code form keeps a failure from throwing, and the
// error is dropped, so callers cannot count on the folder being there afterwards.
void ForceFolders(const AnsiString& path) {
    std::error_code ec;
    if (!path.empty()) fs::create_directories(path, ec);
}

// What a string read gives back when the value is absent.
const AnsiString kAbsent(1, '\0');

}  // namespace

// ---------------------------------------------------------------------------

TOptionsEnvironment TOptionsEnvironment::System() {
    TOptionsEnvironment env;
    env.ScreenWidth = GetSystemMetrics(SM_CXSCREEN);
    env.ScreenHeight = GetSystemMetrics(SM_CYSCREEN);
    // The leading :: reaches the global function; inside this member function the plain name would
    // find the field of the same name. The same holds for HasSwitch and ScaleByDpi below.
    env.ScreenPixelsPerInch = ::ScreenPixelsPerInch();
    env.PortableMode = IsPortableMode();
    env.DataFolder = GetAppFolder(4);
    env.UserName = GetLogonUserName();
    // The platform reports "1" for the U.S. system of measurement, so any other answer counts as
    // metric.
    env.MetricMeasurement = GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_IMEASURE) != "1";
    env.Today = DateToDayIndex(Now());
    env.DefaultStatusBarPanels = static_cast<Integer>(StatusBarDefaultMask);
    env.HasSwitch = [](int n) { return ::HasSwitch(n); };
    env.SwitchValue = [](int n, const AnsiString& def) { return ::GetSwitchValue(n, def); };
    env.ShowError = [](const AnsiString& text) { ShowErrorMessage(text); };
    env.ScaleByDpi = [](Integer v) { return ::ScaleByDpi(v); };
    return env;
}

// A name holding a slash, backslash or colon is taken as a path and left alone, so "my.ini" lands
// in the data folder but "./my.ini" does not. DataFolder is joined without a separator and must
// end in one.
AnsiString ResolveDataFileName(const TOptionsEnvironment& env, const AnsiString& fileName) {
    if (fileName.find_first_of("/\\:") != AnsiString::npos) return fileName;
    return env.DataFolder + fileName;
}

AnsiString GetDefaultTableFileName(const TOptionsEnvironment& env) { return env.DataFolder + "Default Table.rtf"; }

// Flag 0x80 selects the user's own document folder, which is created on the way if it is missing.
// Without the flag the answer follows the process's current directory and can change between
// calls.
AnsiString GetDefaultDocFolder(const TOptions& options) {
    if ((options.LoadSave.Flags & 0x80) == 0) return WithTrailingDelimiter(GetCurrentDirectory());
    ForceFolders(options.LoadSave.DocFolder);
    return options.LoadSave.DocFolder;
}

// The holder is built on the first call, and the environment is read at that moment; later changes
// of screen size or resolution do not reach its Env.
TOptionsHolder& GetOptionsHolder() {
    static TOptionsHolder holder(Options, TOptionsEnvironment::System());
    return holder;
}

// Gives for example "_1920x1080". The main window's position is stored under names with this
// ending, so that each screen size keeps its own position.
AnsiString GetScreenSizeSuffix(const TOptionsEnvironment& env) {
    return "_" + std::to_string(env.ScreenWidth) + "x" + std::to_string(env.ScreenHeight);
}

// Toolbar style 1 ignores the stored alignment without changing it, so the alignment is back once
// the style is switched.
Integer GetToolBandAlign(const TOptions& options) {
    return options.View.ToolbarStyle == 1 ? 0 : options.View.ToolbarAlign;
}

// The low 11 bits stand for the 11 pages. When all of them are disabled, page 0 is enabled again:
// 0x7FF becomes 0x7FE. The mask must already be numbered by page and not by stored id.
void EnsureControlBoardTabEnabled(Integer& disabledMask) {
    if ((disabledMask & 0x7FF) == 0x7FF) disabledMask &= ~1;
}

namespace {

// The stored id of each Control Board page, by page.
constexpr Byte ControlBoardStoredIds[] = {0, 1, 7, 2, 3, 4, 9, 8, 10, 5, 6};
constexpr Integer ControlBoardPageCount = static_cast<Integer>(sizeof(ControlBoardStoredIds));

}  // namespace

// Looks the id up in the table, so id 7 gives page 2. An unknown id gives 255, which LoadView
// turns into page 0.
Byte ControlBoardTabToPage(Integer id) {
    for (Integer page = 0; page < ControlBoardPageCount; ++page) {
        if (ControlBoardStoredIds[page] == id) return static_cast<Byte>(page);
    }
    return 255;
}

// The range test keeps a bad page number from reading outside the table; such a page is stored as
// id 0.
Integer ControlBoardPageToTab(Integer page) {
    return page >= 0 && page < ControlBoardPageCount ? ControlBoardStoredIds[page] : 0;
}

// Moves bits from stored ids to pages: bit 7 (0x80) becomes bit 2 (0x04). Bits that belong to no
// page are dropped.
Integer ControlBoardPagesFromStored(Integer stored) {
    Integer pages = 0;
    for (Integer page = 0; page < ControlBoardPageCount; ++page) {
        if ((stored & (Integer(1) << ControlBoardStoredIds[page])) != 0) pages |= Integer(1) << page;
    }
    return pages;
}

// The reverse mapping, used while saving: page bit 2 (0x04) goes back to id bit 7 (0x80).
Integer ControlBoardPagesToStored(Integer pages) {
    Integer stored = 0;
    for (Integer page = 0; page < ControlBoardPageCount; ++page) {
        if ((pages & (Integer(1) << page)) != 0) stored |= Integer(1) << ControlBoardStoredIds[page];
    }
    return stored;
}

// An unchanged list is stored as an empty text, so a change made here also reaches users who never
// edited their sizes. Keep it sorted and free of duplicates, as LoadGeneral does with stored
// sizes.
const std::vector<Integer>& TOptionsHolder::DefaultFontSizes() {
    static const std::vector<Integer> sizes = {16, 18, 20, 22, 24, 28, 32, 36, 40, 44, 48, 52, 56, 72, 96, 144};
    return sizes;
}

const std::vector<Integer>& TOptionsHolder::FontSizeList() const {
    return FontSizes.empty() ? DefaultFontSizes() : FontSizes;
}

// SaveColorScheme compares the palette with this list and stores an empty text when they match.
// Changing a colour here therefore changes the palette of users who kept the default one.
const std::vector<LongWord>& TOptionsHolder::DefaultPalette() {
    static const std::vector<LongWord> palette = {
        0x000000, 0x4F4F2F, 0x908070, 0x696969, 0x808080, 0xA9A9A9, 0xC0C0C0, 0xD3D3D3, 0x006400, 0x008000,
        0x808000, 0x008080, 0xAAB220, 0xAACD66, 0x32CD9A, 0x00FF00, 0x800000, 0xFF0000, 0xEE687B, 0xFFBF00,
        0xE6D8AD, 0xFFFF00, 0xD4FF7F, 0xFFFFE0, 0xEE687B, 0x800080, 0xCC3299, 0xD355BA, 0xFF00FF, 0xEE82EE,
        0xDDA0DD, 0xFAE6E6, 0x8515C7, 0x9314FF, 0xB469FF, 0xCBC0FF, 0x507FFF, 0x4763FF, 0x008CFF, 0x00A5FF,
        0x00008B, 0x2222B2, 0x3C14DC, 0x0000FF, 0x7A96E9, 0x7280FA, 0x8080F0, 0x7AA0FF, 0x000080, 0x8F8FBC,
        0x2A2AA5, 0x1E69D2, 0x60A4F4, 0xB3DEF5, 0xC4E4FF, 0xDCF8FF, 0x6BB7BD, 0x00D7FF, 0x00FFFF, 0x8CE6F0,
        0xB9DAFF, 0xB5E4FF, 0xD2FAFA, 0xE0FFFF, 0xE1E4FF, 0xF5F0FF, 0xE6F0FA, 0xF0FFFF, 0xDCF5F5, 0xFFF8F0,
        0xFFFFF0, 0xFFFFFF};
    return palette;
}

// Written in the stored form with "||" between entries, because LoadAll passes it as the default
// of a string read and converts the result like stored text.
const char* TOptionsHolder::DefaultFileExts() {
    return "asp||avi||bak||bat||bmp||cab||cfg||chm||cod||com||css||dat||dll||doc||docx||dot||emf||exe||gif||hlp||"
           "htm||html||inf||ini||jpeg||jpg||js||lnk||log||mp3||mpeg||mpg||ocx||pcx||pdf||php||pl||png||rar||rtf||"
           "shtml||tga||tif||tiff||tmp||ttf||txt||wav||wmf||wmv||wri||xhtml||xls||xml||zip";
}

// Nothing is loaded here; the options keep their initial values until LoadAll is called. The
// target is held by reference and must outlive the holder.
TOptionsHolder::TOptionsHolder(TOptions& target, TOptionsEnvironment environment)
    : Opts(target), Env(std::move(environment)) {
    WebDomains = {"au", "com", "de", "edu", "fr", "gov", "net", "nz", "org", "tv", "uk"};
}

TOptionsHolder::~TOptionsHolder() = default;

// The name can come from the command line; an empty one falls back to the default name. The result
// is used for reading and writing alike.
AnsiString TOptionsHolder::SettingsFileName() const {
    const AnsiString name = Env.SwitchValue ? Env.SwitchValue(kSwSettingsFile, kDefaultIniName) : kDefaultIniName;
    return ResolveDataFileName(Env, name.empty() ? AnsiString(kDefaultIniName) : name);
}

TSettingsStorage& TOptionsHolder::GetStorage() {
    // The source is chosen once and kept for the holder's life. The switches are tried in order:
    // load nothing, load from INI, load from the registry; portable mode is looked at only when
    // none of them is given.
    if (!storage_) {
        auto has = [this](int n) { return Env.HasSwitch && Env.HasSwitch(n); };
        settingsLoaded_ = true;
        if (has(kSwDontLoad)) {
            storage_ = std::make_unique<TSettingsStorage>();
            settingsLoaded_ = false;
        } else if (has(kSwLoadIni)) {
            // An INI file asked for by switch but not found is reported, and the run goes on with
            // empty storage. It does not fall back to the registry, and settingsLoaded_ stays
            // false so that SaveAll does not overwrite settings that were not read.
            const AnsiString file = SettingsFileName();
            std::error_code ec;
            if (fs::is_regular_file(file, ec)) {
                storage_ = std::make_unique<TIniFile>(file, TIniFile::ModeRead);
            } else {
                storage_ = std::make_unique<TSettingsStorage>();
                settingsLoaded_ = false;
                if (Env.ShowError) Env.ShowError("Cannot open file \"" + file + "\".");
            }
        } else if (has(kSwLoadReg)) {
            storage_ = std::make_unique<TRegistryEx>();
        } else if (Env.PortableMode) {
            // A portable copy without a settings file reads the registry instead, silently. That
            // still counts as loaded, so SaveAll then writes the INI file.
            const AnsiString file = SettingsFileName();
            std::error_code ec;
            if (fs::is_regular_file(file, ec)) {
                storage_ = std::make_unique<TIniFile>(file, TIniFile::ModeRead);
            } else {
                storage_ = std::make_unique<TRegistryEx>();
            }
        } else {
            storage_ = std::make_unique<TRegistryEx>();
        }
    }
    // Set on each call and not just at creation, so a caller starts from the root even if an
    // earlier one moved the prefix.
    storage_->Prefix = RootPath;
    return *storage_;
}

// Gives 0 when no version is stored, so a first run passes through the same "older than"
// adjustments as an upgrade.
Integer TOptionsHolder::ReadLastRunVersion() {
    TSettingsStorage& store = GetStorage();
    store.OpenKey("Internal");
    LastRunVersion = store.ReadInteger("LastRunVer", 0, INT_MAX, 0);
    return LastRunVersion;
}

// --- generic keys ------------------------------------------------------------

void TOptionsHolder::LoadLongStringBelow(TSettingsStorage& store, const char* section, const char* name,
                                         AnsiString& text, const AnsiString& def) {
    // The long string is addressed through the prefix, so the section is added to it for this one
    // read. Then the prefix goes back and the section is opened again, because LoadSection goes on
    // reading its other keys from there.
    const AnsiString prefix = store.Prefix;
    if (*section != '\0') store.Prefix += AnsiString(section) + "\\";
    text = store.ReadLongString(name, def);
    store.Prefix = prefix;
    if (*section != '\0') store.OpenKey(section);
}

void TOptionsHolder::SaveLongStringBelow(TSettingsStorage& store, const char* section, const char* name,
                                         const AnsiString& text) {
    // The same detour as in LoadLongStringBelow; without the reopening, the keys SaveSection
    // writes next could land in the wrong place.
    const AnsiString prefix = store.Prefix;
    if (*section != '\0') store.Prefix += AnsiString(section) + "\\";
    store.WriteLongString(name, text);
    store.Prefix = prefix;
    if (*section != '\0') store.OpenKey(section);
}

void TOptionsHolder::LoadSection(TSettingsStorage& store, const char* section) {
    if (*section != '\0') store.OpenKey(section);
    for (const TOptionKey& key : OptionCatalogue()) {
        // Custom keys are passed over here; methods such as LoadGeneral or LoadColorScheme read
        // what needs special handling. The section must match exactly, so "Internal" does not take
        // in "Internal\\TOC".
        if (AnsiString(key.Section) != section || key.Type == TOptionType::Custom) continue;
        const TOptionField field = key.Field(*this);
        // Defaults are worked out from the holder at the moment of reading, so they may depend on
        // options loaded before this section.
        const Integer def = OptionDefault(key, *this);
        const AnsiString defText = OptionDefaultText(key, *this);
        switch (key.Type) {
            case TOptionType::Integer:
                field.SetInt(store.ReadInteger(key.Name, key.Min, OptionMaximum(key, *this), def));
                break;
            case TOptionType::Flags: {
                // Flags are read without a useful lower limit, because a set top bit makes the
                // number negative and a normal range would damage it.
                const Integer v = store.ReadInteger(key.Name, kFlagsMissing, INT_MAX, kFlagsMissing);
                field.SetInt(v == kFlagsMissing ? def : v);
                break;
            }
            case TOptionType::Bool: field.SetInt(store.ReadBool(key.Name, def != 0) ? 1 : 0); break;
            case TOptionType::String: field.Text() = store.ReadString(key.Name, defText); break;
            case TOptionType::Lines: field.Text() = PipesToLineBreaks(store.ReadString(key.Name, LineBreaksToPipes(defText))); break;
            case TOptionType::WideString: {
                WideString wideDefault;
                // Going through unsigned char keeps bytes above 127 from being sign-extended: 0xE9
                // becomes 0x00E9 and not 0xFFE9.
                for (char c : defText) wideDefault += static_cast<char16_t>(static_cast<unsigned char>(c));
                field.Wide() = store.ReadWideString(key.Name, wideDefault);
                break;
            }
            case TOptionType::Path: {
                // A path stored as empty is kept as empty; the default is used just for a missing
                // value. The default is already a plain path and skips the decoding.
                const AnsiString text = store.ReadString(key.Name, kAbsent);
                field.Text() = text == kAbsent ? defText : DecodePortablePath(text);
                break;
            }
            case TOptionType::FormatName: {
                // Formats are stored by name, so their numbering may change between versions. A
                // missing name or a format that cannot be saved gives format 0.
                const Integer index = FormatIndexFromName(store.ReadString(key.Name, AnsiString()));
                field.SetInt(IsSavableFormat(index) ? index : 0);
                break;
            }
            case TOptionType::LongString: LoadLongStringBelow(store, section, key.Name, field.Text(), defText); break;
            case TOptionType::Custom: break;
        }
    }
}

// The mirror of LoadSection: a conversion changed in one must be changed in the other. Values are
// written even when they equal their defaults.
void TOptionsHolder::SaveSection(TSettingsStorage& store, const char* section) {
    if (*section != '\0') store.OpenKey(section);
    for (const TOptionKey& key : OptionCatalogue()) {
        if (AnsiString(key.Section) != section || key.Type == TOptionType::Custom) continue;
        const TOptionField field = key.Field(*this);
        switch (key.Type) {
            case TOptionType::Integer:
            case TOptionType::Flags: store.WriteInteger(key.Name, field.GetInt()); break;
            case TOptionType::Bool: store.WriteBool(key.Name, field.GetInt() != 0); break;
            case TOptionType::String: store.WriteString(key.Name, field.Text()); break;
            case TOptionType::Lines: store.WriteString(key.Name, LineBreaksToPipes(field.Text())); break;
            case TOptionType::WideString: store.WriteWideString(key.Name, field.Wide()); break;
            case TOptionType::Path: store.WriteString(key.Name, EncodePortablePath(field.Text())); break;
            case TOptionType::FormatName: store.WriteString(key.Name, FormatName(field.GetInt())); break;
            case TOptionType::LongString: SaveLongStringBelow(store, section, key.Name, field.Text()); break;
            case TOptionType::Custom: break;
        }
    }
}

// --- loading ----------------------------------------------------------------

void TOptionsHolder::LoadInternal(TSettingsStorage& store) {
    LoadSection(store, "Internal");
    TInternalOptions& in = Opts.Internal;
    // Kept apart from the option because SaveToStorage writes this number plus one. Saving several
    // times in one run therefore counts the run once.
    runCountRead_ = in.RunCount;
    // Stored as a yes/no value but held as a number: true is 2, false or missing is 1.
    // SaveToStorage turns it back by testing for 2.
    in.NoteKind = store.ReadBool("NoteKind", false) ? 2 : 1;
    // A block is kept in a key of its own under the section: the section
    // is opened again for what follows.
    ToolbarBlocks[0] = store.ReadBinary("Internal\\Toolbars");
    ToolbarBlocks[1] = store.ReadBinary("Internal\\ToolbarsClassic");
    store.OpenKey("Internal");
    // Short or missing answers are padded with "00" until there are at least 108 digits, so at
    // least 54 answers exist. Longer texts keep their length.
    AnsiString answers = store.ReadString("OptMsgs", AnsiString());
    while (answers.size() <= 107) answers += "00";
    const std::vector<Byte> bytes = HexToBytes(answers);
    OptionalAnswers.SetSize(static_cast<Integer>(answers.size() / 2));
    // Cleared first because HexToBytes stops at a damaged digit and may return fewer bytes than
    // the array holds. It can never return more than half the text's length, so the copy fits.
    std::fill(OptionalAnswers.Data(), OptionalAnswers.Data() + OptionalAnswers.Size(), Byte(0));
    std::copy(bytes.begin(), bytes.end(), OptionalAnswers.Data());
}

void TOptionsHolder::LoadMainWindow(TSettingsStorage& store) {
    store.OpenKey("Internal\\MainWnd");
    TMainWindowOptions& w = Opts.Internal.MainWnd;
    const AnsiString suffix = GetScreenSizeSuffix(Env);
    const Integer sw = Env.ScreenWidth;
    const Integer sh = Env.ScreenHeight;
    // The state as stored is remembered before it is adjusted; SaveMainWindow writes it back when
    // the run was started with the print switch.
    stateRead_ = static_cast<Byte>(store.ReadInteger("State", 0, 2, 2));
    w.State = stateRead_;
    // State 1 is never restored and becomes 0. The switches come after the stored value, and if
    // both are given the maximized one wins.
    if (w.State == 1 || (Env.HasSwitch && Env.HasSwitch(kSwRestored))) w.State = 0;
    if (Env.HasSwitch && Env.HasSwitch(kSwMaximized)) w.State = 2;
    // Negative positions are allowed, since a window may stand on a monitor to the left of or
    // above the main one. With a width of 1920 the default left edge is 320 and the default width
    // 1280.
    w.Left = store.ReadInteger("x" + suffix, INT_MIN, INT_MAX, sw / 6);
    w.Top = store.ReadInteger("y" + suffix, INT_MIN, INT_MAX, sh / 6);
    // The max keeps the upper limit from falling below the minimum of 370 on a very small screen.
    w.Width = store.ReadInteger("cx" + suffix, 370, std::max(370, sw), sw * 4 / 6);
    w.Height = store.ReadInteger("cy" + suffix, 370, std::max(370, sh), sh * 4 / 6);
}

void TOptionsHolder::LoadFindReplace(TSettingsStorage& store) {
    LoadSection(store, "Internal\\FindReplace");
    TFindReplaceOptions& f = Opts.Internal.FindReplace;
    for (Integer* v : {&f.X, &f.Y}) {
        // Negative coordinates are moved to 0, but the mark for "no position yet" has to pass
        // unchanged.
        if (*v < 0 && *v != OptionNotSet) *v = 0;
    }
    auto loadList = [&store](const char* countName, const char* prefix, std::vector<WideString>& list) {
        list.clear();
        const Integer count = store.ReadInteger(countName, 0, 30, 0);
        // Read from last to first and inserted at the front, which ends in the stored order. The
        // letters start at 'A' and simply run on after 'Z' for entries 27 to 30; saveList names
        // them the same way.
        for (Integer i = count - 1; i >= 0; --i) {
            const AnsiString name = AnsiString(prefix) + static_cast<char>('A' + i);
            list.insert(list.begin(), HexToWideStr(store.ReadString(name, AnsiString())));
        }
    };
    loadList("StringsToFindW", "Find_", f.FindHistory);
    loadList("StringsToReplaceW", "Replace_", f.ReplaceHistory);
}

void TOptionsHolder::LoadGeneral(TSettingsStorage& store) {
    LoadSection(store, "General");
    // Overrides a value that LoadInternal has read, so LoadGeneral must run after it.
    if ((Opts.General.Flags & 0x04) == 0) Opts.Internal.NewDocIndex = 1;
    // A block is kept in a key of its own under the section.
    HotKeyOverrides = store.ReadBinary("General\\HotKeyOverridesEx");
    store.OpenKey("General");
    std::vector<Integer> sizes;
    // Values outside 2 to 2000 are dropped, then the list is sorted before unique, which removes
    // only neighbouring duplicates. If nothing is left, as with the empty text stored for an
    // unchanged list, the defaults are used.
    for (LongWord v : UnpackLongWords(store.ReadString("FontSizes", AnsiString()))) {
        const Integer size = static_cast<Integer>(v);
        if (size >= 2 && size <= 2000) sizes.push_back(size);
    }
    std::sort(sizes.begin(), sizes.end());
    sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
    FontSizes = sizes.empty() ? DefaultFontSizes() : sizes;
}

void TOptionsHolder::LoadView(TSettingsStorage& store) {
    LoadSection(store, "View");
    TViewOptions& v = Opts.View;
    // The settings name the board's pages by their stored ids.
    const Byte tab = ControlBoardTabToPage(v.ControlBoardTab);
    v.ControlBoardTab = tab == 255 ? 0 : tab;
    v.DisabledControlBoardTabs = ControlBoardPagesFromStored(v.DisabledControlBoardTabs);
    const Integer sw = Env.ScreenWidth;
    const Integer sh = std::max(1, Env.ScreenHeight);
    // One-time adjustments for settings last used by an older version. The ratio is in tenths and
    // whole numbers: 1920x1080 gives 17 and sets 0x1000, while 1280x1024 gives 12 and does not.
    if (LastRunVersion < 30300000) {
        v.Flags |= 0x2000;
        if (sw * 10 / sh > 14) v.Flags |= 0x1000;
    }
    if (!(LastRunVersion > 29999999 || Env.ScreenHeight > 767)) v.Toolbars = 2;
    // The width is brought to 96 dots per inch first. An old installation with 1920 pixels at 96
    // gets alignment 0, but 1920 at 144 counts as 1280 and keeps its setting.
    if (!(LastRunVersion > 30001999 || sw * 96 / std::max(1, Env.ScreenPixelsPerInch) < 1301)) v.DocBarAlign = 0;
    EnsureControlBoardTabEnabled(v.DisabledControlBoardTabs);
    if (v.DefZoom >= 1 && v.DefZoom <= 9) v.DefZoom = 0;
    // Limited to the screen height first, so that a result from 1 to 15 is then treated as too
    // small and set to 0.
    v.SpotlightHeight = std::min(v.SpotlightHeight, Env.ScreenHeight);
    if (v.SpotlightHeight >= 1 && v.SpotlightHeight <= 15) v.SpotlightHeight = 0;
    ViewBars.MouseMode = 0;
}

void TOptionsHolder::LoadLoadSave(TSettingsStorage& store) {
    LoadSection(store, "LoadSave");
    TLoadSaveOptions& l = Opts.LoadSave;
    const AnsiString backupDefault = Env.DataFolder + "Backup";
    BackupFolder = store.ReadString("BackupFolder", AnsiString());
    // An empty text stands for the default folder. SaveToStorage writes it that way, so the
    // default follows the data folder if that moves.
    if (BackupFolder.empty()) BackupFolder = backupDefault;
    ForceFolders(BackupFolder);
    // Without flag 0x40 the documents noted for reopening are forgotten right after reading.
    if ((l.Flags & 0x40) == 0) {
        l.DocsToReload.clear();
        l.ReloadDocToActivate.clear();
    }
    const AnsiString docDefault = Env.DataFolder + "Documents" + PathDelim;
    const AnsiString stored = store.ReadString("DocFolder", AnsiString());
    l.DocFolder = stored.empty() ? AnsiString() : DecodePortablePath(stored);
    // A stored folder that no longer exists is replaced by the default one. The delimiter added
    // next is also what lets SaveToStorage recognise the default by comparing texts.
    if (!FolderExists(l.DocFolder)) l.DocFolder = docDefault;
    l.DocFolder = WithTrailingDelimiter(l.DocFolder);
    if ((l.Flags & 0x80) != 0) ForceFolders(l.DocFolder);
}

void TOptionsHolder::LoadColorScheme(TSettingsStorage& store) {
    LoadSection(store, "ColorScheme");
    const AnsiString palette = store.ReadString("ColPal", AnsiString());
    Palette.clear();
    // Three forms are told apart by length: one character is a palette emptied on purpose, nothing
    // or a broken length means the default, and a multiple of 8 digits is a list of colours.
    if (palette.size() == 1) {
        // An empty palette.
    } else if (palette.empty() || palette.size() % 8 != 0) {
        Palette = DefaultPalette();
    } else {
        Palette = UnpackLongWords(palette);
    }
    // This first entry is never stored: SaveColorScheme skips it, and it is put back on each load.
    Palette.insert(Palette.begin(), 0xFF000000u);
    const AnsiString custom = store.ReadString("ColDlg_CustCols", AnsiString());
    // 16 colours of 8 digits make 128 characters. A damaged digit yields fewer than 16 values, and
    // then the whole set is reset to 0xFFFFFFFF instead of being half filled.
    const std::vector<LongWord> colours = custom.size() == 128 ? UnpackLongWords(custom) : std::vector<LongWord>();
    for (int i = 0; i < 16; ++i) CustomColors[i] = colours.size() == 16 ? colours[i] : 0xFFFFFFFFu;
}

void TOptionsHolder::LoadUserSchemes(TSettingsStorage& store) {
    store.OpenKey("ColorScheme\\UsrSchemes2");
    UserSchemes.clear();
    const Integer count = store.ReadInteger("Count", 0, INT_MAX, 0);
    // The count is outside input: a damaged one must not make loading walk
    // through billions of absent names. Nobody keeps 10000 schemes.
    for (Integer i = std::min<Integer>(count, 10000) - 1; i >= 0; --i) {
        const AnsiString name = store.ReadString("Name" + std::to_string(i), AnsiString());
        // Gaps are skipped, so one missing entry does not cost the user the schemes after it. The
        // next save numbers them without gaps.
        if (name.empty()) continue;
        UserSchemes.insert(UserSchemes.begin(), {name, store.ReadString("Data" + std::to_string(i), AnsiString())});
    }
}

void TOptionsHolder::LoadDateTime(TSettingsStorage& store) {
    LoadSection(store, "DateTime");
    std::vector<TDateTimeLanguage>& langs = Opts.DateTime.Languages;
    langs.clear();
    const Integer count = store.ReadInteger("Count", 0, 65535, 0);
    for (Integer i = count - 1; i >= 0; --i) {
        const AnsiString section = "DateTime\\" + std::to_string(i);
        // Checked before opening, because opening a registry key would create the missing one.
        if (!store.KeyExists(section)) continue;
        store.OpenKey(section);
        TDateTimeLanguage lang;
        lang.Lang = store.ReadInteger("Lang", INT_MIN, INT_MAX, 0);
        // -1 (no format chosen) is what gets stored for "none"; a minimum of
        // 0 would turn it into the first format in the registry.
        lang.DefDateFmt = store.ReadInteger("DefDateFmt", -1, INT_MAX, -1);
        lang.DefTimeFmt = store.ReadInteger("DefTimeFmt", -1, INT_MAX, -1);
        lang.LastDateFmt = store.ReadInteger("LastDateFmt", -1, INT_MAX, -1);
        lang.Overrides = PipesToLineBreaks(store.ReadString("Overrides", AnsiString()));
        langs.insert(langs.begin(), lang);
    }
}

void TOptionsHolder::LoadOverusedWords(TSettingsStorage& store) {
    LoadSection(store, "OverusedWords");
    // The position is read here with "not set" as the default, matching SaveOverusedWords, which
    // leaves x and y out as long as they have no value.
    Opts.OverusedWords.X = store.ReadInteger("x", 0, INT_MAX, OptionNotSet);
    Opts.OverusedWords.Y = store.ReadInteger("y", 0, INT_MAX, OptionNotSet);
    const AnsiString prefix = store.Prefix;
    // The block lies below the section, so the prefix is extended for this read and restored
    // afterwards.
    store.Prefix += "OverusedWords\\";
    LangCustomData = store.ReadBinary("LangCustomData");
    store.Prefix = prefix;
}

void TOptionsHolder::LoadPackedLists(TSettingsStorage& store) {
    WritingData = qrv::UnpackWritingData(store.ReadBinary("WritingData"));
    EbookMeta = qrv::UnpackEbookMeta(store.ReadBinary("EbookMeta"));
}

void TOptionsHolder::LoadAll() {
    // Must come first: LoadView and the Edit section compare LastRunVersion with fixed versions to
    // decide which adjustments to make.
    ReadLastRunVersion();
    TSettingsStorage& store = GetStorage();
    // Opening a registry key creates it: the keys made while loading go to
    // the hive in one write.
    std::unique_ptr<TRegistryBatch> batch;
    if (dynamic_cast<TRegistryEx*>(&store) != nullptr) batch = std::make_unique<TRegistryBatch>();
    LoadInternal(store);
    LoadSection(store, "Internal\\TOC");
    LoadSection(store, "Internal\\Envelopes");
    // Set after the section is loaded, so the folder always follows the data folder. The clip
    // library folder further down is treated the same way.
    Opts.Internal.Envelopes.AddrBookFolder = Env.DataFolder + "Address Books";
    LoadMainWindow(store);
    LoadFindReplace(store);
    LoadSection(store, "NewDocParams");
    LoadSection(store, "Preview");
    LoadSection(store, "");
    LoadGeneral(store);
    LoadSection(store, "DefDocTemplates");
    TDefDocTemplates& t = Opts.General.DefDocTemplates;
    for (AnsiString* name : {&t.TemplateRtf, &t.TemplateDoc, &t.TemplateDocx, &t.TemplateCod, &t.TemplateTxt}) {
        std::error_code ec;
        // When this template is named but absent from the templates folder, "Plain.rtf" takes its
        // place. The comparison ignores case.
        if (SameText(*name, "Brouillon.rtf") && !fs::exists(Env.TemplatesFolder + *name, ec)) *name = "Plain.rtf";
    }
    const std::pair<const char*, TFileList*> lists[] = {
        {"RecentDocs", &RecentDocs},           {"OpenDoc_Files", &OpenDocFolders},
        {"SaveDocAs_Files", &SaveDocAsFolders}, {"InsertDoc_Files", &InsertDocFiles},
        {"InsertPicture_Folders", &InsertPictureFolders}, {"InsertPicture_Files", &InsertPictureFiles}};
    for (const auto& [section, list] : lists) {
        store.OpenKey(section);
        // The list reads from the key that is open at this moment, so OpenKey has to come directly
        // before it.
        list->LoadFromStorage(store);
    }
    LoadView(store);
    LoadSection(store, "Edit");
    if (LastRunVersion < 30303000) Opts.Edit.Flags |= 0x200000;
    LoadLoadSave(store);
    LoadSection(store, "Print");
    Integer& booklet = Opts.Print.BookletSize;
    // Rounded down to a multiple of 4 and limited to 64: 30 becomes 28, 3 becomes 0 and 100
    // becomes 64. INT_MAX is a special value and is left alone.
    if (booklet != INT_MAX) booklet = booklet >= 65 ? 64 : booklet / 4 * 4;
    LoadSection(store, "PageNum");
    LoadColorScheme(store);
    LoadUserSchemes(store);
    LoadSection(store, "Spellcheck");
    Opts.SpellFlags |= 0x20;
    // Without spelling flag 0x80, edit flag 0x1000 is moved to 0x2000 and then cleared. This needs
    // the Edit section loaded already, and the "if" must come before the clearing.
    if ((Opts.SpellFlags & 0x80) == 0) {
        if ((Opts.Edit.Flags & 0x1000) != 0) Opts.Edit.Flags |= 0x2000;
        Opts.Edit.Flags &= ~0x1000;
    }
    LoadSection(store, "Autocorrect");
    // Read from the Autocorrect key that LoadSection has just left open; SaveToStorage writes it
    // at the same point.
    FileExts = SplitAtLineBreaks(PipesToLineBreaks(store.ReadString("FileExts", DefaultFileExts())));
    std::sort(FileExts.begin(), FileExts.end());
    LoadSection(store, "SaveAsWeb");
    LoadSection(store, "ClipLib");
    Opts.ClipLib.Folder = Env.DataFolder + "Clip Library";
    LoadDateTime(store);
    LoadOverusedWords(store);
    LoadPackedLists(store);
    // The manager may not exist yet or at all. Where it does, it gets a copy of the list, which
    // ApplyOptions renews after later changes.
    if (FontManager != nullptr) FontManager->FavouriteFonts = FavouriteFonts();
}

// --- saving -----------------------------------------------------------------

void TOptionsHolder::SaveMainWindow(TSettingsStorage& store) {
    store.OpenKey("Internal\\MainWnd");
    const TMainWindowOptions& w = Opts.Internal.MainWnd;
    const AnsiString suffix = GetScreenSizeSuffix(Env);
    const bool printTo = Env.HasSwitch && Env.HasSwitch(kSwPrintTo);
    // A run started just to print must not change how the window opens next time, so the state
    // that was read is written back.
    store.WriteInteger("State", printTo ? stateRead_ : w.State);
    store.WriteInteger("x" + suffix, w.Left);
    store.WriteInteger("y" + suffix, w.Top);
    store.WriteInteger("cx" + suffix, w.Width);
    store.WriteInteger("cy" + suffix, w.Height);
}

void TOptionsHolder::SaveFindReplace(TSettingsStorage& store) {
    store.OpenKey("Internal\\FindReplace");
    const TFindReplaceOptions& f = Opts.Internal.FindReplace;
    store.WriteInteger("x", f.X);
    store.WriteInteger("y", f.Y);
    store.WriteInteger("Size", f.Size);
    auto saveList = [&store](const char* countName, const char* prefix, const std::vector<WideString>& list) {
        // The same limit of 30 as in loadList. Older entries beyond the count may remain in the
        // storage, but the count keeps them from being read.
        const Integer count = static_cast<Integer>(std::min<std::size_t>(list.size(), 30));
        store.WriteInteger(countName, count);
        for (Integer i = 0; i < count; ++i) {
            store.WriteString(AnsiString(prefix) + static_cast<char>('A' + i), WideStrToHex(list[i]));
        }
    };
    saveList("StringsToFindW", "Find_", f.FindHistory);
    saveList("StringsToReplaceW", "Replace_", f.ReplaceHistory);
    store.WriteInteger("FindTextFlags", f.FindTextFlags);
}

void TOptionsHolder::SaveColorScheme(TSettingsStorage& store) {
    SaveSection(store, "ColorScheme");
    AnsiString palette;
    // Leaves out the first entry, which LoadColorScheme adds itself. The test for an empty palette
    // keeps the iterator from passing the end.
    const std::vector<LongWord> rest(Palette.begin() + (Palette.empty() ? 0 : 1), Palette.end());
    if (rest.empty()) {
        // A single character marks an emptied palette, because an empty text already means "the
        // default palette".
        palette = "?";
    } else if (rest != DefaultPalette()) {
        palette = PackLongWords(rest.data(), rest.size());
    }
    store.WriteString("ColPal", palette);
    store.WriteString("ColDlg_CustCols", PackLongWords(CustomColors, 16));
}

void TOptionsHolder::SaveUserSchemes(TSettingsStorage& store) {
    store.OpenKey("ColorScheme\\UsrSchemes2");
    store.WriteInteger("Count", static_cast<Integer>(UserSchemes.size()));
    for (std::size_t i = 0; i < UserSchemes.size(); ++i) {
        store.WriteString("Name" + std::to_string(i), UserSchemes[i].first);
        store.WriteString("Data" + std::to_string(i), UserSchemes[i].second);
    }
}

void TOptionsHolder::SaveDateTime(TSettingsStorage& store) {
    SaveSection(store, "DateTime");
    const std::vector<TDateTimeLanguage>& langs = Opts.DateTime.Languages;
    // Nothing here removes the numbered keys of a longer earlier list; the count tells
    // LoadDateTime where to stop.
    store.WriteInteger("Count", static_cast<Integer>(langs.size()));
    for (std::size_t i = 0; i < langs.size(); ++i) {
        store.OpenKey("DateTime\\" + std::to_string(i));
        store.WriteInteger("Lang", langs[i].Lang);
        store.WriteInteger("DefDateFmt", langs[i].DefDateFmt);
        store.WriteInteger("DefTimeFmt", langs[i].DefTimeFmt);
        store.WriteInteger("LastDateFmt", langs[i].LastDateFmt);
        store.WriteString("Overrides", LineBreaksToPipes(langs[i].Overrides));
    }
}

void TOptionsHolder::SaveOverusedWords(TSettingsStorage& store) {
    store.OpenKey("OverusedWords");
    const TOverusedWordsOptions& o = Opts.OverusedWords;
    store.WriteInteger("Flags", o.Flags);
    // An unset position is left out, so the next load finds no value and takes "not set" again.
    if (o.X != OptionNotSet) store.WriteInteger("x", o.X);
    if (o.Y != OptionNotSet) store.WriteInteger("y", o.Y);
    store.WriteInteger("MinDistance", o.MinDistance);
    store.WriteInteger("SentSize", o.SentSize);
    const AnsiString prefix = store.Prefix;
    store.Prefix += "OverusedWords\\";
    store.WriteBinary("LangCustomData", LangCustomData.data(), LangCustomData.size());
    store.Prefix = prefix;
}

// Decides which entries SavePackedLists drops. In portable mode a file that cannot be found counts
// as gone on whatever drive it was.
bool TOptionsHolder::DocumentGone(const AnsiString& path) const {
    if (FileExists(path)) return false;
    // Outside portable mode only the program's own drive is known to be
    // there; documents on other drives may just be out of reach.
    return Env.PortableMode || GetDriveRoot(path) == GetDriveRoot(GetProgramFilePath());
}

void TOptionsHolder::SavePackedLists(TSettingsStorage& store) {
    std::vector<TWritingDataEntry> writingKept;
    for (const TWritingDataEntry& e : WritingData) {
        // An entry last used exactly 180 days ago is kept, one of 181 days is dropped. The
        // filtering works on a copy, so the list in memory stays complete for this run.
        if (Env.Today - e.LastUsedDay() <= 180 && !DocumentGone(e.Path)) writingKept.push_back(e);
    }
    const std::vector<Byte> writing = qrv::PackWritingData(writingKept);
    store.WriteBinary("WritingData", writing.data(), writing.size());
    std::vector<TEbookMetaEntry> ebookKept;
    for (const TEbookMetaEntry& e : EbookMeta) {
        if (!DocumentGone(e.Path)) ebookKept.push_back(e);
    }
    const std::vector<Byte> ebook = qrv::PackEbookMeta(ebookKept);
    store.WriteBinary("EbookMeta", ebook.data(), ebook.size());
}

void TOptionsHolder::SaveToStorage(TSettingsStorage& store) {
    // Marks the holder as saving until the end of this method. The target passed in may be a
    // different storage from the one the options were loaded from.
    State |= stSaving;
    store.Prefix = RootPath;
    TInternalOptions& in = Opts.Internal;

    // The file dialogs start next time where the user last was, unless
    // that is a removable drive the program does not run from.
    AnsiString current = WithTrailingDelimiter(GetCurrentDirectory());
    if (!Env.PortableMode && GetDriveType(current) == DRIVE_REMOVABLE) current = Env.DataFolder;
    if (!current.empty()) in.InitDir = current;

    store.OpenKey("Internal");
    store.WriteInteger("RunCount", runCountRead_ + 1);
    store.WriteInteger("LastRunVer", RunningVersion);
    store.WriteBinary("Internal\\Toolbars", ToolbarBlocks[0].data(), ToolbarBlocks[0].size());
    store.WriteBinary("Internal\\ToolbarsClassic", ToolbarBlocks[1].data(), ToolbarBlocks[1].size());
    store.OpenKey("Internal");
    const AnsiString answers = BytesToHex(OptionalAnswers.Data(), static_cast<std::size_t>(OptionalAnswers.Size()));
    // This section has a loop of its own because four values are not written straight from their
    // fields: the run count and version are written above, the note kind and the answers need
    // converting.
    for (const TOptionKey& key : OptionCatalogue()) {
        if (AnsiString(key.Section) != "Internal") continue;
        const AnsiString name = key.Name;
        if (name == "RunCount" || name == "LastRunVer") continue;
        if (name == "NoteKind") {
            store.WriteBool("NoteKind", in.NoteKind == 2);
        } else if (name == "OptMsgs") {
            store.WriteString("OptMsgs", answers);
        } else {
            const TOptionField field = key.Field(*this);
            switch (key.Type) {
                case TOptionType::Integer:
                case TOptionType::Flags: store.WriteInteger(key.Name, field.GetInt()); break;
                case TOptionType::String: store.WriteString(key.Name, field.Text()); break;
                case TOptionType::WideString: store.WriteWideString(key.Name, field.Wide()); break;
                case TOptionType::Path: store.WriteString(key.Name, EncodePortablePath(field.Text())); break;
                case TOptionType::FormatName: store.WriteString(key.Name, FormatName(field.GetInt())); break;
                default: break;
            }
        }
    }
    SaveSection(store, "Internal\\TOC");
    SaveSection(store, "Internal\\Envelopes");
    SaveMainWindow(store);
    SaveSection(store, "DefDocTemplates");
    const std::pair<const char*, TFileList*> lists[] = {
        {"RecentDocs", &RecentDocs},           {"OpenDoc_Files", &OpenDocFolders},
        {"SaveDocAs_Files", &SaveDocAsFolders}, {"InsertDoc_Files", &InsertDocFiles},
        {"InsertPicture_Folders", &InsertPictureFolders}, {"InsertPicture_Files", &InsertPictureFiles}};
    for (const auto& [section, list] : lists) {
        store.OpenKey(section);
        list->SaveToStorage(store);
    }
    SaveFindReplace(store);
    SaveSection(store, "NewDocParams");
    SaveSection(store, "Preview");
    SaveSection(store, "General");
    store.WriteBinary("General\\HotKeyOverridesEx", HotKeyOverrides.data(), HotKeyOverrides.size());
    store.OpenKey("General");
    // An unchanged list is stored as an empty text, which LoadGeneral reads as the defaults. The
    // cast only changes signed to unsigned values of the same size.
    store.WriteString("FontSizes", FontSizes == DefaultFontSizes()
                                       ? AnsiString()
                                       : PackLongWords(reinterpret_cast<const LongWord*>(FontSizes.data()),
                                                       FontSizes.size()));
    {
        // Written with the pages' stored ids; the options keep the pages.
        TViewOptions& v = Opts.View;
        // SaveSection reads the values from the options themselves, so they hold stored ids during
        // that call and get their page numbers back right after it.
        const Integer tab = v.ControlBoardTab;
        const Integer disabled = v.DisabledControlBoardTabs;
        v.ControlBoardTab = ControlBoardPageToTab(tab);
        v.DisabledControlBoardTabs = ControlBoardPagesToStored(disabled);
        SaveSection(store, "View");
        v.ControlBoardTab = tab;
        v.DisabledControlBoardTabs = disabled;
    }
    // Goes into the View key that is still open. Together with the reset in LoadView it makes a
    // new run start in mode 0.
    store.WriteInteger("MouseMode", 0);
    SaveSection(store, "Edit");
    SaveSection(store, "LoadSave");
    const TLoadSaveOptions& l = Opts.LoadSave;
    // Default folders are written as empty texts and so are not tied to today's location of the
    // data folder.
    store.WriteString("BackupFolder", BackupFolder == Env.DataFolder + "Backup" ? AnsiString() : BackupFolder);
    store.WriteString("DocFolder", l.DocFolder == Env.DataFolder + "Documents" + PathDelim
                                       ? AnsiString()
                                       : EncodePortablePath(l.DocFolder));
    SaveSection(store, "Print");
    SaveSection(store, "PageNum");
    SaveSection(store, "");
    GetLangManager().SaveHistory(store);
    SaveColorScheme(store);
    SaveUserSchemes(store);
    SaveSection(store, "Spellcheck");
    SaveSection(store, "Autocorrect");
    store.WriteString("FileExts", LineBreaksToPipes(JoinLines(FileExts)));
    SaveSection(store, "SaveAsWeb");
    SaveSection(store, "ClipLib");
    SaveDateTime(store);
    // The gallery text comes from a callback and is empty when there is no callback or nothing to
    // give. Then the stored text is left untouched, except when all settings are going to another
    // place.
    const AnsiString loadedGallery = ListGalleryText ? ListGalleryText() : AnsiString();
    if (!loadedGallery.empty()) {
        store.Prefix = RootPath;
        store.WriteLongString("ListGallery", loadedGallery);
    } else if (TransferringAll()) {
        // Without a gallery read in this run the settings' text goes over
        // unchanged.
        TSettingsStorage& source = GetStorage();
        // The missing-value mark keeps a gallery that never existed from being written as an empty
        // one.
        const AnsiString gallery = source.ReadLongString("ListGallery", kAbsent);
        source.Prefix = RootPath;
        store.Prefix = RootPath;
        if (gallery != kAbsent) store.WriteLongString("ListGallery", gallery);
    }
    SaveOverusedWords(store);
    SavePackedLists(store);
    for (const auto& save : Savers) {
        // Reset before each saver, so that one that moves the prefix does not misplace what the
        // next one writes.
        store.Prefix = RootPath;
        save(store);
    }
    store.Prefix = RootPath;
    State &= ~stSaving;
}

// True when the target has to receive the full settings, also those this run never read in. Saving
// to an INI file or the shut-down switch brings this about.
bool TOptionsHolder::TransferringAll() const {
    return (State & stSavingToIni) != 0 || (Env.HasSwitch && Env.HasSwitch(kSwShutDown));
}

void TOptionsHolder::SaveToRegistry() {
    // Every value goes to the hive in one write.
    TRegistryBatch batch;
    // Declared after the batch and so destroyed before it: the registry object is finished by the
    // time the batch ends.
    TRegistryEx registry;
    SaveToStorage(registry);
}

// Hands changed options to the parts that keep copies of them. The callback runs last, when the
// colours, fonts and shortened file lists are already in place. Nothing is saved here.
void TOptionsHolder::ApplyOptions() {
    if (ColorManager != nullptr) ColorManager->ApplyScheme();
    if (FontManager != nullptr) FontManager->FavouriteFonts = FavouriteFonts();
    for (TFileList* list : {&RecentDocs, &OpenDocFolders, &SaveDocAsFolders, &InsertDocFiles, &InsertPictureFolders,
                            &InsertPictureFiles})
        list->TrimToCount(Opts.General.DocsToKeep);
    if (OnApplyOptions) OnApplyOptions();
}

std::vector<AnsiString> TOptionsHolder::FavouriteFonts() const {
    return SplitAtLineBreaks(PipesToLineBreaks(FontHistory));
}

// Names differing only in case count as one, and the first spelling wins: "Abc", "ABC", "" and
// "Aaa" are stored as "Aaa" and "Abc". The font manager learns of the change through ApplyOptions.
void TOptionsHolder::SetFavouriteFonts(const std::vector<AnsiString>& names) {
    std::vector<AnsiString> kept;
    for (const AnsiString& name : names)
        if (!name.empty() && std::none_of(kept.begin(), kept.end(), [&](const AnsiString& k) { return SameText(k, name); }))
            kept.push_back(name);
    std::sort(kept.begin(), kept.end(), [](const AnsiString& a, const AnsiString& b) { return CompareText(a, b) < 0; });
    FontHistory = LineBreaksToPipes(JoinLines(kept));
}

AnsiString TOptionsHolder::SaveToIniFile(const AnsiString& fileName) {
    // The flag must be set before SaveToStorage runs, because TransferringAll looks at it to
    // decide whether an unread list gallery is copied over.
    State |= stSavingToIni;
    TIniFile ini(fileName, TIniFile::ModeWrite);
    SaveToStorage(ini);
    // SaveToStorage only fills the object; the result of writing the file comes from this call and
    // is passed on to the caller.
    const AnsiString message = ini.Save();
    State &= ~stSavingToIni;
    return message;
}

void TOptionsHolder::SetViewBars(bool preview, Byte mouseMode, const std::function<void(Byte)>& switchMouseMode) {
    // The bars left (or kept) keep the tool in use, however it was chosen.
    CurrentViewBars().MouseMode = mouseMode;
    if (preview == previewBarsCurrent_) return;
    // The old bars' mode is stored before this change and the new bars' mode read after it. If
    // mode 2 is in use and the other bars remember 0, the callback gets 0; with equal modes it is
    // not called.
    previewBarsCurrent_ = preview;
    const Byte kept = CurrentViewBars().MouseMode;
    if (kept != mouseMode && switchMouseMode) switchMouseMode(kept);
}

void TOptionsHolder::SaveSplitViewFlag() {
    // Without a callback or an active split view there is nothing to ask, and the flag keeps its
    // earlier value.
    const std::optional<bool> sideBySide = ActiveSplitView ? ActiveSplitView() : std::nullopt;
    if (!sideBySide) return;
    if (*sideBySide) Opts.View.Flags |= vfSplitSideBySide;
    else Opts.View.Flags &= static_cast<Word>(~vfSplitSideBySide);
}

AnsiString TOptionsHolder::SaveAll() {
    SaveSplitViewFlag();
    auto has = [this](int n) { return Env.HasSwitch && Env.HasSwitch(n); };
    // Wins over the switches that name a save target. The split view flag above has been updated
    // in memory all the same.
    if (has(kSwDontSave)) return AnsiString();
    // Called for its side effect: it settles settingsLoaded_, which the next test needs even if
    // nothing has been loaded yet.
    GetStorage();
    // A run that loaded nothing holds defaults only: it replaces stored
    // settings only when the user named a save target. A portable copy
    // without a settings file still gets one.
    if (!settingsLoaded_ && !has(kSwSaveIni) && !has(kSwSaveReg)) {
        std::error_code ec;
        if (!Env.PortableMode || fs::exists(SettingsFileName(), ec)) return AnsiString();
    }
    // A switch naming a target comes first, INI before registry; otherwise portable mode writes
    // the INI file and a normal installation the registry. An empty result is also what a skipped
    // save returns.
    if (has(kSwSaveIni)) return SaveToIniFile(SettingsFileName());
    if (has(kSwSaveReg)) {
        SaveToRegistry();
        return AnsiString();
    }
    if (Env.PortableMode) return SaveToIniFile(SettingsFileName());
    SaveToRegistry();
    return AnsiString();
}
