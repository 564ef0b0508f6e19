#pragma once
// Small text helpers shared by settings, statistics, language tools,
// commands, find and replace, and the document readers and writers.

#include <string_view>

#include "platform/rtl/SysTypes.h"
#include "platform/text/Locale.h"

// A number with no decimals and thousands grouped by spaces: 1234567.6
// gives "1 234 568".
AnsiString FormatNumberSpaceGrouped(double value);

// The text without the spaces, tabs and no-break spaces at its ends.
WideString TrimBlanks(const WideString& text);

AnsiString ReplaceChar(const AnsiString& s, char a, char b);
// Every occurrence of from replaced by to, in one pass from the left (a
// replacement is not searched again).
AnsiString ReplaceAll(const AnsiString& s, std::string_view from, std::string_view to);
// The "||" form that keeps multi-line text in one settings value.
AnsiString PipesToLineBreaks(const AnsiString& s);
AnsiString LineBreaksToPipes(const AnsiString& s);
// The text in double quotes, as messages name files and command lines
// pass paths.
AnsiString Quoted(const AnsiString& text);

// Four uppercase hexadecimal digits per UTF-16 unit, low byte first.
AnsiString WideStrToHex(const WideString& s);
// The reverse; decoding stops at the first pair that is not hexadecimal and
// the result holds only the units decoded before it.
WideString HexToWideStr(const AnsiString& hex);
// A hexadecimal number; 0x80000000 for an empty text, a non-digit, or a
// value above 0x7FFFFFFF.
Integer HexStrToInt(const AnsiString& hex);

// Replaces the accented capitals of code page 1252 (ÀÁÂÈÉÊÌÍÎÒÓÔÙÚÛ) by their
// plain letters; source and destination may be the same.
void FoldCapitalAccents(const char* source, char* dest, int count);
void FoldCapitalAccentsW(const WideChar* source, WideChar* dest, int count);

// Whether two 8-bit texts in the language's code page are equal after
// upper-casing for the language.
bool SameTextForLanguage(LANGID lang, const char* a, const char* b, int lengthA, int lengthB);
// Upper-cases 8-bit text in the language's code page with the language's
// rules; for French with the autocorrect option "ignore accents on
// capitals" (bit 0x4 of its option byte) the accents are then folded.
AnsiString UpperCaseForLanguage(LANGID lang, const AnsiString& text);

// Where the autocorrect option byte of a language comes from. The language
// tools install their query; until then no option is set.
using TAutocorrectOptionsQuery = Byte (*)(LANGID lang);
void SetAutocorrectOptionsQuery(TAutocorrectOptionsQuery query);
