#pragma once
// TLangHyphData: how one language divides words: the user's own
// hyphenated words first, then the exception list of "Hyphenation.dat"
// (every listed word with its breaks), else a syllabifier whose proposals
// the language's syllable patterns veto or shift (Liang-style levels: an
// even level forbids a break there, 5, 7 and 9 draw a forbidden one to
// that place).

#include <vector>

#include "language/hyphenation/HyphenationData.h"
#include "platform/rtl/SysTypes.h"

class TSettingsStorage;

class TLangHyphData {
public:
    explicit TLangHyphData(Integer language);
    // Takes the section's patterns and exceptions.
    void Assign(THyphenationSection section);

    Integer Language;
    bool HasData = false;

    // The breaks of the word, each the number of characters before it,
    // ascending.
    std::vector<Integer> Hyphenate(const WideString& word) const;
    // A user's word with "-" at each break ("ex-am-ple"); it overrides the
    // exceptions and the patterns in whatever case the word is written.
    void AddUserWord(const WideString& hyphenated);
    const std::vector<WideString>& UserWords() const { return userHyphenations_; }
    // Replaces the user's words (each as AddUserWord takes it).
    void SetUserWords(const std::vector<WideString>& words);
    // The user's words changed since they were read.
    bool Modified = false;
    // The user's words in the store: the long string "Hyphenation\<language>",
    // the hyphenated words in UTF-8 joined by "||" ("hy-phen-ation||ex-am-ple"),
    // so that a word keeps letters the language's code page lacks.
    void LoadFromStorage(TSettingsStorage& store);
    void SaveToStorage(TSettingsStorage& store) const;
    AnsiString StorageName() const;

    // The two steps of the division, for words not listed.
    std::vector<Integer> Syllabify(const AnsiString& lower) const;
    std::vector<Integer> ApplyPatterns(const AnsiString& lower, std::vector<Integer> breaks) const;

private:
    WideString LowerWide(const WideString& word) const;
    // A stored word: UTF-8, or the language's code page as earlier
    // versions kept it.
    WideString StoredWord(const AnsiString& stored) const;
    int codePage_ = 1252;  // of the language, for the patterns' letters
    std::vector<AnsiString> patterns_;
    std::vector<THyphenationException> exceptions_;  // sorted by word
    std::vector<WideString> userHyphenations_;
};
