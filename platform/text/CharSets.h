#pragma once
// GDI character-set numbers and their Windows code pages.
//
// Fonts and document formats name the script of a text run by a character
// set; the bytes of that run are in the matching Windows code page.

#include "platform/rtl/SysTypes.h"

constexpr int ANSI_CHARSET = 0;
constexpr int DEFAULT_CHARSET = 1;
constexpr int SYMBOL_CHARSET = 2;
constexpr int MAC_CHARSET = 77;
constexpr int SHIFTJIS_CHARSET = 128;
constexpr int HANGEUL_CHARSET = 129;
constexpr int HANGUL_CHARSET = 129;
constexpr int JOHAB_CHARSET = 130;
constexpr int GB2312_CHARSET = 134;
constexpr int CHINESEBIG5_CHARSET = 136;
constexpr int GREEK_CHARSET = 161;
constexpr int TURKISH_CHARSET = 162;
constexpr int VIETNAMESE_CHARSET = 163;
constexpr int HEBREW_CHARSET = 177;
constexpr int ARABIC_CHARSET = 178;
constexpr int BALTIC_CHARSET = 186;
constexpr int RUSSIAN_CHARSET = 204;
constexpr int THAI_CHARSET = 222;
constexpr int EASTEUROPE_CHARSET = 238;
constexpr int OEM_CHARSET = 255;

// The code page of the symbol character set (bytes pass through unchanged).
constexpr int CP_SYMBOL = 42;

// Looks a character set up in the system's table: true and its code page
// when the set has one (DEFAULT_CHARSET, OEM_CHARSET and unknown numbers
// have none).
bool TranslateCharsetToCodePage(int charset, int& codePage);
// The reverse look-up: true and the character set of a Windows code page.
bool TranslateCodePageToCharset(int codePage, int& charset);

// The code page of a character set; the default ANSI code page when the
// set has none.
int CharsetToCodePage(int charset);
// The character set of a code page; the default character set when the code
// page has none.
int CodePageToCharset(int codePage);
