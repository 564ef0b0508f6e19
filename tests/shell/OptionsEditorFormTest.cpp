// The Options dialog's hyperlink formatting: the colour box shows the
// option's colour and a colour picked in its palette (or "Auto") becomes
// the option, together with the underline box.

#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/settings/Options.h"
#include "shell/settings/OptionsEditorForm.h"

namespace {

void PickColor(TColorPalComboBox& box, LongWord color) {
    TColorPal& palette = box.Palette();
    palette.RebuildButtons();
    if (color == kColorPalAuto) {
        palette.Click(0);
        return;
    }
    const std::vector<LongWord>& colors = palette.Colors();
    const auto at = std::find(colors.begin(), colors.end(), color);
    ASSERT_NE(at, colors.end()) << "the palette offers the colour";
    palette.Click(2 + static_cast<int>(at - colors.begin()));
}

TEST(OptionsEditorFormTest, TheHyperlinkColourAndUnderlineBecomeTheOptions) {
    TOptions options = Options;
    options.Edit.HyperlinkFormat.Slot[csColor] = 0xFF0000;
    options.Edit.HyperlinkFormat.Slot[csUnderline] = 1;
    TOptionsEditorForm form(options);
    EXPECT_EQ(form.HLinkColCmbBx.Palette().SelectedColor, 0xFF0000u);
    EXPECT_TRUE(form.HLinkULineChkBx.Checked());

    PickColor(form.HLinkColCmbBx, 0x0000FF);
    EXPECT_EQ(form.Data.Edit.HyperlinkFormat.Slot[csColor], 0x0000FF);
    form.HLinkULineChkBx.SetChecked(false);
    form.Manager.ControlChanged(form.HLinkULineChkBx);
    EXPECT_EQ(form.Data.Edit.HyperlinkFormat.Slot[csUnderline], 0);
    // Other changes leave the colour picked.
    EXPECT_EQ(form.Data.Edit.HyperlinkFormat.Slot[csColor], 0x0000FF);

    PickColor(form.HLinkColCmbBx, kColorPalAuto);
    EXPECT_EQ(form.Data.Edit.HyperlinkFormat.Slot[csColor], static_cast<Integer>(kColorPalAuto));
}

}  // namespace
