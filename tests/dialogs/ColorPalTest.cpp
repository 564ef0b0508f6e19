// The colour palette control: where its parts go for the palette, the
// special buttons and a colour the palette lacks; a click selects, the add
// button keeps the custom colour in the palette.

#include <gtest/gtest.h>

#include <vector>

#include "dialogs/format/ColorPal.h"
#include "foundation/settings/OptionsHolder.h"
#include "platform/gui/TestHooks.h"

namespace {

TEST(ColorPal, ThePartsGoWhereTheLayoutRulesSay) {
    const int d = 21;
    const int label = 70;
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
        ASSERT_EQ(l.Swatches.size(), c.Colors.size());
        if (c.FirstSwatchTop >= 0) {
            EXPECT_EQ(l.Swatches[0].top, c.FirstSwatchTop);
            EXPECT_EQ(l.Swatches[0].left, 7);
        }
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
        EXPECT_EQ(l.Customize.left, (l.Width - 14) / 2 + 7);
        EXPECT_EQ(l.Customize.right - l.Customize.left, (l.Width - 14) / 2);
        if (c.Custom) {
            const int rows = (static_cast<int>(c.Colors.size()) + 7) / 8;
            const int top = 7 + (int{c.Show1} + int{c.Show2}) * (d + 4) + rows * d + d / 2;
            EXPECT_EQ(l.Custom.top, top);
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

}  // namespace
