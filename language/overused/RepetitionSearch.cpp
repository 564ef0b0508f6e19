/*
 * Finds the next word, or run of words, that is repeated within a given distance. FindRepetition
 * scans the text into one array of words in document order, finds the index where the search
 * starts, and tries the words from there as the first of a pair. TRepetitionMatcher compares two
 * words by their indices and widens a matching pair into two phrases of equal word count. Related
 * forms are kept in a map that lives for the whole search, while a matcher lives for one first
 * word.
 */
#include "language/overused/RepetitionSearch.h"

#include <algorithm>
#include <map>
#include <vector>

#include "document/model/Document.h"
#include "language/overused/OverusedWordLists.h"
#include "language/overused/OverusedWordMatch.h"
#include "language/statistics/WordFrequencies.h"

namespace {

// A word with this language value does not start a repetition.
constexpr Word RepetitionNoProofing = 1024;

// A word's place is Start up to, not including, End within its paragraph. Text is the form used
// for comparing: straight quotes, with none at its ends and no blanks around it.
struct TRepetitionWord {
    Integer Par = 0;
    Integer Start = 0;
    Integer End = 0;
    AnsiString Text;
    Word Language = 0;
    bool Numeric = false;
};

// Straight quotes for the typographic ones of the 8-bit text.
void StraightenRepetitionQuotes(AnsiString& text) {
    // One byte replaces one byte, so the text keeps its length and the offsets still fit.
    for (char& c : text) {
        const Byte b = static_cast<Byte>(c);
        if (b == 0x91 || b == 0x92 || b == 0x60 || b == 0xB4) c = '\'';
        else if (b == 0x93 || b == 0x94) c = '"';
    }
}

std::vector<TRepetitionWord> ScanRepetitionWords(TDoc& doc) {
    TDocRange scope;
    doc.GetTextAndNotesRange(scope);
    std::vector<TRepetitionWord> words;
    for (Integer par = scope.Start.Par; par <= scope.End.Par && par < doc.ParCount(); ++par) {
        if (doc.IsParHidden(par)) continue;
        ForEachParagraphWord(doc, par, [&](const TTextPart& part) {
            TRepetitionWord w{par, part.Start, part.Start + part.Length, doc.GetParTextPart(part), 0, false};
            StraightenRepetitionQuotes(w.Text);
            // Start and End move with the quotes taken off, so the reported range leaves them out
            // as well.
            while (!w.Text.empty() && w.Text.front() == '\'') {
                w.Text.erase(0, 1);
                ++w.Start;
            }
            while (!w.Text.empty() && w.Text.back() == '\'') {
                w.Text.pop_back();
                --w.End;
            }
            const std::size_t first = w.Text.find_first_not_of(' ');
            // Leaves out this word alone; the scan goes on with the next.
            if (first == AnsiString::npos || w.End <= w.Start) return;
            w.Text = w.Text.substr(first, w.Text.find_last_not_of(' ') - first + 1);
            // The text is not empty here, so all_of cannot hold for want of characters.
            w.Numeric = std::all_of(w.Text.begin(), w.Text.end(), [](char c) { return c >= '0' && c <= '9'; });
            w.Language = doc.GetLanguageAt(par, w.Start);
            words.push_back(std::move(w));
        });
    }
    return words;
}

class TRepetitionMatcher {
public:
    TRepetitionMatcher(TDoc& doc, const std::vector<TRepetitionWord>& words, const TOverusedWords_LangData& data,
                       Byte flags, std::map<AnsiString, std::vector<AnsiString>>& forms)
        : doc_(doc), words_(words), data_(data), flags_(flags), forms_(forms) {}

    bool Matches(std::size_t a, std::size_t b) const {
        // Compared in the first word's language.
        const LANGID lang = words_[a].Language;
        // Without inflected forms the closures would go unused, so they are not collected.
        if ((flags_ & owInflectedForms) == 0) return MatchOverusedWords(words_[a].Text, words_[b].Text, flags_, lang, data_);
        // Both references stay valid, since adding to a std::map does not move its other entries.
        return MatchOverusedWords(words_[a].Text, words_[b].Text, flags_, lang, data_, &Forms(a), &Forms(b));
    }

    // 0 no match, 1 a proper matching pair, 2 a number or ignored pair.
    int PairKind(std::size_t a, std::size_t b) const {
        const TRepetitionWord& x = words_[a];
        const TRepetitionWord& y = words_[b];
        if (!Matches(a, b)) return 0;
        return x.Numeric || IsIgnoredPair(x.Text, y.Text, data_) ? 2 : 1;
    }

    // Grows the word ranges [ws, we] and [vs, ve]; true when they grew.
    bool Extend(std::size_t& ws, std::size_t& we, std::size_t& vs, std::size_t& ve) const {
        // The ranges are inclusive word indices. Both grow in step, first backward and then
        // forward, inside their paragraphs and without overlapping. Pairs of kind 2 are stepped
        // over, but a range ends on a pair of kind 1: in "the big 3 dogs saw the big 3 dogs" the
        // pair 0 and 5 grows to 0-3 and 5-8, while a 3 at the very end would be dropped again.
        const std::size_t ws0 = ws, we0 = we;
        std::size_t goodWs = ws, goodVs = vs;
        while (ws > 0 && vs > 0 && words_[ws - 1].Par == words_[ws].Par && words_[vs - 1].Par == words_[vs].Par &&
               vs - 1 > we) {
            const int kind = PairKind(ws - 1, vs - 1);
            if (kind == 0) break;
            --ws;
            --vs;
            if (kind == 1) {
                goodWs = ws;
                goodVs = vs;
            }
        }
        ws = goodWs;
        vs = goodVs;
        std::size_t goodWe = we, goodVe = ve;
        while (we + 1 < vs && ve + 1 < words_.size() && words_[we + 1].Par == words_[we].Par &&
               words_[ve + 1].Par == words_[ve].Par) {
            const int kind = PairKind(we + 1, ve + 1);
            if (kind == 0) break;
            ++we;
            ++ve;
            if (kind == 1) {
                goodWe = we;
                goodVe = ve;
            }
        }
        we = goodWe;
        ve = goodVe;
        // The second range grew by the same number of words, so testing the first is enough.
        return ws != ws0 || we != we0;
    }

    AnsiString PhraseText(std::size_t from, std::size_t to) const {
        const TRepetitionWord& a = words_[from];
        const TRepetitionWord& b = words_[to];
        // Taken from the document, so blanks and punctuation between the words are part of what is
        // looked up in the ignored list. Both words must be in one paragraph, as Extend ensures.
        AnsiString text = doc_.GetParTextPart(TTextPart{a.Par, a.Start, b.End - a.Start});
        StraightenRepetitionQuotes(text);
        return text;
    }

    TDocRange Range(std::size_t from, std::size_t to) const {
        TDocRange r;
        MakeDocRange(words_[from].Par, words_[from].Start, words_[to].Par, words_[to].End, r);
        return r;
    }

private:
    // The related forms of a word, collected once per search for all its
    // places.
    const std::vector<AnsiString>& Forms(std::size_t i) const {
        auto known = forms_.find(words_[i].Text);
        if (known == forms_.end()) known = forms_.emplace(words_[i].Text, CollectRelatedForms(words_[i].Text, data_)).first;
        return known->second;
    }

    TDoc& doc_;
    const std::vector<TRepetitionWord>& words_;
    const TOverusedWords_LangData& data_;
    Byte flags_;
    std::map<AnsiString, std::vector<AnsiString>>& forms_;
};

}  // namespace

TDocPosition RepetitionSearchStart(TDoc& doc, const TDocPosition& caret, bool forward) {
    TDocPosition start = caret;
    const TTextPart word = doc.GetWordAt(caret);
    if (word.Par != caret.Par || word.Length == 0) return start;
    // For a word from 10 to 15 and a caret at 12, backward gives 10 and forward 15, so the word
    // itself is passed over. Forward from a caret at 10 stays there and the word is tried.
    if (!forward) start.Offset = word.Start;
    else if (caret.Offset != word.Start) start.Offset = word.Start + word.Length;
    return start;
}

std::optional<TRepetition> FindRepetition(TDoc& doc, const TRepetitionQuery& query, TOverusedWordLists& lists) {
    const std::vector<TRepetitionWord> words = ScanRepetitionWords(doc);
    // Forms of one language: a search whose first words change language
    // starts them again.
    std::map<AnsiString, std::vector<AnsiString>> forms;
    const TOverusedWords_LangData* formsData = nullptr;
    const Integer distance = std::max<Integer>(1, query.MinDistance);
    auto startsBefore = [&](const TRepetitionWord& w) {
        return w.Par < query.From.Par || (w.Par == query.From.Par && w.Start < query.From.Offset);
    };
    // The binary search needs the words in document order. The result is words.size() when none
    // lies at or after the start.
    const std::size_t firstAfter = static_cast<std::size_t>(
        std::partition_point(words.begin(), words.end(), startsBefore) - words.begin());
    auto repetitionAt = [&](std::size_t i) -> std::optional<TRepetition> {
        const TRepetitionWord& w = words[i];
        if (w.Numeric || w.Language == RepetitionNoProofing) return std::nullopt;
        const TOverusedWords_LangData& data = lists.Get(w.Language);
        if (formsData != &data) {
            forms.clear();
            formsData = &data;
        }
        const TRepetitionMatcher matcher(doc, words, data, query.Flags, forms);
        // The distance counts words: with 5, word 10 is compared with words 11 to 15, the nearest
        // first.
        const std::size_t last = std::min(words.size() - 1, i + static_cast<std::size_t>(distance));
        for (std::size_t j = i + 1; j <= last; ++j) {
            if (!matcher.Matches(i, j) || IsIgnoredPair(w.Text, words[j].Text, data))
                continue;
            std::size_t ws = i, we = i, vs = j, ve = j;
            // Single words were checked against the ignored list above, so the phrases are looked
            // up just when the ranges grew. An ignored phrase moves on to the next candidate.
            if (matcher.Extend(ws, we, vs, ve) &&
                IsIgnoredPair(matcher.PhraseText(ws, we), matcher.PhraseText(vs, ve), data))
                continue;
            return TRepetition{matcher.Range(ws, we), matcher.Range(vs, ve)};
        }
        return std::nullopt;
    };
    if (query.Forward) {
        for (std::size_t i = firstAfter; i < words.size(); ++i)
            if (auto found = repetitionAt(i)) return found;
    } else {
        // The index is tested before it is lowered, so a firstAfter of 0 ends at once instead of
        // wrapping round. The second word of a pair may still lie after the start.
        for (std::size_t i = firstAfter; i-- > 0;)
            if (auto found = repetitionAt(i)) return found;
    }
    return std::nullopt;
}
