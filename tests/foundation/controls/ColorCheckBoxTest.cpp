// Check boxes drawn with their caption in the font colour, and labels that
// show ampersands as they are.

#include <gtest/gtest.h>

#include "foundation/controls/ColorCheckBox.h"
#include "foundation/controls/ColorRadioButton.h"
#include "foundation/controls/NonDlgLabel.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/DialogFont.h"
#include "platform/gui/Gdi.h"

namespace {

// Makes Paint callable from the tests, which draw straight into a bitmap instead of waiting for a
// paint message.
struct PaintedCheckBox : TColorCheckBox {
    using TColorCheckBox::Paint;
};

struct PaintedRadioButton : TColorRadioButton {
    using TColorRadioButton::Paint;
};

// Pixels clearly red (text is drawn smoothed).
int CountReddish(TBitmap& bitmap) {
    int n = 0;
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x) {
            // A COLORREF holds red in the lowest byte, then green, then blue.
            const COLORREF c = GetPixel(bitmap.Canvas().Handle(), x, y);
            // The comparison adds 1 or 0. Pure red (255, 0, 0) counts, while an edge pixel blended
            // halfway to white, about (255, 128, 128), does not.
            n += (c & 0xFF) > 160 && ((c >> 8) & 0xFF) < 100 && ((c >> 16) & 0xFF) < 100;
        }
    return n;
}

TEST(ColorCheckBoxTest, CaptionInTheFontColourEvenWhenDisabled) {
    const COLORREF red = RGB(255, 0, 0);
    for (bool enabled : {true, false}) {
        SCOPED_TRACE(enabled);
        PaintedCheckBox box;
        box.SetBounds(0, 0, 120, 17);
        box.SetCaption("&Colour");
        box.FontColor = red;
        box.SetEnabled(enabled);
        TBitmap bitmap;
        // With 24 bits per pixel the colours read back as drawn, not reduced to a palette.
        bitmap.SetPixelFormat(TPixelFormat::pf24bit);
        bitmap.SetSize(120, 17);
        box.Paint(bitmap.Canvas().Handle());
        // A caption greyed when disabled would leave no clearly red pixels, so the same threshold
        // serves both states.
        EXPECT_GT(CountReddish(bitmap), 10);
    }
}

// The radio button is a class of its own, so its painting needs the same check in both states.
TEST(ColorCheckBoxTest, RadioButtonCaptionInTheFontColourEvenWhenDisabled) {
    const COLORREF red = RGB(255, 0, 0);
    for (bool enabled : {true, false}) {
        SCOPED_TRACE(enabled);
        PaintedRadioButton button;
        button.SetBounds(0, 0, 120, 17);
        button.SetCaption("&Colour");
        button.FontColor = red;
        button.SetEnabled(enabled);
        TBitmap bitmap;
        bitmap.SetPixelFormat(TPixelFormat::pf24bit);
        bitmap.SetSize(120, 17);
        button.Paint(bitmap.Canvas().Handle());
        EXPECT_GT(CountReddish(bitmap), 10);
    }
}

// The same function is called with the label's NoPrefix and then with the default. The default
// turns "&&" into "&" and drops the single "&" before "Chips". The width of 500 keeps each text on
// one line.
TEST(NonDlgLabelTest, AmpersandsShowAsTheyAre) {
    TNonDlgLabel plain;
    EXPECT_TRUE(plain.NoPrefix);
    HDC dc = CreateCompatibleDC(0);
    SelectObject(dc, GetDialogFont());
    EXPECT_EQ(TLabel::WrapText(dc, "Fish & &Chips", 500, plain.NoPrefix), (std::vector<AnsiString>{"Fish & &Chips"}));
    EXPECT_EQ(TLabel::WrapText(dc, "Fish && &Chips", 500), (std::vector<AnsiString>{"Fish & Chips"}));
    DeleteDC(dc);
}

}  // namespace
