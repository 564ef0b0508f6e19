// The Font Format dialog: how each control's change reaches the working
// record (and the rules that tie slots together), mixed values shown as
// undefined and left alone, and the caller's record changing only on OK.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "dialogs/FntFormat.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/graphics/DrawUtils.h"
#include "platform/gui/Bitmap.h"
#include "platform/text/CharSets.h"
#include "platform/gui/TestHooks.h"
#include "platform/gui/WinControl.h"
#include "tests/dialogs/UndefinedStateMenu.h"

namespace {

// The value has its top bit set, so the cast keeps the same bits as a negative Integer. The slots
// are Integers too, so comparisons with this constant work directly.
constexpr Integer kAuto = static_cast<Integer>(0xFF000000u);
constexpr Integer kWhite = 0xFFFFFF;

// A plain 12 pt record with an automatic colour.
TCharFormat PlainCharFormat() {
    // Slots not assigned below, such as scale, spacing, offset, kerning and font, keep the values
    // of DefaultCharFormat. The cases that start from "no spacing" or "no offset" depend on those
    // defaults.
    TCharFormat f = DefaultCharFormat;
    // Sizes are stored in half-points, so 24 is 12 pt.
    f[csSize] = 24;
    f[csColor] = kAuto;
    f[csHighlight] = kAuto;
    f[csUnderline] = 0;
    f[csUnderlineColor] = kAuto;
    // Every on/off slot gets a definite 0, so a box starts unticked rather than grayed and a case
    // can make a single slot mixed on purpose.
    for (int slot : {csBold, csItalic, csStrike, csDoubleStrike, csSmallCaps, csAllCaps, csShadow, csOutline,
                     csEmboss, csEngrave, csScript})
        f[slot] = 0;
    return f;
}

// Finds the row by the value attached to it, so a case can name the value that lands in the record
// without knowing the row order. If no row carries the value, the selection stays as it was and
// the form is still notified.
void Choose(TFontFormatForm& form, TComboBox& box, Integer object) {
    for (int i = 0; i < box.Count(); ++i)
        if (static_cast<Integer>(box.Object(i)) == object) box.SetItemIndex(i);
    // Stands for the notification that a user's choice would bring; the form takes the new row
    // into its record from here.
    form.Manager.ControlChanged(box);
}

// Picks the colour's swatch in the box's palette, as a click there does.
void ChooseColor(TColorPalComboBox& box, LongWord color) {
    TColorPal& pal = box.Palette();
    // The position found below is turned into a button number, so the buttons and the colour list
    // must be up to date before either is used.
    pal.RebuildButtons();
    const std::vector<LongWord>& colors = pal.Colors();
    const auto at = std::find(colors.begin(), colors.end(), color);
    // An ASSERT in a helper returns from the helper only. Here it stops a click on a button
    // computed from the end of the list, while the calling test goes on and fails in its own
    // comparison.
    ASSERT_NE(at, colors.end()) << "the palette offers the colour";
    // Buttons 0 and 1 are the special choices, such as "Auto" or "(Any)", so the ordinary colours
    // start at button 2: the colour at index 3 is button 5.
    pal.Click(2 + static_cast<int>(at - colors.begin()));
}

// For boxes whose rows are fixed kinds: the form's st and lt constants are themselves row numbers,
// so no lookup by attached value is needed.
void ChooseRow(TFontFormatForm& form, TComboBox& box, int row) {
    box.SetItemIndex(row);
    form.Manager.ControlChanged(box);
}

// Unlike the combo box helpers, this sends no ControlChanged: setting the state has to reach the
// form by itself, and the cases fail if it does not. The same holds for SetText on the edits.
void Tick(TCheckBox& box, TCheckBoxState state = TCheckBoxState::cbChecked) { box.SetState(state); }

// Each row of the table prepares a record, opens a form on it, works its controls and names the
// slots that should differ afterwards. All other slots must keep their starting value, so an
// unwanted side effect fails a case as surely as a missing one.
TEST(FntFormat, EachChangeFollowsTheDataRules) {
    struct Case {
        const char* What;
        Byte Flags;
        // Runs on the record before the form is built, so its values are what the dialog opens
        // with, not changes made in it.
        std::function<void(TCharFormat&)> Start;
        std::function<void(TFontFormatForm&)> Act;
        std::map<int, Integer> Expected;  // the slots that change
    };
    const auto none = [](TCharFormat&) {};
    // The unit of a slot decides the expected number. Size and kerning are in half-points, spacing
    // in twips (20 to the point), offset in whole points and scale in percent. So 10.7 pt is 21.4
    // half-points and rounds to 21, and a spacing of -1.5 pt is -30, while an offset of -4 pt
    // stays -4.
    const Case cases[] = {
        {"a typed size in points becomes half-points", 0, none,
         [](TFontFormatForm& f) { f.FontSizeEdt.SetText("14"); }, {{csSize, 28}}},
        {"a size with a tenth rounds to the nearest half-point", 0, none,
         [](TFontFormatForm& f) { f.FontSizeEdt.SetText("10.7"); }, {{csSize, 21}}},
        {"a click in the size list takes its half-points", 0, none,
         [](TFontFormatForm& f) {
             // The last row is the largest size, 72 pt, which the list holds as 144 half-points.
             f.FontSizeLstBx.SetItemIndex(f.FontSizeLstBx.Count() - 1);
             f.Manager.ControlChanged(f.FontSizeLstBx);
         },
         {{csSize, 144}}},
        {"emptying the size leaves it as it was", 0, none,
         [](TFontFormatForm& f) { f.FontSizeEdt.SetText(""); }, {}},
        {"with undefined values allowed an emptied size leaves the size out", ffUndefinedAllowed, none,
         [](TFontFormatForm& f) { f.FontSizeEdt.SetText(""); }, {{csSize, UndefinedAttr}}},
        {"bold and italic", 0, none,
         [](TFontFormatForm& f) {
             Tick(f.BChkBx);
             Tick(f.IChkBx);
         },
         {{csBold, 1}, {csItalic, 1}}},
        {"double strikeout ends strikeout", 0, [](TCharFormat& r) { r[csStrike] = 1; },
         [](TFontFormatForm& f) { Tick(f.DblStrikeChkBx); }, {{csStrike, 0}, {csDoubleStrike, 1}}},
        {"subscript over superscript leaves only subscript", 0, [](TCharFormat& r) { r[csScript] = 1; },
         [](TFontFormatForm& f) { Tick(f.SubChkBx); }, {{csScript, 2}}},
        {"small caps end all caps", 0, [](TCharFormat& r) { r[csAllCaps] = 1; },
         [](TFontFormatForm& f) { Tick(f.SmallCapsChkBx); }, {{csSmallCaps, 1}, {csAllCaps, 0}}},
        {"emboss on an automatic colour turns it white", 0, none,
         [](TFontFormatForm& f) { Tick(f.EmbossChkBx); }, {{csEmboss, 1}, {csColor, kWhite}}},
        {"emboss taken off turns white back to Auto", 0,
         [](TCharFormat& r) {
             // This is the state that ticking emboss on an automatic colour leaves behind, so the
             // case checks that the change of colour is undone along with the effect.
             r[csEmboss] = 1;
             r[csColor] = kWhite;
         },
         [](TFontFormatForm& f) { Tick(f.EmbossChkBx, TCheckBoxState::cbUnchecked); }, {{csEmboss, 0}, {csColor, kAuto}}},
        {"outline on white text turns it to Auto and clears emboss and engrave", 0,
         [](TCharFormat& r) {
             // Engraved white text puts two rules to work at once: outline excludes engrave, and
             // it does not keep the white that goes with the raised effects.
             r[csEngrave] = 1;
             r[csColor] = kWhite;
         },
         [](TFontFormatForm& f) { Tick(f.OutlChkBx); }, {{csOutline, 1}, {csEngrave, 0}, {csColor, kAuto}}},
        {"a colour from the list", 0, none,
         [](TFontFormatForm& f) { ChooseColor(f.ColorCmbBx, 0x0000FF); }, {{csColor, 0x0000FF}}},
        {"an underline style and its colour", 0, none,
         [](TFontFormatForm& f) {
             // The style comes first because the underline colour box is disabled while the record
             // has no underline. 11 is the value attached to the row, not its position.
             Choose(f, f.UStyleCmbBx, 11);
             ChooseColor(f.UColorCmbBx, 0xFF0000);
         },
         {{csUnderline, 11}, {csUnderlineColor, 0xFF0000}}},
        {"a mixed bold stays mixed while other values change", 0, [](TCharFormat& r) { r[csBold] = UndefinedAttr; },
         [](TFontFormatForm& f) { Tick(f.IChkBx); }, {{csItalic, 1}}},
        {"a mixed size stays mixed when another value changes", 0, [](TCharFormat& r) { r[csSize] = UndefinedAttr; },
         [](TFontFormatForm& f) { Tick(f.BChkBx); }, {{csBold, 1}}},
        {"a scale in percent", 0, none, [](TFontFormatForm& f) { f.CharScaleUpDnEdt.SetText("150"); }, {{csScale, 150}}},
        {"with undefined values allowed an emptied scale leaves it out", ffUndefinedAllowed, none,
         [](TFontFormatForm& f) { f.CharScaleUpDnEdt.SetText(""); }, {{csScale, UndefinedAttr}}},
        {"Expanded on no spacing is 1 pt", 0, none,
         [](TFontFormatForm& f) { ChooseRow(f, f.IntervalTypeCmbBx, TFontFormatForm::stExpanded); }, {{csSpacing, 20}}},
        {"Compressed keeps the size of the spacing", 0, [](TCharFormat& r) { r[csSpacing] = 40; },
         [](TFontFormatForm& f) { ChooseRow(f, f.IntervalTypeCmbBx, TFontFormatForm::stCompressed); },
         {{csSpacing, -40}}},
        {"Normal spacing is none", 0, [](TCharFormat& r) { r[csSpacing] = 40; },
         [](TFontFormatForm& f) { ChooseRow(f, f.IntervalTypeCmbBx, TFontFormatForm::stNormal); }, {{csSpacing, 0}}},
        {"a spacing typed in points is stored in twips, signed", 0, none,
         [](TFontFormatForm& f) { f.IntervalValUpDnEdt.SetText("-1.5"); }, {{csSpacing, -30}}},
        {"Upper on no offset raises 3 pt", 0, none,
         [](TFontFormatForm& f) { ChooseRow(f, f.LocatTypeCmbBx, TFontFormatForm::ltUpper); }, {{csOffset, 3}}},
        {"Lower keeps the size of the offset", 0, [](TCharFormat& r) { r[csOffset] = 5; },
         [](TFontFormatForm& f) { ChooseRow(f, f.LocatTypeCmbBx, TFontFormatForm::ltLower); }, {{csOffset, -5}}},
        {"an offset typed in points", 0, none, [](TFontFormatForm& f) { f.LocatValUpDnEdt.SetText("-4"); },
         {{csOffset, -4}}},
        {"kerning ticked starts at the font size", 0, none, [](TFontFormatForm& f) { Tick(f.KernChkBx); },
         {{csKerning, 24}}},
        {"kerning ticked with a mixed size starts at 10 pt", 0, [](TCharFormat& r) { r[csSize] = UndefinedAttr; },
         [](TFontFormatForm& f) { Tick(f.KernChkBx); }, {{csKerning, 20}}},
        {"a kerning threshold typed in points", 0, [](TCharFormat& r) { r[csKerning] = 24; },
         [](TFontFormatForm& f) { f.KernEdt.SetText("14"); }, {{csKerning, 28}}},
        {"kerning taken off", 0, [](TCharFormat& r) { r[csKerning] = 24; },
         [](TFontFormatForm& f) { Tick(f.KernChkBx, TCheckBoxState::cbUnchecked); }, {{csKerning, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // A fresh record and form for each case keep one case's changes from reaching the next.
        TCharFormat start = PlainCharFormat();
        c.Start(start);
        TFontFormatForm form(start, c.Flags);
        c.Act(form);
        // Built from the prepared record and not from the plain one, so a slot that starts mixed
        // is expected to stay UndefinedAttr unless the case lists it.
        TCharFormat expected = start;
        for (const auto& [slot, value] : c.Expected) expected[slot] = value;
        // Comparing slot by slot, rather than the records whole, names the slot that went wrong
        // and reports all of them in one run.
        for (int slot = 0; slot < 23; ++slot) EXPECT_EQ(form.Data[slot], expected[slot]) << "slot " << slot;
    }
}

// The reverse direction of the table above: stored numbers are turned into what the controls show.
// The sign of spacing and of offset picks the kind in the combo box, and zero, a value and a mixed
// slot each have their own look.
TEST(FntFormat, TheSpacingPageShowsItsSlots) {
    TCharFormat start = PlainCharFormat();
    start[csScale] = 80;
    start[csSpacing] = -30;
    start[csOffset] = 6;
    start[csKerning] = 28;
    TFontFormatForm form(start, 0);
    EXPECT_EQ(form.CharScaleUpDnEdt.Text(), "80%");
    EXPECT_EQ(form.IntervalTypeCmbBx.ItemIndex(), TFontFormatForm::stCompressed);
    // Value() counts hundredths of a point: -30 twips are -1.5 pt, hence -150.
    EXPECT_EQ(form.IntervalValUpDnEdt.Value(), -150);
    EXPECT_EQ(form.LocatTypeCmbBx.ItemIndex(), TFontFormatForm::ltUpper);
    EXPECT_EQ(form.LocatValUpDnEdt.Text(), "6 pt");
    // The box has no slot of its own. Any kerning threshold above zero ticks it, and the edit
    // shows that threshold in points: 28 half-points are 14.
    EXPECT_TRUE(form.KernChkBx.Checked());
    EXPECT_EQ(form.KernEdt.Text(), "14");
    // Expanded from nothing shows 1 pt; a negative value typed then shows
    // Compressed.
    TFontFormatForm plain(PlainCharFormat(), 0);
    EXPECT_EQ(plain.IntervalTypeCmbBx.ItemIndex(), TFontFormatForm::stNormal);
    // Zero spacing leaves the value empty instead of showing "0 pt"; kerning that is off does the
    // same to its edit.
    EXPECT_TRUE(plain.IntervalValUpDnEdt.Text().empty());
    EXPECT_TRUE(plain.KernEdt.Text().empty());
    ChooseRow(plain, plain.IntervalTypeCmbBx, TFontFormatForm::stExpanded);
    EXPECT_EQ(plain.IntervalValUpDnEdt.Text(), "1 pt");
    plain.IntervalValUpDnEdt.SetText("-2");
    // The kind follows the sign of the typed value, so the two controls cannot contradict each
    // other about the one slot behind them.
    EXPECT_EQ(plain.IntervalTypeCmbBx.ItemIndex(), TFontFormatForm::stCompressed);
    // Mixed slots show as nothing chosen and stay mixed.
    TCharFormat mixed = PlainCharFormat();
    // Undefined must not be taken for zero: zero would select the Normal row and untick the
    // kerning box, while undefined selects no row and grays the box.
    for (int slot : {csScale, csSpacing, csOffset, csKerning}) mixed[slot] = UndefinedAttr;
    TFontFormatForm third(mixed, 0);
    EXPECT_TRUE(third.CharScaleUpDnEdt.Text().empty());
    EXPECT_EQ(third.IntervalTypeCmbBx.ItemIndex(), -1);
    EXPECT_EQ(third.LocatTypeCmbBx.ItemIndex(), -1);
    EXPECT_EQ(third.KernChkBx.State(), TCheckBoxState::cbGrayed);
    // A change to an unrelated control is the risky moment, since empty edits and unselected boxes
    // could then be read back as zeros.
    Tick(third.BChkBx);
    for (int slot : {csScale, csSpacing, csOffset, csKerning}) EXPECT_EQ(third.Data[slot], UndefinedAttr);
}

// Copy and Paste go through the record the copy and paste font-format
// commands use; Paste stays disabled until something was copied.
TEST(FntFormat, CopyAndPasteShareTheCopiedFormat) {
    // CopiedCharFormat holds pointers to a record and to a flag. Aiming them at locals lets the
    // test see what was copied and keeps it apart from the real shared record.
    TCharFormat copied = UndefinedCharFormat;
    bool hasFormat = false;
    const TCopiedCharFormat saved = CopiedCharFormat;
    CopiedCharFormat = {&copied, &hasFormat};
    TCharFormat source = PlainCharFormat();
    source[csBold] = 1;
    source[csSpacing] = 40;
    TFontFormatForm form(source, 0);
    EXPECT_FALSE(form.PasteBtn.Enabled());
    // A change made in the dialog before copying shows that Copy takes the working record and not
    // the record the form was opened with.
    form.CharScaleUpDnEdt.SetText("120");
    form.CopyFormat();
    EXPECT_TRUE(hasFormat);
    EXPECT_EQ(copied[csBold], 1);
    EXPECT_EQ(copied[csScale], 120);
    // The form that copies enables its own Paste button at once; a form opened later, as below,
    // finds the flag already set.
    EXPECT_TRUE(form.PasteBtn.Enabled());

    TFontFormatForm target(PlainCharFormat(), 0);
    EXPECT_TRUE(target.PasteBtn.Enabled());
    // An edit holding a bad entry shows the pasted value too.
    target.FontSizeEdt.SetText("x");
    target.PasteFormat();
    // Paste replaces every slot, so the target's own values do not survive where the two records
    // differ.
    for (int slot = 0; slot < 23; ++slot) EXPECT_EQ(target.Data[slot], copied[slot]) << "slot " << slot;
    EXPECT_TRUE(target.BChkBx.Checked());
    EXPECT_EQ(target.FontSizeEdt.Text(), "12");
    EXPECT_EQ(target.CharScaleUpDnEdt.Text(), "120%");
    // The pointers refer to locals of this test and would dangle after it, so the saved pair goes
    // back before the test returns.
    CopiedCharFormat = saved;
}

// Covers the first page: mixed slots, a size that has no row in the list, and the colour boxes
// with their special choices.
TEST(FntFormat, MixedValuesShowAsUndefined) {
    TCharFormat start = PlainCharFormat();
    start[csSize] = UndefinedAttr;
    start[csBold] = UndefinedAttr;
    start[csUnderline] = UndefinedAttr;
    start[csColor] = UndefinedAttr;
    TFontFormatForm form(start, 0);
    EXPECT_TRUE(form.FontSizeEdt.Text().empty());
    EXPECT_EQ(form.FontSizeLstBx.ItemIndex(), -1);
    EXPECT_EQ(form.BChkBx.State(), TCheckBoxState::cbGrayed);
    EXPECT_TRUE(form.BChkBx.AllowGrayed) << "a mixed value may be put back";
    EXPECT_FALSE(form.IChkBx.AllowGrayed) << "a plain value cannot be made mixed";
    EXPECT_EQ(form.UStyleCmbBx.ItemIndex(), -1);
    EXPECT_EQ(form.ColorCmbBx.Palette().SelectedColor, kColorPalMixed);
    // A size in half-points shows in points.
    TCharFormat sized = PlainCharFormat();
    // 21 half-points are 10.5 pt. The edit can show that, but the list has no such row, so nothing
    // is selected there even though the size is defined.
    sized[csSize] = 21;
    TFontFormatForm second(sized, 0);
    EXPECT_EQ(second.FontSizeEdt.Text(), "10.5");
    EXPECT_EQ(second.FontSizeLstBx.ItemIndex(), -1);
    EXPECT_FALSE(second.UColorCmbBx.Enabled()) << "no underline, no underline colour";
    // The boxes show their colours; the highlight's specials are "(None)"
    // and, for a find pattern, "(Any)", which shows no swatch.
    TCharFormat coloured = PlainCharFormat();
    // One colour the palette offers and one it lacks: the first is found among the swatches, and
    // the second has to appear as the custom swatch.
    coloured[csColor] = 0x0000FF;
    coloured[csHighlight] = 0x123456;
    // This flag is what brings in the second special choice of the highlight palette, which
    // ShowSpecial2 reports below.
    TFontFormatForm third(coloured, ffAnyHighlight);
    EXPECT_EQ(third.ColorCmbBx.Palette().SelectedColor, 0x0000FFu);
    EXPECT_EQ(third.ColorCmbBx.Palette().SpecialCaptions[0], "Auto");
    EXPECT_EQ(third.HiliteCmbBx.Palette().SpecialCaptions[0], "(None)");
    EXPECT_EQ(third.HiliteCmbBx.Palette().SelectedColor, 0x123456u);
    TColorPal& highlight = third.HiliteCmbBx.Palette();
    ASSERT_TRUE(highlight.ShowSpecial2);
    EXPECT_EQ(highlight.SpecialCaptions[1], "(Any)");
    highlight.RebuildButtons();
    EXPECT_TRUE(highlight.Layout().HasCustom) << "a colour the palette lacks shows as the custom swatch";
    // Button 1 is the second special choice, directly after "(None)"; it stores the AnyHighlight
    // marker in the slot instead of a colour.
    highlight.Click(1);
    EXPECT_EQ(third.Data[csHighlight], AnyHighlight);
    const TColorPalComboFace any = ColorPalComboFace(highlight, RECT{2, 2, 100, 19});
    EXPECT_FALSE(any.Swatch);
    EXPECT_EQ(any.Caption, "(Any)");
}

// Runs the real modal call twice with the same edits, cancelled first and then accepted, so the
// only difference between the runs is the answer.
TEST(FntFormat, TheRecordChangesOnlyOnOkAndNeverTakesALanguage) {
    // Answers are queued globally, so one left over from an earlier test would be taken by the
    // first dialog here.
    ClearModalAnswers();
    TCharFormat format = PlainCharFormat();
    // A defined language is needed to tell the two outcomes apart: Cancel must leave this value,
    // while OK must replace it with UndefinedAttr.
    format[csLanguage] = 1033;
    const TCharFormat before = format;
    // Receives only a window handle, so it looks up the control behind it and checks its type
    // before touching the form's members.
    const auto typeSizeAndItalic = [](HWND wnd) {
        auto* form = dynamic_cast<TFontFormatForm*>(TWinControl::FromHandle(wnd));
        ASSERT_NE(form, nullptr);
        form->FontSizeEdt.SetText("18");
        form->IChkBx.SetChecked(true);
    };
    // Both the edits and the answer have to be in place before the call, because it does not
    // return until the dialog is closed. The hook serves one form only and is set again for the
    // second run.
    OnNextModalForm(typeSizeAndItalic);
    QueueModalAnswer(2);
    EXPECT_FALSE(ExecuteFontFormatDialog(format, ffmPlain, 9000));
    // The whole record is compared, so neither the typed size and italic nor the clearing of the
    // language may leak out of a cancelled dialog.
    EXPECT_EQ(format, before);

    OnNextModalForm(typeSizeAndItalic);
    QueueModalAnswer(1);
    ASSERT_TRUE(ExecuteFontFormatDialog(format, ffmPlain, 9000));
    TCharFormat expected = before;
    // The typed 18 pt is 36 half-points.
    expected[csSize] = 36;
    expected[csItalic] = 1;
    expected[csLanguage] = UndefinedAttr;
    EXPECT_EQ(format, expected);
}

TEST(FntFormat, AFontFromTheListOrTypedBecomesAFontEntry) {
    TFontManager fonts{ANSI_CHARSET};
    // The form reaches the font table through this global, which points at a local here and is
    // therefore cleared again at the end.
    FontManager = &fonts;
    TCharFormat start = PlainCharFormat();
    start[csFont] = fonts.TimesNewRomanIndex();
    {
        TFontFormatForm form(start, 0);
        ASSERT_GT(form.FontLstBx.Count(), 0);
        EXPECT_EQ(form.FontEdt.Text(), form.FontName);
        // A click in the list: the entry of that name, shown in the edit.
        form.FontLstBx.SetItemIndex(form.FontLstBx.Count() - 1);
        form.Manager.ControlChanged(form.FontLstBx);
        const AnsiString chosen = form.FontLstBx.Item(form.FontLstBx.Count() - 1);
        EXPECT_EQ(form.FontEdt.Text(), chosen);
        // The slot holds the index of a font entry, not a name, so the name has to be looked up
        // through the manager to compare it with the list.
        EXPECT_EQ(fonts.Entry(form.Data[csFont]).GetName(fonts.Families()), chosen);
        // A typed name of a listed font selects it and is resolved on OK.
        form.FontEdt.SetText(form.FontLstBx.Item(0));
        // Typing moves the list selection at once, but the record's font is checked only after
        // ValidateData, which resolves the typed name to an entry.
        EXPECT_EQ(form.FontLstBx.ItemIndex(), 0);
        ASSERT_TRUE(form.ValidateData());
        EXPECT_EQ(fonts.Entry(form.Data[csFont]).GetName(fonts.Families()), form.FontLstBx.Item(0));
    }
    // A mixed font with the name left empty stays mixed.
    start[csFont] = UndefinedAttr;
    TFontFormatForm mixed(start, 0);
    EXPECT_TRUE(mixed.FontEdt.Text().empty());
    // An empty name is accepted here because the font was mixed from the start, and no entry is
    // looked up for it.
    EXPECT_TRUE(mixed.ValidateData());
    EXPECT_EQ(mixed.Data[csFont], UndefinedAttr);
    FontManager = nullptr;
}

// Up, Down, Page Up, Page Down, Ctrl+Home and Ctrl+End in the font and size
// edits move through their lists (the record and the edit following), and a
// double click in either list is OK, checked as OK is.
TEST(FntFormat, TheFontAndSizeEditsMoveThroughTheirListsAndADoubleClickIsOk) {
    ClearModalAnswers();
    TFontManager fonts{ANSI_CHARSET};
    FontManager = &fonts;
    TCharFormat start = PlainCharFormat();
    start[csFont] = fonts.TimesNewRomanIndex();
    {
        TFontFormatForm form(start, 0);
        // The keys and double clicks below go to real windows, and an edit can take the focus only
        // once the form is shown.
        form.Show();
        const int sizes = form.FontSizeLstBx.Count();
        // The record's size is 12 pt, so the list opens with that row selected; the first size
        // cases count from it.
        const int twelve = form.FontSizeLstBx.ItemIndex();
        ASSERT_GE(twelve, 1);
        // Leaves room below the starting row, so Down cannot stop at the end of the list and pass
        // or fail for the wrong reason.
        ASSERT_GT(sizes, twelve + 2);
        // A page is the number of visible rows less one, but at least one: with 6 visible rows it
        // moves by 5.
        const int sizePage = std::max(1, form.FontSizeLstBx.Rows() - 1);
        const int fontCount = form.FontLstBx.Count();
        ASSERT_GT(fontCount, 2);
        struct TCase {
            const char* What;
            bool Font;  // else the size edit
            bool Ctrl;
            int Key;
            int Row;
        };
        // The cases run in order on one form, each starting where the last one ended. With 12 pt
        // on row 4 of 8 rows and a page of 5, Page Down stops at 7 and Page Up then goes to 2, not
        // back to 4. The font cases begin with Ctrl+Home to reach a known row.
        const TCase cases[] = {
            {"Down", false, false, VK_DOWN, twelve + 1},
            {"Up", false, false, VK_UP, twelve},
            {"Page Down", false, false, VK_NEXT, std::min(sizes - 1, twelve + sizePage)},
            {"Page Up", false, false, VK_PRIOR, std::max(0, std::min(sizes - 1, twelve + sizePage) - sizePage)},
            {"Ctrl+End", false, true, VK_END, sizes - 1},
            {"Ctrl+Home", false, true, VK_HOME, 0},
            {"Ctrl+Home in the font edit", true, true, VK_HOME, 0},
            {"Down in the font edit", true, false, VK_DOWN, 1},
            {"Ctrl+End in the font edit", true, true, VK_END, fontCount - 1},
        };
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.What);
            TEdit& edit = c.Font ? static_cast<TEdit&>(form.FontEdt) : form.FontSizeEdt;
            TListBox& list = c.Font ? form.FontLstBx : form.FontSizeLstBx;
            edit.SetFocus();
            // Ctrl is pressed before the key and released after it, so that the key is seen with
            // Ctrl down and the next case starts without it.
            if (c.Ctrl) InjectKeyDown(VK_CONTROL, 0, edit.Handle());
            InjectKey(c.Key, 0, edit.Handle());
            if (c.Ctrl) InjectKeyUp(VK_CONTROL, edit.Handle());
            // Injected input only waits in the queue; nothing has moved until the messages are
            // processed.
            ProcessQueuedMessages();
            // An ASSERT, since every later case counts from this row.
            ASSERT_EQ(list.ItemIndex(), c.Row);
            EXPECT_EQ(edit.Text(), c.Font ? list.Item(c.Row) : form.FontSizeLstBx.Item(c.Row));
            // The selection length is in UTF-16 units, so it is compared with the wide text and
            // not with the bytes of Text().
            EXPECT_EQ(edit.SelLength(), static_cast<int>(edit.WideText().size())) << "the text is selected";
            // Moving through a list has to update the record too: the font slot is checked by the
            // name of its entry, the size slot by the half-points attached to the row.
            if (c.Font) EXPECT_EQ(fonts.Entry(form.Data[csFont]).GetName(fonts.Families()), list.Item(c.Row));
            else EXPECT_EQ(form.Data[csSize], static_cast<Integer>(list.Object(c.Row)));
        }
        // A double click on a size is OK; with a bad number in an edit the
        // dialog says so and stays.
        form.FontSizeLstBx.SetTopIndex(0);
        // Cleared so that the 1 expected below can come only from the double click.
        form.ModalResult = 0;
        InjectDoubleClick(form.FontSizeLstBx.Handle(), 0, 5, form.FontSizeLstBx.ItemHeight * 2 + 2);
        ProcessQueuedMessages();
        EXPECT_EQ(form.ModalResult, 1);
        EXPECT_EQ(form.Data[csSize], static_cast<Integer>(form.FontSizeLstBx.Object(2)));
        form.ModalResult = 0;
        // This size is refused, so the double click in the other list must fail the same check
        // that OK makes.
        form.FontSizeEdt.SetText("2000");
        QueueModalAnswer(1);  // the message box
        InjectDoubleClick(form.FontLstBx.Handle(), 0, 5, 2);
        ProcessQueuedMessages();
        EXPECT_FALSE(HasModalAnswer()) << "the bad size is reported";
        EXPECT_EQ(form.ModalResult, 0);
        form.Hide();
    }
    FontManager = nullptr;
}

// Each underline style row draws its own sample, in the row's text colour.
TEST(FntFormat, TheUnderlineStylesShowAsSampleLines) {
    TFontFormatForm form(PlainCharFormat(), 0);
    // The handler is called directly below, without the box painting itself, so it has to be
    // present.
    ASSERT_TRUE(form.UStyleCmbBx.OnDrawItem);
    constexpr COLORREF kInk = RGB(0, 0, 128);
    // Holds each row's full picture. Equal pictures collapse into one, so a set as large as the
    // row count proves that all of them differ.
    std::set<std::vector<COLORREF>> samples;
    for (int row = 0; row < form.UStyleCmbBx.Count(); ++row) {
        SCOPED_TRACE(form.UStyleCmbBx.Item(row));
        TBitmap bmp;
        // With 32 bits a pixel, colours are stored exactly, so GetPixel returns the very white
        // that was filled in.
        bmp.SetPixelFormat(TPixelFormat::pf32bit);
        bmp.SetSize(90, 16);
        HDC dc = bmp.Canvas().Handle();
        // A known background is needed for the ink count, which takes every pixel that is not
        // white as drawn.
        FillRectColor(dc, RECT{0, 0, 90, 16}, RGB(255, 255, 255));
        SetTextColor(dc, kInk);
        form.UStyleCmbBx.OnDrawItem(form.UStyleCmbBx, dc, row, RECT{0, 0, 90, 16}, false);
        std::vector<COLORREF> pixels;
        int ink = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 90; ++x) {
                pixels.push_back(GetPixel(dc, x, y));
                ink += pixels.back() != RGB(255, 255, 255);
            }
        // Without this, one style that draws nothing would still count as a distinct picture.
        EXPECT_GT(ink, 0);
        samples.insert(pixels);
    }
    EXPECT_EQ(samples.size(), std::size_t(form.UStyleCmbBx.Count())) << "no two styles look alike";
}

TEST(FntFormat, AnInvalidSizeKeepsTheDialogOpen) {
    ClearModalAnswers();
    TFontFormatForm form(PlainCharFormat(), 0);
    // Refused text has two effects: the record keeps its last good size straight away, and
    // ValidateData later reports the entry and returns false.
    form.FontSizeEdt.SetText("2000");
    EXPECT_EQ(form.Data[csSize], 24) << "the invalid text does not feed the record";
    QueueModalAnswer(1);  // the message box
    EXPECT_FALSE(form.ValidateData());
    // The queued answer has been used up, which shows that a message box really appeared.
    EXPECT_FALSE(HasModalAnswer());
    // The refusal is not remembered: once the text is valid, 9 pt reaches the record as 18
    // half-points.
    form.FontSizeEdt.SetText("9");
    EXPECT_TRUE(form.ValidateData());
    EXPECT_EQ(form.Data[csSize], 18);
}

TEST(FntFormat, SetUndefinedStateLeavesTheSlotOfItsControlOut) {
    using qrv::test::ChooseUndefinedState;
    // Every slot the menu serves starts defined.
    TCharFormat start = PlainCharFormat();
    // A real underline also keeps the underline colour box enabled, which the underline style case
    // relies on.
    start[csUnderline] = 1;
    start[csUnderlineColor] = 0xFF0000;
    start[csScale] = 150;
    start[csSpacing] = 40;
    start[csOffset] = 3;
    start[csKerning] = 24;
    const auto empty = [](const TEdit& e) { return e.Text().empty(); };
    const auto none = [](const TComboBox& b) { return b.ItemIndex() == -1; };
    struct Case {
        const char* What;
        // The lambdas spell out their return type because a deduced one would drop the reference,
        // and the menu must act on the form's own control.
        std::function<TWinControl&(TFontFormatForm&)> Control;
        std::vector<int> Slots;  // the slots that become undefined
        // The record alone is not enough: controls that share a slot, such as an edit and its
        // list, must both stop showing the old value.
        std::function<bool(TFontFormatForm&)> ShowsUndefined;
    };
    const Case cases[] = {
        {"the font edit clears the name", [](TFontFormatForm& f) -> TWinControl& { return f.FontEdt; }, {csFont},
         [&](TFontFormatForm& f) { return empty(f.FontEdt) && f.FontName.empty(); }},
        {"the font list clears the name", [](TFontFormatForm& f) -> TWinControl& { return f.FontLstBx; }, {csFont},
         [&](TFontFormatForm& f) { return empty(f.FontEdt) && f.FontLstBx.ItemIndex() == -1; }},
        {"the size edit", [](TFontFormatForm& f) -> TWinControl& { return f.FontSizeEdt; }, {csSize},
         [&](TFontFormatForm& f) { return empty(f.FontSizeEdt) && f.FontSizeLstBx.ItemIndex() == -1; }},
        {"the size list", [](TFontFormatForm& f) -> TWinControl& { return f.FontSizeLstBx; }, {csSize},
         [&](TFontFormatForm& f) { return empty(f.FontSizeEdt) && f.FontSizeLstBx.ItemIndex() == -1; }},
        {"the font colour", [](TFontFormatForm& f) -> TWinControl& { return f.ColorCmbBx; }, {csColor},
         [&](TFontFormatForm& f) { return none(f.ColorCmbBx); }},
        {"the highlight", [](TFontFormatForm& f) -> TWinControl& { return f.HiliteCmbBx; }, {csHighlight},
         [&](TFontFormatForm& f) { return none(f.HiliteCmbBx); }},
        {"the underline colour", [](TFontFormatForm& f) -> TWinControl& { return f.UColorCmbBx; },
         {csUnderlineColor}, [&](TFontFormatForm& f) { return none(f.UColorCmbBx); }},
        {"the underline style, its colour box staying usable",
         [](TFontFormatForm& f) -> TWinControl& { return f.UStyleCmbBx; }, {csUnderline},
         [&](TFontFormatForm& f) { return none(f.UStyleCmbBx) && f.UColorCmbBx.Enabled(); }},
        {"the scale", [](TFontFormatForm& f) -> TWinControl& { return f.CharScaleUpDnEdt; }, {csScale},
         [&](TFontFormatForm& f) { return empty(f.CharScaleUpDnEdt); }},
        {"the spacing kind", [](TFontFormatForm& f) -> TWinControl& { return f.IntervalTypeCmbBx; }, {csSpacing},
         [&](TFontFormatForm& f) { return none(f.IntervalTypeCmbBx) && empty(f.IntervalValUpDnEdt); }},
        {"the spacing value", [](TFontFormatForm& f) -> TWinControl& { return f.IntervalValUpDnEdt; }, {csSpacing},
         [&](TFontFormatForm& f) { return none(f.IntervalTypeCmbBx) && empty(f.IntervalValUpDnEdt); }},
        {"the location kind", [](TFontFormatForm& f) -> TWinControl& { return f.LocatTypeCmbBx; }, {csOffset},
         [&](TFontFormatForm& f) { return none(f.LocatTypeCmbBx) && empty(f.LocatValUpDnEdt); }},
        {"the location value", [](TFontFormatForm& f) -> TWinControl& { return f.LocatValUpDnEdt; }, {csOffset},
         [&](TFontFormatForm& f) { return none(f.LocatTypeCmbBx) && empty(f.LocatValUpDnEdt); }},
        {"the kerning threshold grays its box", [](TFontFormatForm& f) -> TWinControl& { return f.KernEdt; },
         {csKerning},
         [&](TFontFormatForm& f) { return empty(f.KernEdt) && f.KernChkBx.State() == TCheckBoxState::cbGrayed; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TFontFormatForm form(start, ffUndefinedAllowed);
        form.FontEdt.SetText("Arial");
        // Taken after the font name is typed, so whatever that typing does to the record counts as
        // the starting point and only the menu's effect is measured.
        TCharFormat expected = form.Data;
        for (int slot : c.Slots) expected[slot] = UndefinedAttr;
        ChooseUndefinedState(c.Control(form));
        for (int slot = 0; slot < 23; ++slot) EXPECT_EQ(form.Data[slot], expected[slot]) << "slot " << slot;
        EXPECT_TRUE(c.ShowsUndefined(form));
        // Without undefined values allowed no control offers the menu.
        TFontFormatForm plain(start, 0);
        EXPECT_EQ(c.Control(plain).PopupMenu, nullptr);
    }
}

TEST(FntFormat, SetUndefinedStateEmptiesAnEditHoldingBadText) {
    using qrv::test::ChooseUndefinedState;
    TFontFormatForm form(PlainCharFormat(), ffUndefinedAllowed);
    form.FontSizeEdt.SetText("abc");
    // A change in another control makes the form go through its edits; the unreadable text must
    // neither reach the record nor be overwritten by the stored size.
    form.Manager.ControlChanged(form.BChkBx);  // the bad text is held
    EXPECT_EQ(form.FontSizeEdt.Text(), "abc");
    ChooseUndefinedState(form.FontSizeEdt);
    EXPECT_TRUE(form.FontSizeEdt.Text().empty());
    // The slot has to change as well as the text, or the edit would look undefined while the
    // record still held 12 pt.
    EXPECT_EQ(form.Data[csSize], UndefinedAttr);
}

}  // namespace
