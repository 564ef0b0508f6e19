// The colour combo box: what its field shows for each kind of colour, and
// the popup it drops instead of a list, worked from the keys.

#include <gtest/gtest.h>

#include <vector>

#include "dialogs/format/ColorPalComboBox.h"
#include "dialogs/format/ColorPalForm.h"
#include "foundation/settings/OptionsHolder.h"
#include "platform/gui/Form.h"
#include "platform/gui/TestHooks.h"

namespace {

TEST(ColorPalComboBox, TheFieldShowsEachKindOfColourAsItShould) {
    TColorPalComboBox box;
    TColorPal& pal = box.Palette();
    pal.SpecialSwatches[0] = 0x000000u;
    pal.ShowSpecial2 = true;
    pal.SpecialColors[1] = kColorPalNoSwatch;
    pal.SpecialCaptions[1] = "(Any)";
    const RECT item{2, 2, 120, 19};
    // The swatch is inset one pixel at top and bottom: 19 - 2 - 2 gives a side of 15. The square
    // one then runs from 3 to 18 and its caption starts 7 further on, at 25.
    const int side = item.bottom - item.top - 2;
    struct Case {
        const char* What;
        LongWord Color;
        bool Swatch;
        int SwatchRight;
        const char* Caption;
        int CaptionLeft;
    };
    const Case cases[] = {
        {"a mixed colour shows nothing", kColorPalMixed, false, 0, "", 0},
        {"a special colour shows its square swatch and caption", kColorPalAuto, true, 3 + side, "Auto", 3 + side + 7},
        {"a special without swatch shows its caption alone", kColorPalNoSwatch, false, 0, "(Any)", 3},
        {"any other colour stretches over the field", 0x123456u, true, item.right - 1, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        pal.SelectedColor = c.Color;
        const TColorPalComboFace face = ColorPalComboFace(pal, item);
        EXPECT_EQ(face.Swatch, c.Swatch);
        // The rectangle counts only when a swatch is shown, just as CaptionLeft below counts only
        // with a caption.
        if (c.Swatch) {
            EXPECT_EQ(face.SwatchRect.left, 3);
            EXPECT_EQ(face.SwatchRect.top, 3);
            EXPECT_EQ(face.SwatchRect.bottom, 3 + side);
            EXPECT_EQ(face.SwatchRect.right, c.SwatchRight);
        }
        EXPECT_EQ(face.Caption, c.Caption);
        if (*c.Caption != 0) {
            EXPECT_EQ(face.CaptionLeft, c.CaptionLeft);
        }
    }
}

TEST(ColorPalComboBox, AltDownDropsThePaletteWhoseKeysPickAColour) {
    std::vector<LongWord>& palette = GetOptionsHolder().Palette;
    const std::vector<LongWord> saved = palette;
    // The first item is the automatic colour and gets no swatch, so the swatches are 0x0000FF,
    // 0x00FF00 and 0xFF0000 in that order.
    palette = {kColorPalAuto, 0x0000FFu, 0x00FF00u, 0xFF0000u};
    TForm form;
    TColorPalComboBox box;
    box.SetParent(&form);
    box.SetBounds(10, 10, 130, 21);
    form.SetBounds(100, 100, 300, 200);
    form.Show();
    box.SetFocus();
    // Starting on the first swatch makes the later pick predictable: one step to the right is
    // 0x00FF00.
    box.Palette().SelectedColor = 0x0000FFu;
    int changes = 0, drops = 0;
    box.OnChange = [&](TComboBox&) { ++changes; };
    box.OnDropDown = [&](TComboBox&) { ++drops; };
    TColorPalForm& popup = box.PopupForm();
    // Alt goes down before the key and up after it, so the key arrives as Alt+key. The queue is
    // emptied before returning, so the checks after a press see its full effect.
    const auto press = [](int key, bool alt = false) {
        if (alt) InjectKeyDown(VK_MENU);
        InjectKey(key);
        if (alt) InjectKeyUp(VK_MENU);
        ProcessQueuedMessages();
    };
    press(VK_DOWN, true);
    ASSERT_TRUE(popup.Visible()) << "Alt+Down drops the palette";
    EXPECT_EQ(drops, 1);
    EXPECT_TRUE(box.Palette().Focused()) << "the keys work in the palette";
    // The popup is placed in screen coordinates, so the box's lower left corner is converted
    // before it is compared.
    EXPECT_EQ(popup.Left(), box.ClientToScreen(POINT{0, 0}).x);
    EXPECT_EQ(popup.Top(), box.ClientToScreen(POINT{0, box.Height()}).y) << "just below the box";
    EXPECT_EQ(popup.Width(), box.Palette().Width()) << "the form takes the palette's size";
    // The marked swatch is the box's colour; Right and Enter pick the next.
    press(VK_RIGHT);
    press(VK_RETURN);
    EXPECT_FALSE(popup.Visible()) << "a pick hides the palette";
    EXPECT_EQ(box.Palette().SelectedColor, 0x00FF00u);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(box.Focused()) << "the box takes the focus back";
    // F4 drops it too; Esc hides it and changes nothing.
    press(VK_F1 + 3);
    ASSERT_TRUE(popup.Visible());
    // The mark moves off the chosen swatch before Esc. That the colour and the count of changes
    // stay put shows that moving alone picks nothing.
    press(VK_RIGHT);
    press(VK_ESCAPE);
    EXPECT_FALSE(popup.Visible());
    EXPECT_EQ(box.Palette().SelectedColor, 0x00FF00u);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(box.Focused());
    // A disabled box drops nothing.
    box.SetEnabled(false);
    // DropPalette is called directly because a disabled box may get no keys at all; the refusal
    // has to come from the method itself.
    box.DropPalette();
    EXPECT_FALSE(popup.Visible());
    form.Hide();
    palette = saved;
}

}  // namespace
