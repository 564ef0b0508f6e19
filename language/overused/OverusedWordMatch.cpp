#include "language/overused/OverusedWordMatch.h"

#include <algorithm>
#include <vector>

#include "language/Inflection.h"
#include "language/SpellLexicon.h"
#include "language/SpellcheckManager.h"

namespace {

// A closure never grows past this many forms (the rules only shorten
// words but for a letter or two put back).
constexpr std::size_t MaxRelatedForms = 256;
// The kept answers start again past this many (a search through a long
// book asks about every pair of nearby words).
constexpr std::size_t MaxKeptAnswers = 65536;

AnsiString LowerForm(const AnsiString& word, LANGID lang) {
    AnsiString lower = word;
    for (char& c : lower) c = static_cast<char>(LexiconLowerByte(lang, static_cast<Byte>(c)));
    return lower;
}

// CollectRelatedForms, made afresh.
std::vector<AnsiString> MakeRelatedForms(const AnsiString& word, const TOverusedWords_LangData& data, bool grouping) {
    const LANGID lang = MAKELANGID(static_cast<unsigned>(data.Language), 1);
    std::vector<AnsiString> closure;
    std::vector<AnsiString> pending;
    const auto add = [&](const AnsiString& form) {
        if (form.empty() || closure.size() >= MaxRelatedForms) return false;
        const AnsiString lower = LowerForm(form, lang);
        const auto at = std::lower_bound(closure.begin(), closure.end(), lower);
        if (at != closure.end() && *at == lower) return false;
        closure.insert(at, lower);
        pending.push_back(lower);
        return true;
    };
    add(word);
    while (!pending.empty()) {
        const AnsiString form = pending.back();
        pending.pop_back();
        TStringList listed;
        data.AddGroupWords(form, nullptr, listed, data.InflectedIndex, data.InflectedGroups);
        data.AddGroupWords(form, nullptr, listed, data.CustomInflectedIndex, data.CustomInflectedGroups);
        bool added = false;
        for (Integer i = 0; i < listed.Count(); ++i) added = add(listed.Strings(i)) || added;
        if (added) continue;
        std::vector<AnsiString> stems;
        GetInflectedForms(form, lang, stems, grouping, &data.HomophoneIndex);
        for (const AnsiString& stem : stems) add(stem);
    }
    return closure;
}

}  // namespace

std::vector<AnsiString> CollectRelatedForms(const AnsiString& word, const TOverusedWords_LangData& data,
                                            bool grouping) {
    std::map<AnsiString, std::vector<AnsiString>>& kept = data.RelatedFormsKept[grouping ? 1 : 0];
    if (const auto known = kept.find(word); known != kept.end()) return known->second;
    if (kept.size() >= MaxKeptAnswers) kept.clear();
    return kept.emplace(word, MakeRelatedForms(word, data, grouping)).first->second;
}

bool AreRelatedForms(const AnsiString& a, const AnsiString& b, LANGID lang, const TOverusedWords_LangData& data,
                     bool grouping, const std::vector<AnsiString>* aForms, const std::vector<AnsiString>* bForms) {
    // A word added to a dictionary may change how words are capitalised.
    const Cardinal generation = GetSpellcheckManager().Generation;
    if (data.RelatedFormsGeneration != generation) {
        for (auto& kept : data.RelatedFormsAnswers) kept.clear();
        data.RelatedFormsGeneration = generation;
    }
    std::map<AnsiString, bool>& answers = data.RelatedFormsAnswers[grouping ? 1 : 0];
    const AnsiString key = a + "/" + b;
    if (const auto known = answers.find(key); known != answers.end()) return known->second;
    const auto inOneLine = [&] {
        return data.InSameGroup(a, b, data.InflectedIndex) || data.InSameGroup(a, b, data.CustomInflectedIndex) ||
               data.InSameGroup(a, b, data.HomophoneIndex) || data.InSameGroup(a, b, data.CustomHomophoneIndex);
    };
    const auto capitalisedAlike = [&] {
        const TSpellcheckManager& manager = GetSpellcheckManager();
        if (!manager.HasSpellchecker(lang)) return true;
        return GetCaseClass(GetPreferredCaseForLang(a, lang), lang) ==
               GetCaseClass(GetPreferredCaseForLang(b, lang), lang);
    };
    // The forms are compared first: the capitals the spellchecker gives a
    // word it does not know come from its suggestions, which take long to
    // make, so they are looked at only for words that share a form.
    std::vector<AnsiString> first, second;
    if (aForms == nullptr) aForms = &(first = CollectRelatedForms(a, data, grouping));
    if (bForms == nullptr) bForms = &(second = CollectRelatedForms(b, data, grouping));
    const bool related = std::any_of(bForms->begin(), bForms->end(), [&](const AnsiString& form) {
                             return !form.empty() && std::binary_search(aForms->begin(), aForms->end(), form);
                         }) &&
                         (inOneLine() || capitalisedAlike());
    if (answers.size() >= MaxKeptAnswers) answers.clear();
    answers[key] = related;
    return related;
}

bool MatchOverusedWords(const AnsiString& a, const AnsiString& b, Byte flags, LANGID lang,
                        const TOverusedWords_LangData& data, const std::vector<AnsiString>* aForms,
                        const std::vector<AnsiString>* bForms) {
    if (data.SameWord(a, b)) return true;
    if ((flags & owInflectedForms) != 0 && AreRelatedForms(a, b, lang, data, false, aForms, bForms)) return true;
    return (flags & owHomophones) != 0 &&
           (data.InSameGroup(a, b, data.HomophoneIndex) || data.InSameGroup(a, b, data.CustomHomophoneIndex));
}

bool IsIgnoredPair(const AnsiString& a, const AnsiString& b, const TOverusedWords_LangData& data) {
    const TStringList& lines = data.IgnoredRepetitions;
    for (const AnsiString& line : {a + "," + b, b + "," + a}) {
        // The list is sorted without regard to case.
        Integer at = 0;
        if (lines.Find(line, at)) return true;
    }
    return false;
}
