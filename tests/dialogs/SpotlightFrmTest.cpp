// The Spotlight Settings dialog: the dimming bits and the level list, the
// controls kept in step with the copies of the flags and the height, the
// preview caret, and the settings taken only on OK while the first-use bit
// goes either way.

#include <gtest/gtest.h>

#include <cstring>

#include "dialogs/windows/SpotlightFrm.h"
#include "document/layout/PaintSupport.h"
#include "foundation/settings/Options.h"
#include "platform/gui/Bitmap.h"
#include "foundation/forms/DlgButton.h"
#include "platform/gui/TestHooks.h"

namespace {

TEST(SpotlightFrm, TheDimmingBitsAndTheirLevel) {
    const struct TCase {
        Word Flags;
        int Level;
    } levels[] = {
        {0x00, -1}, {sbDimLight, 0}, {sbDimModerate | sbBlur, 1}, {sbDimStrong, 2}, {sbDimHeavy, 3},
        // Only one should be set; the heaviest of several shows.
        {sbDimLight | sbDimHeavy, 3},
    };
    for (const TCase& c : levels) {
        SCOPED_TRACE(c.Flags);
        EXPECT_EQ(SpotlightDimLevel(c.Flags), c.Level);
    }
    EXPECT_EQ(WithSpotlightDimming(sbBlur | sbDimLight | sbDimHeavy, true, 1), sbBlur | sbDimModerate);
    EXPECT_EQ(WithSpotlightDimming(sbCentred | sbDimStrong, false, 2), sbCentred);
    EXPECT_EQ(WithSpotlightDimming(sbCentred, true, -1), sbCentred) << "no level chosen";
}

TEST(SpotlightFrm, TheControlsFollowTheCopies) {
    TSpotlightForm form(sbBlur | sbDimStrong | sbCentred | sbFirstUse, 0);
    EXPECT_TRUE(form.LineBtn.Checked());
    EXPECT_TRUE(form.BlurBox.Checked());
    EXPECT_TRUE(form.DimBox.Checked());
    EXPECT_EQ(form.DimBox2.ItemIndex(), 2);
    EXPECT_TRUE(form.CenterBox.Checked());
    EXPECT_FALSE(form.HBox.Checked());
    EXPECT_FALSE(form.HEdit.Enabled());

    form.ParBtn.Select();
    EXPECT_TRUE(form.Flags & sbParagraph);
    form.DimBox2.SetItemIndex(3);
    form.ControlChange(form.DimBox2);
    EXPECT_EQ(form.Flags & sbDimMask, sbDimHeavy);
    // Unticked, the list is disabled and no dimming is left; ticked again,
    // the level the list shows comes back.
    form.DimBox.SetChecked(false);
    EXPECT_EQ(form.Flags & sbDimMask, 0);
    EXPECT_FALSE(form.DimBox2.Enabled());
    form.DimBox.SetChecked(true);
    EXPECT_EQ(form.Flags & sbDimMask, sbDimHeavy);
    EXPECT_TRUE(form.DimBox2.Enabled());

    form.HBox.SetChecked(true);
    EXPECT_GT(form.MinHeight, 0) << "the edit's number";
    EXPECT_TRUE(form.HEdit.Enabled());
    form.HEdit.SetText("100");
    EXPECT_EQ(form.MinHeight, 100);
    form.HEdit.SetText("5");
    EXPECT_EQ(form.MinHeight, 100) << "an invalid number is ignored";
    QueueModalAnswer(1);
    form.Buttons->Buttons[0]->Click();
    EXPECT_EQ(form.ModalResult, 0) << "OK with it is refused after a warning";
    EXPECT_FALSE(HasModalAnswer());
    form.HBox.SetChecked(false);
    EXPECT_EQ(form.MinHeight, 0);

    // The caret blinks until the text cursor is hidden.
    const bool shown = form.CaretShown;
    form.BlinkCaret();
    EXPECT_NE(form.CaretShown, shown);
    form.CursorBox.SetChecked(true);
    EXPECT_TRUE(form.Flags & sbHideCursor);
    EXPECT_FALSE(form.CaretShown);
    form.BlinkCaret();
    EXPECT_FALSE(form.CaretShown);
}

// The preview shows no formatting marks, though the documents show them,
// and leaves the program's own settings as they were.
TEST(SpotlightFrm, ThePreviewPaintsWithoutFormattingMarksAndLeavesTheSettings) {
    TViewOptions& view = Options.View;
    const TViewOptions saved = view;
    view.Spotlight = sbBlur;
    view.SpotlightHeight = 40;
    TSpotlightForm form(sbDimHeavy | sbHideCursor, 0);
    const auto paint = [&](TBitmap& bitmap) {
        bitmap.SetPixelFormat(TPixelFormat::pf24bit);
        bitmap.SetSize(300, 350);
        form.PreviewImg.OnPaint(form.PreviewImg, bitmap.Canvas().Handle(), RECT{0, 0, 300, 350});
    };
    TBitmap plain, marked;
    view.Flags = static_cast<Word>(view.Flags & ~qrv::SpecialSymbolsFlag);
    paint(plain);
    view.Flags = static_cast<Word>(view.Flags | qrv::SpecialSymbolsFlag);
    paint(marked);
    EXPECT_NE(view.Flags & qrv::SpecialSymbolsFlag, 0) << "the marks were left off";
    EXPECT_EQ(view.Spotlight, sbBlur);
    EXPECT_EQ(view.SpotlightHeight, 40);
    int differ = 0;
    for (int y = 0; y < 350; ++y)
        differ += std::memcmp(plain.ScanLine(y), marked.ScanLine(y), std::size_t(plain.RowBytes())) != 0;
    EXPECT_EQ(differ, 0) << "rows of the preview show formatting marks";
    view = saved;
}

TEST(SpotlightFrm, OnlyOkTakesTheCopiesAndTheFirstUseBitGoesEitherWay) {
    for (const int answer : {2, 1}) {
        SCOPED_TRACE(answer);
        Word flags = sbBlur | sbDimStrong | sbCentred | sbFirstUse;
        Integer height = 0;
        OnNextModalForm([](HWND form) {
            InjectKeyDown(VK_MENU);
            InjectKey('B', 0, form);
            InjectKeyUp(VK_MENU);
            ProcessQueuedMessages();
        });
        QueueModalAnswer(1);  // the first-use message, as the dialog becomes active
        QueueModalAnswer(answer);
        EXPECT_EQ(ShowSpotlightSettings(flags, height), answer == 1);
        EXPECT_FALSE(HasModalAnswer()) << "the first-use message was shown";
        EXPECT_EQ(flags, answer == 1 ? sbDimStrong | sbCentred : sbBlur | sbDimStrong | sbCentred)
            << "Alt+B unticks the blurring";
        EXPECT_EQ(height, 0);
    }
}

}  // namespace
