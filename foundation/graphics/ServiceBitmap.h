#pragma once
// The off-screen drawing buffer: a screen-sized 32-bit bitmap with its own
// memory device context, where windows and pages are composed before they
// are copied to the screen and where text is measured. Besides drawing
// through the DC it writes filled rectangles, frames, pixels and dotted or
// dashed lines straight into the pixel memory; the dots follow the pattern
// origin so that they stay in place while a page scrolls.

#include <cstdint>

#include "platform/gui/Gdi.h"

class TServiceBitmap {
public:
    // Sized to the screen plus 32 pixels each way; no pixel memory yet.
    TServiceBitmap();
    ~TServiceBitmap();
    TServiceBitmap(const TServiceBitmap&) = delete;
    TServiceBitmap& operator=(const TServiceBitmap&) = delete;

    // (Re)creates the pixel memory at Width x Height and selects it into
    // the DC; the clip rectangle becomes the whole buffer.
    void AllocDIB();

    // Colours are colour references (0x00BBGGRR). The rectangle operations
    // and the pattern lines write only inside ClipRect; SetPixel anywhere in
    // the buffer.
    void FillRect(const RECT& rect, COLORREF color);
    void FrameRect(const RECT& rect, COLORREF color);
    void SetPixel(int x, int y, COLORREF color);
    // Styles: 1 dots every 3 pixels, 2 every 5, 3 two dots in 8, 4 two
    // dashes of 2 in 8, others every other pixel. The line is
    // PatternLineWidth pixels thick, from x1 to x2 (y1 to y2) inclusive.
    void DrawHorzPatternLine(int x1, int x2, int style, COLORREF color, int y);
    void DrawVertPatternLine(int x, int y1, int style, COLORREF color, int y2);

    HDC DC = 0;
    // First pixel; rows top to bottom, 0x00RRGGBB values.
    std::uint32_t* Bits = nullptr;
    int Width = 0;
    int Height = 0;
    RECT ClipRect;
    int PatternOriginX = 0;
    int PatternOriginY = 0;

private:
    HBITMAP dib_ = 0;
    HBITMAP firstBitmap_ = 0;
};

// The shared instance, made and freed with the shared managers.
extern TServiceBitmap* ServiceBitmap;
// Thickness of the pattern lines in pixels: 1 at 96 dots per inch, scaled
// to the screen at start-up (ScaleLayoutMetrics).
constexpr int DesignPatternLineWidth = 1;
extern int PatternLineWidth;
