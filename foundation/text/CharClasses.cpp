/*
 * Holds the character class tables, indexed by an 8-bit character code, and the name tables for
 * shape properties, fields and file types with their lookups. A static initializer fills the
 * character tables; after that they are shared, writable state. The two TreatApostrophes functions
 * switch four codes in the separator tables for every user of them, and a further
 * BuildCharClassTables resets that choice. Codes below 32 partly stand for special characters, as
 * GetSpecialCharCode maps them.
 */
#include "foundation/text/CharClasses.h"

#include <algorithm>
#include <initializer_list>
#include <strings.h>

#include "foundation/text/CodePages.h"
#include "platform/text/CodePage.h"
#include "platform/text/Locale.h"

TCharTable SeparatorChars{};
TCharTable SeparatorCharsNoSpace{};
TCharTable ObjectCodeChars{};
TCharTable BreakChars{};
TCharTable SentenceEndChars{};
TCharTable BlankChars{};
TCharTable DigitChars{};
TCharTable PlainRtfChars{};
TCharTable FileNameUnsafeChars{};
TCharTable AutocorrectSepL{};
TCharTable AutocorrectSepR{};
TCharTable AutocorrectSepLFrench{};
TCharTable AutocorrectSepRFrench{};
TCharTable AsciiLowerTable{};
TCharTable AsciiLetterLowerTable{};
TCharTable HexDigitValues{};
TCharTable SpecialCodeGlyphs{};
TCharTable CharToSpecialCode{};

namespace {

using TCodes = std::initializer_list<int>;

// A value of 0 takes codes out again, which lets a caller set a wide range and then remove
// exceptions. Codes are not checked and must lie in 0..255.
void Set(TCharTable& t, TCodes codes, Byte value = 1) {
    for (int c : codes) t[static_cast<std::size_t>(c)] = value;
}

// Both ends belong to the range.
void SetRange(TCharTable& t, int first, int last) {
    for (int c = first; c <= last; ++c) t[static_cast<std::size_t>(c)] = 1;
}

constexpr TCodes kApostrophes = {0x27, 0x60, 0x91, 0x92};

// Built before main so that every unit can use the tables at once.
[[maybe_unused]] const bool g_built = [] {
    BuildHexDigitTable();
    BuildCharClassTables();
    return true;
}();

}  // namespace

void BuildCharClassTables() {
    // Primary language 10 is Spanish; it adds the inverted marks further down.
    const bool spanish = PRIMARYLANGID(GetUserDefaultLangID()) == 10;
    // Clearing first makes a repeated call start afresh. The tables missing from this list are
    // overwritten in full below.
    for (TCharTable* t : {&SeparatorChars, &ObjectCodeChars, &BreakChars, &SentenceEndChars, &BlankChars,
                          &DigitChars, &PlainRtfChars, &FileNameUnsafeChars, &AutocorrectSepL, &AutocorrectSepR,
                          &AutocorrectSepLFrench, &AutocorrectSepRFrench, &SpecialCodeGlyphs, &CharToSpecialCode})
        t->fill(0);

    SetRange(SeparatorChars, 2, 14);
    Set(SeparatorChars, {16, 18, 19, 20, ' ', '!', '"', '#', '$', '%', '(', ')', '*', '+', ',', '-', '.', '/',
                         ':', ';', '<', '=', '>', '?', '@', '[', '\\', ']', '^', '_', '{', '|', '}', '~', 0x80,
                         0x82, 0x84, 0x85, 0x93, 0x94, 0x99, 0xA9, 0xAB, 0xAE, 0xBB});
    SetRange(ObjectCodeChars, 2, 8);
    // Codes 13 and 14, the em and en dash, are in this set, while 11 and 12, the no-break space
    // and no-break hyphen, stay out.
    SetRange(BreakChars, 13, 15);
    Set(BreakChars, {9, 18, 19, 20, ' ', '-'});
    Set(SentenceEndChars, {'!', '.', '?'});
    SetRange(BlankChars, 2, 9);
    Set(BlankChars, {11, 18, 19, 20, ' '});
    SetRange(DigitChars, '0', '9');
    SetRange(PlainRtfChars, 32, 255);
    // Backslash and braces are RTF syntax, and 0x96, 0x97 and 0xA0 have special codes in
    // CharToSpecialCode, so these six are taken out of the range.
    Set(PlainRtfChars, {'\\', '{', '}', 0x96, 0x97, 0xA0}, 0);
    Set(FileNameUnsafeChars,
        {'"', '*', '/', ':', '<', '>', '?', '[', '\\', ']', '{', '|', '}', 0x84, 0x93, 0x94, 0xAB, 0xBB});

    SetRange(AutocorrectSepL, 2, 9);
    Set(AutocorrectSepL, {11, 12, 18, 19, 20, ' ', '#', '$', '(', '*', '+', '-', '/', '=', '@', '[', '^', '_',
                          '{', '~', 0x80, 0x84, 0x93, 0xAB});
    SetRange(AutocorrectSepR, 2, 9);
    Set(AutocorrectSepR, {11, 12, 16, 18, 19, 20, ' ', '!', '%', ')', '*', '+', ',', '-', '.', '/', ':', ';',
                          '?', '@', ']', '^', '_', '}', '~', 0x82, 0x94, 0xBB});
    // Copied before the Spanish additions, so the French table never receives 0xA1 and 0xBF.
    AutocorrectSepLFrench = AutocorrectSepL;
    Set(AutocorrectSepLFrench, {'$', 0x80, 0xAB}, 0);
    // Unlike AutocorrectSepR, this set lacks "!", "%", ":", "?" and the closing guillemet 0xBB,
    // but has "=".
    SetRange(AutocorrectSepRFrench, 2, 9);
    Set(AutocorrectSepRFrench, {11, 12, 16, 18, 19, 20, ' ', ')', '*', '+', ',', '-', '.', '/', ';', '=', '@',
                                ']', '^', '_', '}', '~', 0x82, 0x94});
    if (spanish) {
        Set(SeparatorChars, {0xA1, 0xBF});
        Set(AutocorrectSepL, {0xA1, 0xBF});
    }

    for (int c = 0; c < 256; ++c) {
        const bool upper = c >= 'A' && c <= 'Z';
        AsciiLowerTable[static_cast<std::size_t>(c)] = static_cast<Byte>(upper ? c + 32 : c);
        // Differs from AsciiLowerTable for anything but a letter: "5" stays "5" there and gives 0
        // here, so a nonzero value also tells that the character is an ASCII letter.
        AsciiLetterLowerTable[static_cast<std::size_t>(c)] =
            static_cast<Byte>(upper ? c + 32 : (c >= 'a' && c <= 'z') ? c : 0);
    }
    // Must follow every change to SeparatorChars above, the Spanish one included, or the two
    // tables would differ in more than the space.
    SeparatorCharsNoSpace = SeparatorChars;
    SeparatorCharsNoSpace[' '] = 0;

    // Indexed by special code, giving the character that displays it. Codes 12 and 14 share 0x96,
    // so a glyph cannot be mapped back to its code.
    SpecialCodeGlyphs[2] = 0xB6;
    SpecialCodeGlyphs[4] = 0xA4;
    SpecialCodeGlyphs[5] = 0xA4;
    SpecialCodeGlyphs[11] = 0xB0;
    SpecialCodeGlyphs[12] = 0x96;
    SpecialCodeGlyphs[13] = 0x97;
    SpecialCodeGlyphs[14] = 0x96;
    SpecialCodeGlyphs[15] = '-';
    // The other direction, indexed by character; 0 means that the character has no special code.
    CharToSpecialCode[9] = 9;
    CharToSpecialCode[11] = 7;
    CharToSpecialCode[12] = 8;
    CharToSpecialCode[15] = 6;
    CharToSpecialCode[16] = 12;
    CharToSpecialCode[31] = 15;
    CharToSpecialCode[0x96] = 14;
    CharToSpecialCode[0x97] = 13;
    CharToSpecialCode[0xA0] = 11;
}

void BuildHexDigitTable() {
    // 255 marks a character that is no hex digit, since 0 is the value of "0". Both cases are
    // entered, so "a" and "A" give 10.
    HexDigitValues.fill(255);
    for (int i = 0; i < 16; ++i) {
        HexDigitValues[static_cast<Byte>("0123456789abcdef"[i])] = static_cast<Byte>(i);
        HexDigitValues[static_cast<Byte>("0123456789ABCDEF"[i])] = static_cast<Byte>(i);
    }
}

void TreatApostrophesAsSeparators() {
    // Both tables change together, to keep them equal except for the space.
    Set(SeparatorChars, kApostrophes);
    Set(SeparatorCharsNoSpace, kApostrophes);
}

void TreatApostrophesAsLetters() {
    Set(SeparatorChars, kApostrophes, 0);
    Set(SeparatorCharsNoSpace, kApostrophes, 0);
}

// Accepts the dashes both as code page 1252 values (150, 151) and as Unicode. Here 255 means no
// special code, unlike the 0 in CharToSpecialCode.
Byte GetSpecialCharCode(WideChar c) {
    switch (c) {
        case 9: return 9;
        case 150: case 0x2013: return 14;
        case 151: case 0x2014: return 13;
        case 160: return 11;
        case 173: case 0x2011: return 12;
        case 0x2002: return 18;
        case 0x2003: return 19;
        case 0x2005: return 20;
        default: return 255;
    }
}

int GetDateFormatLanguage(Word langId) {
    // Every regional form of French gives 2, but only US English (1033) gives 1; British English
    // (2057) gives 0.
    if (PRIMARYLANGID(langId) == 12) return 2;
    return langId == 1033 ? 1 : 0;
}

// Sorted by name with case ignored, which FindShapePropId's binary search needs; a new entry must
// go in its sorted place.
const std::array<TShapeProp, 30> ShapeProps = {{
    {"alignHR", 916},         {"dxHeightHR", 917},       {"dxTextLeft", 129},      {"dxTextRight", 131},
    {"dxWidthHR", 918},       {"dxWrapDistLeft", 900},   {"dxWrapDistRight", 902}, {"dyTextBottom", 132},
    {"dyTextTop", 130},       {"dyWrapDistBottom", 903}, {"dyWrapDistTop", 901},   {"fBehindDocument", 954},
    {"fFilled", 443},         {"fHorizRule", 948},       {"fillColor", 385},       {"fLayoutInCell", 944},
    {"fLine", 508},           {"fLockAspectRatio", 120}, {"fNoshadeHR", 947},      {"fStandardHR", 946},
    {"lineColor", 448},       {"lineWidth", 459},
    {"pctHR", 915},           {"pib", 260},              {"posh", 911},            {"posrelh", 912},
    {"posrelv", 914},         {"posv", 913},             {"pWrapPolygonVertices", 899}, {"shapeType", 1},
}};

// Ignores case and gives -1 for an unknown name. "PIB" is compared with fillColor, pctHR, posrelv
// and posh before pib is met and 260 returned.
int FindShapePropId(const AnsiString& name) {
    int lo = 0;
    int hi = static_cast<int>(ShapeProps.size()) - 1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const int r = strcasecmp(ShapeProps[static_cast<std::size_t>(mid)].name, name.c_str());
        if (r == 0) return ShapeProps[static_cast<std::size_t>(mid)].id;
        if (r < 0) lo = mid + 1;
        else hi = mid - 1;
    }
    return -1;
}

AnsiString GetShapePropName(int id) {
    // The table is sorted by name, not by id, so this has to be a linear search.
    for (const auto& p : ShapeProps) {
        if (p.id == id) return p.name;
    }
    return {};
}

Integer GetShapePropDefault(int id) {
    switch (id) {
        case 120: case 901: case 903: case 911: case 913: case 916: case 954: return 0;
        case 385: return 0xFFFFFF;
        case 129: case 131: return 91440;
        case 130: case 132: return 45720;
        case 900: case 902: return 114305;
        case 912: case 914: return 2;
        case 944: return 1;
        // The lowest 32-bit value stands for an id without a listed default, because 0 is a real
        // default, as for 911.
        default: return static_cast<Integer>(0x80000000u);
    }
}

// A name's position is its field kind: XE is 4 and HYPERLINK 88. The "?" entries hold the places
// of kinds without a name; dropping one would shift every kind after it.
const std::array<const char*, FieldKindCount> FieldKindNames = {{
    "?",           "?",          "BOOKMARK",   "REF",         "XE",          "FTNREF",       "SET",
    "IF",          "INDEX",      "TC",         "STYLEREF",    "RD",          "SEQ",          "TOC",
    "INFO",        "TITLE",      "SUBJECT",    "AUTHOR",      "KEYWORDS",    "COMMENTS",     "LASTSAVEDBY",
    "CREATEDATE",  "SAVEDATE",   "PRINTDATE",  "REVNUM",      "EDITTIME",    "NUMPAGES",     "NUMWORDS",
    "NUMCHARS",    "FILENAME",   "TEMPLATE",   "DATE",        "TIME",        "PAGE",         "=",
    "QUOTE",       "?",          "PAGEREF",    "ASK",         "FILLIN",      "?",            "NEXT",
    "NEXTIF",      "SKIPIF",     "MERGEREC",   "DDE",         "DDEAUTO",     "?",            "PRINT",
    "EQ",          "?",          "MACROBUTTON", "AUTONUMOUT", "AUTONUMLGL",  "AUTONUM",      "?",
    "LINK",        "SYMBOL",     "EMBED",      "MERGEFIELD",  "USERNAME",    "USERINITIALS", "USERADDRESS",
    "BARCODE",     "DOCVARIABLE", "SECTION",   "SECTIONPAGES", "INCLUDEPICTURE", "INCLUDETEXT", "FILESIZE",
    "FORMTEXT",    "FORMCHECKBOX", "NOTEREF",  "TOA",         "TA",          "MERGESEQ",     "?",
    "PRIVATE",     "DATABASE",   "AUTOTEXT",   "COMPARE",     "ADDIN",       "?",            "FORMDROPDOWN",
    "ADVANCE",     "DOCPROPERTY", "?",         "?",           "HYPERLINK",   "AUTOTEXTLIST", "LISTNUM",
    "?",           "?",          "?",          "?",           "SHAPE",
}};

// Both aliases lead to kind 4, which FieldKindNames calls XE.
const std::array<TShapeProp, 2> FieldKindAliases = {{{"EX", 4}, {"E", 4}}};

// One row per language (English, French, German, Spanish), with the same switch in the same
// column: CAPS, INITIALESMAJ, INITIAL. Accented letters are single 8-bit codes. Some literals are
// split after the escape, because a following B or C would be read as another hex digit.
const std::array<std::array<const char*, 12>, 4> NumericFormatSwitches = {{
    {"ALPHABETIC", "ARABIC", "CAPS", "CARDTEXT", "CHARFORMAT", "DOLLARTEXT", "FIRSTCAP", "HEXLOWER",
     "MERGEFORMAT", "ORDINAL", "ORDTEXT", "ROMANUPPER"},
    {"ALPHABETIQUE", "ARABE", "INITIALESMAJ", "TEXTECARD", "FORMATCAR", "TEXTEMONNAIE", "PREMIEREMAJ",
     "HEXMINUSCULE", "FUSIONFORMAT", "ORDINAL", "TEXTEORD", "ROMAINMAJUSCULE"},
    {"ALPHABETISCH", "ARABISCH", "INITIAL", "GRUNDTEXT", "ZEICHENFORMAT", "W\xC4HRUNGSTEXT", "SATZANFANGGROSS",
     "HEXKLEINBUCHSTABEN", "FORMATVERBINDEN", "ORDNUNGSZAHL", "ORDTEXT", "R\xD6MISCHGROSSBUCHSTABEN"},
    {"ALFAB\xC9TICO", "AR\xC1" "BIGO", "MAY\xDASCULAS", "CARDTEXTO", "FORMATOCAR\xC1" "C", "TEXTOMONEDA",
     "PRIMERAMAY\xDAS", "HEXMIN\xDAS", "COMFORMATO", "ORDINAL", "ORDTEXTO", "ROMANOMAY\xDAS"},
}};

const std::array<const char*, 11> WebAddressSchemes = {
    {"ftp", "http", "https", "gopher", "mailto", "news", "nntp", "telnet", "wais", "file", "prospero"}};

// Pairs by position with PlainCapitals, so both strings must keep the same length and order: 0xC9
// at index 4 corresponds to "E".
const char* const AccentedCapitals = "\xC0\xC1\xC2\xC8\xC9\xCA\xCC\xCD\xCE\xD2\xD3\xD4\xD9\xDA\xDB";
const char* const PlainCapitals = "AAAEEEIIIOOOUUU";
const std::array<const char*, 10> PictureFileExtensions = {
    {"bmp", "emf", "wmf", "jpg", "gif", "png", "tif", "pcd", "pcx", "tga"}};
const char* const PictureBulletsName = "_PictureBullets";
const std::array<const char*, 4> TempFileExtensions = {{"tmp", "qad", "rtf", "bmp"}};
// Both patterns take an int and then a C string, in that order.
const char* const TempFileNamePattern = "Qrv%d%s";
const char* const HiddenTempFileNamePattern = "~Qrv%d%s";

bool IsApostropheChar(Byte c, Word lang) {
    if (IsApostropheCode(c)) return true;
    if (c != 0xB4) return false;
    // 0xB4 counts only if, read in the language's code page and written in the default one, it is
    // still 0xB4. With 1251 against 1252 it fails, being a Cyrillic letter in the first.
    const WideString wide = qrv::ToWide("\xB4", unsigned(GetLangAnsiCodePage(lang)));
    return qrv::FromWide(wide, unsigned(GetDefaultAnsiCodePage())) == "\xB4";
}
