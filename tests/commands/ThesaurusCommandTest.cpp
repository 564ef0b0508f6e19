// The Thesaurus command: which word it hands to the thesaurus library, how
// the chosen replacement goes into the text, and when it is enabled.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "commands/handlers/CommandHandlers.h"
#include "language/ThesaurusBinding.h"
#include "tests/commands/CommandDocFixture.h"

namespace qrv::test {
namespace {

constexpr Integer cmThesaurus = 880;

// What the library was asked, and what it answers.
struct TThesaurusCall {
    int Calls = 0;
    std::string Word;
    std::int32_t MayReplace = 0;
    std::string Answer;
};
TThesaurusCall g_call;

std::int32_t FakeThesaurus(const char* word, char* result, std::int32_t mayReplace, std::uint32_t) {
    ++g_call.Calls;
    g_call.Word = word;
    g_call.MayReplace = mayReplace;
    if (g_call.Answer.empty()) return 0;
    std::strncpy(result, g_call.Answer.c_str(), ThesaurusResultSize - 1);
    return 1;
}

struct TThesaurusFixture : TCommandDocFixture {
    explicit TThesaurusFixture(const std::vector<std::string>& pars) : TCommandDocFixture(pars) {
        g_call = {};
        SetThesaurusEntryPoint(&FakeThesaurus);
    }
    ~TThesaurusFixture() { SetThesaurusEntryPoint(nullptr); }
};

TEST(ThesaurusCommand, TheReplacementTakesTheCaseOfTheReplacedWord) {
    struct TCase {
        const char* Replaced;
        const char* Result;
        const char* Expected;
    } cases[] = {
        {"happy", "glad", "glad"},
        {"Happy", "glad", "Glad"},
        {"HAPPY", "glad", "GLAD"},
        {"HAPPY", "Glad Tidings", "GLAD TIDINGS"},
        {"Happy", "Glad Tidings", "Glad Tidings"},  // the result has capitals of its own
        {"happy", "Glad", "Glad"},
        {"Paris", "city of light", "City of light"},
        {"\xC9T\xC9", "summer", "SUMMER"},  // capitals beyond ASCII
        {"\xE9t\xE9", "summer", "summer"},
        {"42", "forty-two", "FORTY-TWO"},  // no lower-case letter at all
    };
    for (const TCase& c : cases)
        EXPECT_EQ(AdaptThesaurusResult(1033, c.Replaced, c.Result), c.Expected) << c.Replaced << " -> " << c.Result;
}

TEST(ThesaurusCommand, TheWordAtTheCaretIsReplacedAsOneUndoableStep) {
    TThesaurusFixture f({"I am Happy today."});
    f.Caret(0, 7);
    g_call.Answer = "glad";
    f.RunAndReplay(cmThesaurus);
    EXPECT_EQ(g_call.Word, "Happy");
    EXPECT_EQ(g_call.MayReplace, -1);
    EXPECT_EQ(f.Text(0), "I am Glad today.");
    EXPECT_EQ(f.doc->UndoHistory[f.doc->UndoIndex]->Kind, 61) << "undone as a thesaurus replacement";
}

TEST(ThesaurusCommand, TheLibraryGetsPlainApostrophesAndTheTextKeepsItsOwn) {
    TThesaurusFixture f({"They don\x92t care."});
    f.Caret(0, 6);
    g_call.Answer = "won't";
    f.RunAndReplay(cmThesaurus);
    EXPECT_EQ(g_call.Word, "don't");
    EXPECT_EQ(f.Text(0), "They won\x92t care.");
}

TEST(ThesaurusCommand, OnlyASelectionOfWholeWordsInOneParagraphMayBeReplaced) {
    struct TCase {
        Integer StartPar, StartOffset, EndPar, EndOffset;
        const char* Word;  // what the library is asked; empty: nothing to replace
    } cases[] = {
        {0, 5, 0, 15, "very happy"},  // two whole words
        {0, 5, 0, 9, "very"},
        {0, 6, 0, 9, ""},   // begins inside a word
        {0, 5, 0, 8, ""},   // ends inside a word
        {0, 5, 1, 3, ""},   // runs into the next paragraph
    };
    for (const TCase& c : cases) {
        TThesaurusFixture f({"I am very happy now.", "Yes."});
        f.Select(c.StartPar, c.StartOffset, c.EndPar, c.EndOffset);
        g_call.Answer = "joyful";
        const TDocState before(*f.doc);
        GetCommandManager().Execute(cmThesaurus);
        EXPECT_EQ(g_call.Calls, 1);
        EXPECT_EQ(g_call.Word, c.Word) << c.StartOffset << ".." << c.EndOffset;
        EXPECT_EQ(g_call.MayReplace, *c.Word ? -1 : 0);
        if (*c.Word == 0) {
            EXPECT_TRUE(TDocState(*f.doc) == before) << "nothing may be replaced";
        }
    }
}

TEST(ThesaurusCommand, ALookupClosedWithoutAChoiceChangesNothing) {
    TThesaurusFixture f({"I am happy."});
    f.Caret(0, 6);
    f.RunAndReplay(cmThesaurus, false);
    EXPECT_EQ(g_call.Calls, 1);
}

TEST(ThesaurusCommand, ItIsEnabledForEnglishTextWhenTheLibraryIsThere) {
    TThesaurusFixture f({"I am happy."});
    f.Caret(0, 6);
    TCommandManager& m = GetCommandManager();
    EXPECT_TRUE(m.IsEnabled(cmThesaurus)) << m.GetDisabledReasonText();

    SetThesaurusEntryPoint(nullptr);
    // Nothing is found beside the test program nor the system's way.
    if (ThesaurusEntryPoint() == nullptr) {
        EXPECT_FALSE(m.IsEnabled(cmThesaurus));
        EXPECT_EQ(m.DisabledReasons[0], 31);
    }
}

}  // namespace
}  // namespace qrv::test
