// The Paragraph Format dialog: lengths shown in the user's unit and stored
// in twips, the first-line and left indent rules, automatic spacing, the
// line-spacing list and value, mixed values left alone, and the caller's
// record changing only on OK.

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "dialogs/ParFormat.h"
#include "dialogs/format/EditTabFrm.h"
#include "document/model/Document.h"
#include "foundation/settings/Options.h"
#include "foundation/styles/FormatUtils.h"
#include "foundation/styles/TabManager.h"
#include "platform/gui/TestHooks.h"
#include "platform/gui/WinControl.h"
#include "tests/dialogs/UndefinedStateMenu.h"

namespace {

// A letter page with 1.25 inch side margins: 6 inches of text.
TPageParams LetterPage() {
    TPageParams page;
    // Twips, 1440 to the inch: the sheet is 8.5 by 11 inches, and 12240 less the two margins of
    // 1800 leaves 8640.
    page.PageWidth = 12240;
    page.PageHeight = 15840;
    page.LeftMargin = page.RightMargin = 1800;
    return page;
}

// The record the tests start from. Slots past psNoLineNumbers keep what UndefinedParFormat gives
// them; the assignments after the loop must follow it, or it would zero them again.
TParFormat PlainParFormat() {
    TParFormat f = UndefinedParFormat;
    for (int slot = 0; slot <= psNoLineNumbers; ++slot) f[slot] = 0;
    // With mode 1 the spacing counts 240 to a line, so this is single, 480 double and 600 two and
    // a half lines. With mode 0 it is a length in twips, 20 to the point.
    f[psLineSpacing] = 240;
    f[psLineSpacingMode] = 1;
    f[psOutlineLevel] = 9;
    f[psTabTable] = -1;
    return f;
}

// Measurements in inches while a test runs.
struct TInches {
    // Declare it ahead of the forms of a test, so that the unit is set before they fill their
    // edits. The destructor puts the old unit back even when a failed ASSERT leaves the test
    // early.
    TInches() : saved(Options.General.Measurements) { Options.General.Measurements = 1; }
    ~TInches() { Options.General.Measurements = saved; }
    Byte saved;
};

// Stands in for a user's pick: the row is set first and the handler is then called by hand, so
// that it finds the new choice already in the box.
void Choose(TComboBox& box, int row) {
    box.SetItemIndex(row);
    box.OnChange(box);
}

// Every case opens its own form on its own record, makes one edit and compares the slots one by
// one, so a slot that changes without being listed in Expected fails as well.
TEST(ParFormat, EachChangeFollowsTheDataRules) {
    TInches inches;
    struct Case {
        const char* What;
        Byte Flags;
        std::function<void(TParFormat&)> Start;
        std::function<void(TParFormatForm&)> Act;
        std::map<int, Integer> Expected;  // the slots that change
    };
    const auto none = [](TParFormat&) {};
    const auto outdented = [](TParFormat& f) {
        f[psFirstIndent] = -360;
        f[psLeftIndent] = 1080;
    };
    using F = TParFormatForm;
    // With an outdent the left indent edit means the start of the first line, not the body: 1 inch
    // typed is 1440, and the body goes to 1440 + 360 = 1800. Taking the outdent away gives 1080 -
    // 360 = 720, and choosing one with no size moves the body from 0 to 720. Spaces are typed in
    // points, so 6 is 120 twips; -20 is the stored mark of automatic spacing, which is why -0.5,
    // only -10 twips, ends as -20 too.
    const Case cases[] = {
        {"a left indent typed in inches is stored in twips", 0, none,
         [](F& f) { f.LIUpDnEdt.SetText("1"); }, {{psLeftIndent, 1440}}},
        {"a right indent", 0, none, [](F& f) { f.RIUpDnEdt.SetText("0.5"); }, {{psRightIndent, 720}}},
        {"an outdent taken away keeps the body where the first line was", 0, outdented,
         [](F& f) { Choose(f.FICmbBx, F::fiNone); }, {{psFirstIndent, 0}, {psLeftIndent, 720}}},
        {"an outdent chosen with no size hangs half an inch and moves the body", 0, none,
         [](F& f) { Choose(f.FICmbBx, F::fiOutdent); }, {{psFirstIndent, -720}, {psLeftIndent, 720}}},
        {"an indent chosen with no size indents half an inch", 0, none,
         [](F& f) { Choose(f.FICmbBx, F::fiIndent); }, {{psFirstIndent, 720}}},
        {"a typed first-line size indents", 0, none,
         [](F& f) { f.FIUpDnEdt.SetText("0.25"); }, {{psFirstIndent, 360}}},
        {"a left indent typed with an outdent sets where the first line starts", 0, outdented,
         [](F& f) { f.LIUpDnEdt.SetText("1"); }, {{psLeftIndent, 1800}}},
        {"space before in points", 0, none,
         [](F& f) { f.SpaceBeforeUpDnEdt.SetText("6"); }, {{psSpaceBefore, 120}}},
        {"a small negative space is automatic", 0, none,
         [](F& f) { f.SpaceBeforeUpDnEdt.SetText("-0.5"); }, {{psSpaceBefore, -20}}},
        {"auto in any case is automatic", 0, none,
         [](F& f) { f.SpaceAfterUpDnEdt.SetText("AUTO"); }, {{psSpaceAfter, -20}}},
        {"Multiple is three lines", 0, none,
         [](F& f) { Choose(f.LineSpacingCmbBx, F::lsMultiple); }, {{psLineSpacing, 720}}},
        {"Double", 0, none, [](F& f) { Choose(f.LineSpacingCmbBx, F::lsDouble); }, {{psLineSpacing, 480}}},
        {"At least is 12 points", 0, none,
         [](F& f) { Choose(f.LineSpacingCmbBx, F::lsAtLeast); }, {{psLineSpacing, 240}, {psLineSpacingMode, 0}}},
        {"an exact spacing typed in points", 0, none,
         [](F& f) {
             // The kind is chosen before the number because it decides how the number is read.
             // Here it is points: 15 * 20 = 300, stored negative with mode 0 to mean exactly.
             Choose(f.LineSpacingCmbBx, F::lsExactly);
             f.LineSpacingValUpDnEdt.SetText("15");
         },
         {{psLineSpacing, -300}, {psLineSpacingMode, 0}}},
        {"a multiple typed in lines", 0, none,
         [](F& f) {
             // Under Multiple the same edit counts lines: 2.5 * 240 = 600, and the mode stays 1.
             Choose(f.LineSpacingCmbBx, F::lsMultiple);
             f.LineSpacingValUpDnEdt.SetText("2.5");
         },
         {{psLineSpacing, 600}}},
        {"alignment and a check box", 0, none,
         [](F& f) {
             // The alignment slot takes the row number itself, while the outline case below stores
             // one less than its row: row 2 gives level 1.
             Choose(f.AlignCmbBx, 3);
             f.KeepWithNextChkBx.SetChecked(true);
         },
         {{psAlignment, 3}, {psKeepWithNext, 1}}},
        {"an outline level", 0, none, [](F& f) { Choose(f.OutlineLvlCmbBx, 2); }, {{psOutlineLevel, 1}}},
        {"a fixed outline level stays", pfFixedOutlineLevel, [](TParFormat& r) { r[psOutlineLevel] = 0; },
         [](F& f) { Choose(f.AlignCmbBx, 1); }, {{psAlignment, 1}}},
        {"a mixed left indent stays mixed when the right one changes", 0,
         [](TParFormat& r) { r[psLeftIndent] = UndefinedAttr; }, [](F& f) { f.RIUpDnEdt.SetText("1"); },
         {{psRightIndent, 1440}}},
        {"emptying an edit leaves the value as it was", 0, none,
         [](F& f) { f.SpaceBeforeUpDnEdt.SetText(""); }, {}},
        {"with undefined values allowed an emptied edit leaves it out", pfUndefinedAllowed, none,
         [](F& f) { f.SpaceBeforeUpDnEdt.SetText(""); }, {{psSpaceBefore, UndefinedAttr}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TParFormat start = PlainParFormat();
        // This has to come before the form is made, as the form is built from the record.
        c.Start(start);
        TParFormatForm form(start, LetterPage(), c.Flags);
        c.Act(form);
        // The expected record is built from the starting one and not from the form's Data, so a
        // slot altered merely by opening the dialog is caught too.
        TParFormat expected = start;
        for (const auto& [slot, value] : c.Expected) expected[slot] = value;
        for (int slot = 0; slot < 22; ++slot) EXPECT_EQ(form.Data[slot], expected[slot]) << "slot " << slot;
    }
}

// In centimetres 0.75 inch shows as 1.91 cm, which reads back as 1083
// twips: a length that was not edited keeps its twips.
TEST(ParFormat, LengthsNotEditedKeepTheirTwips) {
    const Byte saved = Options.General.Measurements;
    // 0 is centimetres. The old setting is put back by hand at the end of the test, which has no
    // ASSERT that could return before it.
    Options.General.Measurements = 0;
    TParFormat f = PlainParFormat();
    f[psLeftIndent] = 1080;
    f[psRightIndent] = 1080;
    f[psFirstIndent] = -1080;
    TParFormatForm form(f, LetterPage(), 0);
    // A change in an unrelated control. Were the indents read back from their rounded texts at
    // this point, they would no longer be 1080.
    Choose(form.AlignCmbBx, 2);
    EXPECT_EQ(form.Data[psLeftIndent], 1080);
    EXPECT_EQ(form.Data[psRightIndent], 1080);
    EXPECT_EQ(form.Data[psFirstIndent], -1080);
    // An edited length does go through the conversion: 1 cm is 1440 / 2.54 = 566.9, rounded to 567
    // twips.
    form.RIUpDnEdt.SetText("1");
    EXPECT_EQ(form.Data[psRightIndent], 567);
    Options.General.Measurements = saved;
}

// Value() gives hundredths of the unit an edit shows, be it inches, points or lines, so each
// number expected here is the slot converted and multiplied by 100.
TEST(ParFormat, ValuesShowInTheUnitsOfTheirControls) {
    TInches inches;
    using F = TParFormatForm;
    TParFormat f = PlainParFormat();
    f[psFirstIndent] = -360;
    f[psLeftIndent] = 1080;
    f[psSpaceBefore] = -20;
    f[psSpaceAfter] = 240;
    f[psLineSpacing] = 600;
    {
        F form(f, LetterPage(), 0);
        EXPECT_EQ(form.LIUpDnEdt.Value(), 50) << "where the outdented first line starts: 0.50 inch";
        EXPECT_EQ(form.FICmbBx.ItemIndex(), F::fiOutdent);
        // The size of an outdent shows without its sign, as the list beside it already gives the
        // direction: 360 / 1440 = 0.25 inch.
        EXPECT_EQ(form.FIUpDnEdt.Value(), 25);
        EXPECT_EQ(form.SpaceBeforeUpDnEdt.Text(), "Auto");
        // 240 twips are 12 points.
        EXPECT_EQ(form.SpaceAfterUpDnEdt.Value(), 1200);
        EXPECT_EQ(form.LineSpacingCmbBx.ItemIndex(), F::lsMultiple);
        // 600 / 240 = 2.5 lines. No named row stands for that, so the list falls back on Multiple
        // and the edit carries the number.
        EXPECT_EQ(form.LineSpacingValUpDnEdt.Value(), 250);
    }
    // 360 is one and a half lines, which has a row of its own, so the value edit stays empty.
    f[psLineSpacing] = 360;
    {
        F form(f, LetterPage(), 0);
        EXPECT_EQ(form.LineSpacingCmbBx.ItemIndex(), F::lsOneAndHalf);
        EXPECT_TRUE(form.LineSpacingValUpDnEdt.Text().empty());
    }
    // Negative with mode 0 is an exact height: 300 / 20 = 15 points, shown as 1500 hundredths.
    f[psLineSpacing] = -300;
    f[psLineSpacingMode] = 0;
    {
        F form(f, LetterPage(), pfFixedOutlineLevel);
        EXPECT_EQ(form.LineSpacingCmbBx.ItemIndex(), F::lsExactly);
        EXPECT_EQ(form.LineSpacingValUpDnEdt.Value(), 1500);
        EXPECT_FALSE(form.OutlineLvlCmbBx.Enabled());
    }
    // Mixed values show as empty edits, lists without a row and grayed
    // boxes.
    TParFormat mixed = PlainParFormat();
    for (int slot : {psLeftIndent, psAlignment, psLineSpacing, psKeepTogether}) mixed[slot] = UndefinedAttr;
    F form(mixed, LetterPage(), 0);
    EXPECT_TRUE(form.LIUpDnEdt.Text().empty());
    EXPECT_EQ(form.AlignCmbBx.ItemIndex(), -1);
    EXPECT_EQ(form.LineSpacingCmbBx.ItemIndex(), -1);
    EXPECT_EQ(form.KeepIntactChkBx.State(), TCheckBoxState::cbGrayed);
    // A box whose slot has a definite value does not offer the grayed state, unlike the mixed one
    // above.
    EXPECT_FALSE(form.KeepWithNextChkBx.AllowGrayed);
}

TEST(ParFormat, TheRecordChangesOnlyOnOk) {
    TInches inches;
    // Answers left in the queue by an earlier test would otherwise be taken by the dialogs opened
    // here.
    ClearModalAnswers();
    TParFormat format = PlainParFormat();
    const TParFormat before = format;
    TDoc doc(true);
    // Runs while the dialog is up and types into it, so that Cancel has a real change to throw
    // away. A failed ASSERT in here leaves only this function, not the test.
    const auto indent = [](HWND wnd) {
        auto* form = dynamic_cast<TParFormatForm*>(TWinControl::FromHandle(wnd));
        ASSERT_NE(form, nullptr);
        form->LIUpDnEdt.SetText("1");
    };
    // Hook and answer are both set before the call, since the call returns only once the dialog
    // has closed. They are set anew for the second run.
    OnNextModalForm(indent);
    QueueModalAnswer(2);
    EXPECT_FALSE(ExecuteParFormatDialog(doc, format, 0, 10000));
    EXPECT_EQ(format, before);
    OnNextModalForm(indent);
    QueueModalAnswer(1);
    ASSERT_TRUE(ExecuteParFormatDialog(doc, format, 0, 10000));
    TParFormat expected = before;
    expected[psLeftIndent] = 1440;
    EXPECT_EQ(format, expected);
}

// "Tabs..." edits slot 17 through the Tabs dialog without its default
// width; a mixed slot stays mixed unless stops were set. "Copy" and
// "Paste" go through the paragraph-format clipboard, pasting everything
// but the style, outline level and list slots.
TEST(ParFormat, TheTabsCopyAndPasteButtonsChangeTheRecord) {
    // The dialog works on two globals, the TabManager pointer and ParFormatClipboard. Both are
    // saved here and restored at the end, the pointer because it refers to a local object that
    // dies with the test.
    TInches inches;
    ClearModalAnswers();
    TTabManager tabs;
    TTabManager* const previousTabs = TabManager;
    TabManager = &tabs;
    const bool hadFormat = ParFormatClipboard.HasFormat;
    const TParFormat savedFormat = ParFormatClipboard.Format;

    // Prepares the next Tabs dialog: act edits it and the queued 1 presses OK. Call it before each
    // EditTabs. The hook holds its own copy of act, because it runs after this function has
    // returned.
    const auto answerTabs = [](std::function<void(TEditTabsForm&)> act) {
        OnNextModalForm([act](HWND wnd) {
            auto* form = dynamic_cast<TEditTabsForm*>(TWinControl::FromHandle(wnd));
            ASSERT_NE(form, nullptr);
            EXPECT_FALSE(form->DefTabStopUpDnEdt.Visible());
            act(*form);
        });
        QueueModalAnswer(1);
    };
    TParFormat start = PlainParFormat();
    TParFormatForm form(start, LetterPage(), 0);
    answerTabs([](TEditTabsForm& f) { f.Table.AddTab(MakeTabStop(1440, tkRight, 0)); });
    form.EditTabs();
    // The slot holds a table number and not the stops, so they are looked up in the manager the
    // test installed.
    const TTabTable* table = tabs.Table(form.Data[psTabTable]);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->Stops(), std::vector<Cardinal>{MakeTabStop(1440, tkRight, 0)});

    start[psTabTable] = UndefinedAttr;
    TParFormatForm mixed(start, LetterPage(), 0);
    answerTabs([](TEditTabsForm&) {});
    mixed.EditTabs();
    EXPECT_EQ(mixed.Data[psTabTable], UndefinedAttr) << "no stops set: the paragraphs keep theirs";
    answerTabs([](TEditTabsForm& f) { f.Table.AddTab(MakeTabStop(720, tkLeft, 0)); });
    mixed.EditTabs();
    EXPECT_NE(mixed.Data[psTabTable], UndefinedAttr);

    // Emptied before the form is built, so that Paste starts out disabled and it is the copy that
    // enables it.
    ParFormatClipboard.HasFormat = false;
    TParFormatForm source(PlainParFormat(), LetterPage(), 0);
    EXPECT_FALSE(source.PasteBtn.Enabled());
    source.LIUpDnEdt.SetText("1");
    source.Data[psStyle] = 4;
    source.CopyFormat();
    EXPECT_TRUE(source.PasteBtn.Enabled());
    ASSERT_TRUE(ParFormatClipboard.HasFormat);
    EXPECT_EQ(ParFormatClipboard.Format[psLeftIndent], 1440);
    EXPECT_EQ(ParFormatClipboard.Format[psStyle], UndefinedAttr) << "the style is not copied";

    // Each slot set here differs from the source: the alignment must be overwritten by its 0,
    // while the style and outline level must survive the paste.
    TParFormat target = PlainParFormat();
    target[psStyle] = 2;
    target[psOutlineLevel] = 3;
    target[psAlignment] = 2;
    TParFormatForm pasted(target, LetterPage(), 0);
    // An edit holding a bad entry shows the pasted value too.
    pasted.RIUpDnEdt.SetText("x");
    pasted.PasteFormat();
    EXPECT_EQ(pasted.Data[psLeftIndent], 1440);
    EXPECT_EQ(pasted.Data[psAlignment], 0);
    EXPECT_EQ(pasted.Data[psStyle], 2);
    EXPECT_EQ(pasted.Data[psOutlineLevel], 3);
    EXPECT_EQ(pasted.LIUpDnEdt.Value(), 100);
    // The rejected "x" is gone and the edit shows the pasted right indent of 0.
    EXPECT_EQ(pasted.RIUpDnEdt.Text(), "0\"");
    EXPECT_EQ(pasted.AlignCmbBx.ItemIndex(), 0);

    ParFormatClipboard.HasFormat = hadFormat;
    ParFormatClipboard.Format = savedFormat;
    TabManager = previousTabs;
}

TEST(ParFormat, SetUndefinedStateLeavesTheSlotOfItsControlOut) {
    using qrv::test::ChooseUndefinedState;
    TInches inches;
    // A 1 inch left indent with a half-inch hanging first line, spacing
    // before and after, one and a half lines.
    TParFormat start = PlainParFormat();
    // The first line starts at 1440 - 720 = 720 twips. That is where the body must land once the
    // first-line indent is left out, and it shows as 50 hundredths of an inch.
    start[psLeftIndent] = 1440;
    start[psFirstIndent] = -720;
    start[psRightIndent] = 360;
    start[psSpaceBefore] = 120;
    start[psSpaceAfter] = 240;
    start[psLineSpacing] = 360;
    start[psAlignment] = 3;
    start[psOutlineLevel] = 2;
    const auto empty = [](const TEdit& e) { return e.Text().empty(); };
    const auto none = [](const TComboBox& b) { return b.ItemIndex() == -1; };
    struct Case {
        const char* What;
        // Returns the control by reference, hence the spelled-out return types below: the menu
        // must act on the form's own control. It is a function because each case makes new forms.
        std::function<TWinControl&(TParFormatForm&)> Control;
        std::map<int, Integer> Expected;  // the slots that change
        std::function<bool(TParFormatForm&)> ShowsUndefined;
    };
    // The two line-spacing controls differ: the list clears the spacing and its mode, the value
    // edit only the spacing, so the mode stays 1. Either way both controls end up blank.
    const Case cases[] = {
        {"the alignment", [](TParFormatForm& f) -> TWinControl& { return f.AlignCmbBx; },
         {{psAlignment, UndefinedAttr}}, [&](TParFormatForm& f) { return none(f.AlignCmbBx); }},
        {"the outline level", [](TParFormatForm& f) -> TWinControl& { return f.OutlineLvlCmbBx; },
         {{psOutlineLevel, UndefinedAttr}}, [&](TParFormatForm& f) { return none(f.OutlineLvlCmbBx); }},
        {"the left indent", [](TParFormatForm& f) -> TWinControl& { return f.LIUpDnEdt; },
         {{psLeftIndent, UndefinedAttr}}, [&](TParFormatForm& f) { return empty(f.LIUpDnEdt); }},
        {"the right indent", [](TParFormatForm& f) -> TWinControl& { return f.RIUpDnEdt; },
         {{psRightIndent, UndefinedAttr}}, [&](TParFormatForm& f) { return empty(f.RIUpDnEdt); }},
        {"the first-line kind takes the outdent back into the left indent",
         [](TParFormatForm& f) -> TWinControl& { return f.FICmbBx; },
         {{psFirstIndent, UndefinedAttr}, {psLeftIndent, 720}},
         [&](TParFormatForm& f) { return none(f.FICmbBx) && empty(f.FIUpDnEdt) && f.LIUpDnEdt.Value() == 50; }},
        {"the first-line value likewise", [](TParFormatForm& f) -> TWinControl& { return f.FIUpDnEdt; },
         {{psFirstIndent, UndefinedAttr}, {psLeftIndent, 720}},
         [&](TParFormatForm& f) { return none(f.FICmbBx) && empty(f.FIUpDnEdt); }},
        {"the space before", [](TParFormatForm& f) -> TWinControl& { return f.SpaceBeforeUpDnEdt; },
         {{psSpaceBefore, UndefinedAttr}}, [&](TParFormatForm& f) { return empty(f.SpaceBeforeUpDnEdt); }},
        {"the space after", [](TParFormatForm& f) -> TWinControl& { return f.SpaceAfterUpDnEdt; },
         {{psSpaceAfter, UndefinedAttr}}, [&](TParFormatForm& f) { return empty(f.SpaceAfterUpDnEdt); }},
        {"the line-spacing list leaves out the spacing and its mode",
         [](TParFormatForm& f) -> TWinControl& { return f.LineSpacingCmbBx; },
         {{psLineSpacing, UndefinedAttr}, {psLineSpacingMode, UndefinedAttr}},
         [&](TParFormatForm& f) { return none(f.LineSpacingCmbBx) && empty(f.LineSpacingValUpDnEdt); }},
        {"the line-spacing value leaves out the spacing",
         [](TParFormatForm& f) -> TWinControl& { return f.LineSpacingValUpDnEdt; },
         {{psLineSpacing, UndefinedAttr}},
         [&](TParFormatForm& f) { return none(f.LineSpacingCmbBx) && empty(f.LineSpacingValUpDnEdt); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TParFormatForm form(start, LetterPage(), pfUndefinedAllowed);
        // Taken from the form as opened, before the menu is used, so only the effect of the menu
        // choice is compared.
        TParFormat expected = form.Data;
        for (const auto& [slot, value] : c.Expected) expected[slot] = value;
        ChooseUndefinedState(c.Control(form));
        for (int slot = 0; slot < 22; ++slot) EXPECT_EQ(form.Data[slot], expected[slot]) << "slot " << slot;
        EXPECT_TRUE(c.ShowsUndefined(form));
        // Without undefined values allowed no control offers the menu.
        TParFormatForm plain(start, LetterPage(), 0);
        EXPECT_EQ(c.Control(plain).PopupMenu, nullptr);
    }
    // Bad text typed in the line-spacing value gives way to the empty edit.
    TParFormatForm held(start, LetterPage(), pfUndefinedAllowed);
    // Multiple is chosen first so that the value edit expects a number, which "x" is not.
    Choose(held.LineSpacingCmbBx, TParFormatForm::lsMultiple);
    held.LineSpacingValUpDnEdt.SetText("x");
    // Reports a change in another control while the bad text is still in the edit, as when the
    // user moves on without correcting it.
    held.Manager.ControlChanged(held.KeepWithNextChkBx);
    ChooseUndefinedState(held.LineSpacingValUpDnEdt);
    EXPECT_TRUE(held.LineSpacingValUpDnEdt.Text().empty());
}

}  // namespace
