// Number edits: how values are shown and typed text read back, the range
// and its report, stepping with the up-down button and the arrow keys.

#include <gtest/gtest.h>

#include "foundation/forms/MessageDlg.h"
#include "foundation/controls/UpDownEdit.h"
#include "foundation/controls/ValidationEdit.h"
#include "platform/gui/Form.h"
#include "platform/gui/TestHooks.h"
#include "platform/rtl/NumberText.h"
#include "tests/common/MessagePump.h"

using qrv::test::PumpWideMessages;

namespace {

// Checks the number edits from the text helper up to the control with the up-down button. An edit
// holds a whole number scaled by its digits after the separator, so with two digits 12.5 is held
// as 1250. Text is read into that value and formatted back with the suffix, while range, number
// style and parser decide what is accepted. Most cases send messages straight to an edit without a
// form; the last one needs a shown form for its button and typing.
TEST(NormalizeNumberTextTest, Table) {
    struct Case {
        const char* Text;
        Integer Digits;
        const char* Expected;
    };
    // The fraction is padded or cut to the asked digits and the separator dropped: "3" becomes
    // "300", and "1.239" becomes "123" without rounding. A missing whole part counts as 0, so
    // ",25" with one digit gives "02". With no digits asked, the text passes unchanged.
    const Case cases[] = {
        {"12,5", 2, "1250"}, {"-.5", 2, "-050"}, {"3", 2, "300"},    {"1.239", 2, "123"},
        {"pt", 2, ""},       {"", 2, ""},        {"12,5", 0, "12,5"}, {",25", 1, "02"},
    };
    for (const Case& c : cases) EXPECT_EQ(NormalizeNumberText(c.Text, c.Digits), c.Expected) << c.Text;
}

TEST(ValidationEditTest, FormatsDecimalsAndSuffix) {
    struct Case {
        Integer Digits;
        Integer Value;
        const char* Tail;
        const char* Expected;
    };
    // Trailing zeros go, and the separator with them when nothing follows: 1250 shows as 12.5 and
    // 100 as 1. The lowest Integer is written as a subtraction because 2147483648 does not fit an
    // int literal.
    const Case cases[] = {
        {2, 1250, "", "12.5"}, {2, 100, "", "1"},          {2, 5, "", "0.05"}, {2, -75, "", "-0.75"},
        {1, 105, " pt", "10.5 pt"}, {0, -2147483647 - 1, "", "-2147483648"}, {2, 0, " cm", "0 cm"},
    };
    for (const Case& c : cases) {
        TValidationEdit e;
        e.SetNrOfDigitsAfterSeparator(c.Digits);
        e.SetTailString(c.Tail);
        EXPECT_EQ(e.FormatValue(c.Value), c.Expected) << c.Value;
    }
}

TEST(ValidationEditTest, ReadsTypedText) {
    struct Case {
        const char* Text;
        bool Valid;
        Integer Value;  // when valid
    };
    // With one digit kept, "11,25" reads as 112, cut and not rounded. The suffix may be missing or
    // lack its space. Hexadecimal text and numbers too large for an Integer are refused.
    const Case cases[] = {
        {"11 pt", true, 110}, {"11,25", true, 112}, {"10.5pt", true, 105}, {"  7 pt  ", true, 70},
        {"abc", false, 0},    {"0x10", false, 0},   {"1,29", true, 12},  {"99999999999", false, 0},
    };
    for (const Case& c : cases) {
        TValidationEdit e;
        e.Min = -1000000;
        e.Max = 1000000;
        e.SetNrOfDigitsAfterSeparator(1);
        e.SetTailString(" pt");
        // A value none of the rows produces, so a refused text can be seen to leave the earlier
        // value alone.
        e.SetValue(-1);
        e.SetText(c.Text);
        EXPECT_EQ(e.IsValueValid(), c.Valid) << c.Text;
        EXPECT_EQ(e.Value(), c.Valid ? c.Value : -1) << c.Text;
        EXPECT_FALSE(e.Empty());
    }
}

// Leaving the edit shows a valid number in the edit's own form, with no
// change told; what is not valid, and what the edit's parser takes, stays
// as typed.
TEST(ValidationEditTest, LeavingTheEditShowsTheTypedNumberWithItsSuffix) {
    struct Case {
        const char* Typed;
        const char* Shown;
    } cases[] = {{"12", "12 pt"}, {"12 pt", "12 pt"}, {"abc", "abc"}, {"900", "900"}, {"auto", "auto"}};
    // With two digits "900" means 90000, above the Max of 50000, so it is not reformatted; "12"
    // means 1200 and is.
    for (const Case& c : cases) {
        TValidationEdit e;
        e.Max = 50000;
        e.SetNrOfDigitsAfterSeparator(2);
        e.SetTailString(" pt");
        // Returning false hands the text on to the ordinary number reading. For "auto" the value
        // is -100, which would show as "-1 pt" if the edit reformatted it.
        e.OnParseText = [](const AnsiString& text, Integer& value) {
            if (text != "auto") return false;
            value = -100;
            return true;
        };
        e.SetText(c.Typed);
        int told = 0;
        // Attached after SetText, so that only changes told on leaving the edit are counted.
        e.OnValueChanged = [&](TValidationEdit&) { ++told; };
        e.Perform(WM_KILLFOCUS, 0, 0);
        EXPECT_EQ(e.Text(), c.Shown) << c.Typed;
        EXPECT_EQ(told, 0) << c.Typed;
    }
}

TEST(ValidationEditTest, NumberStyles) {
    struct Case {
        Integer Style;
        const char* Text;
        const char* NumberText;
    };
    // Reading ignores case. A repeated letter adds 26, so "cc" is 26 + 3 = 29, and a repeated mark
    // adds 4, so "**" is 4 + 1 = 5. Mixed letters or marks such as "ab" give an empty text.
    const Case cases[] = {
        {3, "c", "3"},          {4, "cc", "29"},        {3, "ab", ""},       {3, "AA", "27"},
        {9, "\u2021", "3"},     {9, "**", "5"},         {9, "*\u2020", ""},  {1, "xiv", "14"},
        {2, "MCMXCIV", "1994"}, {1, "xq", ""},          {9, "", ""},
    };
    for (const Case& c : cases) {
        TValidationEdit e;
        e.SetNumberStyle(c.Style);
        e.SetText(c.Text);
        EXPECT_EQ(e.GetNumberText(), c.NumberText) << c.Style << " " << c.Text;
    }
    TValidationEdit e;
    e.Max = 1000;
    const std::pair<Integer, const char*> shown[] = {{1, "XIV"}, {2, "xiv"}, {3, "N"}, {4, "bb"}, {9, "\u00A7\u00A7"},
                                                     {22, "04"}};
    // Each value belongs to the style at the same place in the table above: 28 is 26 + 2, hence
    // "bb", and 8 is 4 + 4, hence two section signs.
    const Integer values[] = {14, 14, 14, 28, 8, 4};
    for (std::size_t i = 0; i < std::size(shown); ++i) {
        e.SetNumberStyle(shown[i].first);
        EXPECT_EQ(e.FormatValue(values[i]), shown[i].second) << shown[i].first;
    }
}

TEST(ValidationEditTest, SetValueRangeAndEvents) {
    TValidationEdit e;
    e.SetNrOfDigitsAfterSeparator(0);
    int changes = 0;
    e.OnValueChanged = [&](TValidationEdit&) { ++changes; };
    e.SetValue(50);
    EXPECT_EQ(e.Text(), "50");
    EXPECT_GT(changes, 0);
    changes = 0;
    e.SetValue(500);  // out of range: nothing changes
    EXPECT_EQ(e.Value(), 50);
    EXPECT_EQ(changes, 0);
    e.SetValue(50);  // already shown
    EXPECT_EQ(changes, 0);
    e.RangeCheck = false;
    e.SetValue(500);
    EXPECT_EQ(e.Text(), "500");

    // Empty clears the text without any event; leaving it shows the value.
    changes = 0;
    e.SetEmpty(true);
    EXPECT_TRUE(e.Empty());
    EXPECT_EQ(e.Text(), "");
    EXPECT_EQ(changes, 0);
    // The value survives the clearing, which is how SetEmpty(false) can show 500 again.
    EXPECT_EQ(e.Value(), 500);
    e.SetEmpty(false);
    EXPECT_EQ(e.Text(), "500");
    EXPECT_FALSE(e.Empty());
}

TEST(ValidationEditTest, ReportsInvalidEntries) {
    struct Case {
        const char* Text;
        const char* Message;  // null: valid, nothing shown
    };
    const Case cases[] = {
        {"0", "The number must be between 1 and 1584."},
        {"x", "The specified number is invalid."},
        {"12", nullptr},
    };
    for (const Case& c : cases) {
        TValidationEdit e;
        e.SetNrOfDigitsAfterSeparator(0);
        e.Min = 1;
        e.Max = 1584;
        e.SetText(c.Text);
        // The dialog record is global, so it is cleared for each row; otherwise the valid row
        // would see the message of the row before.
        MessageDlgInfo.Text.clear();
        ClearModalAnswers();
        // An answer is queued only where a dialog is expected. That none is left afterwards shows
        // the dialog really came up.
        if (c.Message != nullptr) QueueModalAnswer(1);
        EXPECT_EQ(e.ReportInvalidValue(), c.Message == nullptr) << c.Text;
        EXPECT_EQ(MessageDlgInfo.Text, c.Message ? c.Message : "") << c.Text;
        EXPECT_FALSE(HasModalAnswer());
    }
}

TEST(UpDownEditTest, Steps) {
    struct Case {
        const char* Start;
        int Key;
        Integer Increment;
        const char* Expected;
    };
    // Arrow keys land on a multiple of the increment, not always the nearest: 37 goes up to 40 but
    // down to 20. A typed plus sign is kept. Page Up ignores the increment of 10 and turns 2 into
    // 3, and an increment of 0 neither moves the value nor runs OnStep.
    const Case cases[] = {
        {"37", VK_UP, 10, "40"},  {"37", VK_DOWN, 10, "20"}, {"+5", VK_UP, 1, "+6"},   {"95", VK_UP, 10, "100"},
        {"5", VK_DOWN, 10, "-10"},  {"-37", VK_UP, 10, "-20"}, {"2", VK_PRIOR, 10, "3"}, {"37", VK_UP, 0, "37"},
    };
    for (const Case& c : cases) {
        TUpDownEdit e;
        e.Min = -100;
        e.SetNrOfDigitsAfterSeparator(0);
        e.Increment = c.Increment;
        e.SetText(c.Start);
        int steps = 0;
        e.OnStep = [&](TUpDownEdit&) { ++steps; };
        e.Perform(WM_KEYDOWN, static_cast<WPARAM>(c.Key), 0);
        EXPECT_EQ(e.Text(), c.Expected) << c.Start << " key " << c.Key;
        EXPECT_EQ(steps, c.Increment != 0 ? 1 : 0);
    }
    // Page keys step by one unit of the shown number.
    TUpDownEdit e;
    e.Max = 10000;
    e.SetNrOfDigitsAfterSeparator(2);
    e.SetValue(250);
    // One shown unit is 100 here: 250 less 100 is 150, which lands on the whole unit 100.
    e.Perform(WM_KEYDOWN, VK_NEXT, 0);
    EXPECT_EQ(e.Value(), 100);
    e.Perform(WM_KEYDOWN, VK_PRIOR, 0);
    EXPECT_EQ(e.Text(), "2");
}

TEST(UpDownEditTest, ButtonBesideTheEditOnAForm) {
    TForm form;
    form.SetBounds(0, 0, 200, 100);
    TUpDownEdit e;
    e.SetParent(&form);
    e.SetBounds(10, 10, 60, 21);
    e.SetNrOfDigitsAfterSeparator(0);
    e.Increment = 5;
    e.SetValue(20);
    e.Loaded();
    form.Show();
    TUpDown& b = e.UpDown();
    EXPECT_EQ(b.Parent(), &form);
    // The button stands one pixel right of the edit: 10 + 60 + 1.
    EXPECT_EQ(b.Left(), 71);
    EXPECT_EQ(b.Top(), 10);
    EXPECT_EQ(b.Height(), 21);
    // A press near the top of the 21-pixel button steps up; y 18, in its lower half, steps down.
    InjectMouseDown(b.Handle(), 0, 4, 3);
    InjectMouseUp(b.Handle(), 0, 4, 3);
    PumpWideMessages();
    EXPECT_EQ(e.Value(), 25);
    InjectMouseDown(b.Handle(), 0, 4, 18);
    InjectMouseUp(b.Handle(), 0, 4, 18);
    PumpWideMessages();
    EXPECT_EQ(e.Value(), 20);
    e.SetEnabled(false);
    EXPECT_FALSE(b.Enabled());
    e.SetVisible(false);
    EXPECT_FALSE(b.Visible());

    // Typing into the edit re-reads the value.
    e.SetVisible(true);
    e.SetEnabled(true);
    e.SetFocus();
    // Selecting the old text lets the typed 42 replace it instead of joining it.
    e.SelectAll();
    InjectText("42");
    PumpWideMessages();
    EXPECT_EQ(e.Value(), 42);
}

}  // namespace
