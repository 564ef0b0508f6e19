/*
 * Keeps one memory DC for its whole life and replaces a 1-bit DIB section whenever the requested
 * size changes. Info serves both as the creation header and as the record of the current size.
 */
#include "foundation/graphics/CaretBitmap.h"

TCaretBitmap* CaretBitmap = nullptr;

TCaretBitmap::TCaretBitmap() {
    Info.bmiHeader.biSize = 40;
    Info.bmiHeader.biPlanes = 1;
    Info.bmiHeader.biBitCount = 1;
    RGBQUAD white;
    white.rgbBlue = 0xFF;
    white.rgbGreen = 0xFF;
    white.rgbRed = 0xFF;
    Info.bmiColors = {RGBQUAD{}, white};
    DC = CreateCompatibleDC(0);
    // Kept so that FreeBitmap can select it back in place of the caret's bitmap.
    firstBitmap_ = GetCurrentObject(DC, OBJ_BITMAP);
}

TCaretBitmap::~TCaretBitmap() {
    // Must come before DeleteDC, because FreeBitmap still uses the DC.
    FreeBitmap();
    DeleteDC(DC);
    if (CaretBitmap == this) CaretBitmap = nullptr;
}

void TCaretBitmap::FreeBitmap() {
    if (Bitmap == 0) return;
    // The caret painter may have left it selected; a selected bitmap cannot
    // be deleted.
    if (GetCurrentObject(DC, OBJ_BITMAP) == Bitmap) SelectObject(DC, firstBitmap_);
    DeleteObject(Bitmap);
    Bitmap = 0;
}

void TCaretBitmap::SetSize(int width, int height) {
    if (width == Info.bmiHeader.biWidth && height == Info.bmiHeader.biHeight) return;
    FreeBitmap();
    Info.bmiHeader.biWidth = width;
    Info.bmiHeader.biHeight = height;
    Bitmap = CreateDIBSection(DC, Info, nullptr);
}
