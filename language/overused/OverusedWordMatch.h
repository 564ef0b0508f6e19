#pragma once
// How the overused-words tool compares two words: the option bits it
// keeps ("Flags" of "OverusedWords"), the related-forms test and the
// ignored pairs. Words are 8-bit text in the language's code page.

#include <vector>

#include "foundation/text/OverusedWordsLangData.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysTypes.h"
#include "platform/text/Locale.h"

// Bits of the option flags.
enum : Byte {
    owInflectedForms = 0x01,  // a word's inflected forms are repetitions of it
    owHomophones = 0x02,      // and so are its homophones
    owAlphabetical = 0x04,    // the frequency list sorted alphabetically (else by frequency)
    owUnwantedFirst = 0x08,   // unwanted items at the list's top
    owGroupInflected = 0x10,  // a word's inflected forms one item of the list
    owNumerals = 0x20,        // numbers listed
    owPhrases = 0x40,         // repeated phrases listed
};

// The closure of a word's forms, in lower case and sorted: the words of
// the inflected-form lines (built-in and custom) that hold it; for a form
// those lines give nothing new, its candidate base forms by the affix
// rules (grouping: suffixes only, as word completion groups); every new
// form collected the same way in turn.
std::vector<AnsiString> CollectRelatedForms(const AnsiString& word, const TOverusedWords_LangData& data,
                                            bool grouping = false);
// The two words are forms of one word: their closures share a form. Only
// words capitalised alike (compared in the capitalisation the language's
// spellchecker gives them: "Bill" is a name, "bills" not its form) or in
// one line of the inflected-form or homophone lists are compared; with no
// spellchecker for the language every pair is. Answers are kept in the
// data; closures already made may be given.
bool AreRelatedForms(const AnsiString& a, const AnsiString& b, LANGID lang, const TOverusedWords_LangData& data,
                     bool grouping = false, const std::vector<AnsiString>* aForms = nullptr,
                     const std::vector<AnsiString>* bForms = nullptr);
// Equal without regard to case; with owInflectedForms also related forms;
// with owHomophones also in one homophone group (built-in or custom).
bool MatchOverusedWords(const AnsiString& a, const AnsiString& b, Byte flags, LANGID lang,
                        const TOverusedWords_LangData& data, const std::vector<AnsiString>* aForms = nullptr,
                        const std::vector<AnsiString>* bForms = nullptr);
// The two joined by a comma, in either order, are a line of the words to
// ignore (without regard to case).
bool IsIgnoredPair(const AnsiString& a, const AnsiString& b, const TOverusedWords_LangData& data);
