// The expression calculator: values, result texts and errors of the
// expressions people select, damaged and hostile input, and the Calculate
// command with the default-language change and the way back beside it.

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "document/model/Document.h"
#include "document/model/editing/ExpressionCalculator.h"
#include "document/model/undo/Operation.h"
#include "document/model/undo/OperationTypes.h"
#include "document/model/Par.h"
#include "foundation/forms/MessageDlg.h"
#include "platform/gui/TestHooks.h"
#include "platform/rtl/NumberText.h"
#include "tests/document/model/TextTestSupport.h"

using namespace qrv::test;

namespace {

struct TResult {
    bool Ok = false;
    // One field serves both outcomes, so a comparison must look at Ok first or know which one to
    // expect.
    AnsiString Text;  // the result text, or the message
    Integer ErrorStart = 0;
    Integer ErrorLength = 0;
};

TResult Calc(const std::string& text) {
    TCalculationContext context;
    long double value = 0;
    TResult r;
    r.Ok = EvaluateExpression(text, context, value);
    // The context carries what was learned while parsing, such as currency and decimals, into the
    // formatting, so it has to be the same object for both calls.
    r.Text = r.Ok ? FormatCalculationResult(value, context) : context.Message;
    r.ErrorStart = context.ErrorStart;
    r.ErrorLength = context.ErrorLength;
    return r;
}

TEST(ExpressionCalculator, ValuesAndResultTexts) {
    struct Case {
        // A bracket may follow a number or another bracket without a sign and then multiplies. A
        // percentage after plus or minus refers to the left side, so 200 + 10% is 220, but after a
        // multiplication it is a plain fraction, giving 20. A leading slash takes the reciprocal:
        // "/4" is 0.25.
        const char* text;
        // The currency keeps its side and its spacing, while words become a sign or a code: "5
        // euros" ends in byte 0x80, "usd 3" gives "USD6". Amounts with two decimals keep at least
        // two, yet 12.50 * 1.075 is shown in full as 13.4375. The pound literals are split because
        // "\xA3" followed directly by 4 would be read as one longer hex escape.
        const char* result;
    } cases[] = {
        {"1 + 2", "3"},
        {"1,5 + 1.5", "3"},
        {"(3 + 4) * 2", "14"},
        {"2(3+4)", "14"},
        {"(1+1)(2+2)", "8"},
        {"200 + 10%", "220"},
        {"200 - 10%", "180"},
        {"200 * 10%", "20"},
        {"10 / 4", "2.5"},
        {"10 : 4", "2.5"},
        {"3 \xB7 4", "12"},
        {"1.5E+3", "1500"},
        {"2e3 - 1", "1999"},
        {"1 / 3", "0.333333"},
        {"-5 + 2", "-3"},
        {"2 * -3", "-6"},
        {"10 - -3", "13"},
        {"-(2 + 3)", "-5"},
        {"/4", "0.25"},
        {"$12.50 + 7", "$19.50"},
        {"12,50 $ + 7.5%", "$13.4375"},
        {"5 euros * 3", "15 \x80"},
        {"5 EUR + 1", "6 EUR"},
        {"usd 3 * 2", "USD6"},
        {"\xA3" "4 * 2", "\xA3" "8"},
        {"7\xA5 - 2", "5\xA5"},
        {"2.10 + 0.10", "2.20"},
        {"10000000000", "1.000000e+10"},
        {"123456789 * 1000", "1.234568e+11"},
        {"0 * -1", "0"},
    };
    for (const Case& c : cases) {
        const TResult r = Calc(c.text);
        EXPECT_TRUE(r.Ok) << c.text << ": " << r.Text;
        EXPECT_EQ(r.Text, c.result) << c.text;
    }
}

TEST(ExpressionCalculator, ErrorsNameTheFaultAndItsPlace) {
    struct Case {
        const char* text;
        const char* message;
        // Start counts characters from 0, and a length of 0 marks a place instead of a stretch of
        // text. Division by zero points at the operator: in "10 / 0" that is 3.
        Integer start;
        Integer length;
    } cases[] = {
        {"10 / 0", "division by zero", 3, 0},
        {"8 / (2 - 2)", "division by zero", 2, 0},
        {"/0", "division by zero", 0, 0},
        {"1,234.5", "invalid number \"1,234.5\"", 0, 7},
        {"2 3", "invalid number \"2 3\"", 0, 3},
        {"2E", "invalid number \"E\"", 1, 1},
        {"1 + abc", "invalid number \"abc\"", 4, 3},
        {"inf", "invalid number \"inf\"", 0, 3},
        {"nan * 2", "invalid number \"nan\"", 0, 3},
        {"(1 + 2", "closing bracket \")\" expected", 6, 0},
        {"", "expression expected", 0, 0},
        {"4 +", "expression expected", 3, 0},
        {"()", "expression expected", 1, 0},
        {"1e5000", "overflow", 0, 6},
        {"1e4000 * 1e4000", "overflow", 0, 15},
    };
    for (const Case& c : cases) {
        const TResult r = Calc(c.text);
        EXPECT_FALSE(r.Ok) << c.text;
        EXPECT_EQ(r.Text, c.message) << c.text;
        EXPECT_EQ(r.ErrorStart, c.start) << c.text;
        EXPECT_EQ(r.ErrorLength, c.length) << c.text;
    }
    // A long bad operand is cut in the message.
    const TResult r = Calc(std::string(100, 'x'));
    // The first 64 characters are kept and dots follow, so a huge selection cannot fill the
    // message box.
    EXPECT_EQ(r.Text, "invalid number \"" + std::string(64, 'x') + "...\"");
}

TEST(ExpressionCalculator, TheResultUsesTheProgramsDecimalSeparator) {
    const TFormatSettings saved = FormatSettings;
    FormatSettings.DecimalSeparator = ',';
    // Only the output follows the setting; the input is still read with a point.
    EXPECT_EQ(Calc("1.5 * 3").Text, "4,5");
    FormatSettings = saved;
}

TEST(ExpressionCalculator, DeepNestingIsRefusedNotOverflowingTheStack) {
    // 150 levels must work and 100000 must be refused with a message, so the limit lies somewhere
    // between and is checked before the recursion gets too deep for the stack.
    for (const Integer depth : {10, 150, 100000}) {
        const std::string text = std::string(std::size_t(depth), '(') + "1" + std::string(std::size_t(depth), ')');
        const TResult r = Calc(text);
        if (depth <= 150) {
            EXPECT_TRUE(r.Ok) << depth;
            EXPECT_EQ(r.Text, "1");
        } else {
            EXPECT_FALSE(r.Ok);
            EXPECT_EQ(r.Text, "expression nested too deeply");
        }
    }
    // Signs before a number nest as well, so a long run of them has to meet a limit like the
    // brackets do.
    EXPECT_FALSE(Calc(std::string(100000, '-') + "1").Ok);
    // Long runs of blanks and signs are read in one pass.
    EXPECT_EQ(Calc("1" + std::string(200000, ' ') + "+ 2").Text, "3");
    EXPECT_FALSE(Calc(std::string(200000, '$') + "x").Ok);
}

TEST(ExpressionCalculator, RandomInputEndsInAValueOrAMessage) {
    const std::string alphabet = "0123456789+-*/:%().,eE $\x80\xA3\xB7 usdeurox";
    for (unsigned seed = 1; seed <= 300; ++seed) {
        // Seeding with the loop counter makes a failing text repeatable from the seed in the
        // message. Lengths run from 0 to 39, so the empty text can occur too.
        std::mt19937 rng(seed);
        std::string text;
        const std::size_t length = rng() % 40;
        for (std::size_t i = 0; i < length; ++i) text += alphabet[rng() % alphabet.size()];
        TCalculationContext context;
        long double value = 0;
        if (!EvaluateExpression(text, context, value)) {
            EXPECT_FALSE(context.Message.empty()) << "seed " << seed << ": " << text;
            EXPECT_GE(context.ErrorStart, 0) << "seed " << seed;
            // The reported place must lie inside the text, since the command selects it in the
            // document.
            EXPECT_LE(context.ErrorStart + context.ErrorLength, Integer(text.size())) << "seed " << seed;
        } else {
            // Infinity and NaN must not get through as successful results.
            EXPECT_TRUE(std::isfinite(value)) << "seed " << seed << ": " << text;
        }
    }
}

class Calculate : public ::testing::Test {
protected:
    void SetUp() override {
        doc = std::make_unique<TDoc>(false);
        // The hook catches the total that Calculate hands on. It captures the fixture, so TearDown
        // removes it before the fixture is gone.
        CalculationResultHook = [this](TDoc&, const AnsiString& text) { copied.push_back(text); };
        // Cleared before and after, so that an answer left unused by one test cannot answer a
        // dialog in the next.
        ClearModalAnswers();
    }
    void TearDown() override {
        CalculationResultHook = nullptr;
        ClearModalAnswers();
    }
    std::unique_ptr<TDoc> doc;
    std::vector<AnsiString> copied;
};

TEST_F(Calculate, SelectedPartsAreAddedUpAndTheTotalHandedOn) {
    SetStoryText(*doc, {"Total: 12.50 + 7", "", "3"});
    // The selection begins behind "Total: ", which is 7 characters, and runs into the third
    // paragraph. The parts give 19.50 and 3, the empty paragraph adds nothing, and the sum is
    // 22.50.
    doc->Select(0, 7, 2, 1, slNoUIUpdate);
    EXPECT_EQ(doc->Calculate(), "22.50");
    EXPECT_EQ(copied, std::vector<AnsiString>{"22.50"});
}

TEST_F(Calculate, AnErrorIsSelectedAndNothingIsHandedOn) {
    SetStoryText(*doc, {"x 10 / 0 y"});
    doc->Select(0, 2, 0, 8, slNoUIUpdate);
    MessageDlgInfo.Text.clear();
    QueueModalAnswer(1);
    EXPECT_EQ(doc->Calculate(), "");
    EXPECT_TRUE(copied.empty());
    EXPECT_EQ(MessageDlgInfo.Text, "Calculation error: division by zero.");
    // The error's place counts from the start of the selection: 2 + 3 = 5.
    EXPECT_EQ(doc->Caret.Offset, 5) << "at the divisor's operator";
}

TEST_F(Calculate, WithoutASelectionAnExpressionAroundTheCaretIsFound) {
    SetStoryText(*doc, {"The sum is 12 + 30 in total"});
    doc->SetCaretAt(0, 14, 0, 0);
    // Answer 6 accepts the offer to look for an expression. The first call then only selects what
    // it found, characters 11 to 18, and returns nothing; the second call calculates the
    // selection.
    QueueModalAnswer(6);
    EXPECT_EQ(doc->Calculate(), "");
    ASSERT_TRUE(doc->HasSelection());
    const TDocRange r = *doc->Selection->GetItem(0);
    EXPECT_EQ(r.Start.Offset, 11);
    EXPECT_EQ(r.End.Offset, 18);
    EXPECT_EQ(doc->Calculate(), "42");

    // Declining the question only explains.
    doc->Deselect(slNoUIUpdate);
    QueueModalAnswer(7);
    // The second answer closes the explanation that follows the refusal; two dialogs need two
    // queued answers, in order.
    QueueModalAnswer(1);
    MessageDlgInfo.Text.clear();
    doc->Calculate();
    // A position of 0 means that the message starts with this text.
    EXPECT_EQ(MessageDlgInfo.Text.find("The \"calculate expression\" operation can only be applied"), 0u);

    // Nothing to find.
    SetStoryText(*doc, {"no numbers"});
    doc->SetCaretAt(0, 3, 0, 0);
    QueueModalAnswer(6);
    QueueModalAnswer(1);
    doc->Calculate();
    EXPECT_EQ(MessageDlgInfo.Text.find("Quorvane could not detect any calculable expression"), 0u);
}

TEST_F(Calculate, TheDefaultLanguageChangesAsAnOperation) {
    SetStoryText(*doc, {"text"});
    const Integer before = doc->DefaultFormat[csLanguage];
    Integer german = 1031;
    doc->PerformOperation(otChangeDefaultLanguage, {&german});
    EXPECT_EQ(doc->DefaultFormat[csLanguage], 1031);
    ASSERT_EQ(doc->UndoHistory.Count(), 1);
    // Undo must restore the earlier language from what the operation recorded, and redo must apply
    // 1031 again without being given it.
    doc->Undo(true);
    EXPECT_EQ(doc->DefaultFormat[csLanguage], before);
    doc->Redo();
    EXPECT_EQ(doc->DefaultFormat[csLanguage], 1031);
    // The same language again records nothing.
    doc->PerformOperation(otChangeDefaultLanguage, {&german});
    EXPECT_EQ(doc->UndoHistory.Count(), 1);
}

TEST_F(Calculate, GoBackReturnsToTheLastChange) {
    SetStoryText(*doc, {"alpha", "beta", "gamma"});
    doc->SetCaretAt(1, 2, 0, 0);
    TMemory text;
    text.AppendString("xy");
    Word flags = 0;
    doc->PerformOperation(otInsertTypedText, {&text, &flags});
    // Moves the caret away from the change, since otherwise GoBack would have nothing to show.
    doc->SetCaretAt(2, 0, 0, 0);
    doc->GoBack();
    EXPECT_EQ(doc->Caret.Par, 1);
    // The two characters went in at offset 2, so the place after the change is 4.
    EXPECT_EQ(doc->Caret.Offset, 4);
    doc->Undo(true);
    doc->SetCaretAt(0, 0, 0, 0);
    doc->GoBack();
    EXPECT_EQ(doc->Caret.Par, 1);
    EXPECT_EQ(doc->Caret.Offset, 2) << "before the first change once it is undone";
}

}  // namespace
