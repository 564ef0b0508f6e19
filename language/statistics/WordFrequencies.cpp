#include "language/statistics/WordFrequencies.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

#include "document/model/Document.h"
#include "platform/text/Locale.h"

namespace {

constexpr Word NoLanguage = 0;
constexpr LCID EnglishLocale = 1033;

LCID LocaleOf(Word language) { return language != NoLanguage && language != 1024 ? language : EnglishLocale; }

}  // namespace

void ForEachParagraphWord(TDoc& doc, Integer par, const std::function<void(const TTextPart&)>& visit) {
    const Integer last = doc.GetParLength(par) - 1;
    if (last <= 0) return;
    TDocPosition at;
    MakeDocPosition(par, 0, at);
    Integer wordEnd = 0;
    TTextPart word = doc.GetWordAt(at);
    for (;;) {
        if (word.Par == par && word.Length > 0 && word.Start + word.Length > wordEnd) {
            visit(word);
            wordEnd = word.Start + word.Length;
        }
        TDocPosition next = doc.GetNextWordStart(at);
        if (next.Par != par || next.Offset <= at.Offset || next.Offset >= last) break;
        if (next.Offset < wordEnd) next.Offset = wordEnd;
        at = next;
        word = doc.GetWordAt(at);
    }
}

namespace {

bool IsNumeral(const WideString& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](WideChar c) { return c >= u'0' && c <= u'9'; });
}

}  // namespace

Word GetMostUsedLanguage(TDoc& doc) {
    // Languages in the order they first appear from the end.
    std::vector<std::pair<Word, Integer>> counts;
    for (Integer par = doc.GetStoryLastPar(stEndnotes); par >= 0; --par) {
        const Word language = doc.GetLanguageAt(par, 0);
        auto found = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == language; });
        if (found == counts.end()) counts.push_back({language, 1});
        else ++found->second;
    }
    Word best = NoLanguage;
    Integer bestCount = 0;
    for (const auto& [language, count] : counts) {
        if (count >= bestCount) {
            best = language;
            bestCount = count;
        }
    }
    return best;
}

bool TWordFrequencyIndex::IsCurrent(const TDoc& doc) const {
    return built_ && doc.GetLastOperationId() == lastOperation_ && doc.GetNextRedoOperationId() == nextRedoOperation_;
}

void TWordFrequencyIndex::Build(TDoc& doc) {
    if (IsCurrent(doc)) return;
    built_ = false;
    words_.clear();
    folded_.clear();
    language_ = GetMostUsedLanguage(doc);
    const LCID locale = LocaleOf(language_);
    struct TItem {
        WideString Text;
        WideString Folded;
        TWordOccurrence Place;
    };
    std::vector<TItem> items;
    const Integer last = doc.GetStoryLastPar(stEndnotes);
    for (Integer par = 0; par <= last; ++par) {
        if (doc.IsParHidden(par)) continue;
        ForEachParagraphWord(doc, par, [&](const TTextPart& word) {
            WideString text = doc.GetTextW(word, 0);
            if (text.empty()) return;
            WideString folded = qrv::LocaleLowerCase(locale, text);
            items.push_back({std::move(text), std::move(folded), {par, word.Start, word.Start + word.Length}});
        });
    }
    // Items are in document order; a stable sort keeps each word's
    // occurrences so.
    std::stable_sort(items.begin(), items.end(),
                     [](const TItem& a, const TItem& b) { return a.Folded < b.Folded; });
    for (std::size_t i = 0; i < items.size();) {
        std::size_t end = i;
        TWordFrequency entry;
        entry.Text = items[i].Text;
        entry.Numeral = IsNumeral(entry.Text);
        while (end < items.size() && items[end].Folded == items[i].Folded) entry.Occurrences.push_back(items[end++].Place);
        folded_.push_back(items[i].Folded);
        words_.push_back(std::move(entry));
        i = end;
    }
    lastOperation_ = doc.GetLastOperationId();
    nextRedoOperation_ = doc.GetNextRedoOperationId();
    built_ = true;
}

const TWordFrequency* TWordFrequencyIndex::Find(const WideString& word) const {
    const WideString folded = qrv::LocaleLowerCase(LocaleOf(language_), word);
    const auto at = std::lower_bound(folded_.begin(), folded_.end(), folded);
    if (at == folded_.end() || *at != folded) return nullptr;
    return &words_[static_cast<std::size_t>(at - folded_.begin())];
}

