// A button's caption drawn on the button: one line centred, or the lines of
// a caption with line breaks one under another. Keys on a focused button:
// Space and Return press it while it is enabled; disabled, Return presses
// the form's default button instead.

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/gui/Bitmap.h"
#include "platform/gui/Button.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/Form.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/WinTypes.h"

namespace {

// The rows of the picture where the caption's text colour shows: the first
// and last of each band of such rows.
std::vector<std::pair<int, int>> TextBands(TBitmap& picture) {
    std::vector<std::pair<int, int>> bands;
    bool inside = false;
    for (int y = 2; y < picture.Height() - 2; ++y) {
        const auto* row = static_cast<const std::uint32_t*>(picture.ScanLine(y));
        bool text = false;
        for (int x = 2; x < picture.Width() - 2 && !text; ++x) {
            const std::uint32_t p = row[x];
            text = (p & 0xFF) < 96 && ((p >> 8) & 0xFF) < 96 && ((p >> 16) & 0xFF) < 96;
        }
        if (text && !inside) bands.push_back({y, y});
        if (text) bands.back().second = y;
        inside = text;
    }
    return bands;
}

TEST(ButtonTest, ACaptionWithALineBreakIsDrawnAsTwoCentredLines) {
    for (const char* caption : {"Launch a test copy\rwith factory settings", "Launch a test copy\r\nwith factory settings"}) {
        SCOPED_TRACE(caption);
        TButton button;
        button.SetBounds(0, 0, 220, 48);
        button.SetCaption(caption);
        TBitmap picture;
        picture.SetPixelFormat(TPixelFormat::pf32bit);
        picture.SetSize(220, 48);
        button.Paint(picture.Canvas().Handle());
        const auto bands = TextBands(picture);
        ASSERT_EQ(bands.size(), 2u) << "two lines of text";
        EXPECT_LT(bands[0].second, 24) << "the first above the middle";
        EXPECT_GT(bands[1].first, 24) << "the second below it";
    }
    TButton single;
    single.SetBounds(0, 0, 220, 48);
    single.SetCaption("OK");
    TBitmap picture;
    picture.SetPixelFormat(TPixelFormat::pf32bit);
    picture.SetSize(220, 48);
    single.Paint(picture.Canvas().Handle());
    const auto bands = TextBands(picture);
    ASSERT_EQ(bands.size(), 1u);
    EXPECT_LT(bands[0].first, 24);
    EXPECT_GT(bands[0].second, 24) << "one line across the middle";
}

TEST(ButtonTest, KeysPressAFocusedButtonOnlyWhileItIsEnabled) {
    TForm form;
    TButton add, ok;
    add.SetParent(&form);
    ok.SetParent(&form);
    ok.Default = true;
    int adds = 0, oks = 0;
    add.OnClick = [&adds](TButton&) { ++adds; };
    ok.OnClick = [&oks](TButton&) { ++oks; };
    add.Perform(WM_KEYDOWN, VK_RETURN, 0);
    add.Perform(WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_EQ(adds, 2);
    EXPECT_EQ(oks, 0);
    add.SetEnabled(false);
    add.Perform(WM_KEYDOWN, VK_SPACE, 0);
    add.Perform(WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(adds, 2) << "a disabled button does not press";
    EXPECT_EQ(oks, 1) << "Return went to the default button";
}

}  // namespace
