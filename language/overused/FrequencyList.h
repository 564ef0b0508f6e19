#pragma once
// The frequency list of the overused-words tool: the document's
// word-frequency index as list items, numbers and phrases left out unless
// asked for (owNumerals, owPhrases),
// with owGroupInflected the inflected forms of a word one item (its
// occurrences all members' in document order, its text the forms joined
// by " / "), each item marked unwanted when one of its forms is in the
// language's unwanted words; sorted alphabetically (owAlphabetical) or by
// frequency (more occurrences first, equal counts alphabetically), with
// owUnwantedFirst the unwanted items moved to the top in their order.

#include <vector>

#include "language/statistics/WordFrequencies.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysTypes.h"

class TOverusedWords_LangData;

struct TFrequencyItem {
    WideString Text;
    std::vector<TWordOccurrence> Occurrences;
    bool Numeral = false;
    bool Unwanted = false;
    bool Phrase = false;
};

class TOverusedFrequencyList {
public:
    // Builds the items from the index with the option bits.
    void Build(const TWordFrequencyIndex& index, Byte flags, const TOverusedWords_LangData& data);
    // Marks the items again from the unwanted words, then sorts.
    void Remark(Byte flags, const TOverusedWords_LangData& data);
    void Sort(Byte flags);

    const std::vector<TFrequencyItem>& Items() const { return items_; }
    // The item that has the form (its text or one of its " / " parts,
    // without regard to case), -1 when none has.
    Integer IndexOfForm(const WideString& form) const;
    // The forms of an item: its " / " parts.
    static std::vector<WideString> Forms(const TFrequencyItem& item);
    // One line per item: its text, a tab and its count (spaced
    // thousands), lines joined by CR LF.
    WideString ClipboardText() const;

private:
    void GroupInflectedForms(const TOverusedWords_LangData& data);

    std::vector<TFrequencyItem> items_;
    Word language_ = 0;
};
