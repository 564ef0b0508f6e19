// The word-completion list: shown in the font of the text typed (never
// under 8 points), above the line near the bottom of the screen with the
// best word next to the caret, and kept in place while the user types on.

#include <gtest/gtest.h>

#include <vector>

#include "dialogs/writing/CompletionPopup.h"
#include "foundation/graphics/ScreenScaling.h"
#include "platform/gui/TestHooks.h"
#include "platform/gui/User.h"
#include "platform/gui/WinTypes.h"
#include "platform/rtl/MulDiv.h"
#include "tests/common/MessagePump.h"

namespace {

TEST(CompletionPopup, TheFontFollowsTheTextAtTheZoomButNeverUnderEightPoints) {
    TCompletionPopup popup;
    const Integer ppi = ScreenPixelsPerInch();
    struct {
        Integer HalfPoints;
        Integer Zoom;
        Integer Points;
    } cases[] = {{24, 100, 12}, {24, 200, 24}, {12, 100, 8}, {20, 50, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.HalfPoints);
        popup.SetFont("Liberation Serif", c.HalfPoints, c.Zoom, false, false);
        // The 8-point floor is the text's size, before the zoom.
        EXPECT_EQ(popup.FontPixelHeight(), MulDiv(c.Points, ppi, 72));
    }
    popup.SetFont("Liberation Serif", 24, 100, false, false);
    const int normal = popup.TextWidth(u"extraord");
    popup.SetFont("Liberation Serif", 48, 100, false, false);
    EXPECT_GT(popup.TextWidth(u"extraord"), normal);
}

TEST(CompletionPopup, TypingOnKeepsTheListInPlaceUnlessItStartsFurtherLeft) {
    TCompletionPopup popup;
    const std::vector<WideString> words = {u"extraordinary", u"extraordinarily"};
    popup.ShowAt(POINT{200, 100}, 80, words);
    ASSERT_TRUE(popup.Shown());
    EXPECT_EQ(popup.Left(), 200);
    popup.ShowAt(POINT{230, 100}, 80, words);
    EXPECT_EQ(popup.Left(), 200);
    popup.ShowAt(POINT{150, 100}, 80, words);
    EXPECT_EQ(popup.Left(), 150);
    // Near the bottom of the screen: above the line, the best word last
    // and chosen, and placed anew.
    const int bottom = GetSystemMetrics(SM_CYSCREEN);
    popup.ShowAt(POINT{230, bottom - 4}, bottom - 20, words);
    EXPECT_EQ(popup.Left(), 230);
    EXPECT_LE(popup.Top() + popup.Height(), bottom - 20);
    EXPECT_EQ(popup.Words(), (std::vector<WideString>{u"extraordinarily", u"extraordinary"}));
    EXPECT_EQ(popup.Selected(), u"extraordinary");
    popup.Hide();
    popup.ShowAt(POINT{260, 100}, 80, words);
    EXPECT_EQ(popup.Left(), 260) << "hidden, it goes where it is asked";
    EXPECT_EQ(popup.Selected(), u"extraordinary");
}

// A click selects the word under the pointer; a double click, as the
// system delivers one to the list's window, takes it.
TEST(CompletionPopup, AClickSelectsAWordAndADoubleClickTakesIt) {
    TCompletionPopup popup;
    popup.SetFont("Liberation Serif", 24, 100, false, false);
    std::vector<WideString> taken;
    popup.OnAccept = [&] { taken.push_back(popup.Selected()); };
    popup.ShowAt(POINT{200, 100}, 80, {u"extraordinary", u"extraordinarily", u"extraordinaire"});
    const int row = popup.FontPixelHeight();
    ASSERT_GT(row, 0);
    const struct {
        UINT Message;
        int Row;
        int Selected;
        std::size_t Taken;
    } cases[] = {{WM_LBUTTONDOWN, 1, 1, 0}, {WM_LBUTTONDOWN, 9, 1, 0}, {WM_LBUTTONDBLCLK, 2, 2, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Row);
        // The row's middle, measured in the popup's line height.
        const int y = 2 + c.Row * (popup.ClientRect().bottom - 4) / 3 + 2;
        if (c.Message == WM_LBUTTONDBLCLK) {
            InjectDoubleClick(popup.Handle(), 0, 5, y);
            qrv::test::PumpMessages();
        } else {
            popup.Perform(c.Message, MK_LBUTTON, MAKELPARAM(5, y));
        }
        EXPECT_EQ(popup.SelectedIndex(), c.Selected);
        EXPECT_EQ(taken.size(), c.Taken);
    }
    EXPECT_EQ(taken, std::vector<WideString>{u"extraordinaire"});
}

}  // namespace
