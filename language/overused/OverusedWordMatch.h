#pragma once
// How the overused-words tool compares two words: the option bits it
// keeps ("Flags" of "OverusedWords"), the related-forms test and the
// ignored pairs. Words are 8-bit text in the language's code page.

#include <vector>

#include "foundation/text/OverusedWordsLangData.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysTypes.h"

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

// The base forms the affix rules give a word (what AreRelatedForms
// compares); a caller comparing one word often keeps them.
std::vector<AnsiString> RelatedFormKeys(const AnsiString& word, const TOverusedWords_LangData& data);
// Some inflected-form line (built-in or custom) holds both words, or the
// affix rules give them a common base form (from the keys when given).
bool AreRelatedForms(const AnsiString& a, const AnsiString& b, const TOverusedWords_LangData& data,
                     const std::vector<AnsiString>* aKeys = nullptr, const std::vector<AnsiString>* bKeys = nullptr);
// Equal without regard to case; with owInflectedForms also related forms;
// with owHomophones also in one homophone group (built-in or custom).
bool MatchOverusedWords(const AnsiString& a, const AnsiString& b, Byte flags, const TOverusedWords_LangData& data,
                        const std::vector<AnsiString>* aKeys = nullptr, const std::vector<AnsiString>* bKeys = nullptr);
// The two joined by a comma, in either order, are a line of the words to
// ignore (without regard to case).
bool IsIgnoredPair(const AnsiString& a, const AnsiString& b, const TOverusedWords_LangData& data);
