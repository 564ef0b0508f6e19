#pragma once
// Code pages and character sets for languages and characters; conversion
// between UTF-16, Windows code pages, UTF-8 and Mac Roman; language tags of
// the document formats and Windows language ids (LANGIDs).

#include <vector>

#include "platform/rtl/SysTypes.h"
#include "platform/text/CharSets.h"
#include "platform/text/CodePage.h"
#include "platform/text/Locale.h"

// Marks "no code page decided" in the code-page choice and split results.
constexpr Integer NoCodePage = static_cast<Integer>(0x80000000u);

// Set by the document readers while they split imported text: the dashes
// U+0096, U+0097 and the no-break space then take the caller's default code
// page instead of 1252.
extern bool NeutralCharsFlag;

// The language's default ANSI code page; 0 when it has none or is unknown.
int GetLangAnsiCodePage(LANGID lang);
// The character set of the language's code page; with `fallback`, an
// ANSI_CHARSET result becomes the default character set.
int GetLangCharset(LANGID lang, bool fallback);
// The language's name (user-interface text, UTF-8); empty when unknown.
AnsiString GetLocaleLanguageName(LANGID lang);

// The code page that decides how a character is written, or `def`.
Integer CodePageForWideChar(WideChar c, Integer def);
// The code page the most characters of a text need (see the .cpp), and how
// many characters needed it.
Integer ChooseCodePageForWideText(const WideChar* text, int length, Integer def, int& count);
// Converts `length` code units into exactly `length` bytes in the code page
// ChooseCodePageForWideText picks; returns that code page.
Integer WideToAnsiAuto(const WideChar* text, char* output, int length);
// Converts a text into one byte per code unit, run by run in the code page
// each run needs; runEnds and codePages receive, per run, its end index and
// code page (NoCodePage for runs the default ANSI code page wrote).
void SplitWideTextByCodePage(const WideChar* text, char* output, int length, std::vector<int>& runEnds,
                             std::vector<Integer>& codePages);

// Whole-text conversions in a code page. Multi-byte code pages give as many
// bytes or units as the text needs.
AnsiString WideToAnsiCP(const WideString& text, int codePage);
WideString AnsiToWideCP(const AnsiString& text, int codePage);

// UTF-8. WideToUtf8Buffer writes the UTF-8 form of byteLength / 2 code units
// into output (room for 4 bytes per unit) and returns the bytes written.
// Utf8ToWide stops at a zero byte; invalid sequences are left out.
int WideToUtf8Buffer(const WideChar* text, char* output, int byteLength);
AnsiString WideToUtf8(const WideString& text);
WideString Utf8ToWide(const AnsiString& text);
// UTF-8 text in the default ANSI code page (characters it lacks become
// "?"), for controls that show 8-bit text.
AnsiString Utf8ToAnsi(const AnsiString& text);

// Mac Roman bytes to code page 1252; characters 1252 lacks become "?".
void MacRomanToAnsi(const char* source, char* output, int count);

// Language tags ("en-US", "de", or a decimal LANGID) to LANGIDs and back.
LANGID LanguageTagToLangId(const AnsiString& tag);
AnsiString LangIdToLanguageTag(LANGID lang);
