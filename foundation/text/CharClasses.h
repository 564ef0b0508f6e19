#pragma once
// Character classes of 8-bit text (code page 1252) and of the internal
// one-byte codes 2 to 20 of the paragraph code array, the signs shown for
// those codes, and constant vocabulary tables other units read.

#include <array>

#include "platform/rtl/SysTypes.h"

using TCharTable = std::array<Byte, 256>;

// Class tables: 1 for members, 0 otherwise.
extern TCharTable SeparatorChars;
extern TCharTable SeparatorCharsNoSpace;
extern TCharTable ObjectCodeChars;
extern TCharTable BreakChars;
extern TCharTable SentenceEndChars;
extern TCharTable BlankChars;
extern TCharTable DigitChars;
extern TCharTable PlainRtfChars;
extern TCharTable FileNameUnsafeChars;
extern TCharTable AutocorrectSepL;
extern TCharTable AutocorrectSepR;
extern TCharTable AutocorrectSepLFrench;
extern TCharTable AutocorrectSepRFrench;

// Maps.
extern TCharTable AsciiLowerTable;        // A-Z to a-z, others unchanged
extern TCharTable AsciiLetterLowerTable;  // letters to a-z, others 0
extern TCharTable HexDigitValues;         // digit values, 255 for non-digits
extern TCharTable SpecialCodeGlyphs;      // sign shown for an internal code, 0 for none
extern TCharTable CharToSpecialCode;      // internal code of a character, 0 for none

// Builds the class tables and maps; with a Spanish user language the
// opening marks 0xA1 and 0xBF also separate words. Runs at start-up (the
// tables are ready before main) and again when the command line is parsed.
void BuildCharClassTables();
void BuildHexDigitTable();

// Apostrophes and the grave accent (0x27, 0x60, 0x91, 0x92) end words while
// a caller needs them to; TreatApostrophesAsLetters restores the start-up
// state.
void TreatApostrophesAsSeparators();
void TreatApostrophesAsLetters();

// The internal code of a UTF-16 character, 255 when it has none.
Byte GetSpecialCharCode(WideChar c);

// 2 for French languages, 1 for US English (exactly 1033), else 0.
int GetDateFormatLanguage(Word langId);

// Shape properties of RTF drawing objects.
int FindShapePropId(const AnsiString& name);
AnsiString GetShapePropName(int id);
Integer GetShapePropDefault(int id);

// The constant sets.
constexpr bool IsSpanishOpeningMark(Byte c) { return c == 0xA1 || c == 0xBF; }
constexpr bool IsQuotationChar(Byte c) {
    return c == 0x22 || c == 0x27 || c == 0x60 || c == 0x84 || c == 0x91 || c == 0x92 || c == 0x93 ||
           c == 0x94 || c == 0xAB || c == 0xBB;
}
// The apostrophes and the grave accent that words may hold.
constexpr bool IsApostropheCode(Byte c) { return c == 0x27 || c == 0x60 || c == 0x91 || c == 0x92; }
// Those, and the acute accent where the language's code page and the
// system's agree on it: the apostrophes of words in the language.
bool IsApostropheChar(Byte c, Word lang);
// French and Italian join an elided word to the next with an apostrophe
// ("l'homme", "dell'anno"): the apostrophe is part of the word.
constexpr bool IsElisionLanguage(Word lang) { return (lang & 0x3FF) == 12 || (lang & 0x3FF) == 16; }
// Internal codes 2-5 (objects), 10, 15 and 16.
constexpr bool IsObjectOrMarkCode(Byte c) { return (c >= 2 && c <= 5) || c == 10 || c == 15 || c == 16; }

// Vocabulary.
struct TShapeProp {
    const char* name;
    int id;
};
// Sorted without regard to case.
extern const std::array<TShapeProp, 30> ShapeProps;

constexpr int FieldKindCount = 96;
// Field instruction words by field kind; "?" for unused kinds.
extern const std::array<const char*, FieldKindCount> FieldKindNames;
// Local field words that also name a field kind.
extern const std::array<TShapeProp, 2> FieldKindAliases;

// Numeric format switches of fields (8-bit, code page 1252), by language:
// 0 English, 1 French, 2 German, 3 Spanish; the same order of meaning in
// each (ALPHABETIC, ARABIC, CAPS, CARDTEXT, CHARFORMAT, DOLLARTEXT,
// FIRSTCAP, HEXLOWER, MERGEFORMAT, ORDINAL, ORDTEXT, ROMANUPPER).
extern const std::array<std::array<const char*, 12>, 4> NumericFormatSwitches;

extern const std::array<const char*, 11> WebAddressSchemes;
// Accented capitals and their plain letters at the same positions (1252).
extern const char* const AccentedCapitals;
extern const char* const PlainCapitals;
extern const std::array<const char*, 10> PictureFileExtensions;
extern const char* const PictureBulletsName;
extern const std::array<const char*, 4> TempFileExtensions;
extern const char* const TempFileNamePattern;        // "Qrv%d%s"
extern const char* const HiddenTempFileNamePattern;  // "~Qrv%d%s"
