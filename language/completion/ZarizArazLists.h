#pragma once
// TZarizArazLists: the usage lists of word completion for one
// spellchecker: words with how often they were met, and phrases of two or
// three words with how often they were typed, both sorted without case in
// the language. They travel in the spellchecker's ".cache" file beside its
// descriptor: a 20-byte header (magic 0xBFE54B04, then the byte sizes of
// word text A with its NUL, weight array A, phrase text B with its NUL and
// weight array B) and one zlib stream holding the four: the texts are the
// lines joined with CR LF, the arrays one 32-bit count per line.

#include <vector>

#include "platform/rtl/SysTypes.h"
#include "platform/text/Locale.h"

constexpr LongWord ZarizArazCacheMagic = 0xBFE54B04u;

struct TZarizArazEntry {
    AnsiString Text;  // 8-bit, in the language's code page
    LongWord Count = 0;
};

class TZarizArazLists {
public:
    explicit TZarizArazLists(LANGID language) : language_(language) {}

    LANGID Language() const { return language_; }
    const std::vector<TZarizArazEntry>& Words() const { return words_; }
    const std::vector<TZarizArazEntry>& Phrases() const { return phrases_; }

    // Replaces both lists by the cache's; false (lists untouched) for a
    // file that is short, of another magic, or damaged.
    bool LoadCache(const AnsiString& bytes);
    // The cache file's bytes.
    AnsiString SaveCache() const;

    // Set by every count: the cache is to be written again.
    bool Changed = false;

    // One more use of the word (words shorter than 3 bytes are not kept)
    // or phrase.
    void CountWord(const AnsiString& word);
    void CountPhrase(const AnsiString& phrase);
    // Many words at once, each with its uses (faster than one by one).
    void CountWords(const std::vector<TZarizArazEntry>& words);

    // The words and phrases the user keeps, as the user edited them: a
    // text listed before keeps its count, a new one starts at 0.
    void SetWords(const std::vector<AnsiString>& texts);
    // A text the user adds to the words: one more use of the word listed
    // equal to it without case, which takes the added form when that has
    // fewer capitals; false (nothing changed) when none is listed.
    bool CountListedWord(const AnsiString& text);
    // Lists a new word or phrase with the count.
    void AddWord(const AnsiString& text, LongWord count);

    // The indexes of the words starting with the prefix (compared without
    // case over its length).
    std::vector<Integer> WordsStartingWith(const AnsiString& prefix) const;
    // The indexes of the phrases starting with the text (compared the same
    // way).
    std::vector<Integer> PhrasesStartingWith(const AnsiString& prefix) const;
    // The count of the phrase (0 when not listed).
    LongWord PhraseCount(const AnsiString& phrase) const;
    // The count of the word (0 when not listed).
    LongWord WordCount(const AnsiString& word) const;

private:
    int Compare(const AnsiString& a, const AnsiString& b) const;
    // The place of the text in the sorted list (where it is or would go).
    std::vector<TZarizArazEntry>::const_iterator Find(const std::vector<TZarizArazEntry>& list,
                                                      const AnsiString& text) const;
    void Count(std::vector<TZarizArazEntry>& list, const AnsiString& text);

    LANGID language_;
    std::vector<TZarizArazEntry> words_;
    std::vector<TZarizArazEntry> phrases_;
};
