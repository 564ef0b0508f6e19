// The canvas: drawing objects made from its settings, text, and copying
// between canvases.

#include <gtest/gtest.h>

#include "platform/gui/Bitmap.h"

namespace qrv::test {
namespace {

TEST(CanvasTest, ShapesUseThePenAndBrushSettings) {
    TBitmap b;
    b.SetSize(10, 10);
    TCanvas& c = b.Canvas();
    c.Brush.Color = RGB(255, 255, 255);
    c.FillRect(RECT{0, 0, 10, 10});
    c.Pen.Color = RGB(255, 0, 0);
    c.Brush.Color = RGB(0, 0, 255);
    // The right and bottom edges are exclusive, as in GDI: the shape covers pixels 1 to 4 each
    // way, so (5, 5) keeps the white fill.
    c.Rectangle(1, 1, 5, 5);
    EXPECT_EQ(c.Pixel(1, 1), RGB(255, 0, 0));
    EXPECT_EQ(c.Pixel(2, 2), RGB(0, 0, 255));
    EXPECT_EQ(c.Pixel(5, 5), RGB(255, 255, 255));
    c.Brush.Style = BS_NULL;
    c.Pen.Color = RGB(0, 255, 0);
    c.Rectangle(6, 1, 9, 4);
    EXPECT_EQ(c.Pixel(6, 1), RGB(0, 255, 0));
    EXPECT_EQ(c.Pixel(7, 2), RGB(255, 255, 255)) << "a clear brush leaves the inside";
    c.MoveTo(0, 9);
    c.LineTo(4, 9);
    // The pen moves to the end point, but LineTo leaves that pixel undrawn: green covers x 0 to 3.
    EXPECT_EQ(c.PenPos(), (POINT{4, 9}));
    EXPECT_EQ(c.Pixel(3, 9), RGB(0, 255, 0));
    EXPECT_EQ(c.Pixel(4, 9), RGB(255, 255, 255));
}

TEST(CanvasTest, TextUsesTheFontAndTheBrushBackground) {
    TBitmap b;
    b.SetSize(120, 30);
    TCanvas& c = b.Canvas();
    c.Font.Name = "Liberation Sans";
    c.Font.SetSize(12);
    // 12 points at 96 dots per inch are 12 * 96 / 72 = 16 pixels; the minus sign asks for
    // character height rather than cell height.
    EXPECT_EQ(c.Font.Height, -16);
    c.Font.Color = RGB(255, 255, 255);
    c.Brush.Color = RGB(0, 0, 255);
    SIZE size = c.TextExtent("Text \xC3\xA9");  // UTF-8
    EXPECT_GT(size.cx, 0);
    EXPECT_EQ(c.TextWidth("Text \xC3\xA9"), size.cx);
    c.TextOut(0, 0, "Text \xC3\xA9");
    EXPECT_EQ(c.Pixel(size.cx - 1, size.cy - 1), RGB(0, 0, 255)) << "the cell is filled with the brush";
    EXPECT_EQ(c.Pixel(size.cx, 0), RGB(0, 0, 0));
    // A clear brush draws glyphs only.
    c.Brush.Style = BS_NULL;
    // Drawn to the right of the first text, whose blue cell would otherwise lie under the pixel
    // checked. That pixel, the cell's bottom left corner, is below the T's baseline.
    c.TextOut(60, 0, "T");
    EXPECT_EQ(c.Pixel(60, size.cy - 1), RGB(0, 0, 0));
}

TEST(CanvasTest, DrawAndCopyBetweenCanvases) {
    TBitmap src;
    src.SetSize(2, 2);
    src.Canvas().SetPixel(1, 1, RGB(9, 8, 7));
    TBitmap dst;
    dst.SetSize(6, 6);
    dst.Canvas().Draw(3, 3, src);
    EXPECT_EQ(dst.Canvas().Pixel(4, 4), RGB(9, 8, 7));
    // SRCINVERT XORs source into destination, so drawing the same picture over itself cancels out:
    // 9 ^ 9 = 0.
    dst.Canvas().CopyMode = SRCINVERT;
    dst.Canvas().Draw(3, 3, src);
    EXPECT_EQ(dst.Canvas().Pixel(4, 4), RGB(0, 0, 0));
    dst.Canvas().CopyMode = SRCCOPY;
    // Doubling 2x2 to 4x4 spreads source pixel (1, 1) over (2, 2) to (3, 3).
    dst.Canvas().StretchDraw(RECT{0, 0, 4, 4}, src);
    EXPECT_EQ(dst.Canvas().Pixel(3, 3), RGB(9, 8, 7));
    dst.Canvas().CopyRect(RECT{0, 0, 1, 1}, src.Canvas(), RECT{1, 1, 2, 2});
    EXPECT_EQ(dst.Canvas().Pixel(0, 0), RGB(9, 8, 7));
}

}  // namespace
}  // namespace qrv::test
