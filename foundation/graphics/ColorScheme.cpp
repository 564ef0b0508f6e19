/*
 * Holds the interface colours as numbers, turns unset ones into defaults when they are read, and
 * converts the set to and from hexadecimal text. The list functions build a scheme from a row by
 * loading that text, and find a row by rebuilding the schemes in order and comparing them. Unset
 * is stored as -1, which no plain 24-bit colour equals, so white can be told apart from a default.
 */
#include "foundation/graphics/ColorScheme.h"

#include "foundation/graphics/ColorManager.h"
#include "foundation/tables/ResConst.h"
#include "platform/gui/User.h"

namespace {

// Element defaults: a value with a non-zero high byte is the fixed colour
// of its low 24 bits, else a system colour index.
constexpr LongWord kFixed = 0xFF000000u;
// The order must match the element indexes, as GetColor looks up a default by element number.
constexpr LongWord kElementDefaults[TColorScheme::ElementCount] = {
    COLOR_WINDOWTEXT,    kFixed | 0xF7DFC8, COLOR_WINDOWTEXT, COLOR_WINDOW,       kFixed | 0xB0B0B0,
    kFixed | 0xF8F8F8,   kFixed | 0xA0A0A0, kFixed | 0xF0F0F0, kFixed | 0xC0C0C0, COLOR_WINDOW,
    COLOR_WINDOWTEXT,    COLOR_WINDOWTEXT,  kFixed | 0xA0A0A0, kFixed | 0x0000FF,
};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 0;
}

}  // namespace

TColorScheme::TColorScheme() {
    for (Integer& c : Colors) c = Unset;
}

void TColorScheme::Assign(const TColorScheme& other) {
    for (int i = 0; i < ElementCount; ++i) Colors[i] = other.Colors[i];
}

COLORREF TColorScheme::GetColor(int element) const {
    if (element < 0 || element >= ElementCount) return 0;
    if (Colors[element] != Unset) return static_cast<COLORREF>(Colors[element]);
    const LongWord def = kElementDefaults[element];
    if ((def & 0xFF000000u) != 0) return def & 0x00FFFFFFu;
    return GetSysColor(static_cast<int>(def));
}

// Trailing unset elements are dropped, but one before a set element is written as FFFFFFFF to keep
// the positions. With just element 1 set to 0xF7DFC8 the text is FFFFFFFF00F7DFC8, and
// LoadFromText turns the first group back into -1.
AnsiString TColorScheme::SaveToText() const {
    int last = ElementCount - 1;
    while (last >= 0 && Colors[last] == Unset) --last;
    static const char digits[] = "0123456789ABCDEF";
    AnsiString text;
    for (int i = 0; i <= last; ++i) {
        const LongWord v = static_cast<LongWord>(Colors[i]);
        for (int shift = 28; shift >= 0; shift -= 4) text += digits[(v >> shift) & 0xF];
    }
    return text;
}

void TColorScheme::LoadFromText(const AnsiString& text) {
    for (Integer& c : Colors) c = Unset;
    // Integer division drops an incomplete last group: 20 characters fill two elements.
    std::size_t n = text.size() / 8;
    if (n > ElementCount) n = ElementCount;
    for (std::size_t i = 0; i < n; ++i) {
        LongWord v = 0;
        for (std::size_t j = 0; j < 8; ++j) v = (v << 4) | static_cast<LongWord>(HexDigit(text[i * 8 + j]));
        Colors[i] = static_cast<Integer>(v);
    }
}

TColorScheme ListedColorScheme(int row, const TUserColorSchemes& users) {
    TColorScheme scheme;
    if (row < 0) return scheme;
    if (row < BuiltInColorSchemeCount) {
        scheme.Name = BuiltInColorSchemes[row].Name;
        scheme.LoadFromText(BuiltInColorSchemes[row].Colors);
    } else if (static_cast<std::size_t>(row - BuiltInColorSchemeCount) < users.size()) {
        // User rows follow the built-in ones, so the built-in count is subtracted to get the index
        // into the list.
        const auto& user = users[static_cast<std::size_t>(row - BuiltInColorSchemeCount)];
        scheme.Name = user.first;
        scheme.LoadFromText(user.second);
    }
    return scheme;
}

int ListedColorSchemeRow(const TColorScheme& scheme, const TUserColorSchemes& users) {
    const int rows = BuiltInColorSchemeCount + static_cast<int>(users.size());
    for (int row = 0; row < rows; ++row)
        if (TColorManager::SchemesEqual(ListedColorScheme(row, users), scheme)) return row;
    return -1;
}
