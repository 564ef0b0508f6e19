// Candidate base forms by the affix rules: the stem repairs of English
// (doubled consonants, "y" for "i", "f" and "fe" for "v"), prefixes,
// the ending replacements, French plurals, no rules for other languages,
// and the case classes.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "language/Inflection.h"
#include "platform/rtl/StringList.h"

namespace {

TEST(Inflection, CandidateBaseForms) {
    struct TCase {
        const char* Word;
        LANGID Lang;
        std::vector<AnsiString> Includes;
        std::vector<AnsiString> Excludes;
    } cases[] = {
        {"Stopping", 1033, {"stopping", "stopp", "stop"}, {"Stopping"}},
        {"happiness", 1033, {"happiness", "happi", "happy"}, {}},
        {"wolves", 1033, {"wolves", "wolv", "wolf", "wolfe", "wolve"}, {}},
        {"unhappy", 1033, {"unhappy", "happy"}, {}},
        {"claustrophobia", 1033, {"claustrophobe"}, {}},
        {"policemen", 1033, {"policeman"}, {}},
        {"nations", 1033, {"nation"}, {}},
        {"running", 1033, {"running", "runn"}, {"run", "ru"}},
        {"maisons", 1036, {"maisons", "maison"}, {}},
        {"H\xE4user", 1031, {"h\xE4user"}, {"h\xE4use"}},
        {"cat", 1033, {}, {"cat"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Word);
        std::vector<AnsiString> forms;
        GetInflectedForms(c.Word, c.Lang, forms);
        for (const AnsiString& f : c.Includes)
            EXPECT_NE(std::find(forms.begin(), forms.end(), f), forms.end()) << f;
        for (const AnsiString& f : c.Excludes)
            EXPECT_EQ(std::find(forms.begin(), forms.end(), f), forms.end()) << f;
        for (const AnsiString& f : forms) EXPECT_GE(f.size(), 4u) << f;
        std::vector<AnsiString> sorted = forms;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "each form once";
    }
    std::vector<AnsiString> grouped;
    GetInflectedForms("unhappy", 1033, grouped, true);
    EXPECT_EQ(std::find(grouped.begin(), grouped.end(), "happy"), grouped.end()) << "grouping keeps prefixes";
}

// The words of the homophone index are no candidates: "right" is spoken
// as "write" and "rite", whose forms the lists give.
TEST(Inflection, TheHomophonesAreLeftToTheirLists) {
    TStringList homophones;
    for (const char* w : {"right", "rite", "write"}) homophones.Add(w);
    homophones.SetSorted(true);
    for (const bool given : {false, true}) {
        SCOPED_TRACE(given);
        std::vector<AnsiString> forms;
        GetInflectedForms("rights", 1033, forms, false, given ? &homophones : nullptr);
        EXPECT_NE(std::find(forms.begin(), forms.end(), "rights"), forms.end());
        EXPECT_EQ(std::find(forms.begin(), forms.end(), "right") != forms.end(), !given);
    }
}

TEST(Inflection, CaseClasses) {
    struct TCase {
        const char* Word;
        Byte Class;
    } cases[] = {
        {"paris", 0}, {"PARIS", 3}, {"Paris", 1}, {"jean-Luc", 1}, {"McDonald", 2}, {"iPhone", 2}, {"", 0}, {"42", 0},
    };
    for (const TCase& c : cases) EXPECT_EQ(GetCaseClass(c.Word, 1033), c.Class) << c.Word;
}

}  // namespace
