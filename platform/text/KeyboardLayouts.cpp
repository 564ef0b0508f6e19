/*
 * Stands in for the Windows keyboard layout calls, with layouts named by language and found from
 * environment variables or the system's keyboard file. Key definitions for a few languages are
 * turned, at the first request for a language, into a table of 8-bit characters in that language's
 * code page. VkKeyScanEx searches the table from character to key, and ToAsciiEx reads it from key
 * to character. The list of installed layouts is worked out anew on each call; what persists is
 * the activated layout and the cached tables.
 */
#include "platform/text/KeyboardLayouts.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/text/CodePage.h"

namespace {

// One key: its virtual key and what it gives without and with Shift (0 for
// nothing).
struct TKeyDef {
    Byte Vk;
    char16_t Plain;
    char16_t Shifted;
};

// The keys every table has.
constexpr TKeyDef kCommonKeys[] = {
    {0x08, u'\b', u'\b'}, {0x09, u'\t', u'\t'}, {0x0D, u'\r', u'\r'}, {0x1B, u'\x1B', u'\x1B'}, {0x20, u' ', u' '},
};

// Letters A..Z and digits 0..9 as their virtual keys give them, with the
// punctuation keys (VK_OEM_*) after them.
struct TLayoutDef {
    // Read by index and not as a zero-terminated string, so a zero inside it can mean a key that
    // gives nothing. Has to hold 52 units.
    const char16_t* Letters;         // 26 plain, then 26 shifted
    const char16_t* DigitsShifted;   // 10, for the keys 0..9; null: none
    std::vector<TKeyDef> Punctuation;
};

const TLayoutDef& EnglishUs() {
    // The shifted digits start with the 0 key, so ")" comes first and "!" belongs to 1.
    static const TLayoutDef def{u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ",
                                u")!@#$%^&*(",
                                {{0xBA, u';', u':'},
                                 {0xBB, u'=', u'+'},
                                 {0xBC, u',', u'<'},
                                 {0xBD, u'-', u'_'},
                                 {0xBE, u'.', u'>'},
                                 {0xBF, u'/', u'?'},
                                 {0xC0, u'`', u'~'},
                                 {0xDB, u'[', u'{'},
                                 {0xDC, u'\\', u'|'},
                                 {0xDD, u']', u'}'},
                                 {0xDE, u'\'', u'"'}}};
    return def;
}

const TLayoutDef& Russian() {
    // The letter keys in the order of their Latin virtual keys A..Z.
    static const TLayoutDef def{u"фисвуапршолдьтщзйкыегмцчня"
                                u"ФИСВУАПРШОЛДЬТЩЗЙКЫЕГМЦЧНЯ",
                                u")!\"№;%:?*(",
                                {{0xBA, u'ж', u'Ж'},
                                 {0xBB, u'=', u'+'},
                                 {0xBC, u'б', u'Б'},
                                 {0xBD, u'-', u'_'},
                                 {0xBE, u'ю', u'Ю'},
                                 {0xBF, u'.', u','},
                                 {0xC0, u'ё', u'Ё'},
                                 {0xDB, u'х', u'Х'},
                                 {0xDC, u'\\', u'/'},
                                 {0xDD, u'ъ', u'Ъ'},
                                 {0xDE, u'э', u'Э'}}};
    return def;
}

const TLayoutDef& German() {
    // The virtual keys follow the key labels, so Y and Z keep their letters.
    static const TLayoutDef def{u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ",
                                u"=!\"§$%&/()",
                                {{0xBA, u'ü', u'Ü'},
                                 {0xBB, u'+', u'*'},
                                 {0xBC, u',', u';'},
                                 {0xBD, u'-', u'_'},
                                 {0xBE, u'.', u':'},
                                 {0xBF, u'#', u'\''},
                                 {0xC0, u'ö', u'Ö'},
                                 {0xDB, u'ß', u'?'},
                                 {0xDE, u'ä', u'Ä'},
                                 {0xE2, u'<', u'>'}}};
    return def;
}

// The zero among the capitals holds the place of shifted W; without it the capitals of X, Y and Z
// would move down one key. Shifted digits give nothing, as their string is null.
const TLayoutDef& Greek() {
    // Q gives the Greek question mark's ";" and W the final sigma (nothing
    // shifted); the accent key is a dead key and left out.
    static const TLayoutDef def{u"αβψδεφγηιξκλμνοπ;ρστθωςχυζ"
                                u"ΑΒΨΔΕΦΓΗΙΞΚΛΜΝΟΠ:ΡΣΤΘΩ\0ΧΥΖ",
                                nullptr,
                                {{0xBB, u'=', u'+'},
                                 {0xBC, u',', u'<'},
                                 {0xBD, u'-', u'_'},
                                 {0xBE, u'.', u'>'},
                                 {0xBF, u'/', u'?'}}};
    return def;
}

// Looks at the primary language only, so regional variants share keys: 2057 (0x0809) gets the US
// English ones and 3079 (0x0C07) the German ones. Other languages give null.
const TLayoutDef* LayoutDefOf(LANGID lang) {
    switch (PRIMARYLANGID(lang)) {
        case 0x09: return &EnglishUs();
        case 0x19: return &Russian();
        case 0x07: return &German();
        case 0x08: return &Greek();
        default: return nullptr;
    }
}

// A layout's keys as 8-bit characters: [shift][vk], 0 for nothing.
struct TKeyTable {
    std::array<std::array<Byte, 256>, 2> Chars{};
    // False when the language has no key definition; Chars is then all zero.
    bool Known = false;
};

// The locale gives the number as text; when it is empty or no positive number, 1252 is used.
unsigned CodePageOf(LANGID lang) {
    const AnsiString cp = GetLocaleInfo(lang, LOCALE_IDEFAULTANSICODEPAGE);
    const int n = cp.empty() ? 0 : std::atoi(cp.c_str());
    return n > 0 ? static_cast<unsigned>(n) : 1252u;
}

// Fills a table from the language's definition, converting to its code page. A key whose character
// the code page lacks stays 0, as if it gave nothing.
TKeyTable BuildTable(LANGID lang) {
    TKeyTable table;
    const TLayoutDef* def = LayoutDefOf(lang);
    if (def == nullptr) return table;
    table.Known = true;
    const unsigned codePage = CodePageOf(lang);
    auto put = [&](int shift, Byte vk, char16_t c) {
        if (c == 0) return;
        // ASCII is the same byte in the code pages used, so no conversion is needed.
        if (c < 0x80) {
            table.Chars[shift][vk] = static_cast<Byte>(c);
            return;
        }
        char out = 0;
        bool usedDefault = false;
        // There is room for one byte, so a character that takes two fails here and is left out, as
        // is one replaced by the default character. In code page 1251 "ф" passes as 0xF4.
        if (WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, &c, 1, &out, 1, nullptr, &usedDefault) == 1 &&
            !usedDefault) {
            table.Chars[shift][vk] = static_cast<Byte>(out);
        }
    };
    for (const TKeyDef& k : kCommonKeys) {
        put(0, k.Vk, k.Plain);
        put(1, k.Vk, k.Shifted);
    }
    // The virtual keys of letters and digits equal the ASCII codes of "A".."Z" and "0".."9",
    // whatever character the layout puts on them.
    for (int i = 0; i < 26; ++i) {
        put(0, static_cast<Byte>('A' + i), def->Letters[i]);
        put(1, static_cast<Byte>('A' + i), def->Letters[26 + i]);
    }
    for (int i = 0; i < 10; ++i) {
        put(0, static_cast<Byte>('0' + i), static_cast<char16_t>(u'0' + i));
        if (def->DigitsShifted != nullptr) put(1, static_cast<Byte>('0' + i), def->DigitsShifted[i]);
    }
    for (const TKeyDef& k : def->Punctuation) {
        put(0, k.Vk, k.Plain);
        put(1, k.Vk, k.Shifted);
    }
    return table;
}

// The reference stays valid after the lock is released: map entries do not move, and none is
// changed or erased once added. Languages without a definition are cached too.
const TKeyTable& TableOf(LANGID lang) {
    static std::mutex mutex;
    static std::map<LANGID, TKeyTable> tables;
    const std::lock_guard<std::mutex> lock(mutex);
    auto it = tables.find(lang);
    if (it == tables.end()) it = tables.emplace(lang, BuildTable(lang)).first;
    return it->second;
}

// The language is the low 16 bits of the handle.
LANGID LangOf(HKL layout) { return static_cast<LANGID>(layout & 0xFFFF); }

// Decimal LANGIDs separated by commas; bad entries are skipped.
std::vector<HKL> ParseLangIds(const char* text) {
    std::vector<HKL> out;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
        char* end = nullptr;
        const long id = std::strtol(item.c_str(), &end, 10);
        // The whole entry must be a number from 1 to 65535. A leading space passes, since strtol
        // skips it, but "1033x" or a trailing space does not.
        if (!item.empty() && end != nullptr && *end == 0 && id > 0 && id <= 0xFFFF) {
            out.push_back(MakeLayoutHandle(static_cast<LANGID>(id)));
        }
    }
    return out;
}

// The language of an XKB layout name; 0 when not known.
LANGID LangOfXkbLayout(const std::string& name) {
    // Names must match exactly; a name that is not here gives 0, and InstalledLayouts skips it.
    static const std::map<std::string, LANGID> known = {
        {"us", 1033}, {"gb", 2057}, {"ru", 1049}, {"de", 1031}, {"gr", 1032}, {"fr", 1036}, {"es", 3082},
        {"it", 1040}, {"pl", 1045}, {"cz", 1029}, {"ua", 1058}, {"by", 1059}, {"bg", 1026}, {"tr", 1055},
        {"pt", 2070}, {"br", 1046}, {"nl", 1043}, {"se", 1053}, {"no", 1044}, {"dk", 1030}, {"fi", 1035},
        {"hu", 1038}, {"il", 1037}, {"ch", 2055}, {"at", 3079}, {"ca", 4105}, {"sk", 1051}, {"ro", 1048},
    };
    const auto it = known.find(name);
    return it == known.end() ? 0 : it->second;
}

// The comma-separated layout names, from the environment first and then the system file; empty
// when neither gives any.
std::string XkbLayoutNames() {
    if (const char* v = std::getenv("XKB_DEFAULT_LAYOUT"); v != nullptr && *v != 0) return v;
    std::ifstream file("/etc/default/keyboard");
    std::string line;
    while (std::getline(file, line)) {
        // Searching back from position 0 tests just the start of the line, so a commented-out
        // setting does not match.
        if (line.rfind("XKBLAYOUT=", 0) != 0) continue;
        std::string value = line.substr(10);
        // Double quotes around the value are removed; left in, they would stick to the first and
        // last names and make them unknown.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        return value;
    }
    return {};
}

// Gives the layouts in order of preference and never an empty list, which GetKeyboardLayout needs
// to take the first one.
std::vector<HKL> InstalledLayouts() {
    if (const char* v = std::getenv("QRV_KEYBOARD_LAYOUTS"); v != nullptr && *v != 0) {
        std::vector<HKL> list = ParseLangIds(v);
        // A variable without one usable entry is treated as not set.
        if (!list.empty()) return list;
    }
    std::vector<HKL> list;
    std::stringstream in(XkbLayoutNames());
    std::string name;
    while (std::getline(in, name, ',')) {
        const LANGID lang = LangOfXkbLayout(name);
        if (lang == 0) continue;
        const HKL layout = MakeLayoutHandle(lang);
        bool seen = false;
        // Drops repeats, so "us,ru,us" gives two layouts.
        for (const HKL l : list) seen = seen || l == layout;
        if (!seen) list.push_back(layout);
    }
    // Reached when no names were found or none was known; the user's language then stands as the
    // one layout.
    if (list.empty()) list.push_back(MakeLayoutHandle(GetUserDefaultLangID()));
    return list;
}

}  // namespace

// Returns the full number of layouts even when count is smaller and fewer were copied. A null list
// asks for the number alone.
int GetKeyboardLayoutList(int count, HKL* list) {
    const std::vector<HKL> layouts = InstalledLayouts();
    if (list != nullptr) {
        for (int i = 0; i < count && i < static_cast<int>(layouts.size()); ++i) list[i] = layouts[i];
    }
    return static_cast<int>(layouts.size());
}

namespace {

// The layout ActivateKeyboardLayout made current; 0 none.
HKL g_activatedLayout = 0;

bool IsInstalled(HKL layout) {
    const std::vector<HKL> layouts = InstalledLayouts();
    return std::find(layouts.begin(), layouts.end(), layout) != layouts.end();
}

}  // namespace

HKL ActivateKeyboardLayout(HKL layout) {
    // Read before the change below, since afterwards it would answer with the new layout.
    const HKL previous = GetKeyboardLayout(0);
    // Zero drops the activation, so the current layout comes from the environment or the installed
    // list again.
    if (layout == 0) {
        g_activatedLayout = 0;
        return previous;
    }
    // A layout that is not installed gives 0 and leaves the current one in place.
    if (!IsInstalled(layout)) return 0;
    g_activatedLayout = layout;
    return previous;
}

// Takes the activated layout first, then the one in the environment, then the first installed. The
// argument is ignored, so the answer is the same for whatever value is passed.
HKL GetKeyboardLayout(LongWord) {
    // Checked again on each call because the installed list can change after the activation.
    if (g_activatedLayout != 0 && IsInstalled(g_activatedLayout)) return g_activatedLayout;
    if (const char* v = std::getenv("QRV_KEYBOARD_LAYOUT"); v != nullptr && *v != 0) {
        const std::vector<HKL> current = ParseLangIds(v);
        // The variable names one layout; with none or several usable entries it is passed over.
        // The layout need not be in the installed list.
        if (current.size() == 1) return current[0];
    }
    return InstalledLayouts().front();
}

// Finds the key for a character in the layout's code page: the virtual key in the low byte, 1 in
// the high byte when Shift is needed, -1 when no key gives it. In the English layout "a" gives
// 0x041 and "A" 0x141.
std::int16_t VkKeyScanEx(char ch, HKL layout) {
    const TKeyTable& table = TableOf(LangOf(layout));
    const auto c = static_cast<Byte>(ch);
    if (!table.Known || c == 0) return -1;
    // Unshifted keys are searched first, so Enter, which gives the same character both ways, is
    // reported without Shift.
    for (int shift = 0; shift < 2; ++shift) {
        for (int vk = 1; vk < 256; ++vk) {
            if (table.Chars[shift][vk] == c) return static_cast<std::int16_t>((shift << 8) | vk);
        }
    }
    return -1;
}

// Returns 1 and writes the character, or returns 0 and leaves the buffer alone when the key gives
// nothing. Of the key state only Shift counts (entry 0x10, high bit set while down); a null state
// means not pressed.
int ToAsciiEx(unsigned virtualKey, unsigned, const Byte* keyState, Word* buffer, unsigned, HKL layout) {
    if (buffer == nullptr) return 0;
    const TKeyTable& table = TableOf(LangOf(layout));
    const int shift = keyState != nullptr && (keyState[0x10] & 0x80) != 0 ? 1 : 0;
    const Byte c = table.Chars[shift][virtualKey & 0xFF];
    if (c == 0) return 0;
    *buffer = c;
    return 1;
}
