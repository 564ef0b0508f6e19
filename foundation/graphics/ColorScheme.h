#pragma once
// An interface colour scheme: a name and the 14 colours of the interface
// elements (page background, selection, rulers, ...). -1 in an element
// means its default: a fixed colour or one of the system colours.

#include <utility>
#include <vector>

#include "platform/gui/WinTypes.h"
#include "platform/rtl/SysTypes.h"

class TColorScheme {
public:
    static constexpr int ElementCount = 14;
    static constexpr Integer Unset = -1;
    // Element indexes.
    static constexpr int ceAutoText = 0;
    static constexpr int ceSelection = 1;
    static constexpr int ceSpecialSymbol = 2;
    static constexpr int cePageBackground = 3;
    static constexpr int cePageMarginBorder = 4;
    static constexpr int ceInterpageSpace = 5;
    static constexpr int cePageBorder = 6;
    static constexpr int ceRulerBackground = 7;
    static constexpr int ceRulerMargin = 8;
    static constexpr int ceRulerCore = 9;
    static constexpr int ceRulerText = 10;
    static constexpr int ceRulerTabPosition = 11;
    static constexpr int ceRulerGrayedTabPosition = 12;
    static constexpr int ceRulerNewTabPosition = 13;

    TColorScheme();

    AnsiString Name;
    Integer Colors[ElementCount];

    // Copies the colours, not the name.
    void Assign(const TColorScheme& other);
    // The element's colour, or its default (0 for an index out of range).
    COLORREF GetColor(int element) const;
    // 8 upper-case hexadecimal digits per element up to the last one that
    // is set; empty when none is.
    AnsiString SaveToText() const;
    // Whole groups of 8 hexadecimal digits fill the elements from 0; the
    // rest stay unset.
    void LoadFromText(const AnsiString& text);
};

// The colour schemes a user chooses from: the built-in ones, then the
// user's own (name and colour text). The scheme at a row of that list (an
// empty one outside it), and the first row whose colours equal the
// scheme's (-1 for none).
using TUserColorSchemes = std::vector<std::pair<AnsiString, AnsiString>>;
TColorScheme ListedColorScheme(int row, const TUserColorSchemes& users);
int ListedColorSchemeRow(const TColorScheme& scheme, const TUserColorSchemes& users);
