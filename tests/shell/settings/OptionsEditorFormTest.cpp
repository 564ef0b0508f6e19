// The Options dialog's hyperlink formatting: the colour box shows the
// option's colour and a colour picked in its palette (or "Auto") becomes
// the option, together with the underline box. The Colors page: a scheme
// chosen, an item's colour changed, the colours saved as a scheme of the
// user's and deleted again, the built-in ones kept. The clipboard history
// cut or emptied by the options the dialog leaves.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/settings/Options.h"
#include "foundation/text/CodePages.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/tables/ResConst.h"
#include "panels/ClipboardManager.h"
#include "platform/gui/Clipboard.h"
#include "platform/gui/TestHooks.h"
#include "shell/ShellDialogs.h"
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

TEST(OptionsEditorFormTest, ColourSchemesAreChosenEditedSavedAndDeleted) {
    ClearModalAnswers();
    const AnsiString before = Options.ColorSchemeText;
    TOptions options = Options;
    options.ColorSchemeText = "";
    GetOptionsHolder().UserSchemes.clear();
    TOptionsEditorForm form(options);
    ASSERT_EQ(form.ColSchemeCmbBx.Count(), BuiltInColorSchemeCount);
    EXPECT_EQ(form.ColSchemeCmbBx.ItemIndex(), 0) << "no colours set: Standard";
    EXPECT_EQ(form.ColCmbBx.Palette().SelectedColor, static_cast<LongWord>(TColorScheme::Unset)) << "System Color";

    // Deep Blue: its colours are edited and shown at once.
    form.ColSchemeCmbBx.SetItemIndex(1);
    form.ColSchemeChosen();
    TColorScheme deepBlue;
    deepBlue.LoadFromText(BuiltInColorSchemes[1].Colors);
    EXPECT_EQ(form.Data.ColorSchemeText, deepBlue.SaveToText());
    EXPECT_EQ(Options.ColorSchemeText, deepBlue.SaveToText());
    EXPECT_TRUE(form.ColorsPreviewed);
    EXPECT_EQ(form.ColCmbBx.Palette().SelectedColor, 0x00FFFF00u) << "Deep Blue's auto text";

    // Page Background in red: no scheme has these colours.
    form.ColItemLstBx.SetItemIndex(TColorScheme::cePageBackground);
    form.ColCmbBx.Palette().SelectedColor = 0x0000FF;
    form.ColorOfItemChosen();
    TColorScheme edited;
    edited.LoadFromText(form.Data.ColorSchemeText);
    EXPECT_EQ(edited.Colors[TColorScheme::cePageBackground], 0x0000FF);
    EXPECT_EQ(edited.Colors[TColorScheme::ceAutoText], 0x00FFFF00);
    EXPECT_EQ(form.ColSchemeCmbBx.ItemIndex(), -1);
    EXPECT_FALSE(form.DelColSchemeBtn.Enabled());

    // Saved under the name proposed, then found as the user's scheme.
    QueueModalAnswer(1);
    EXPECT_TRUE(form.SaveColorScheme());
    ASSERT_EQ(form.UserSchemes.size(), 1u);
    EXPECT_EQ(form.UserSchemes[0].first, "Color Scheme 1");
    EXPECT_EQ(form.UserSchemes[0].second, form.Data.ColorSchemeText);
    EXPECT_EQ(form.ColSchemeCmbBx.ItemIndex(), BuiltInColorSchemeCount);

    // A built-in scheme is not deleted; the user's is.
    form.ColSchemeCmbBx.SetItemIndex(2);
    form.ColSchemeChosen();
    QueueModalAnswer(1);
    form.DeleteColorScheme();
    EXPECT_EQ(form.ColSchemeCmbBx.Count(), BuiltInColorSchemeCount + 1);
    form.ColSchemeCmbBx.SetItemIndex(BuiltInColorSchemeCount);
    form.ColSchemeChosen();
    form.DeleteColorScheme();
    EXPECT_TRUE(form.UserSchemes.empty());
    EXPECT_EQ(form.ColSchemeCmbBx.Count(), BuiltInColorSchemeCount);
    EXPECT_FALSE(HasModalAnswer());
    Options.ColorSchemeText = before;
}

// The clipboard history follows the options as soon as the Options dialog
// is left with OK: a shorter "DocsToKeep" cuts it to the newest entries,
// "Clipboard History" switched off empties it, and the next start finds
// what was left. (Both left the history as it was.)
TEST(OptionsEditorFormTest, TheClipboardHistoryIsCutOrEmptiedWhenTheOptionsChange) {
    const TOptions saved = Options;
    TOptionsHolder& holder = GetOptionsHolder();
    const auto savedApply = holder.OnApplyOptions;
    holder.OnApplyOptions = ApplyOptionsToWindows;
    struct TCase {
        const char* Name;
        Integer DocsToKeep;
        bool HistoryOn;
        std::vector<std::string> Left;
    } cases[] = {
        {"shortened", 2, true, {"\"third\"", "\"second\""}},
        {"switched off", 3, false, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TClipboardManager& manager = GetClipboardManager();
        Options.Edit.Flags |= 0x800;
        Options.General.DocsToKeep = 3;
        manager.ClearHistory();
        for (const char* text : {"first", "second", "third"}) {
            WriteSystemClipboard({{MimeText, text}});
            manager.CaptureClipboardChange(true);
        }
        ASSERT_EQ(manager.History().size(), 3u);
        // What the person chose in the dialog, and OK.
        Options.General.DocsToKeep = c.DocsToKeep;
        if (!c.HistoryOn) Options.Edit.Flags &= ~0x800;
        QueueModalAnswer(1);
        ASSERT_TRUE(RunOptionsEditor(0).Accepted);
        const auto captions = [](TClipboardManager& m) {
            std::vector<std::string> out;
            for (const auto& item : m.History()) out.push_back(WideToUtf8(item->Caption));
            return out;
        };
        EXPECT_EQ(captions(manager), c.Left);
        Options.Edit.Flags |= 0x800;
        TClipboardManager restarted;
        EXPECT_EQ(captions(restarted), c.Left);
    }
    GetClipboardManager().ClearHistory();
    holder.OnApplyOptions = savedApply;
    Options = saved;
}

}  // namespace
