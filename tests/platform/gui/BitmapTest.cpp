// Bitmaps: scan lines in the Windows row layout, pixel formats with their
// palettes and conversions, resizing, drawing through the canvas.

#include <gtest/gtest.h>

#include <cstring>

#include "platform/gui/Bitmap.h"

namespace qrv::test {
namespace {

TEST(BitmapTest, ScanLinesRunBottomUpWithPaddedRows) {
    struct Case {
        TPixelFormat format;
        int rowBytes;  // for a width of 5
    };
    const Case cases[] = {{TPixelFormat::pf1bit, 4}, {TPixelFormat::pf4bit, 4}, {TPixelFormat::pf8bit, 8},
                          {TPixelFormat::pf24bit, 16}, {TPixelFormat::pf32bit, 20}};
    for (const Case& c : cases) {
        TBitmap b;
        b.SetPixelFormat(c.format);
        b.SetSize(5, 3);
        EXPECT_EQ(b.RowBytes(), c.rowBytes);
        auto* top = static_cast<Byte*>(b.ScanLine(0));
        auto* bottom = static_cast<Byte*>(b.ScanLine(2));
        ASSERT_NE(top, nullptr);
        EXPECT_EQ(top - bottom, 2 * c.rowBytes) << "the top row is the last in memory";
        EXPECT_EQ(b.ScanLine(3), nullptr);
    }
}

// A row of width x bits per pixel beyond an int (it once wrapped to a few
// bytes that the decoders then overran) makes no bitmap at all.
TEST(BitmapTest, RowsBeyondAnIntMakeNoBitmap) {
    const struct {
        TPixelFormat format;
        int width;
    } cases[] = {{TPixelFormat::pf8bit, 0x7FFFFFFF}, {TPixelFormat::pf24bit, 800000000}, {TPixelFormat::pf32bit, 0x7FFFFFFF}};
    for (const auto& c : cases) {
        TBitmap b;
        b.SetPixelFormat(c.format);
        b.SetSize(4, 4);
        b.SetSize(c.width, 4);
        EXPECT_EQ(b.Width(), 0) << c.width;
        EXPECT_EQ(b.Height(), 0);
        EXPECT_EQ(b.Handle(), HBITMAP(0));
        EXPECT_EQ(b.ScanLine(0), nullptr);
    }
}

TEST(BitmapTest, CanvasDrawingShowsInTheScanLines) {
    TBitmap b;
    b.SetPixelFormat(TPixelFormat::pf24bit);
    b.SetSize(4, 2);
    b.Canvas().SetPixel(1, 0, RGB(10, 20, 30));
    auto* row = static_cast<Byte*>(b.ScanLine(0));
    EXPECT_EQ(row[3], 30);  // blue, green, red
    EXPECT_EQ(row[4], 20);
    EXPECT_EQ(row[5], 10);
    // And writes to the scan lines show through the canvas.
    auto* px = static_cast<Byte*>(b.ScanLine(1));
    px[0] = 0xFF;
    EXPECT_EQ(b.Canvas().Pixel(0, 1), RGB(0, 0, 255));
}

TEST(BitmapTest, IndexedFormatsDrawWithTheirPalette) {
    TBitmap b;
    b.SetPixelFormat(TPixelFormat::pf8bit);
    b.SetSize(3, 1);
    std::vector<RGBQUAD> pal = b.Palette();
    ASSERT_EQ(pal.size(), 256u);
    pal[7] = RGBQUAD{1, 2, 3, 0};
    b.SetPalette(pal);
    b.Canvas().SetPixel(2, 0, RGB(3, 2, 1));
    EXPECT_EQ(static_cast<Byte*>(b.ScanLine(0))[2], 7);
    EXPECT_EQ(b.Canvas().Pixel(2, 0), RGB(3, 2, 1));
}

TEST(BitmapTest, ChangingFormatAndSizeKeepsThePicture) {
    TBitmap b;
    b.SetSize(4, 4);
    b.Canvas().Brush.Color = RGB(255, 0, 0);
    b.Canvas().FillRect(RECT{0, 0, 2, 2});
    b.SetPixelFormat(TPixelFormat::pf4bit);  // red is one of the sixteen colours
    EXPECT_EQ(b.Canvas().Pixel(1, 1), RGB(255, 0, 0));
    EXPECT_EQ(b.Canvas().Pixel(3, 3), RGB(0, 0, 0));
    b.SetPixelFormat(TPixelFormat::pf1bit);
    EXPECT_EQ(b.Canvas().Pixel(1, 1), RGB(0, 0, 0)) << "red is nearest to black";
    b.SetPixelFormat(TPixelFormat::pf32bit);
    b.Canvas().SetPixel(0, 0, RGB(1, 2, 3));
    b.SetSize(8, 2);
    EXPECT_EQ(b.Width(), 8);
    EXPECT_EQ(b.Canvas().Pixel(0, 0), RGB(1, 2, 3));
    EXPECT_EQ(b.Canvas().Pixel(7, 1), RGB(0, 0, 0));
    b.SetSize(0, 0);
    EXPECT_EQ(b.Handle(), 0u);
    EXPECT_EQ(b.ScanLine(0), nullptr);
}

}  // namespace
}  // namespace qrv::test
