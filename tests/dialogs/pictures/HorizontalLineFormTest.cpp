// The Horizontal Line dialog: the width in percent or in the user's unit
// kept in step when the measure changes, the height in points, the limits
// OK checks, colour and alignment, the option that skips the dialog, the
// default formatting, and the caller's properties changing only on OK.

#include <gtest/gtest.h>

#include <functional>

#include "dialogs/pictures/HorizontalLineForm.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/settings/Options.h"
#include "platform/gui/TestHooks.h"
#include "platform/gui/WinControl.h"

namespace {

// Measurements in points while a test runs, the options it changes put
// back afterwards.
struct THrTestSettings {
    // The options are copied in the initializer list, before the body switches the unit to 2,
    // points.
    THrTestSettings()
        : measurements(Options.General.Measurements), flags(Options.Internal.Flags), hr(Options.Internal.HRProps) {
        Options.General.Measurements = 2;
    }
    // Also lifts the suppression of message boxes that some tests switch on, so it cannot leak
    // into the next test even when an ASSERT ends one early.
    ~THrTestSettings() {
        Options.General.Measurements = measurements;
        Options.Internal.Flags = flags;
        Options.Internal.HRProps = hr;
        MessageBoxesSuppressed = false;
    }
    Byte measurements;
    Integer flags;
    AnsiString hr;
};

// Values left out stay UndefinedAttr, so {500} means a width of 50% and nothing else.
struct THrLineCase {
    Integer Pct = UndefinedAttr, Width = UndefinedAttr, Height = UndefinedAttr, Align = UndefinedAttr;
};

// All four properties are written, including undefined ones, which the form has to treat as not
// given.
void FillHrLine(TShapeProps& props, const THrLineCase& line) {
    props.SetProp(spPctHR, line.Pct);
    props.SetProp(spWidthHR, line.Width);
    props.SetProp(spHeightHR, line.Height);
    props.SetProp(spAlignHR, line.Align);
}

// Sets the row first, since the handler reads the choice from the box it is given.
void ChooseHrRow(TComboBox& box, int row) {
    box.SetItemIndex(row);
    box.OnChange(box);
}

// Percent is held in tenths, so 500 is 50%, and lengths are in twips, 20 to the point. A percent
// of 0 marks an absolute width. Each case checks both the stored properties and the texts shown,
// which can differ when a value is out of range.
TEST(HorizontalLineForm, WidthHeightAlignmentFollowTheRules) {
    THrTestSettings settings;
    struct Case {
        const char* What;
        THrLineCase Line;
        std::function<void(THRForm&)> Act;
        Integer Pct, Width, Height, Align;
        const char* WidthShown;
        const char* HeightShown;
    };
    const auto none = [](THRForm&) {};
    // The text is 9000 twips wide. Switching 50% to the unit gives 4500 twips, or 225 pt.
    // Switching 3000 twips to percent gives 333, shown as 33.3%. A width of 20000 is cut to 9000,
    // or 450 pt, while a height of 40000 is shown as 1.5 pt but stays in the record until it is
    // edited.
    const Case cases[] = {
        {"no width at all opens at 100%", {0, 0}, none, 1000, 0, 30, 0, "100%", "1.5 pt"},
        {"a percent out of range without a width is 100%", {5, UndefinedAttr}, none, 1000, UndefinedAttr, 30, 0,
         "100%", "1.5 pt"},
        {"an absolute width opens in the unit", {0, 2000, 60}, none, 0, 2000, 60, 0, "100 pt", "3 pt"},
        {"an absolute width wider than the text is cut to it", {0, 20000}, none, 0, 9000, 30, 0, "450 pt",
         "1.5 pt"},
        {"a height out of range shows 30 twips", {500, UndefinedAttr, 40000}, none, 500, UndefinedAttr, 40000, 0,
         "50%", "1.5 pt"},
        {"50% to the unit gives half the text width", {500},
         [](THRForm& f) { ChooseHrRow(f.MeasureCmbBx, 1); }, 0, 4500, 30, 0, "225 pt", "1.5 pt"},
        {"an absolute width to percent", {0, 3000},
         [](THRForm& f) { ChooseHrRow(f.MeasureCmbBx, 0); }, 333, 3000, 30, 0, "33.3%", "1.5 pt"},
        {"a percent typed", {500}, [](THRForm& f) { f.WidthEdt.SetText("75%"); }, 750, UndefinedAttr, 30, 0, "75%",
         "1.5 pt"},
        {"a width typed in the unit", {0, 2000}, [](THRForm& f) { f.WidthEdt.SetText("50 pt"); }, 0, 1000, 30, 0,
         "50 pt", "1.5 pt"},
        {"a percent below 1% is not taken", {500}, [](THRForm& f) { f.WidthEdt.SetText("0.5%"); }, 500,
         UndefinedAttr, 30, 0, "0.5%", "1.5 pt"},
        {"a height typed in points", {500}, [](THRForm& f) { f.HeightEdt.SetText("4 pt"); }, 500, UndefinedAttr, 80,
         0, "50%", "4 pt"},
        {"right alignment shows", {500, UndefinedAttr, 30, 2}, none, 500, UndefinedAttr, 30, 2, "50%", "1.5 pt"},
        {"centre clicked", {500}, [](THRForm& f) { f.CenterRadBtn.Select(); }, 500, UndefinedAttr, 30, 1, "50%",
         "1.5 pt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TShapeProps props;
        FillHrLine(props, c.Line);
        // Cases that name no height get 30 twips, which is the 1.5 pt they expect to see.
        if (c.Line.Height == UndefinedAttr) props.SetProp(spHeightHR, 30);
        THRForm form(props, 9000);
        c.Act(form);
        EXPECT_EQ(form.Data.GetProp(spPctHR), c.Pct);
        EXPECT_EQ(form.Data.GetProp(spWidthHR), c.Width);
        EXPECT_EQ(form.Data.GetProp(spHeightHR), c.Height);
        EXPECT_EQ(form.Data.GetProp(spAlignHR), c.Align);
        EXPECT_EQ(form.WidthEdt.Text(), c.WidthShown);
        EXPECT_EQ(form.HeightEdt.Text(), c.HeightShown);
        // Values other than 1 for centre and 2 for right count as left.
        const int align = c.Align == 1 ? 1 : c.Align == 2 ? 2 : 0;
        EXPECT_TRUE((align == 0 ? form.LeftRadBtn : align == 1 ? form.CenterRadBtn : form.RightRadBtn).Checked());
    }
}

// One form is edited step by step, so each expected refusal must come from the value just changed;
// the others have to be valid at that point.
TEST(HorizontalLineForm, OkChecksTheWidthAndTheHeight) {
    THrTestSettings settings;
    // A refused value brings up a message, which nobody would answer here.
    MessageBoxesSuppressed = true;
    TShapeProps props;
    props.SetProp(spPctHR, 500);
    THRForm form(props, 9000);
    EXPECT_TRUE(form.ValidateData());
    form.WidthEdt.SetText("100%");
    EXPECT_TRUE(form.ValidateData());
    form.WidthEdt.SetText("101%");
    EXPECT_FALSE(form.ValidateData()) << "no wider than the text";
    // Puts a valid width back first, so that the next refusal can come only from the height. 0.05
    // pt is 1 twip, one short of the minimum.
    form.WidthEdt.SetText("50%");
    form.HeightEdt.SetText("0.05 pt");
    EXPECT_FALSE(form.ValidateData()) << "below 2 twips";
    // 1584 pt are 31680 twips, still within the limit. This height stays in place for the width
    // checks that follow.
    form.HeightEdt.SetText("1584 pt");
    EXPECT_TRUE(form.ValidateData());
    // From here on the width is read in points: 10 pt are 200 twips, below 316, and 451 pt are
    // 9020, just over the 9000 of the text.
    ChooseHrRow(form.MeasureCmbBx, 1);
    form.WidthEdt.SetText("10 pt");
    EXPECT_FALSE(form.ValidateData()) << "an absolute width below 316 twips";
    form.WidthEdt.SetText("451 pt");
    EXPECT_FALSE(form.ValidateData()) << "wider than the text";
}

TEST(HorizontalLineForm, ColourOptionAndDefaultFormatting) {
    THrTestSettings settings;
    MessageBoxesSuppressed = true;
    TShapeProps props;
    props.SetProp(spPctHR, 500);
    props.SetProp(spFillColor, 0x123456);
    THRForm form(props, 9000);
    TColorPal& pal = form.ColorCmbBx.Palette();
    EXPECT_EQ(pal.SelectedColor, 0x123456u);
    EXPECT_FALSE(pal.ShowSpecial1) << "a rule has no automatic colour";
    // The layout is read after the buttons are rebuilt, so that it reflects the selected colour.
    pal.RebuildButtons();
    EXPECT_TRUE(pal.Layout().HasCustom) << "a colour the palette lacks shows as the custom swatch";
    // Button 2 is the first colour of the palette, as the next line checks against Colors().
    pal.Click(2);
    EXPECT_EQ(form.Data.GetProp(spFillColor), static_cast<Integer>(pal.Colors().front()));

    // Cleared first, so the check below cannot pass on a flag left over from the user's options.
    // The flag changes with the click, without waiting for OK.
    Options.Internal.Flags &= ~ifHorizontalLineWithoutDialog;
    form.NoDialogChkBx.SetChecked(true);
    form.NoDialogChkBx.OnClick(form.NoDialogChkBx);
    EXPECT_NE(Options.Internal.Flags & ifHorizontalLineWithoutDialog, 0) << "set at once";
    form.NoDialogChkBx.SetChecked(false);
    form.NoDialogChkBx.OnClick(form.NoDialogChkBx);
    EXPECT_EQ(Options.Internal.Flags & ifHorizontalLineWithoutDialog, 0);

    // Yes to the question stores the five values as the new lines' default.
    MessageBoxesSuppressed = false;
    // A marker text that shows whether the button wrote anything. The question is answered with 7,
    // No, and then with 6, Yes.
    Options.Internal.HRProps = "old";
    ClearModalAnswers();
    QueueModalAnswer(7);
    form.DefaultBtn.OnClick(form.DefaultBtn);
    EXPECT_EQ(Options.Internal.HRProps, "old") << "No keeps the default";
    QueueModalAnswer(6);
    form.DefaultBtn.OnClick(form.DefaultBtn);
    // The default is kept as text, so it is loaded back into properties before it is compared.
    TShapeProps stored;
    stored.LoadFromRtf(Options.Internal.HRProps);
    EXPECT_EQ(stored.GetProp(spPctHR), 500);
    EXPECT_EQ(stored.GetProp(spFillColor), form.Data.GetProp(spFillColor));
    // This line was never given a height, and the stored default must leave it undefined and not
    // fill in the 30 twips the form shows.
    EXPECT_EQ(stored.GetProp(spHeightHR), UndefinedAttr) << "only what the line has";
    EXPECT_FALSE(stored.HasProp(spHorizRule));
}

// Both runs type 100%, so the caller's value stays at 500 after Cancel and becomes 1000 after OK.
TEST(HorizontalLineForm, ThePropertiesChangeOnlyOnOk) {
    THrTestSettings settings;
    ClearModalAnswers();
    TShapeProps props;
    props.SetProp(spPctHR, 500);
    const auto full = [](HWND wnd) {
        auto* form = dynamic_cast<THRForm*>(TWinControl::FromHandle(wnd));
        ASSERT_NE(form, nullptr);
        form->WidthEdt.SetText("100%");
    };
    OnNextModalForm(full);
    QueueModalAnswer(2);
    EXPECT_FALSE(ExecuteHorizontalLineDialog(props, 9000));
    EXPECT_EQ(props.GetProp(spPctHR), 500);
    OnNextModalForm(full);
    QueueModalAnswer(1);
    EXPECT_TRUE(ExecuteHorizontalLineDialog(props, 9000));
    EXPECT_EQ(props.GetProp(spPctHR), 1000);
}

TEST(HorizontalLineForm, TheDefaultsMakeAFilledUnshadedRule) {
    TShapeProps props;
    // A negative height and a visible outline are set on purpose: the defaults must replace both,
    // the height with 30 and the outline with 0.
    props.SetProp(spHeightHR, -5);
    props.SetProp(spLine, 1);
    SetHorizontalLineDefaults(props);
    EXPECT_EQ(props.GetProp(spShapeType), 1);
    EXPECT_EQ(props.GetProp(spHeightHR), 30);
    // The id is added to the message because the loop would otherwise not tell which property
    // failed.
    for (Integer id : {spFilled, spStandardHR, spNoShadeHR, spHorizRule}) EXPECT_EQ(props.GetProp(id), 1) << id;
    EXPECT_EQ(props.GetProp(spLine), 0);
    // A valid height survives a second call, so the defaults can be applied to a line that already
    // has its own.
    props.SetProp(spHeightHR, 90);
    SetHorizontalLineDefaults(props);
    EXPECT_EQ(props.GetProp(spHeightHR), 90) << "a height of its own stays";
}

}  // namespace
