/*
 * Answers questions about colours, underline codes and French style names by linear search through
 * constant tables, where an entry's position is the answer or leads to it. Colours match by
 * closeness, underline codes exactly, and style names after both sides are lower-cased by French
 * rules. No state is kept between calls, but reordering a table changes the numbers that callers
 * get.
 */
#include "foundation/tables/CodeTables.h"

#include <cstdlib>
#include <string_view>

#include "foundation/styles/StyleManager.h"
#include "platform/text/CodePage.h"
#include "platform/text/Locale.h"

const LongWord BasicColors[BasicColorCount] = {
    0xFF000000, 0x000000, 0xFF0000, 0xFFFF00, 0x00FF00, 0xFF00FF, 0x0000FF, 0x00FFFF, 0xFFFFFF,
    0x800000,   0x808000, 0x008000, 0x800080, 0x000080, 0x008080, 0x808080, 0xC0C0C0,
};

const Integer SupportedUnderlineTypes[SupportedUnderlineCount] = {
    0, 1, 2, 3, 4, 6, 7, 9, 10, 11, 20, 23, 25, 26, 27, 39, 43, 55,
};

// Some literals are split, as in "\xE9" "diteur", because a hex escape takes in every hex digit
// that follows; unsplit, the "d" would become part of the character code.
const char* const FrenchBuiltInStyleNames[92] = {
    "Normal",
    "Titre 1",
    "Titre 2",
    "Titre 3",
    "Titre 4",
    "Titre 5",
    "Titre 6",
    "Titre 7",
    "Titre 8",
    "Titre 9",
    "Index 1",
    "Index 2",
    "Index 3",
    "Index 4",
    "Index 5",
    "Index 6",
    "Index 7",
    "Index 8",
    "Index 9",
    "TM 1",
    "TM 2",
    "TM 3",
    "TM 4",
    "TM 5",
    "TM 6",
    "TM 7",
    "TM 8",
    "TM 9",
    "Retrait normal",
    "Note de bas de page",
    "Annotation",
    "En-t\xEAte",
    "Pied de page",
    "Titre d'index",
    "L\xE9gende",
    "Table des illustrations",
    "Adresse destinataire",
    "Adresse exp\xE9" "diteur",
    "Appel de note de bas de page",
    "Appel d'annotation",
    "Num\xE9ro de ligne",
    "Num\xE9ro de page",
    "Appel de note de fin",
    "Note de fin",
    "Table de r\xE9" "f\xE9rences juridiques",
    "Texte de macro",
    "Titre de table de r\xE9" "f\xE9rences",
    "Liste",
    "Liste 2",
    "Liste 3",
    "Liste 4",
    "Liste 5",
    "Liste \xE0 puces",
    "Liste \xE0 puces 2",
    "Liste \xE0 puces 3",
    "Liste \xE0 puces 4",
    "Liste \xE0 puces 5",
    "Liste \xE0 num\xE9ros",
    "Liste \xE0 num\xE9ros 2",
    "Liste \xE0 num\xE9ros 3",
    "Liste \xE0 num\xE9ros 4",
    "Liste \xE0 num\xE9ros 5",
    "Titre",
    "Salutations",
    "Signature",
    "Police par d\xE9" "faut",
    "Corps de texte",
    "Retrait corps de texte",
    "Liste continue",
    "Liste continue 2",
    "Liste continue 3",
    "Liste continue 4",
    "Liste continue 5",
    "En-t\xEAte de message",
    "Sous-titre",
    "Salutation",
    "Date",
    "Retrait corps et 1re ligne",
    "Retrait corps et 1re ligne 2",
    "Titre de note",
    "Corps de texte 2",
    "Corps de texte 3",
    "Retrait corps de texte 2",
    "Retrait corps de texte 3",
    "Normal centr\xE9",
    "Lien hypertexte",
    "Lien hypertexte suivi",
    "Gras",
    "Italique",
    "Plan de document",
    "Texte brut",
    "Titre TM",
};

static_assert(BuiltInStyleCount == 92, "one French name per built-in style");

namespace {

constexpr LongWord AutomaticColor = 0xFF000000;
constexpr LANGID FrenchLanguage = 0x040C;

// Adds the absolute differences of the three low bytes, giving 0 to 765; the top byte plays no
// part.
Integer ChannelDistance(LongWord a, LongWord b) {
    Integer sum = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        sum += std::abs(static_cast<Integer>((a >> shift) & 0xFF) - static_cast<Integer>((b >> shift) & 0xFF));
    }
    return sum;
}

WideString FoldedName(std::string_view name) {
    return qrv::LocaleLowerCase(FrenchLanguage, qrv::ToWide(name, 1252));
}

}  // namespace

Integer FindNearestBasicColor(LongWord color, LongWord excludedColor) {
    // Needs its own test: the distance ignores the top byte, so the automatic colour would
    // otherwise come out as black, index 1.
    if (color == AutomaticColor) return 0;
    Integer best = 0;
    Integer bestDistance = 0;
    for (Integer i = 1; i < BasicColorCount; ++i) {
        // For 0x0000F0 the nearest entry is red (index 6, distance 15); with red excluded, the
        // answer is dark red (index 13, distance 112).
        if (BasicColors[i] == excludedColor && color != excludedColor) continue;
        const Integer d = ChannelDistance(color, BasicColors[i]);
        // The loop starts at 1, so best == 0 can only mean that no distance has been stored yet.
        if (best == 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

bool IsNotBasicColor(LongWord color) {
    // Passing the automatic colour as the excluded one skips nothing, since it stands only at
    // index 0, outside the search. The automatic colour itself gets index 0 and so compares equal.
    return BasicColors[FindNearestBasicColor(color, AutomaticColor)] != color;
}

Integer IndexOfUnderlineType(Integer code) {
    for (Integer i = 0; i < SupportedUnderlineCount; ++i) {
        if (SupportedUnderlineTypes[i] == code) return i;
    }
    return -1;
}

// Name and out must be different strings, because out is emptied before the name is read.
void FrenchToStoredStyleName(const AnsiString& name, AnsiString& out) {
    out.clear();
    WideString folded;
    bool foldedMade = false;
    for (Integer id = 0; id < BuiltInStyleCount; ++id) {
        const std::string_view french = FrenchBuiltInStyleNames[id];
        // Code page 1252 has one byte per character, so names of different length cannot match.
        // This cheap test comes first to spare the conversions; the given name is folded once, at
        // the first entry of equal length.
        if (french.size() != name.size()) continue;
        if (!foldedMade) {
            folded = FoldedName(name);
            foldedMade = true;
        }
        if (FoldedName(french) == folded) {
            out = BuiltInStyleName(id);
            return;
        }
    }
}
