#include "language/overused/OverusedWordMatch.h"

#include <algorithm>
#include <vector>

#include "language/Inflection.h"

namespace {

LANGID LangIdOf(const TOverusedWords_LangData& data) {
    return MAKELANGID(static_cast<unsigned>(data.Language), 1);
}

}  // namespace

bool AreRelatedForms(const AnsiString& a, const AnsiString& b, const TOverusedWords_LangData& data) {
    if (data.InSameGroup(a, b, data.InflectedIndex) || data.InSameGroup(a, b, data.CustomInflectedIndex)) return true;
    const LANGID lang = LangIdOf(data);
    std::vector<AnsiString> first, second;
    GetInflectedForms(a, lang, first, true);
    GetInflectedForms(b, lang, second, true);
    return std::any_of(first.begin(), first.end(), [&](const AnsiString& form) {
        return std::find(second.begin(), second.end(), form) != second.end();
    });
}

bool MatchOverusedWords(const AnsiString& a, const AnsiString& b, Byte flags, const TOverusedWords_LangData& data) {
    if (data.SameWord(a, b)) return true;
    if ((flags & owInflectedForms) != 0 && AreRelatedForms(a, b, data)) return true;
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
