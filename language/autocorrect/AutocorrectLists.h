#pragma once
// The autocorrect word lists built into the program: "TXT" resources of
// 8-bit text in the language's code page, lines separated by LF, each line
// one field or two separated by the first TAB. A field starting with a byte
// 0x0E..0x1F takes that byte minus 13 characters from the same field of the
// line before. Replacement lines are kept in their stored form: the wrong
// text, TAB, the marker "^_#U" and the right side as UTF-16LE bytes in
// upper-case hex, low byte first.

#include <vector>

#include "platform/rtl/SysTypes.h"

// The marker that starts the hex right side of a stored replacement line.
inline constexpr char StoredReplacementMarker[] = "^_#U";

// The lines of the resource (type "TXT"); none when it is missing.
std::vector<AnsiString> LoadTxtResourceLines(const AnsiString& name);
// Splits resource text at LF (a CR before it is dropped too).
std::vector<AnsiString> SplitTxtLines(const AnsiString& text);
// Expands the front coding of both fields of every line.
void ExpandFrontCodedPairs(std::vector<AnsiString>& lines);
// The stored form of a line whose right side is 8-bit text in the code
// page; a right side already stored is kept, a line without TAB is encoded
// whole unless it starts with the marker.
AnsiString EncodeReplacementLine(const AnsiString& line, int codePage);
// The stored form of a pair.
AnsiString MakeStoredReplacement(const AnsiString& wrong, const WideString& right);
// The right side of a stored line ("" when the hex is damaged: odd length
// or a character that is no hex digit).
WideString DecodeStoredRight(const AnsiString& line);
// The wrong side: the line up to its first TAB, or the whole line.
AnsiString StoredWrongSide(const AnsiString& line);

// An ordinal split into its number and suffix: "21st" -> "21", "st"; with
// Roman numerals allowed "XIIe" -> "12", "e" (Roman set). False unless both
// parts are there.
struct TOrdinalParts {
    AnsiString Number;
    AnsiString Suffix;
    bool Roman = false;
};
bool SplitOrdinal(const AnsiString& word, bool romanAllowed, TOrdinalParts& parts);
