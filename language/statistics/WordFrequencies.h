#pragma once
// The document's word-frequency index: every word of the main text, the
// footnotes and the endnotes (collapsed paragraphs left out) with all its
// occurrences in document order, words differing only in case one entry,
// sorted without regard to case in the document's most used language. It
// is kept until the document changes (the newest operation of the undo
// history, or the one after the undo position, is another).
//
// It also holds the repeated phrases: runs of two to MaxPhraseWords words
// parted only by spaces that occur more than once. A phrase is left out
// when a longer listed phrase holds every one of its occurrences, and in
// English when it starts or ends with "a", "and", "or", "that", "the" or
// "to" (a phrase of three words or more may start with "to"); a listed
// phrase always stays.
//
// The document's most used language: the language that starts the most
// paragraphs of those stories; of languages starting equally many, the one
// whose last paragraph comes first.
//
// The writing time: the time spent typing, each keystroke adding the time
// since the one before, or one second after a pause of more than 30
// seconds (or for the first).

#include <functional>
#include <vector>

#include "platform/rtl/SysTypes.h"

class TDoc;
struct TTextPart;

struct TWordOccurrence {
    Integer Par = 0;
    Integer Start = 0;
    Integer End = 0;
    bool operator==(const TWordOccurrence&) const = default;
};

struct TWordFrequency {
    WideString Text;  // as written at its first place in the sort
    bool Numeral = false;
    bool Phrase = false;
    std::vector<TWordOccurrence> Occurrences;
};

Word GetMostUsedLanguage(TDoc& doc);

// Visits every word of the paragraph in order, each once (the index and
// the overused-words searches see the same words).
void ForEachParagraphWord(TDoc& doc, Integer par, const std::function<void(const TTextPart&)>& visit);

class TWordFrequencyIndex {
public:
    static constexpr int MaxPhraseWords = 8;

    // Builds the index unless it is current for the document and was built
    // with the same listed phrases: phrases that are listed whenever they
    // occur, once or more (the unwanted ones), in any case. A build shows
    // its progress in the main window ("Retrieving word frequencies...")
    // and asks keepGoing between its steps: false stops it, leaving no
    // index, and Build returns false.
    bool Build(TDoc& doc, const std::vector<WideString>& listedPhrases = {},
               const std::function<bool()>& keepGoing = {});
    bool IsCurrent(const TDoc& doc) const;
    const std::vector<WideString>& ListedPhrases() const { return listed_; }
    void MarkStale() { built_ = false; }
    const std::vector<TWordFrequency>& Words() const { return words_; }
    // The language the index was sorted for.
    Word Language() const { return language_; }
    // The entry of the word (any case), or null.
    const TWordFrequency* Find(const WideString& word) const;

private:
    struct TPlacedWord;
    class TBuildProgress;
    // Adds the repeated phrases of the words (in document order, each with
    // its entry in words_) to words_; false when the build is to stop.
    bool AddRepeatedPhrases(TDoc& doc, const std::vector<TPlacedWord>& placed, TBuildProgress& progress);
    // An index stopped half way holds nothing.
    bool Abort();
    // The places of the listed phrase (lower case, words parted by single
    // spaces) among the words.
    std::vector<TWordOccurrence> FindPhrase(const WideString& folded, const std::vector<TPlacedWord>& placed) const;

    std::vector<TWordFrequency> words_;
    std::vector<WideString> folded_;  // the entries' texts in lower case
    Word language_ = 0;
    std::vector<WideString> listed_;
    bool built_ = false;
    Cardinal lastOperation_ = 0;
    Cardinal nextRedoOperation_ = 0;
};

