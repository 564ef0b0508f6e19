/*
 * Integer unit conversions that rest on two shared values: the screen's pixels per inch, cached
 * after its first reading, and FormTextHeight, which the two design-pixel scalers read. Products
 * are formed in 64 bits, directly or inside MulDiv, before they are divided, so that large lengths
 * do not overflow halfway.
 */
#include "foundation/graphics/ScreenScaling.h"

#include "platform/gui/Gdi.h"
#include "platform/rtl/MulDiv.h"

Integer FormTextHeight = 0;

namespace {

Integer g_pixelsPerInch = 0;

}  // namespace

Integer ScreenPixelsPerInch() {
    if (g_pixelsPerInch <= 0) {
        HDC dc = GetDC(0);
        g_pixelsPerInch = GetDeviceCaps(dc, LOGPIXELSY);
        ReleaseDC(0, dc);
        if (g_pixelsPerInch <= 0) g_pixelsPerInch = 96;
    }
    return g_pixelsPerInch;
}

// Setting 0 or less makes the next ScreenPixelsPerInch call read the screen again.
void SetScreenPixelsPerInch(Integer ppi) { g_pixelsPerInch = ppi; }

Integer PixelsToTwips(Integer n) { return MulDiv(n, 1440, ScreenPixelsPerInch()); }

Integer TwipsToPixels(Integer n) {
    Int64 product = static_cast<Int64>(n) * ScreenPixelsPerInch();
    Integer result = static_cast<Integer>(product / 1440);
    return product % 1440 >= 720 ? result + 1 : result;
}

// The divisor 144000 is 1440 twips per inch times 100 percent.
Integer TwipsToPixelsZoomed(Integer n, Integer zoomPercent) {
    Int64 product = static_cast<Int64>(n) * zoomPercent * ScreenPixelsPerInch();
    Integer result = static_cast<Integer>(product / 144000);
    return product % 144000 > 71999 ? result + 1 : result;
}

// A half-point is 1/144 inch: at 96 pixels per inch, 24 half-points give 2304 / 144 = 16, returned
// as -16.
Integer HalfPointsToFontHeight(Integer n) {
    Int64 product = static_cast<Int64>(n) * ScreenPixelsPerInch();
    Integer height = static_cast<Integer>(product / 144);
    return product % 144 > 71 ? -(height + 1) : -height;
}

Integer ScaleToScreen(Integer pixels) { return MulDiv(pixels, ScreenPixelsPerInch(), 96); }

Integer ScaleByDpi(Integer n) { return FormTextHeight < 14 ? n : MulDiv(n, FormTextHeight, 13); }

Integer ScaleDesign(Integer n) { return FormTextHeight > 0 ? MulDiv(n, FormTextHeight, 13) : n; }

Integer GetStdControlHeight() { return ScaleByDpi(17); }
