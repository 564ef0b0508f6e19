// The colour palette control: where its parts go for the palette, the
// special buttons and a colour the palette lacks; a click selects, the add
// button keeps the custom colour in the palette; the keys walk the parts
// and press them; the swatches' hints name their colours; "More Colors..."
// and "Customize..." run their dialogs and report in the order the hosts
// rely on.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/HotKeyServices.h"
#include "dialogs/format/ColorPal.h"
#include "dialogs/format/EditColPalFrm.h"
#include "foundation/app/App.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/text/KeyCodes.h"
#include "platform/gui/ColorDialog.h"
#include "platform/gui/ControlMessages.h"
#include "platform/gui/TestHooks.h"
#include "platform/text/CodePage.h"

namespace {

// The options' palette for one test, put back after it.
class TPaletteScope {
public:
    // The initialisers copy the current palette and MoreColors before the body overwrites the
    // palette, so the old values are kept whatever the test does later.
    explicit TPaletteScope(std::vector<LongWord> palette)
        : saved_(GetOptionsHolder().Palette), savedMore_(Options.MoreColors) {
        GetOptionsHolder().Palette = std::move(palette);
    }
    // Being a destructor, this also runs when an ASSERT leaves the test early. Declare the scope
    // before the control, so that the control is destroyed while the test's palette is still in
    // place.
    ~TPaletteScope() {
        GetOptionsHolder().Palette = saved_;
        Options.MoreColors = savedMore_;
    }

private:
    std::vector<LongWord> saved_;
    Integer savedMore_;
};

// Ten colours: a full row and two swatches of a second one.
std::vector<LongWord> TenColours() {
    // Swatch i gets 0x010101 * (i + 1), so a colour tells its place: swatch 3 is 0x040404 and
    // swatch 5 is 0x060606. The automatic colour in front takes no swatch number.
    std::vector<LongWord> palette{kColorPalAuto};
    for (LongWord i = 0; i < 10; ++i) palette.push_back(0x010101u * (i + 1));
    return palette;
}

TEST(ColorPal, ThePartsGoWhereTheLayoutRulesSay) {
    const int d = 21;
    const int label = 70;
    // Nine equal colours must still get nine swatches and two rows; the layout counts entries and
    // does not merge repeats.
    const std::vector<LongWord> nine(9, 0x112233u);
    std::vector<LongWord> distinct;
    for (LongWord i = 0; i < 9; ++i) distinct.push_back(i);
    const LongWord specials[2] = {kColorPalAuto, kColorPalNoSwatch};
    struct Case {
        const char* What;
        std::vector<LongWord> Colors;
        LongWord Selected;
        bool Show1, Show2;
        bool Custom;
        int Height;
        int FirstSwatchTop;  // -1: no swatches
    };
    // With d = 21 a special button takes 25 and pushes the first swatch from 7 to 32. Two rows of
    // swatches, the bottom buttons and the margins add 3 * 21 + 18 = 81, so the first case is 106
    // high. A custom row adds d + 2 * d / 3, which is 35.
    const Case cases[] = {
        {"one special, a palette colour", distinct, 3, true, false, false, (d + 4) + d * 3 + 18, 7 + d + 4},
        {"mixed shows no custom swatch", distinct, kColorPalMixed, true, false, false, (d + 4) + d * 3 + 18, 7 + d + 4},
        {"the special colour is not custom", distinct, kColorPalAuto, true, false, false, (d + 4) + d * 3 + 18,
         7 + d + 4},
        {"a hidden special's colour is custom", distinct, kColorPalAuto, false, false, true, 2 * d / 3 + d * 4 + 18, 7},
        {"a colour the palette lacks", distinct, 0x00ABCDEFu, true, true, true,
         2 * (d + 4) + 2 * d / 3 + d * 4 + 18, 7 + 2 * (d + 4)},
        {"repeated colours, one row each eight", nine, 0x112233u, true, false, false, (d + 4) + d * 3 + 18, 7 + d + 4},
        {"an empty palette", {}, 0x00ABCDEFu, true, false, true, (d + 4) + 2 * d / 3 + d * 2 + 18, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const bool show[2] = {c.Show1, c.Show2};
        const TColorPalLayout l = LayoutColorPal(c.Colors, c.Selected, show, specials, d, label);
        EXPECT_EQ(l.Width, 8 * d + 14);
        EXPECT_EQ(l.Height, c.Height);
        EXPECT_EQ(l.HasCustom, c.Custom);
        // This is an ASSERT because the lines below index the swatches; a short list must end the
        // test before they read past its end.
        ASSERT_EQ(l.Swatches.size(), c.Colors.size());
        if (c.FirstSwatchTop >= 0) {
            EXPECT_EQ(l.Swatches[0].top, c.FirstSwatchTop);
            EXPECT_EQ(l.Swatches[0].left, 7);
        }
        // Swatch 7 is the last of the first row, at 7 + 7 * 21 = 154; swatch 8 returns to the left
        // margin one swatch lower.
        if (c.Colors.size() > 8) {
            // The ninth starts the second row.
            EXPECT_EQ(l.Swatches[8].left, 7);
            EXPECT_EQ(l.Swatches[8].top, c.FirstSwatchTop + d);
            EXPECT_EQ(l.Swatches[7].left, 7 + 7 * d);
        }
        if (c.Show1) {
            EXPECT_EQ(l.Special[0].top, 7);
            EXPECT_EQ(l.Special[0].right - l.Special[0].left, 8 * d);
        }
        if (c.Show1 && c.Show2) {
            EXPECT_EQ(l.Special[1].top, 7 + d + 4);
        }
        // The bottom buttons share the width below everything else.
        EXPECT_EQ(l.More.top, l.Height - (d + 4) - 7);
        EXPECT_EQ(l.More.left, 7);
        // The width is 8 * 21 + 14 = 182, so inside the margins each bottom button gets (182 - 14)
        // / 2 = 84 and Customize starts at 91.
        EXPECT_EQ(l.Customize.left, (l.Width - 14) / 2 + 7);
        EXPECT_EQ(l.Customize.right - l.Customize.left, (l.Width - 14) / 2);
        if (c.Custom) {
            // The division rounds up, so nine colours make two rows, and an empty palette makes
            // none.
            const int rows = (static_cast<int>(c.Colors.size()) + 7) / 8;
            // With both specials and nine colours this is 7 + 50 + 42 + 10 = 109. The separator
            // then starts 6 higher, at 103.
            const int top = 7 + (int{c.Show1} + int{c.Show2}) * (d + 4) + rows * d + d / 2;
            EXPECT_EQ(l.Custom.top, top);
            // The caption needs 70 + 14 = 84, exactly four swatches of 21, so the custom swatch
            // starts in the fifth column. A wider caption would push it a whole swatch to the
            // right.
            EXPECT_EQ(l.Custom.left, 7 + 4 * d) << "the caption's width plus 14 rounded up to swatches";
            EXPECT_EQ(l.Add.left, l.Custom.right);
            EXPECT_EQ(l.Separator.top, top - (d / 4 + 1));
            EXPECT_EQ(l.Separator.bottom - l.Separator.top, 2);
            EXPECT_LE(l.Custom.bottom, l.More.top);
        }
    }
}

TEST(ColorPal, AClickSelectsAndTheAddButtonKeepsTheCustomColour) {
    std::vector<LongWord>& palette = GetOptionsHolder().Palette;
    const std::vector<LongWord> saved = palette;
    palette = {kColorPalAuto, 0x000000u, 0x0000FFu, 0x00FF00u};
    TColorPal pal;
    // This colour is in neither the palette nor the special button, so the layout has to make a
    // custom row, and with it the add button clicked below.
    pal.SelectedColor = 0x123456u;
    int selected = 0, changed = 0, laidOut = 0;
    pal.OnSelect = [&](TColorPal&) { ++selected; };
    pal.OnPaletteChanged = [&](TColorPal&) { ++changed; };
    pal.OnLayout = [&](TColorPal&) { ++laidOut; };
    pal.RebuildButtons();
    EXPECT_EQ(laidOut, 1);
    EXPECT_EQ(pal.Colors(), (std::vector<LongWord>{0x000000u, 0x0000FFu, 0x00FF00u})) << "the automatic item is no swatch";
    ASSERT_TRUE(pal.Layout().HasCustom);
    EXPECT_EQ(pal.Width(), pal.Layout().Width);
    EXPECT_EQ(pal.Height(), pal.Layout().Height);
    HWND wnd = pal.Handle();
    // The press and release hit the same point, 3 inside the part's corner, and the queue is
    // emptied so that the handlers have run on return. Pass a rectangle from the current layout,
    // since adding a colour lays the parts out again.
    const auto click = [&](const RECT& r) {
        InjectMouseDown(wnd, 0, r.left + 3, r.top + 3);
        InjectMouseUp(wnd, 0, r.left + 3, r.top + 3);
        ProcessQueuedMessages();
    };
    // The add button appends the custom colour; the next layout has no
    // custom row.
    click(pal.Layout().Add);
    EXPECT_EQ(palette, (std::vector<LongWord>{kColorPalAuto, 0x000000u, 0x0000FFu, 0x00FF00u, 0x123456u}));
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(laidOut, 2);
    EXPECT_FALSE(pal.Layout().HasCustom);
    // Adding keeps the colour that was already selected, so it reports a palette change but no
    // selection.
    EXPECT_EQ(selected, 0);
    // A swatch and the special button select their colours.
    click(pal.Layout().Swatches[1]);
    EXPECT_EQ(pal.SelectedColor, 0x0000FFu);
    click(pal.Layout().Special[0]);
    EXPECT_EQ(pal.SelectedColor, kColorPalAuto);
    EXPECT_EQ(selected, 2);
    // Between the parts nothing happens.
    EXPECT_EQ(pal.PartAt(POINT{2, 2}), -1);
    palette = saved;
}

TEST(ColorPal, TheKeysWalkThePartsAndPressThem) {
    TPaletteScope scope(TenColours());
    TColorPal pal;
    pal.SelectedColor = 0x040404u;  // swatch 3
    std::vector<std::string> events;
    pal.OnSelect = [&](TColorPal&) { events.push_back("select"); };
    pal.OnDone = [&](TColorPal&) { events.push_back("done"); };
    pal.RebuildButtons();
    EXPECT_EQ(pal.FocusedPart(), 2 + 3) << "the keys start at the selected colour";
    HWND wnd = pal.Handle();
    pal.SetFocus();
    // The part is read only after the queue is empty, so the value returned is where the key left
    // the focus.
    const auto press = [&](int key) {
        InjectKey(key, 0, wnd);
        ProcessQueuedMessages();
        return pal.FocusedPart();
    };
    // Parts: special 0, swatches 2..11 (8 then 2), More -4, Customize -5.
    struct Step {
        const char* What;
        int Key;
        int Part;
    };
    // The steps form one walk: each starts at the part where the one before ended, so adding or
    // reordering a step changes what the later ones must expect.
    const Step steps[] = {
        {"Right goes on in reading order", VK_RIGHT, 2 + 4},
        {"Left goes back", VK_LEFT, 2 + 3},
        {"Down from the fourth column lands nearest it in the short row", VK_DOWN, 2 + 9},
        {"Down from the last row reaches the bottom buttons", VK_DOWN, -4},
        {"Right goes from More Colors to Customize", VK_RIGHT, -5},
        {"Right stops at the last part", VK_RIGHT, -5},
        {"Up from Customize reaches the row above", VK_UP, 2 + 9},
        {"Up again the row above that, nearest the column", VK_UP, 2 + 1},
        {"Up from the first row reaches the special button", VK_UP, 0},
        {"Up stops at the top", VK_UP, 0},
        {"End is the last part", VK_END, -5},
        {"Home is the first part", VK_HOME, 0},
        {"Down from the wide special button reaches the swatch under its middle", VK_DOWN, 2 + 4},
    };
    // The short second row holds only swatches 8 and 9, so Down from swatch 3 lands on 9. At the
    // end, the middle of the special button lies four columns in, where swatch 4 begins, hence
    // part 2 + 4.
    for (const Step& step : steps) EXPECT_EQ(press(step.Key), step.Part) << step.What;
    EXPECT_TRUE(events.empty()) << "moving selects nothing";
    // The walk ended on swatch 4, so Right moves to swatch 5, whose colour is 0x060606.
    press(VK_RIGHT);
    press(VK_SPACE);
    EXPECT_EQ(pal.SelectedColor, 0x060606u);
    press(VK_HOME);
    press(VK_RETURN);
    EXPECT_EQ(pal.SelectedColor, kColorPalAuto);
    press(VK_ESCAPE);
    // Space and Enter each report one selection; Esc adds only the closing "done".
    EXPECT_EQ(events, (std::vector<std::string>{"select", "select", "done"}));
}

TEST(ColorPal, TheSwatchesHintsNameTheirColours) {
    TPaletteScope scope({kColorPalAuto, 0x0000FFu, 0x123456u});
    TColorPal pal;
    pal.SelectedColor = 0x00FF00u;
    pal.RebuildButtons();
    const TColorPalLayout& l = pal.Layout();
    ASSERT_TRUE(l.HasCustom);
    // The hint is asked for by message, at a point 2 inside the part. The message's result says
    // whether it may show: 0 allows it and 1 refuses it.
    const auto hintAt = [&](const RECT& r, LRESULT& result) {
        THintInfo info;
        info.CursorPos = POINT{r.left + 2, r.top + 2};
        result = pal.Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
        return qrv::FromWide(info.HintStr, CP_UI);
    };
    struct Case {
        const char* What;
        RECT Where;
        const char* Hint;  // "" refuses the hint
    };
    // Colours hold red in the lowest byte, so 0x123456 reads as red 0x56 = 86, green 0x34 = 52 and
    // blue 0x12 = 18. The custom swatch is named from the selected 0x00FF00.
    const Case cases[] = {
        {"a named colour", l.Swatches[0], "Red"},
        {"a colour without a name", l.Swatches[1], "RGB(86,52,18)"},
        {"the custom swatch", l.Custom, "Lime"},
        {"the add button", l.Add, "Permanently add the custom color to the color palette for later use"},
        {"the special button", l.Special[0], ""},
        {"between the parts", RECT{1, 1, 2, 2}, ""},
    };
    for (const Case& c : cases) {
        LRESULT result = 0;
        EXPECT_EQ(hintAt(c.Where, result), c.Hint) << c.What;
        EXPECT_EQ(result, *c.Hint == 0 ? 1 : 0) << c.What;
    }
}

// Dropped from the font colour button, the hints name the keys that apply
// a colour: Red's and the special button's (Auto).
TEST(ColorPal, TheFontColourButtonsPaletteNamesTheColoursKeys) {
    TPaletteScope scope({kColorPalAuto, 0x0000FFu, 0x123456u});
    // The services are shared by the whole program, so a copy is kept and put back at the end; the
    // lookup set below refers to this test's own list.
    const THotKeyServices saved = HotKeyServices();
    std::vector<int> kinds;
    HotKeyServices().FindComplexHotKey = [&kinds](int kind, const AnsiString& param) {
        kinds.push_back(kind);
        // The lookup gets the colour as decimal text: "255" is 0x0000FF, red, and "4278190080" is
        // 0xFF000000, the special button's. The 0 returned for other colours means no key, so
        // their hints get no brackets.
        if (param == "255") return MakeKeyCode(hkCtrl | hkAlt, 'R');
        if (param == "4278190080") return MakeKeyCode(hkCtrl | hkAlt, 'A');
        return 0;
    };
    TColorPal pal;
    pal.CommandId = 705;
    pal.RebuildButtons();
    EXPECT_EQ(pal.PartHint(2), "Red (Ctrl+Alt+R)");
    EXPECT_EQ(pal.PartHint(3), "RGB(86,52,18)");
    // The special button has no colour name to show, so its hint is the key alone.
    EXPECT_EQ(pal.PartHint(0), "Ctrl+Alt+A");
    EXPECT_EQ(kinds.front(), 2) << "the font colour values";
    pal.CommandId = 704;
    // Clearing the list leaves just the next hint's lookup in it, which must be a single one of
    // kind 3.
    kinds.clear();
    pal.PartHint(2);
    EXPECT_EQ(kinds, std::vector<int>{3}) << "the highlight values";
    HotKeyServices() = saved;
}

TEST(ColorPal, MoreColorsTakesTheChosenColourAndCancelOnlyEndsThePalette) {
    TPaletteScope scope({kColorPalAuto, 0x0000FFu});
    Options.MoreColors = 0xFFFFFF;
    TColorPal pal;
    pal.SelectedColor = 0x0000FFu;
    std::vector<std::string> events;
    pal.OnBeforeDialog = [&](TColorPal&) { events.push_back("dialog"); };
    pal.OnDone = [&](TColorPal&) { events.push_back("done"); };
    // The event records the colour as the handler sees it, which shows that SelectedColor is
    // already set when OnSelect runs.
    pal.OnSelect = [&](TColorPal& p) { events.push_back("select " + std::to_string(p.SelectedColor)); };
    pal.RebuildButtons();
    // The answer is queued before the click, because the dialog opens and closes inside it.
    QueueColorDialogAnswer(0x345678);
    pal.Click(-4);
    // The palette reports that it is done before it reports the choice, so a host can hide its
    // popup first and then act on the colour.
    EXPECT_EQ(events, (std::vector<std::string>{"dialog", "done", "select " + std::to_string(0x345678)}));
    EXPECT_EQ(Options.MoreColors, 0x345678) << "the next More Colors starts from it";
    EXPECT_TRUE(pal.Layout().HasCustom) << "the chosen colour shows as the custom swatch";
    events.clear();
    // An answer of -1 cancels the dialog: the palette still ends, but there is no selection and
    // the colour stays.
    QueueColorDialogAnswer(-1);
    pal.Click(-4);
    EXPECT_EQ(events, (std::vector<std::string>{"dialog", "done"}));
    EXPECT_EQ(pal.SelectedColor, 0x345678u);
}

TEST(ColorPal, CustomizeEditsTheProgramPaletteAndReportsTheChange) {
    TPaletteScope scope({kColorPalAuto, 0x0000FFu, 0x00FF00u});
    TColorPal pal;
    std::vector<std::string> events;
    pal.OnDone = [&](TColorPal&) { events.push_back("done"); };
    pal.OnPaletteChanged = [&](TColorPal&) { events.push_back("changed"); };
    pal.OnLayout = [&](TColorPal&) { events.push_back("layout"); };
    pal.RebuildButtons();
    // RebuildButtons has just reported a layout of its own; without this the list would start with
    // one "layout" too many.
    events.clear();
    OnNextModalForm([](HWND wnd) {
        auto* form = dynamic_cast<TEditColPalFrm*>(TWinControl::FromHandle(wnd));
        ASSERT_NE(form, nullptr);
        // The form opens with the first swatch current, so 0x0000FF is the colour deleted and the
        // automatic item in front of it stays.
        form->DeleteColor();
    });
    QueueModalAnswer(1);
    pal.Click(-5);
    EXPECT_EQ(GetOptionsHolder().Palette, (std::vector<LongWord>{kColorPalAuto, 0x00FF00u}));
    EXPECT_EQ(pal.Colors(), std::vector<LongWord>{0x00FF00u});
    // The new layout comes first, so when the host hears "done" and "changed" the control already
    // shows the edited palette.
    EXPECT_EQ(events, (std::vector<std::string>{"layout", "done", "changed"}));
}

}  // namespace
