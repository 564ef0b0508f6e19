/*
 * Turns a word index into the rows of a frequency list, one row for each word or group of
 * inflected forms. Build filters the words, merges related ones if asked, and then calls Remark,
 * which marks unwanted rows and ends in Sort. Remark and Sort can also run alone when only the
 * marks or the order change. A group is kept as one text with its forms joined by a separator,
 * which Forms takes apart again for marking and searching. Sorting moves the rows, so an index
 * from IndexOfForm holds only until the next change of the list.
 */
#include "language/overused/FrequencyList.h"

#include <algorithm>
#include <numeric>

#include "foundation/text/CodePages.h"
#include "foundation/text/OverusedWordsLangData.h"
#include "foundation/text/StringHelpers.h"
#include "language/Inflection.h"
#include "language/overused/OverusedWordMatch.h"
#include "platform/text/Locale.h"

namespace {

// Limits the forms shown in a group's text. The occurrences of further forms are still counted,
// but IndexOfForm cannot find those forms.
constexpr std::size_t MaxGroupForms = 256;
const WideString FormSeparator = u" / ";

// Both 0 and 1024 name no particular language, so U.S. English takes their place in lowering and
// comparing.
LCID LocaleOfList(Word language) { return language != 0 && language != 1024 ? language : 1033; }

// Union of sets by their representatives.
Integer RootOf(std::vector<Integer>& parent, Integer i) {
    while (parent[i] != i) i = parent[i] = parent[parent[i]];
    // On the way up each visited entry was hung on its grandparent, which shortens later walks
    // through the same set.
    return i;
}

}  // namespace

// The language is stored first because the later steps read it. Grouping must come before Remark,
// so that a whole group is marked and then sorted by its merged count.
void TOverusedFrequencyList::Build(const TWordFrequencyIndex& index, Byte flags, const TOverusedWords_LangData& data) {
    language_ = index.Language();
    items_.clear();
    for (const TWordFrequency& word : index.Words()) {
        if (word.Numeral && (flags & owNumerals) == 0) continue;
        if (word.Phrase && (flags & owPhrases) == 0) continue;
        items_.push_back({word.Text, word.Occurrences, word.Numeral, false, word.Phrase});
    }
    if ((flags & owGroupInflected) != 0) GroupInflectedForms(data);
    Remark(flags, data);
}

void TOverusedFrequencyList::GroupInflectedForms(const TOverusedWords_LangData& data) {
    const LANGID lang = static_cast<LANGID>(language_ != 0 ? language_ : 1033);
    const int codePage = GetLangAnsiCodePage(lang);
    const LCID locale = LocaleOfList(language_);
    const Integer count = static_cast<Integer>(items_.size());
    // Each word is kept in two shapes: code-page text for the inflection data and rules, and
    // lower-case wide text for finding and ordering.
    std::vector<AnsiString> texts(items_.size());
    std::vector<WideString> folded(items_.size());
    for (Integer i = 0; i < count; ++i) {
        texts[i] = WideToAnsiCP(items_[i].Text, codePage);
        folded[i] = qrv::LocaleLowerCase(locale, items_[i].Text);
    }
    // The items by their lower-case text, to find a form among them.
    std::vector<Integer> byFolded(items_.size());
    // Only indices are sorted, so the items keep the positions that parent and the groups refer
    // to.
    std::iota(byFolded.begin(), byFolded.end(), 0);
    std::sort(byFolded.begin(), byFolded.end(), [&](Integer a, Integer b) { return folded[a] < folded[b]; });
    // Gives the index of an item with the same lower-case text, or -1 when the form does not occur
    // in the list.
    auto itemOf = [&](const AnsiString& form) -> Integer {
        const WideString key = qrv::LocaleLowerCase(locale, AnsiToWideCP(form, codePage));
        const auto at = std::lower_bound(byFolded.begin(), byFolded.end(), key,
                                         [&](Integer i, const WideString& k) { return folded[i] < k; });
        return at != byFolded.end() && folded[*at] == key ? *at : -1;
    };
    std::vector<Integer> parent(items_.size());
    std::iota(parent.begin(), parent.end(), 0);
    // Joining is transitive: if "go" joins "goes" and "goes" joins "going", all three end in one
    // row, even if no single lookup links the first and last.
    auto join = [&](Integer a, Integer b) { parent[RootOf(parent, a)] = RootOf(parent, b); };
    for (Integer i = 0; i < count; ++i) {
        // Phrases have no inflected forms.
        if (items_[i].Phrase) continue;
        // The forms of the word's inflected-form lines join it whatever
        // their case; forms the rules make only with the word's case.
        TStringList lines;
        // The custom and the built-in groups add to the same list, so a word found in both joins
        // the forms of both.
        data.AddGroupWords(texts[i], nullptr, lines, data.CustomInflectedIndex, data.CustomInflectedGroups);
        data.AddGroupWords(texts[i], nullptr, lines, data.InflectedIndex, data.InflectedGroups);
        for (Integer k = 0; k < lines.Count(); ++k) {
            const Integer other = itemOf(lines.Strings(k));
            if (other >= 0 && other != i) join(i, other);
        }
        // A word with listed forms is finished here; the rules are asked just for words that
        // neither list knows.
        if (lines.Count() > 0) continue;
        std::vector<AnsiString> forms;
        GetInflectedForms(texts[i], lang, forms, true, &data.HomophoneIndex);
        const Byte caseClass = GetCaseClass(texts[i], lang);
        for (const AnsiString& form : forms) {
            const Integer other = itemOf(form);
            if (other >= 0 && other != i && GetCaseClass(texts[other], lang) == caseClass) join(i, other);
        }
    }
    // The groups are indexed by their root, so the entries of other items stay empty and are
    // passed over below.
    std::vector<std::vector<Integer>> groups(items_.size());
    for (Integer i = 0; i < count; ++i) groups[RootOf(parent, i)].push_back(i);
    std::vector<TFrequencyItem> grouped;
    for (Integer i = 0; i < count; ++i) {
        if (RootOf(parent, i) != i) continue;
        std::vector<Integer>& members = groups[i];
        if (members.size() == 1) {
            // A word on its own keeps its numeral and phrase marks. It belongs to no other group,
            // so its content can be moved out.
            grouped.push_back(std::move(items_[members.front()]));
            continue;
        }
        // The forms sharing the shortest one's first letter first, shorter
        // before longer, then alphabetically.
        const Integer shortest = *std::min_element(members.begin(), members.end(), [&](Integer a, Integer b) {
            return items_[a].Text.size() < items_[b].Text.size();
        });
        // Irregular forms go to the end by this letter: "go / goes / going / went", although
        // "went" is shorter than "going".
        const WideChar letter = folded[shortest].empty() ? 0 : folded[shortest][0];
        std::sort(members.begin(), members.end(), [&](Integer a, Integer b) {
            const bool aFirst = !folded[a].empty() && folded[a][0] == letter;
            const bool bFirst = !folded[b].empty() && folded[b][0] == letter;
            if (aFirst != bFirst) return aFirst;
            if (items_[a].Text.size() != items_[b].Text.size()) return items_[a].Text.size() < items_[b].Text.size();
            return folded[a] < folded[b];
        });
        TFrequencyItem item;
        for (std::size_t k = 0; k < members.size(); ++k) {
            const TFrequencyItem& member = items_[members[k]];
            if (k < MaxGroupForms) item.Text += (k == 0 ? WideString() : FormSeparator) + member.Text;
            item.Occurrences.insert(item.Occurrences.end(), member.Occurrences.begin(), member.Occurrences.end());
        }
        // The members' occurrences were appended one list after another, so they are sorted back
        // into text order, by paragraph and then by start.
        std::sort(item.Occurrences.begin(), item.Occurrences.end(), [](const TWordOccurrence& a, const TWordOccurrence& b) {
            return a.Par != b.Par ? a.Par < b.Par : a.Start < b.Start;
        });
        grouped.push_back(std::move(item));
    }
    items_ = std::move(grouped);
}

// Marks are set afresh for each row, so a word taken off the unwanted list loses its mark without
// a new Build. One unwanted form marks the whole group.
void TOverusedFrequencyList::Remark(Byte flags, const TOverusedWords_LangData& data) {
    const int codePage = GetLangAnsiCodePage(static_cast<LANGID>(language_ != 0 ? language_ : 1033));
    for (TFrequencyItem& item : items_) {
        item.Unwanted = false;
        for (const WideString& form : Forms(item)) {
            Integer at = 0;
            if (data.UnwantedWords.Find(WideToAnsiCP(form, codePage), at)) item.Unwanted = true;
        }
    }
    // Sorting comes last because unwanted rows may have to stand first.
    Sort(flags);
}

void TOverusedFrequencyList::Sort(Byte flags) {
    const LCID locale = LocaleOfList(language_);
    auto alphabetical = [locale](const TFrequencyItem& a, const TFrequencyItem& b) {
        return qrv::LocaleCompareWide(locale, a.Text, b.Text, false) < 0;
    };
    if ((flags & owAlphabetical) != 0) {
        std::stable_sort(items_.begin(), items_.end(), alphabetical);
    } else {
        std::stable_sort(items_.begin(), items_.end(), [&](const TFrequencyItem& a, const TFrequencyItem& b) {
            // More frequent rows come first, and rows with equal counts follow the alphabet.
            if (a.Occurrences.size() != b.Occurrences.size()) return a.Occurrences.size() > b.Occurrences.size();
            return alphabetical(a, b);
        });
    }
    // The partition is stable and runs after the sort, so both the unwanted rows and the others
    // keep the order just made.
    if ((flags & owUnwantedFirst) != 0)
        std::stable_partition(items_.begin(), items_.end(), [](const TFrequencyItem& i) { return i.Unwanted; });
}

// The result has at least one entry; a row that is not a group gives its own text. For "go / goes"
// the separator is found at 2, and the next form starts at 5.
std::vector<WideString> TOverusedFrequencyList::Forms(const TFrequencyItem& item) {
    std::vector<WideString> forms;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = item.Text.find(FormSeparator, start);
        forms.push_back(item.Text.substr(start, at == WideString::npos ? WideString::npos : at - start));
        if (at == WideString::npos) return forms;
        start = at + FormSeparator.size();
    }
}

// The first row with a matching form wins, and -1 means none. Each call takes the rows' texts
// apart anew, so its cost grows with the whole list.
Integer TOverusedFrequencyList::IndexOfForm(const WideString& form) const {
    const LCID locale = LocaleOfList(language_);
    for (std::size_t i = 0; i < items_.size(); ++i)
        for (const WideString& f : Forms(items_[i]))
            if (qrv::LocaleCompareWide(locale, f, form, false) == 0) return static_cast<Integer>(i);
    return -1;
}

// Rows are separated by line ends, with none after the last, and a tab divides text from count. An
// empty list gives an empty text.
WideString TOverusedFrequencyList::ClipboardText() const {
    WideString text;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (i > 0) text += u"\r\n";
        const AnsiString count = FormatNumberSpaceGrouped(static_cast<double>(items_[i].Occurrences.size()));
        text += items_[i].Text + u"\t" + WideString(count.begin(), count.end());
    }
    return text;
}
