#pragma once
// Locale data by Windows language id (LANGID), the user's language, locale
// comparison and case mapping. ICU supplies the data; Windows LANGIDs map to
// ICU locales through ICU's own LCID table.

#include <string_view>

#include "platform/rtl/SysTypes.h"

using LANGID = Word;
using LCID = LongWord;
using LCTYPE = unsigned;

constexpr LANGID LANG_USER_DEFAULT = 0x0400;
// The language of text that is left unchecked ("no proofing"); the same
// number, stored in documents as a language like any other.
constexpr LANGID LANG_NO_PROOFING = 0x0400;
constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;

constexpr LANGID PRIMARYLANGID(LANGID lang) { return static_cast<LANGID>(lang & 0x3FF); }
constexpr LANGID SUBLANGID(LANGID lang) { return static_cast<LANGID>(lang >> 10); }
constexpr LANGID MAKELANGID(unsigned primary, unsigned sub) { return static_cast<LANGID>((sub << 10) | primary); }

// What GetLocaleInfo can tell.
constexpr LCTYPE LOCALE_SLANGUAGE = 0x0002;             // name in the user-interface language
constexpr LCTYPE LOCALE_SNATIVELANGNAME = 0x0004;       // name in the language itself
constexpr LCTYPE LOCALE_IMEASURE = 0x000D;              // "0" metric, "1" US
constexpr LCTYPE LOCALE_SDECIMAL = 0x000E;
constexpr LCTYPE LOCALE_STHOUSAND = 0x000F;
constexpr LCTYPE LOCALE_STIME = 0x001E;                 // time separator (the one after the hours)
constexpr LCTYPE LOCALE_SSHORTDATE = 0x001F;            // date picture (d, M, y, quoted text)
constexpr LCTYPE LOCALE_SLONGDATE = 0x0020;
constexpr LCTYPE LOCALE_S1159 = 0x0028;                 // AM designator
constexpr LCTYPE LOCALE_S2359 = 0x0029;                 // PM designator
constexpr LCTYPE LOCALE_SDAYNAME1 = 0x002A;             // Monday; ..7 is Sunday
constexpr LCTYPE LOCALE_SABBREVDAYNAME1 = 0x0031;
constexpr LCTYPE LOCALE_SMONTHNAME1 = 0x0038;           // January; ..12
constexpr LCTYPE LOCALE_SABBREVMONTHNAME1 = 0x0044;
constexpr LCTYPE LOCALE_SISO639LANGNAME = 0x0059;
constexpr LCTYPE LOCALE_SISO3166CTRYNAME = 0x005A;
constexpr LCTYPE LOCALE_STIMEFORMAT = 0x1003;           // time picture (h, H, m, s, tt)
constexpr LCTYPE LOCALE_IDEFAULTANSICODEPAGE = 0x1004;  // decimal number, "0" for Unicode-only languages

// Locale information as UTF-8 text; empty when the language is unknown.
AnsiString GetLocaleInfo(LCID locale, LCTYPE type);

// The user's language: the platform setting QRV_USER_LANGID (a decimal
// LANGID) when set, else the language of LC_ALL, LC_MESSAGES or LANG, else
// 1033 (English, United States). Read on every call.
LANGID GetUserDefaultLangID();

// The default ANSI code page: the Windows code page of the user's language
// (1252 for English, for languages without one and for unknown ones), unless
// a code page was set with SetDefaultAnsiCodePage (0 clears it).
int GetDefaultAnsiCodePage();
void SetDefaultAnsiCodePage(int codePage);
// The character set of the default ANSI code page.
int GetDefaultCharset();

// Locale comparison of whole strings (CompareStringW semantics):
// CSTR_LESS_THAN, CSTR_EQUAL or CSTR_GREATER_THAN; 0 on bad arguments.
// Punctuation always sorts as symbols (string sort); NORM_IGNORECASE ignores
// case but not accents. A length of -1 means up to the terminating zero.
constexpr int CSTR_LESS_THAN = 1;
constexpr int CSTR_EQUAL = 2;
constexpr int CSTR_GREATER_THAN = 3;
constexpr unsigned NORM_IGNORECASE = 0x0001;
constexpr unsigned SORT_STRINGSORT = 0x1000;
int CompareStringW(LCID locale, unsigned flags, const WideChar* a, int lenA, const WideChar* b, int lenB);

namespace qrv {

// The language a comparison in the locale uses: the user's language for
// the default locales, else the locale's own. Comparing in the result gives
// the same answers without reading the user's setting again.
LANGID ComparisonLanguage(LCID locale);

// Whole-string comparison: < 0, 0 or > 0.
int LocaleCompareWide(LCID locale, std::u16string_view a, std::u16string_view b, bool caseSensitive);

// The program-wide comparison locale of the string lists (initially
// LOCALE_USER_DEFAULT). Setting maps languages without collation data
// (primary 118 or above 146) to 1033 and raises the id to at least 1024.
LCID GetComparisonLocale();
void SetComparisonLocale(LCID locale);

// Upper and lower case in the language's rules (Turkish and Azeri dotted
// and dotless i); one code unit in, one out.
WideString LocaleUpperCase(LCID locale, std::u16string_view text);
WideString LocaleLowerCase(LCID locale, std::u16string_view text);
// The first code unit of the character's canonical decomposition: the base
// letter of an accented one ("E" for "\u00C9"), the character itself when it
// has none.
WideChar DecomposedBase(WideChar c);

// Start-up of the text layer: installs the locale comparison of the string
// lists. Programs and test mains call it once before anything else.
void InitTextLayer();

}  // namespace qrv
