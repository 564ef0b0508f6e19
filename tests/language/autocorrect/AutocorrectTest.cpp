// Autocorrect: the built-in lists (front coding, stored replacement lines,
// ordinals), the language data built from them, and the corrections made
// as a person types, each one undo step of its own.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/model/Document.h"
#include "document/model/FormatRecords.h"
#include "document/model/OperationTypes.h"
#include "document/model/Par.h"
#include "language/autocorrect/AutocorrectEngine.h"
#include "language/autocorrect/AutocorrectLangOptions.h"
#include "language/autocorrect/AutocorrectLists.h"
#include "language/autocorrect/AutocorrectManager.h"
#include "tests/document/model/TextTestSupport.h"

namespace {

TEST(AutocorrectLists, FrontCodingTakesTheStartOfTheSameFieldOfTheLineBefore) {
    std::vector<AnsiString> lines = SplitTxtLines("Apenines\tApennines\n\x0F" "penines\t\x16\nword\n\x10" "ds\tx");
    ExpandFrontCodedPairs(lines);
    // A line without TAB leaves an empty right field for the next line.
    EXPECT_EQ(lines, (std::vector<AnsiString>{"Apenines\tApennines", "Appenines\tApennines", "word", "words\tx"}));
    // A final LF starts no empty line; CR before LF is dropped.
    EXPECT_EQ(SplitTxtLines("a\r\nb\n"), (std::vector<AnsiString>{"a", "b"}));
}

TEST(AutocorrectLists, StoredLinesHoldTheRightSideAsUtf16Hex) {
    const AnsiString stored = EncodeReplacementLine("(c)\t\xA9", 1252);
    EXPECT_EQ(stored, "(c)\t^_#UA900");
    EXPECT_EQ(DecodeStoredRight(stored), u"\u00A9");
    EXPECT_EQ(StoredWrongSide(stored), "(c)");
    // Already stored: kept as it is.
    EXPECT_EQ(EncodeReplacementLine(stored, 1252), stored);
    EXPECT_EQ(DecodeStoredRight(MakeStoredReplacement("x", u"a\u2192")), u"a\u2192");
    // Damaged hex gives nothing rather than a wrong text.
    for (const char* damaged : {"x\t^_#UA90", "x\t^_#UZZ00", "x\tA900"}) EXPECT_EQ(DecodeStoredRight(damaged), u"");
}

TEST(AutocorrectLists, OrdinalsSplitIntoNumberAndSuffix) {
    struct {
        const char* Word;
        bool Roman;
        bool Ok;
        const char* Number;
        const char* Suffix;
    } cases[] = {
        {"21st", false, true, "21", "st"}, {"XIIe", true, true, "12", "e"}, {"XIIe", false, false, "", "XIIe"},
        {"123", false, false, "123", ""},  {"th", false, false, "", "th"},
    };
    for (const auto& c : cases) {
        TOrdinalParts parts;
        EXPECT_EQ(SplitOrdinal(c.Word, c.Roman, parts), c.Ok) << c.Word;
        EXPECT_EQ(parts.Number, c.Number) << c.Word;
        EXPECT_EQ(parts.Suffix, c.Suffix) << c.Word;
    }
}

TEST(AutocorrectLangOptions, EnglishOrdinalsTakeTheClosestEntry) {
    const TAutocorrectLangOptions english(1033);
    struct {
        const char* Word;
        Integer Suffix;
    } cases[] = {{"21st", 2}, {"1st", 2}, {"11st", 0}, {"11th", 2}, {"112th", 2}, {"3rd", 2},
                 {"23rd", 2}, {"4st", 0}, {"XLst", 0}, {"XXIst", 2}, {"word", 0}};
    for (const auto& c : cases) EXPECT_EQ(english.FindOrdinalSuffix(c.Word), c.Suffix) << c.Word;
}

TEST(AutocorrectLangOptions, ALanguageWithoutAListGetsTheDefaultPairs) {
    const TAutocorrectLangOptions italian(16);
    ASSERT_EQ(italian.ReplacementCount(), 8);
    const Integer copyright = italian.FindReplacement("(c)");
    ASSERT_GE(copyright, 0);
    EXPECT_EQ(italian.GetPair(copyright).Right, u"\u00A9");
    EXPECT_EQ(italian.GetPair(italian.FindReplacement("...")).Right, u"\u2026");
    EXPECT_EQ(italian.FindReplacement("teh"), -1);
}

TEST(AutocorrectLangOptions, LookupPrefersTheEntryOfTheExactCase) {
    TAutocorrectLangOptions english(9);
    const Integer built = english.FindReplacement("teh");
    ASSERT_GE(built, 0);
    EXPECT_EQ(english.GetPair(built).Right, u"the");
    english.SetReplacement("Teh", u"Tea");
    EXPECT_EQ(english.GetPair(english.FindReplacement("Teh")).Right, u"Tea");
    EXPECT_EQ(english.GetPair(english.FindReplacement("teh")).Right, u"the");
    // Setting an existing wrong text changes its right side.
    english.SetReplacement("teh", u"thee");
    EXPECT_EQ(english.GetPair(english.FindReplacement("teh")).Right, u"thee");
}

TEST(AutocorrectLangOptions, AFileWithAByteOrderMarkReplacesTheListAndLinesWithoutATabAreDropped) {
    TAutocorrectLangOptions english(9);
    english.LoadReplacementsFromText("\xEF\xBB\xBF" "abt\tabout\r\nno tab here\r\n(e)\t\xE2\x82\xAC\ncafe\tcaf\xC3\xA9\r\n");
    ASSERT_EQ(english.ReplacementCount(), 3);
    EXPECT_EQ(english.GetPair(english.FindReplacement("abt")).Right, u"about");
    EXPECT_EQ(english.GetPair(english.FindReplacement("(e)")).Right, u"\u20AC");
    EXPECT_EQ(english.GetPair(english.FindReplacement("cafe")).Right, u"caf\u00E9");
    EXPECT_LT(english.FindReplacement("no tab here"), 0);
    // Saved as UTF-8 lines joined by CR LF, in the list's order; loading
    // that gives the same list.
    const AnsiString saved = english.ReplacementsAsText();
    EXPECT_EQ(saved, "(e)\t\xE2\x82\xAC\r\nabt\tabout\r\ncafe\tcaf\xC3\xA9");
    TAutocorrectLangOptions again(9);
    again.LoadReplacementsFromText(saved);
    EXPECT_EQ(again.ReplacementsAsText(), saved);
}

TEST(AutocorrectLangOptions, ListWordsMatchUnderTheCaseRules) {
    struct {
        const char* List;
        const char16_t* Text;
        bool Matches;
    } cases[] = {
        {"teh", u"teh", true},  {"teh", u"Teh", true},    {"teh", u"TEH", true},   {"teh", u"tEh", true},
        {"Dr.", u"Dr.", true},  {"Dr.", u"DR.", true},    {"Dr.", u"dr.", false},  {"eBook", u"EBOOK", false},
        {"eBook", u"eBook", true}, {"teh", u"tehs", false},
    };
    for (const auto& c : cases) {
        const WideString list(c.List, c.List + std::char_traits<char>::length(c.List));
        EXPECT_EQ(MatchesListWord(list, c.Text, 9), c.Matches) << c.List;
    }
}

// A document with a history, English text, typed into one character at a
// time as the document window does: each character one typing step, the
// engine run after it.
class AutocorrectTyping : public ::testing::Test {
protected:
    void SetUp() override {
        doc = std::make_unique<TDoc>(false);
        doc->DefaultFormat[csLanguage] = 1033;
        qrv::test::SetStoryText(*doc, {""});
        doc->SetCaretAt(0, 0, 0, 0);
    }

    void Type(const std::u16string& keys, Word options = 0x1BFF) {
        for (const char16_t key : keys) {
            TMemory text;
            text.AppendData(&key, sizeof(key));
            Word flags = TDoc::iptWideText;
            doc->PerformOperation(otInsertTypedText, {&text, &flags});
            TAutocorrectEngine(*doc, options).Typed(key);
        }
    }

    std::u16string Text() const {
        const TTextPart part{0, 0, doc->GetParLength(0) - 1};
        return doc->GetTextW(part, 0);
    }

    std::unique_ptr<TDoc> doc;
};

TEST_F(AutocorrectTyping, CorrectionsAfterASeparatorAndOneUndoTakesBackOnlyTheLast) {
    // After: the text once the last step (the last correction, or the last
    // letter typed) is undone.
    struct {
        const char* Name;
        std::u16string Keys;
        std::u16string Corrected;
        std::u16string AfterUndo;
    } cases[] = {
        {"a listed typo", u"teh ", u"The ", u"teh "},
        {"typing goes on after the space", u"I saw teh cat", u"I saw the cat", u"I saw the ca"},
        {"the typo's capital kept", u"A Teh ", u"A The ", u"A Teh "},
        {"in capitals", u"TEH ", u"THE ", u"TEH "},
        {"a symbol made of punctuation", u"Mark (c)", u"Mark \u00A9", u"Mark (c)"},
        {"two hyphens", u"A --", u"A \u2013", u"A --"},
        {"sentence capitals", u"hello world. this ", u"Hello world. This ", u"Hello world. this "},
        {"no capital after an abbreviation", u"Ask Dr. smith ", u"Ask Dr. smith ", u"Ask Dr. smith"},
        {"two initial capitals", u"THe cat ", u"The cat ", u"The cat"},
        {"an exception left alone", u"An eBook ", u"An eBook ", u"An eBook"},
        {"no capital after a symbol", u"Vu \U0001F600 na ", u"Vu \U0001F600 na ", u"Vu \U0001F600 na"},
        {"a capital after a quoted sentence", u"He said \"no.\" then ", u"He said \"no.\" Then ",
         u"He said \"no.\" then "},
        {"a plain word left alone", u"Cat and dog ", u"Cat and dog ", u"Cat and dog"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        SetUp();
        Type(c.Keys);
        EXPECT_EQ(Text(), c.Corrected);
        doc->Undo(true);
        EXPECT_EQ(Text(), c.AfterUndo);
    }
}

TEST_F(AutocorrectTyping, OptionsSwitchTheRulesOff) {
    Type(u"teh hello. world ", acSentenceCapitals);
    EXPECT_EQ(Text(), u"Teh hello. World ");
    SetUp();
    Type(u"teh cat. dog ", acReplaceText);
    EXPECT_EQ(Text(), u"the cat. dog ");
}

TEST_F(AutocorrectTyping, AnOrdinalsSuffixIsRaised) {
    Type(u"The 21st ");
    EXPECT_EQ(Text(), u"The 21st ");
    TCharFormat format;
    doc->GetCharFormatAtPos(0, 6, format);
    EXPECT_EQ(format[csScript], 1);
    doc->GetCharFormatAtPos(0, 5, format);
    EXPECT_EQ(format[csScript], 0);
    doc->Undo(true);
    doc->GetCharFormatAtPos(0, 6, format);
    EXPECT_EQ(format[csScript], 0);
}

}  // namespace
