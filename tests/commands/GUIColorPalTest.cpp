// The toolbar background palette driven with the mouse: a dark swatch
// makes the bars dark, switches to "Dark" and narrows the sliders to 32..80;
// "Light" gives the last light colour back; a slider dragged on rebuilds
// the bars only once it rests; the Customize Toolbars dialog's box drops
// the palette, and Cancel gives the colour back.

#include <gtest/gtest.h>

#include "commands/CommandManager.h"
#include "commands/toolbars/CustomizeToolbarsForm.h"
#include "commands/toolbars/GUIColorPal.h"
#include "commands/toolbars/GUIColorPalForm.h"
#include "commands/toolbars/ToolbarManager.h"
#include "platform/gui/ControlMessages.h"
#include "platform/gui/RadioButton.h"
#include "platform/gui/TrackBar.h"
#include "platform/gui/User.h"

namespace {

// The tests click swatches and buttons and move sliders, then read the colour back from the
// toolbar manager's active settings, where it arrives at once. Rebuilding the bars is a separate,
// delayed step: RebuildIfDue is given a tick count, and OnChange fires when the rebuild takes
// place. Colours hold the component of slider 0 in the lowest byte and that of slider 2 in the
// third. The settings are shared by the process, so the fixture resets both records around each
// test.
constexpr Cardinal White = 0xFFFFFF;

// The middle of the rectangle as a mouse message parameter, y in the high word and x in the low
// one.
LPARAM At(const RECT& r) { return LPARAM((((r.top + r.bottom) / 2) << 16) | (((r.left + r.right) / 2) & 0xFFFF)); }

void Click(TWinControl& control, const RECT& r) {
    control.Perform(WM_LBUTTONDOWN, MK_LBUTTON, At(r));
    control.Perform(WM_LBUTTONUP, 0, At(r));
}

// The control's own client area starts at (0, 0), whatever its place in the parent.
void ClickControl(TWinControl& control) { Click(control, RECT{0, 0, control.Width(), control.Height()}); }

struct TBackgroundFixture : testing::Test {
    TBackgroundFixture() {
        GetToolbarManager().Settings(0).Reset();
        GetToolbarManager().Settings(1).Reset();
        // The options get the reset records too, so that they do not keep the colours of another
        // test.
        GetToolbarManager().StoreToOptions();
    }
    ~TBackgroundFixture() override {
        GetToolbarManager().Settings(0).Reset();
        GetToolbarManager().Settings(1).Reset();
        GetToolbarManager().StoreToOptions();
    }
    // Asked for anew on each call, so the checks follow whichever record the manager has active.
    static TToolbarSettings& Active() { return GetToolbarManager().ActiveSettings(); }
    static void ExpectRange(TGUIColorPal& pal, int low, int high) {
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(pal.Slider(c).Min(), low) << c;
            EXPECT_EQ(pal.Slider(c).Max(), high) << c;
        }
    }
};

TEST_F(TBackgroundFixture, SwatchesAndTheLightAndDarkButtonsSetTheBarsColour) {
    ASSERT_EQ(Active().BackgroundColor, White);
    TGUIColorPal pal;
    int rebuilds = 0;
    pal.OnChange = [&](TGUIColorPal&) { ++rebuilds; };
    EXPECT_TRUE(pal.LightButton().Checked());
    // White has 255 in each component, the top of the light range 160..255.
    ExpectRange(pal, 160, 255);
    EXPECT_EQ(pal.Slider(0).Position(), 255);

    // The fourth dark swatch, (64, 32, 32).
    Click(pal, pal.SwatchRect(true, 3));
    // 64 + 32 * 256 + 32 * 65536 = 0x202040. The 64 lies below the light minimum of 160, so the
    // sliders can show this colour only once their range is 32..80.
    const Cardinal darkRed = 64 | 32 << 8 | 32 << 16;
    EXPECT_EQ(Active().BackgroundColor, darkRed);
    EXPECT_TRUE(Active().Customized);
    EXPECT_TRUE(pal.DarkButton().Checked());
    ExpectRange(pal, 32, 80);
    EXPECT_EQ(pal.Slider(0).Position(), 64);
    EXPECT_EQ(pal.Slider(1).Position(), 32);
    // A click rebuilds the bars at the next tick.
    EXPECT_TRUE(pal.RebuildIfDue(GetTickCount()));
    EXPECT_EQ(rebuilds, 1);

    // "Light" gives the last light colour (white at first), "Dark" the
    // last dark one back.
    ClickControl(pal.LightButton());
    EXPECT_EQ(Active().BackgroundColor, White);
    ExpectRange(pal, 160, 255);
    ClickControl(pal.DarkButton());
    EXPECT_EQ(Active().BackgroundColor, darkRed);
    // A light swatch after that.
    Click(pal, pal.SwatchRect(false, 3));
    // Two components at the top of the light range and the third at its bottom: 0xA0FFFF.
    EXPECT_EQ(Active().BackgroundColor, Cardinal(255 | 255 << 8 | 160 << 16));
    EXPECT_TRUE(pal.LightButton().Checked());
}

TEST_F(TBackgroundFixture, ASliderRebuildsTheBarsOnlyOnceItRests) {
    TGUIColorPal pal;
    int rebuilds = 0;
    pal.OnChange = [&](TGUIColorPal&) { ++rebuilds; };
    pal.Slider(2).SetPosition(200);
    // Read after the move, so the ticks derived from it are never earlier than the stated time
    // past the move. The test passes in later ticks instead of sleeping.
    const Cardinal moved = GetTickCount();
    EXPECT_EQ(Active().BackgroundColor, Cardinal(255 | 255 << 8 | 200 << 16));
    ASSERT_TRUE(pal.RebuildPending());
    EXPECT_FALSE(pal.RebuildIfDue(moved + 100)) << "rebuilt while the slider moves";
    pal.Slider(2).SetPosition(190);
    const Cardinal again = GetTickCount();
    // After the second move the rebuild is still held back at 150 ms and due by 250 ms. The two
    // moves together give one rebuild.
    EXPECT_FALSE(pal.RebuildIfDue(again + 150));
    EXPECT_TRUE(pal.RebuildIfDue(again + 250));
    EXPECT_EQ(rebuilds, 1);
    EXPECT_EQ(Active().BackgroundColor, Cardinal(255 | 255 << 8 | 190 << 16));
}

TEST_F(TBackgroundFixture, TheCustomizeDialogsBoxDropsThePaletteAndCancelGivesTheColourBack) {
    for (const bool accepted : {true, false}) {
        SCOPED_TRACE(accepted ? "OK" : "Cancel");
        {
            TCustomizeToolbarsForm form;
            form.Show();
            int changes = 0;
            // The dialog's own handler is kept and called from the counting one; replacing it
            // outright would cut the dialog off from the change.
            const auto previous = form.ColorCmbBx.OnChange;
            form.ColorCmbBx.OnChange = [&](TComboBox& box) {
                ++changes;
                if (previous) previous(box);
            };
            ClickControl(form.ColorCmbBx);
            TGUIColorPalForm& popup = form.ColorCmbBx.PopupForm();
            ASSERT_TRUE(popup.Visible()) << "the box dropped no palette";
            EXPECT_EQ(popup.Width(), popup.Palette.Width());
            Click(popup.Palette, popup.Palette.SwatchRect(true, 0));
            // Runs the pending rebuild by hand, without waiting for a timer; it is what raises the
            // one change counted below.
            EXPECT_TRUE(popup.Palette.RebuildIfDue(GetTickCount()));
            EXPECT_EQ(changes, 1);
            // The colour is already in the active settings while the dialog is open, so Cancel has
            // to put the old one back and not merely skip storing.
            EXPECT_EQ(Active().BackgroundColor, Cardinal(80 | 80 << 8 | 80 << 16));
            EXPECT_TRUE(form.DefBtn.Enabled()) << "the customised record offers its defaults";
            // Esc in the palette closes it.
            popup.Palette.Perform(CN_KEYDOWN, VK_ESCAPE, 0);
            EXPECT_FALSE(popup.Visible());
            form.Finish(accepted);
        }
        // Read after the form is destroyed at the end of the inner block, so its destructor has
        // had its say too.
        EXPECT_EQ(GetToolbarManager().Settings(0).BackgroundColor, accepted ? Cardinal(80 | 80 << 8 | 80 << 16) : White);
        // The second pass expects white after Cancel, so it must start from the default and not
        // from the colour accepted in the first.
        GetToolbarManager().Settings(0).Reset();
    }
}

}  // namespace
