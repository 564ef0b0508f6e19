/*
 * Builds a sorted index of a document's words with the places where they occur, and adds phrases
 * that repeat or that the caller lists. Build reads the words paragraph by paragraph, sorts them
 * by lower-case form and groups equal ones into entries; AddRepeatedPhrases then grows phrases
 * from them and merges both into one order. words_ and folded_ run in parallel, and folded_ must
 * be sorted whenever Find or FindPhrase searches it. A cancelled build empties both, while a
 * finished one is reused as long as the document's operation ids and the listed phrases stay the
 * same.
 */
#include "language/statistics/WordFrequencies.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <utility>

#include "document/model/Document.h"
#include "platform/text/Locale.h"

namespace {

constexpr Word NoLanguage = 0;
constexpr LCID EnglishLocale = 1033;

// Lower-casing needs a real locale, so 0 and 1024 (no proofing) fall back to English. Build and
// Find both use this, so a looked-up word is folded like the index.
LCID LocaleOf(Word language) { return language != NoLanguage && language != 1024 ? language : EnglishLocale; }

}  // namespace

// Visits words from left to right. wordEnd is the end of the last visited word, and a word that
// ends no further is skipped, so a start reported inside a word causes no second visit.
void ForEachParagraphWord(TDoc& doc, Integer par, const std::function<void(const TTextPart&)>& visit) {
    const Integer last = doc.GetParLength(par) - 1;
    // The last position is left out, so a paragraph of length 0 or 1 has no words.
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
        // With a word at 0 to 8 and a next start at 5, the walk goes on at 8. The offset can only
        // rise here, so the loop still ends.
        if (next.Offset < wordEnd) next.Offset = wordEnd;
        at = next;
        word = doc.GetWordAt(at);
    }
}

namespace {

// Esc is looked for, and the progress moved, every this many paragraphs.
constexpr Integer ProgressParagraphs = 50;
// Reading moves the bar from 0 to 100, sorting to 300 and the phrase search on to below 400, so
// positions stay within this maximum.
constexpr Integer ProgressMaximum = 410;

}  // namespace

// The main window's progress while a build runs, and the caller's word on
// going on.
class TWordFrequencyIndex::TBuildProgress {
public:
    // keepGoing is held by reference and must outlive this object, as Build's parameter does.
    TBuildProgress(TDoc& doc, const std::function<bool()>& keepGoing) : doc_(doc), keepGoing_(keepGoing) {
        doc_.BeginProgress(ProgressMaximum, "Retrieving word frequencies... Press Esc to cancel.");
    }
    // Ends the progress on every return from Build, cancelled or not. Copying is barred so that it
    // ends once.
    ~TBuildProgress() { doc_.EndProgress(); }
    TBuildProgress(const TBuildProgress&) = delete;
    TBuildProgress& operator=(const TBuildProgress&) = delete;

    bool Step(Integer position) {
        doc_.SetProgressPosition(position);
        // An empty function means the build can't be cancelled.
        return !keepGoing_ || keepGoing_();
    }

private:
    TDoc& doc_;
    const std::function<bool()>& keepGoing_;
};

namespace {

// Accepts the digits 0 to 9 alone: 2024 is a numeral, 3.5 and an empty text are not.
bool IsNumeral(const WideString& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](WideChar c) { return c >= u'0' && c <= u'9'; });
}

constexpr std::size_t NoEntry = static_cast<std::size_t>(-1);

// The English words a listed phrase neither starts nor ends with.
bool IsEnglishLinkWord(const WideString& folded) {
    // The list is in lower case, so the text passed must be folded already.
    for (const char16_t* word : {u"a", u"and", u"or", u"that", u"the", u"to"})
        if (folded == word) return true;
    return false;
}

// Only spaces part the two words.
bool OnlySpaces(const WideString& text) {
    // An empty text gives false. A tab, comma or hyphen between two words also keeps them from
    // forming a phrase.
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](WideChar c) { return c == u' ' || c == u'\u00A0'; });
}

}  // namespace

struct TWordFrequencyIndex::TPlacedWord {
    TWordOccurrence Place;
    // An index into words_ as it stands before the final sort of AddRepeatedPhrases, and not valid
    // after it.
    std::size_t Entry = 0;
    // The next word follows in the same paragraph after spaces only.
    bool JoinsNext = false;
};

// Each paragraph has one vote, whatever its length: the language at its start.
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
        // On a tie the later entry wins, which is the language met last on the way from the end.
        // For paragraphs in languages A, B, B, A both have 2, and B is chosen.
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

bool TWordFrequencyIndex::Build(TDoc& doc, const std::vector<WideString>& listedPhrases,
                                const std::function<bool()>& keepGoing) {
    if (IsCurrent(doc) && listedPhrases == listed_) return true;
    // Cleared before the index is touched, so a cancelled build never passes for a current one.
    built_ = false;
    TBuildProgress progress(doc, keepGoing);
    listed_ = listedPhrases;
    words_.clear();
    folded_.clear();
    language_ = GetMostUsedLanguage(doc);
    const LCID locale = LocaleOf(language_);
    struct TItem {
        WideString Text;
        WideString Folded;
        TWordOccurrence Place;
        std::size_t Order = 0;
    };
    std::vector<TItem> items;
    const Integer last = doc.GetStoryLastPar(stEndnotes);
    for (Integer par = 0; par <= last; ++par) {
        // Asked before hidden paragraphs are skipped, so a long hidden stretch can be cancelled
        // too. Paragraph 50 of 200 gives position 25.
        if (par % ProgressParagraphs == 0 && !progress.Step(par * 100 / std::max<Integer>(1, last + 1))) return Abort();
        if (doc.IsParHidden(par)) continue;
        ForEachParagraphWord(doc, par, [&](const TTextPart& word) {
            WideString text = doc.GetTextW(word, 0);
            if (text.empty()) return;
            WideString folded = qrv::LocaleLowerCase(locale, text);
            // The size before the push is the item's place in document order, which the sort below
            // would otherwise lose.
            items.push_back(
                {std::move(text), std::move(folded), {par, word.Start, word.Start + word.Length}, items.size()});
        });
    }
    // Items are in document order; a stable sort keeps each word's
    // occurrences so.
    if (!progress.Step(100)) return Abort();
    std::stable_sort(items.begin(), items.end(),
                     [](const TItem& a, const TItem& b) { return a.Folded < b.Folded; });
    if (!progress.Step(300)) return Abort();
    std::vector<TPlacedWord> placed(items.size());
    for (std::size_t i = 0; i < items.size();) {
        std::size_t end = i;
        TWordFrequency entry;
        // The entry shows the spelling of its first occurrence: "The" followed later by "the"
        // gives one entry "The" with two places.
        entry.Text = items[i].Text;
        entry.Numeral = IsNumeral(entry.Text);
        while (end < items.size() && items[end].Folded == items[i].Folded) {
            // Puts the word back at its document position. words_.size() is the index this entry
            // gets when it is pushed after the loop.
            placed[items[end].Order] = {items[end].Place, words_.size(), false};
            entry.Occurrences.push_back(items[end++].Place);
        }
        folded_.push_back(items[i].Folded);
        words_.push_back(std::move(entry));
        i = end;
    }
    for (std::size_t i = 0; i + 1 < placed.size(); ++i) {
        const TWordOccurrence& here = placed[i].Place;
        const TWordOccurrence& next = placed[i + 1].Place;
        placed[i].JoinsNext = next.Par == here.Par && next.Start > here.End &&
                              OnlySpaces(doc.GetTextW(TTextPart{here.Par, here.End, next.Start - here.End}, 0));
    }
    if (!AddRepeatedPhrases(doc, placed, progress)) return Abort();
    // The ids are stored at the very end, after the last step that can be cancelled.
    lastOperation_ = doc.GetLastOperationId();
    nextRedoOperation_ = doc.GetNextRedoOperationId();
    built_ = true;
    return true;
}

// Clears the listed phrases too and returns false, so that callers can return its result directly.
bool TWordFrequencyIndex::Abort() {
    words_.clear();
    folded_.clear();
    listed_.clear();
    return false;
}

bool TWordFrequencyIndex::AddRepeatedPhrases(TDoc& doc, const std::vector<TPlacedWord>& placed,
                                             TBuildProgress& progress) {
    const std::size_t n = placed.size();
    const std::size_t wordCount = words_.size();
    struct TPhrase {
        std::size_t Entry;
        std::size_t Words;
        std::vector<std::size_t> Positions;  // of its first words in placed
    };
    std::vector<TPhrase> phrases;
    // levels[k - 1][pos]: the entry of the phrase of k words starting at
    // pos, NoEntry when that run is no repeated phrase (k = 1: the words).
    std::vector<std::vector<std::size_t>> levels(1, std::vector<std::size_t>(n, NoEntry));
    for (std::size_t pos = 0; pos < n; ++pos)
        if (words_[placed[pos].Entry].Occurrences.size() > 1) levels[0][pos] = placed[pos].Entry;
    // A run can repeat only when the run one word shorter does.
    for (std::size_t words = 2; words <= static_cast<std::size_t>(MaxPhraseWords) && words <= n; ++words) {
        if (!progress.Step(300 + static_cast<Integer>(words - 2) * 100 / (MaxPhraseWords - 1))) return false;
        // This reference lasts until levels grows at the end of the pass, which is why it is taken
        // anew for each length.
        const std::vector<std::size_t>& shorter = levels.back();
        std::map<std::pair<std::size_t, std::size_t>, std::size_t> runs;
        std::vector<std::vector<std::size_t>> positions;
        for (std::size_t pos = 0; pos + words <= n; ++pos) {
            const std::size_t prefix = shorter[pos];
            const std::size_t last = levels[0][pos + words - 1];
            // Just the join before the last word needs a test; the earlier ones were tested when
            // the shorter run was found.
            if (prefix == NoEntry || last == NoEntry || !placed[pos + words - 2].JoinsNext) continue;
            // The shorter phrase's entry and the last word's entry together identify a run: "in
            // the end" is the entry of "in the" plus the entry of "end". Overlapping runs count,
            // so "a a a" holds "a a" twice.
            const auto [at, added] = runs.try_emplace({prefix, last}, positions.size());
            if (added) positions.emplace_back();
            positions[at->second].push_back(pos);
        }
        std::vector<std::size_t> level(n, NoEntry);
        bool any = false;
        for (std::vector<std::size_t>& run : positions) {
            // A run found once keeps NoEntry in its level, which also stops longer runs from
            // starting with it.
            if (run.size() < 2) continue;
            TWordFrequency entry;
            entry.Phrase = true;
            const TWordOccurrence& first = placed[run.front()].Place;
            entry.Text = doc.GetTextW(
                TTextPart{first.Par, first.Start, placed[run.front() + words - 1].Place.End - first.Start}, 0);
            for (const std::size_t pos : run) {
                entry.Occurrences.push_back(
                    {placed[pos].Place.Par, placed[pos].Place.Start, placed[pos + words - 1].Place.End});
                // Taken before the entry is pushed, so it is the index the entry will get. Phrase
                // entries thus have indexes from wordCount up.
                level[pos] = words_.size();
            }
            phrases.push_back({words_.size(), words, std::move(run)});
            words_.push_back(std::move(entry));
            any = true;
        }
        // Without a repeated phrase of this length there can be no longer one.
        if (!any) break;
        levels.push_back(std::move(level));
    }
    // The listed phrases, found once or more.
    const LCID locale = LocaleOf(language_);
    // Runs parallel to words_ and must grow with it when listed phrases are added below.
    std::vector<bool> listed(words_.size(), false);
    // Compared in lower case with single spaces between the words.
    const auto spaced = [&](const WideString& text) {
        WideString out;
        for (const WideChar c : qrv::LocaleLowerCase(locale, text)) {
            if (c != u' ' && c != u'\u00A0') out += c;
            else if (!out.empty() && out.back() != u' ') out += u' ';
        }
        if (!out.empty() && out.back() == u' ') out.pop_back();
        return out;
    };
    std::vector<WideString> listedFolded;
    for (const WideString& phrase : listed_) listedFolded.push_back(spaced(phrase));
    for (const TPhrase& phrase : phrases) {
        const WideString text = spaced(words_[phrase.Entry].Text);
        if (std::find(listedFolded.begin(), listedFolded.end(), text) != listedFolded.end()) listed[phrase.Entry] = true;
    }
    for (const WideString& folded : listedFolded) {
        // A listed single word needs no entry of its own, since the words are in the index
        // already.
        if (folded.find(u' ') == WideString::npos) continue;
        // folded_ still holds the words alone, in the order that placed refers to, so this search
        // must come before the merge at the end.
        std::vector<TWordOccurrence> places = FindPhrase(folded, placed);
        // Adds listed phrases with exactly one place; the runs above supply repeated ones of up to
        // MaxPhraseWords words.
        if (places.size() != 1) continue;
        TWordFrequency entry;
        entry.Phrase = true;
        entry.Text = doc.GetTextW(TTextPart{places[0].Par, places[0].Start, places[0].End - places[0].Start}, 0);
        entry.Occurrences = std::move(places);
        words_.push_back(std::move(entry));
        listed.push_back(true);
    }
    // From the longest phrases down: a phrase that stays covers the
    // phrases one word shorter at its start and end when they occur only
    // inside it.
    // A covered phrase covers its own parts too (they lie inside what
    // covers it); one left out by the English rule covers nothing.
    const bool english = (language_ & 0x3FF) == 9;
    std::vector<bool> dropped(words_.size(), false);
    std::sort(phrases.begin(), phrases.end(), [](const TPhrase& a, const TPhrase& b) { return a.Words > b.Words; });
    for (const TPhrase& phrase : phrases) {
        // A listed phrase stays even if a longer one covered it, and it drops none of its parts.
        if (listed[phrase.Entry]) {
            dropped[phrase.Entry] = false;
            continue;
        }
        const std::size_t start = phrase.Positions.front();
        const WideString& firstWord = folded_[placed[start].Entry];
        const WideString& lastWord = folded_[placed[start + phrase.Words - 1].Entry];
        // "to be" and "end of the" go, while "to be done" stays because "to" may open a phrase of
        // three or more words.
        if (!dropped[phrase.Entry] && english &&
            ((IsEnglishLinkWord(firstWord) && (firstWord != u"to" || phrase.Words < 3)) || IsEnglishLinkWord(lastWord))) {
            dropped[phrase.Entry] = true;
            continue;
        }
        // The level of k words is at index k - 1, so the phrases one word shorter are at Words -
        // 2.
        const std::vector<std::size_t>& shorter = levels[phrase.Words - 2];
        for (const std::size_t part : {shorter[start], shorter[start + 1]}) {
            // Each place of the phrase contains the part, so equal counts mean the part occurs
            // nowhere else. With "in the end" 4 times, "in the" goes if it has 4 places and stays
            // if it has 6. Single words are below wordCount and never go.
            if (part != NoEntry && part >= wordCount &&
                words_[part].Occurrences.size() == words_[phrase.Entry].Occurrences.size())
                dropped[part] = true;
        }
    }
    // Without phrases the words are still in sorted order.
    if (words_.size() == wordCount) return true;
    // Words and kept phrases in one order again.
    std::vector<std::pair<WideString, std::size_t>> order;
    for (std::size_t e = 0; e < words_.size(); ++e) {
        if (dropped[e]) continue;
        order.push_back({e < wordCount ? folded_[e] : qrv::LocaleLowerCase(locale, words_[e].Text), e});
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<TWordFrequency> sorted;
    std::vector<WideString> folded;
    for (auto& [text, e] : order) {
        // An index occurs once in order, so moving its entry out is fine. From here on the entry
        // numbers in placed, levels and phrases no longer fit words_.
        sorted.push_back(std::move(words_[e]));
        folded.push_back(std::move(text));
    }
    words_ = std::move(sorted);
    folded_ = std::move(folded);
    return true;
}

// Looks up the words of a folded phrase and then slides over the document for runs of the same
// entries joined by spaces. Fewer than two words give no places.
std::vector<TWordOccurrence> TWordFrequencyIndex::FindPhrase(const WideString& folded,
                                                            const std::vector<TPlacedWord>& placed) const {
    std::vector<std::size_t> entries;
    for (std::size_t from = 0; from <= folded.size();) {
        std::size_t end = folded.find(u' ', from);
        if (end == WideString::npos) end = folded.size();
        if (end > from) {
            const WideString word = folded.substr(from, end - from);
            const auto at = std::lower_bound(folded_.begin(), folded_.end(), word);
            // A word missing from the document rules out the whole phrase.
            if (at == folded_.end() || *at != word) return {};
            entries.push_back(static_cast<std::size_t>(at - folded_.begin()));
        }
        from = end + 1;
    }
    std::vector<TWordOccurrence> places;
    if (entries.size() < 2) return places;
    for (std::size_t pos = 0; pos + entries.size() <= placed.size(); ++pos) {
        std::size_t k = 0;
        while (k < entries.size() && placed[pos + k].Entry == entries[k] && (k == 0 || placed[pos + k - 1].JoinsNext)) ++k;
        if (k == entries.size())
            places.push_back({placed[pos].Place.Par, placed[pos].Place.Start, placed[pos + k - 1].Place.End});
    }
    return places;
}

// Returns null when the text isn't indexed. Phrases can be found too, if their spacing matches the
// indexed text. The pointer leads into words_, so the next rebuild makes it invalid.
const TWordFrequency* TWordFrequencyIndex::Find(const WideString& word) const {
    const WideString folded = qrv::LocaleLowerCase(LocaleOf(language_), word);
    const auto at = std::lower_bound(folded_.begin(), folded_.end(), folded);
    if (at == folded_.end() || *at != folded) return nullptr;
    return &words_[static_cast<std::size_t>(at - folded_.begin())];
}

