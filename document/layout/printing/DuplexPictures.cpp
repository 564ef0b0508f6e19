// The two-sided printing pictures, drawn in code and composed from a base
// picture and see-through overlays.

#include "document/layout/printing/DuplexPictures.h"

#include <algorithm>
#include <memory>

#include "foundation/graphics/ScreenScaling.h"
#include "platform/gui/Bitmap.h"

namespace {

constexpr COLORREF SeeThrough = RGB(255, 0, 255);
constexpr COLORREF OutlineGrey = RGB(64, 64, 64);
constexpr COLORREF PrinterGrey = RGB(190, 190, 196);
constexpr COLORREF TrayGrey = RGB(224, 224, 228);
constexpr COLORREF InkBlue = RGB(0, 0, 170);
constexpr COLORREF PaperWhite = RGB(255, 255, 255);
constexpr COLORREF ArrowUp = RGB(0, 150, 0);
constexpr COLORREF ArrowDown = RGB(200, 40, 0);

std::unique_ptr<TBitmap> NewPicture(int width, int height, COLORREF background) {
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(TPixelFormat::pf24bit);
    bitmap->SetSize(width, height);
    TCanvas& canvas = bitmap->Canvas();
    canvas.Brush.Color = background;
    canvas.FillRect(RECT{0, 0, width, height});
    return bitmap;
}

void DrawBox(TCanvas& canvas, const RECT& r, COLORREF fill) {
    canvas.Brush.Color = fill;
    canvas.Brush.Style = BS_SOLID;
    canvas.Pen.Color = OutlineGrey;
    canvas.Pen.Width = 1;
    canvas.Rectangle(r.left, r.top, r.right, r.bottom);
}

void FillBar(TCanvas& canvas, const RECT& r, COLORREF color) {
    canvas.Brush.Color = color;
    canvas.Brush.Style = BS_SOLID;
    canvas.FillRect(r);
}

// An arrow on x from y0 to y1 (its head at y1).
void VerticalArrow(TCanvas& canvas, int x, int y0, int y1, COLORREF color) {
    const int head = y1 > y0 ? -5 : 5;
    FillBar(canvas, RECT{x - 1, std::min(y0, y1 + head), x + 2, std::max(y0, y1 + head)}, color);
    canvas.Brush.Color = color;
    canvas.Pen.Color = color;
    canvas.Polygon({POINT{x - 5, y1 + head}, POINT{x + 5, y1 + head}, POINT{x, y1}});
}

// The printer from the side: its body, the paper slot and the input tray
// under it; with the output tray, a shelf on its left side at the top.
std::unique_ptr<TBitmap> DrawBase(bool outputTray) {
    auto base = NewPicture(DuplexPictureWidth, DuplexPictureHeight, PaperWhite);
    TCanvas& canvas = base->Canvas();
    DrawBox(canvas, RECT{26, 6, 86, 38}, PrinterGrey);
    FillBar(canvas, RECT{32, 30, 80, 32}, OutlineGrey);
    FillBar(canvas, RECT{76, 10, 80, 13}, ArrowUp);
    DrawBox(canvas, RECT{10, 42, 86, 53}, TrayGrey);
    if (outputTray) DrawBox(canvas, RECT{4, 20, 27, 25}, TrayGrey);
    return base;
}

// One overlay on a see-through ground; overlays 5 and 6 are one pixel
// smaller on each side, as they are placed at (1, 1).
std::unique_ptr<TBitmap> DrawOverlay(int n) {
    const bool topLeft = n == doOutputFaceUp || n == doOutputTray;
    const int w = DuplexPictureWidth - (topLeft ? 2 : 0), h = DuplexPictureHeight - (topLeft ? 2 : 0);
    auto overlay = NewPicture(w, h, SeeThrough);
    TCanvas& canvas = overlay->Canvas();
    // Overlays 5 and 6 draw in the picture's coordinates less one.
    const int o = topLeft ? 1 : 0;
    switch (n) {
        case doFrontPrinted:
        case doReversePrinted:
            // A sheet out of the printer, its ink on the side it was
            // printed on.
            DrawBox(canvas, RECT{22, 60, 78, 64}, PaperWhite);
            FillBar(canvas, n == doFrontPrinted ? RECT{26, 57, 74, 59} : RECT{26, 65, 74, 67}, InkBlue);
            break;
        case doBlankSideUp:
        case doBlankSideDown:
            // The printed stack goes back into the tray: its ink on the side
            // away from the blank one, and an arrow for the blank side.
            FillBar(canvas, n == doBlankSideUp ? RECT{14, 51, 60, 52} : RECT{14, 44, 60, 45}, InkBlue);
            if (n == doBlankSideUp) VerticalArrow(canvas, 90, 64, 44, ArrowUp);
            else VerticalArrow(canvas, 90, 44, 64, ArrowDown);
            break;
        case doBlankSheets:
            for (int y = 45; y <= 49; y += 2) FillBar(canvas, RECT{14, y, 60, y + 1}, PaperWhite);
            break;
        case doOutputFaceUp:
            FillBar(canvas, RECT{6 - o, 16 - o, 24 - o, 18 - o}, InkBlue);
            break;
        case doOutputTray:
            DrawBox(canvas, RECT{6 - o, 18 - o, 25 - o, 21 - o}, PaperWhite);
            VerticalArrow(canvas, 15 - o, 4 - o, 14 - o, ArrowDown);
            break;
        default: break;
    }
    return overlay;
}

// Copies the overlay onto the base at (x, y), leaving out the pixels of
// the overlay's bottom-right colour. Both are 24 bits per pixel.
void DrawSeeThrough(TBitmap& base, TBitmap& overlay, int x, int y) {
    const auto* corner = static_cast<const Byte*>(overlay.ScanLine(overlay.Height() - 1)) + 3 * (overlay.Width() - 1);
    for (int row = 0; row < overlay.Height(); ++row) {
        const auto* from = static_cast<const Byte*>(overlay.ScanLine(row));
        auto* to = static_cast<Byte*>(base.ScanLine(y + row));
        if (to == nullptr) continue;
        for (int col = 0; col < overlay.Width(); ++col) {
            const Byte* pixel = from + 3 * col;
            if (x + col < 0 || x + col >= base.Width()) continue;
            if (pixel[0] == corner[0] && pixel[1] == corner[1] && pixel[2] == corner[2]) continue;
            Byte* target = to + 3 * (x + col);
            target[0] = pixel[0];
            target[1] = pixel[1];
            target[2] = pixel[2];
        }
    }
}

// A page with text lines, the lines starting from the top or (turned)
// from the bottom.
void DrawPage(TCanvas& canvas, const RECT& r, bool turned) {
    DrawBox(canvas, r, PaperWhite);
    for (int i = 0; i < 4; ++i) {
        const int y = turned ? r.bottom - 6 - 5 * i : r.top + 5 + 5 * i;
        FillBar(canvas, RECT{r.left + 5, y, r.right - (i == 3 ? 12 : 5), y + 2}, InkBlue);
    }
}

}  // namespace

void DrawBindingPicture(TBitmap& picture, bool tablet) {
    std::unique_ptr<TBitmap> drawn = NewPicture(DuplexPictureWidth, DuplexPictureHeight, PaperWhite);
    TCanvas& canvas = drawn->Canvas();
    if (tablet) {
        DrawPage(canvas, RECT{28, 4, 68, 36}, false);
        DrawPage(canvas, RECT{28, 36, 68, 68}, true);
        FillBar(canvas, RECT{26, 35, 70, 38}, OutlineGrey);
    } else {
        DrawPage(canvas, RECT{8, 16, 48, 56}, false);
        DrawPage(canvas, RECT{48, 16, 88, 56}, false);
        FillBar(canvas, RECT{47, 14, 50, 58}, OutlineGrey);
    }
    picture.SetPixelFormat(TPixelFormat::pf24bit);
    picture.SetSize(ScaleByDpi(drawn->Width()), ScaleByDpi(drawn->Height()));
    picture.Canvas().StretchDraw(RECT{0, 0, picture.Width(), picture.Height()}, *drawn);
}

void ComposeDuplexPicture(TBitmap& picture, Word overlays) {
    const bool output = (overlays & (DuplexOverlay(doOutputFaceUp) | DuplexOverlay(doOutputTray))) != 0;
    std::unique_ptr<TBitmap> base = DrawBase(output);
    for (int n = doFrontPrinted; n <= doOutputTray; ++n) {
        if ((overlays & (1u << n)) == 0) continue;
        std::unique_ptr<TBitmap> overlay = DrawOverlay(n);
        if (n == doOutputFaceUp || n == doOutputTray) DrawSeeThrough(*base, *overlay, 1, 1);
        else DrawSeeThrough(*base, *overlay, base->Width() - overlay->Width(), base->Height() - overlay->Height());
    }
    picture.SetPixelFormat(TPixelFormat::pf24bit);
    picture.SetSize(ScaleByDpi(base->Width()), ScaleByDpi(base->Height()));
    picture.Canvas().StretchDraw(RECT{0, 0, picture.Width(), picture.Height()}, *base);
}
