#include "language/overused/OverusedWordMatch.h"

#include <algorithm>
#include <vector>

#include "language/Inflection.h"

namespace {

LANGID LangIdOf(const TOverusedWords_LangData& data) {
    return MAKELANGID(static_cast<unsigned>(data.Language), 1);
}

}  // namespace

std::vector<AnsiString> RelatedFormKeys(const AnsiString& word, const TOverusedWords_LangData& data) {
    std::vector<AnsiString> forms;
    GetInflectedForms(word, LangIdOf(data), forms, true);
    return forms;
}

bool AreRelatedForms(const AnsiString& a, const AnsiString& b, const TOverusedWords_LangData& data,
                     const std::vector<AnsiString>* aKeys, const std::vector<AnsiString>* bKeys) {
    if (data.InSameGroup(a, b, data.InflectedIndex) || data.InSameGroup(a, b, data.CustomInflectedIndex)) return true;
    std::vector<AnsiString> first, second;
    if (aKeys == nullptr) aKeys = &(first = RelatedFormKeys(a, data));
    if (bKeys == nullptr) bKeys = &(second = RelatedFormKeys(b, data));
    return std::any_of(aKeys->begin(), aKeys->end(), [&](const AnsiString& form) {
        return std::find(bKeys->begin(), bKeys->end(), form) != bKeys->end();
    });
}

bool MatchOverusedWords(const AnsiString& a, const AnsiString& b, Byte flags, const TOverusedWords_LangData& data,
                        const std::vector<AnsiString>* aKeys, const std::vector<AnsiString>* bKeys) {
    if (data.SameWord(a, b)) return true;
    if ((flags & owInflectedForms) != 0 && AreRelatedForms(a, b, data, aKeys, bKeys)) return true;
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
