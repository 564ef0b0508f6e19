// The name samples of the Styles and Format Palette pages: the name drawn
// in the format, within the sample sizes however large the format's font.

#include <gtest/gtest.h>

#include "foundation/styles/FormatRecords.h"
#include "panels/board/FormatSample.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/Gdi.h"

namespace {

struct TInked {
    int Top = -1, Bottom = -1, Pixels = 0;
};

// Draws the sample on white and finds where it put ink.
TInked DrawOnWhite(const TCharFormat& format, TBitmap& bitmap) {
    bitmap.SetSize(300, 60);
    FillRect(bitmap.Canvas().Handle(), RECT{0, 0, 300, 60}, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    DrawFormatSample(bitmap.Canvas().Handle(), RECT{0, 0, 300, 60}, format, "Sample", false);
    TInked inked;
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 300; ++x) {
            if ((bitmap.Canvas().Pixel(x, y) & 0xFFFFFF) == 0xFFFFFF) continue;
            if (inked.Top < 0) inked.Top = y;
            inked.Bottom = y;
            ++inked.Pixels;
        }
    }
    return inked;
}

TEST(FormatSample, TheNameShowsInTheFormatWithinTheSampleSizes) {
    TCharFormat plain;
    plain[csSize] = 24;
    TBitmap a, b;
    const TInked regular = DrawOnWhite(plain, a);
    ASSERT_GT(regular.Pixels, 0) << "nothing drawn";

    TCharFormat bold = plain;
    bold[csBold] = 1;
    EXPECT_GT(DrawOnWhite(bold, b).Pixels, regular.Pixels) << "bold draws more ink";

    TCharFormat huge = plain;
    huge[csSize] = 144;
    TCharFormat largest = plain;
    largest[csSize] = 28;
    const TInked h = DrawOnWhite(huge, a);
    const TInked l = DrawOnWhite(largest, b);
    EXPECT_EQ(h.Bottom - h.Top, l.Bottom - l.Top) << "72 points show as 14";
}

}  // namespace
