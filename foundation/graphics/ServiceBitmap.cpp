/*
 * Keeps a memory DC and a 32-bit pixel buffer that GDI calls and direct writes share. The
 * constructor makes the DC and sets the size, AllocDIB adds the pixels, and until that has
 * succeeded the drawing methods return without writing. The direct writes flush GDI first, convert
 * the colour to the buffer's channel order and address a pixel as y * Width + x, so a change of
 * Width or Height calls for a new AllocDIB.
 */
#include "foundation/graphics/ServiceBitmap.h"

#include <algorithm>
#include <cstring>

#include "platform/gui/User.h"

TServiceBitmap* ServiceBitmap = nullptr;
int PatternLineWidth = DesignPatternLineWidth;

namespace {

// Swaps the red and blue bytes: 0x000000FF, red as a COLORREF, becomes 0x00FF0000.
std::uint32_t PixelValue(COLORREF c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

// A pattern repeats every period pixels, with dots at the first count offsets; the rest of the
// array is not read.
struct Pattern {
    int period;
    int count;
    int offsets[4];
};

Pattern PatternOf(int style) {
    switch (style) {
        case 1: return {3, 1, {0}};
        case 2: return {5, 1, {0}};
        case 3: return {8, 2, {0, 3}};
        case 4: return {8, 4, {0, 1, 3, 4}};
        default: return {2, 1, {0}};
    }
}

// In C++ -3 % 8 is -3; adding m and reducing again gives 5, so the pattern runs on unbroken
// through negative coordinates.
int PositiveMod(int a, int m) { return ((a % m) + m) % m; }

}  // namespace

TServiceBitmap::TServiceBitmap() {
    Width = GetSystemMetrics(SM_CXSCREEN) + 32;
    Height = GetSystemMetrics(SM_CYSCREEN) + 32;
    HDC screen = GetDC(0);
    DC = CreateCompatibleDC(screen);
    ReleaseDC(0, screen);
    SetBkMode(DC, TRANSPARENT);
    SetStretchBltMode(DC, HALFTONE);  // keeps the brush origin
    firstBitmap_ = static_cast<HBITMAP>(GetCurrentObject(DC, OBJ_BITMAP));
}

TServiceBitmap::~TServiceBitmap() {
    // The DC goes first, so that the bitmap is no longer selected into it when it is deleted.
    DeleteDC(DC);
    DeleteObject(firstBitmap_);
    DeleteObject(dib_);
}

void TServiceBitmap::AllocDIB() {
    BITMAPINFO info;
    info.bmiHeader.biWidth = Width;
    info.bmiHeader.biHeight = -Height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biSizeImage = static_cast<DWORD>(Width) * static_cast<DWORD>(Height) * 4;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(DC, info, &bits);
    if (dib == 0) return;  // keeps the buffer it had
    // Selecting the new bitmap takes the old one out of the DC, which has to happen before the old
    // one is deleted.
    HGDIOBJ previous = SelectObject(DC, dib);
    DeleteObject(previous);
    dib_ = dib;
    Bits = static_cast<std::uint32_t*>(bits);
    ClipRect = RECT{0, 0, Width, Height};
}

void TServiceBitmap::FillRect(const RECT& rect, COLORREF color) {
    // GDI may batch its calls; the flush makes drawing already asked for land before these direct
    // writes.
    GdiFlush();
    if (Bits == nullptr) return;
    RECT r;
    if (!IntersectRect(r, rect, ClipRect)) return;
    std::uint32_t v = PixelValue(color);
    std::size_t count = static_cast<std::size_t>(r.right - r.left);
    std::uint32_t* bottom = Bits + static_cast<std::size_t>(r.bottom - 1) * Width + r.left;
    if (count < 16) {
        for (int y = r.bottom - 1; y >= r.top; --y)
            std::fill_n(Bits + static_cast<std::size_t>(y) * Width + r.left, count, v);
        return;
    }
    // Wide rows: the bottom one is filled, the rows above it are copies.
    std::fill_n(bottom, count, v);
    for (int y = r.bottom - 2; y >= r.top; --y)
        std::memcpy(Bits + static_cast<std::size_t>(y) * Width + r.left, bottom, count * sizeof(std::uint32_t));
}

// Rectangles exclude their right and bottom edges. The top and bottom strips stop one pixel short
// because the right-hand strip covers that column.
void TServiceBitmap::FrameRect(const RECT& r, COLORREF color) {
    FillRect(RECT{r.left, r.top, r.right - 1, r.top + 1}, color);
    FillRect(RECT{r.left, r.top, r.left + 1, r.bottom}, color);
    FillRect(RECT{r.right - 1, r.top, r.right, r.bottom}, color);
    FillRect(RECT{r.left, r.bottom - 1, r.right - 1, r.bottom}, color);
}

void TServiceBitmap::SetPixel(int x, int y, COLORREF color) {
    GdiFlush();
    if (Bits == nullptr || x < 0 || y < 0 || x >= Width || y >= Height) return;
    Bits[static_cast<std::size_t>(y) * Width + x] = PixelValue(color);
}

void TServiceBitmap::DrawHorzPatternLine(int x1, int x2, int style, COLORREF color, int y) {
    GdiFlush();
    if (Bits == nullptr) return;
    Pattern p = PatternOf(style);
    std::uint32_t v = PixelValue(color);
    for (int row = y; row < y + PatternLineWidth; ++row) {
        if (row < ClipRect.top || row >= ClipRect.bottom) continue;
        int s = std::max(x1, ClipRect.left);
        if (s >= ClipRect.right || x2 < ClipRect.left) continue;
        int e = std::min(x2, ClipRect.right - 1);
        // Moves the start back onto the pattern's grid. With style 3, x1 = 10, origin 0 and the
        // clip starting at 0, s goes from 10 to 8; the candidates are 8, 11, 16, 19 and so on, and
        // the test below drops 8 as left of x1.
        s -= PositiveMod(s + PatternOriginX, p.period);
        std::uint32_t* line = Bits + static_cast<std::size_t>(row) * Width;
        for (int start = s; start <= e; start += p.period) {
            for (int i = 0; i < p.count; ++i) {
                int x = start + p.offsets[i];
                if (x >= ClipRect.left && x >= x1 && x <= e) line[x] = v;
            }
        }
    }
}

// The horizontal line's method with the axes exchanged: thickness grows to the right from x, and
// PatternOriginY sets the phase.
void TServiceBitmap::DrawVertPatternLine(int x, int y1, int style, COLORREF color, int y2) {
    GdiFlush();
    if (Bits == nullptr) return;
    Pattern p = PatternOf(style);
    std::uint32_t v = PixelValue(color);
    for (int col = x; col < x + PatternLineWidth; ++col) {
        if (col < ClipRect.left || col >= ClipRect.right) continue;
        int s = std::max(y1, ClipRect.top);
        if (s >= ClipRect.bottom || y2 < ClipRect.top) continue;
        int e = std::min(y2, ClipRect.bottom - 1);
        s -= PositiveMod(s + PatternOriginY, p.period);
        for (int start = s; start <= e; start += p.period) {
            for (int i = 0; i < p.count; ++i) {
                int y = start + p.offsets[i];
                if (y >= ClipRect.top && y >= y1 && y <= e) Bits[static_cast<std::size_t>(y) * Width + col] = v;
            }
        }
    }
}
