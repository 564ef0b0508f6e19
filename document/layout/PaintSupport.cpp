#include "document/layout/PaintSupport.h"

#include <algorithm>
#include <memory>

#include "foundation/graphics/ColorManager.h"
#include "foundation/graphics/ColorPalette.h"
#include "foundation/graphics/ColorScheme.h"
#include "foundation/graphics/ServiceBitmap.h"

namespace qrv {

TPaintOptions& PaintOptions() {
    static TPaintOptions options;
    return options;
}

COLORREF PaletteColor(int entry) {
    if (ColorManager != nullptr) return ColorManager->ActivePalette()[entry].Color();
    static const TColorScheme defaults;
    return defaults.GetColor(entry);
}

namespace {

int Brightness(COLORREF c) { return (GetRValue(c) * 30 + GetGValue(c) * 59 + GetBValue(c) * 11) / 100; }

int PositiveMod(int a, int m) { return ((a % m) + m) % m; }

}  // namespace

COLORREF AdjustColorToBackground(COLORREF color, COLORREF background) {
    const int b = Brightness(background);
    const int c = Brightness(color);
    if (std::abs(b - c) >= 64) return color;
    // Too little contrast: mirror the brightness of the colour.
    return b < 128 ? RGB(255 - GetRValue(color) / 2, 255 - GetGValue(color) / 2, 255 - GetBValue(color) / 2)
                   : RGB(GetRValue(color) / 3, GetGValue(color) / 3, GetBValue(color) / 3);
}

COLORREF LightenColor(COLORREF color) {
    return RGB((GetRValue(color) + 255) / 2, (GetGValue(color) + 255) / 2, (GetBValue(color) + 255) / 2);
}

void FillSolid(HDC dc, const RECT& rect, COLORREF color) {
    if (rect.right <= rect.left || rect.bottom <= rect.top) return;
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, rect, brush);
    DeleteObject(brush);
}

void FrameSolid(HDC dc, const RECT& rect, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    FrameRect(dc, rect, brush);
    DeleteObject(brush);
}

namespace {

// Every other pixel from (x1, y1) up to but not including (x2, y2), drawn
// by the alternate pen in one line: a pixel at a time cost a look at the
// whole target per pixel, which page-long lines on every page made slow.
void AlternatePixelLine(HDC dc, int x1, int y1, int x2, int y2, COLORREF color) {
    HPEN pen = CreatePen(PS_ALTERNATE, 1, color);
    HGDIOBJ old = SelectObject(dc, pen);
    POINT position{};
    MoveToEx(dc, x1, y1, &position);
    LineTo(dc, x2, y2);
    MoveToEx(dc, position.x, position.y, nullptr);
    SelectObject(dc, old);
    DeleteObject(pen);
}

}  // namespace

void DottedHorz(HDC dc, int x1, int x2, int y, COLORREF color, int originX) {
    if (x2 < x1) std::swap(x1, x2);
    // Only the part inside the clip is drawn: the page's margin lines cross
    // a typed line's repaint band, and dashing them whole cost more than
    // painting the line. The dots keep their places (they count from origin).
    RECT clip{};
    if (GetClipBox(dc, clip) > NULLREGION) {
        if (y < clip.top || y >= clip.bottom) return;
        x1 = std::max(x1, clip.left);
        x2 = std::min(x2, clip.right - 1);
        if (x2 < x1) return;
    }
    const int first = x1 + PositiveMod(originX - x1, 2);
    if (first <= x2) AlternatePixelLine(dc, first, y, x2 + 1, y, color);
}

void DottedVert(HDC dc, int x, int y1, int y2, COLORREF color, int originY) {
    if (y2 < y1) std::swap(y1, y2);
    RECT clip{};
    if (GetClipBox(dc, clip) > NULLREGION) {
        if (x < clip.left || x >= clip.right) return;
        y1 = std::max(y1, clip.top);
        y2 = std::min(y2, clip.bottom - 1);
        if (y2 < y1) return;
    }
    const int first = y1 + PositiveMod(originY - y1, 2);
    if (first <= y2) AlternatePixelLine(dc, x, first, x, y2 + 1, color);
}

TSavedClip::TSavedClip(HDC dc, TServiceBitmap* buffer) : dc_(dc), saved_(SaveDC(dc)), buffer_(buffer) {
    if (buffer_ != nullptr) bufferClip_ = buffer_->ClipRect;
}

TSavedClip::~TSavedClip() {
    if (saved_ > 0) RestoreDC(dc_, saved_);
    if (buffer_ != nullptr) buffer_->ClipRect = bufferClip_;
}

void TSavedClip::Intersect(const RECT& rect) {
    IntersectClipRect(dc_, rect.left, rect.top, rect.right, rect.bottom);
    if (buffer_ != nullptr) {
        POINT origin{};
        GetViewportOrgEx(dc_, origin);
        RECT device = rect;
        OffsetRect(device, origin.x, origin.y);
        RECT clip{};
        IntersectRect(clip, buffer_->ClipRect, device);
        buffer_->ClipRect = clip;
    }
}

TServiceBitmap& BackBuffer() {
    if (ServiceBitmap != nullptr) {
        if (ServiceBitmap->Bits == nullptr) ServiceBitmap->AllocDIB();
        return *ServiceBitmap;
    }
    static std::unique_ptr<TServiceBitmap> own;
    if (!own) {
        own = std::make_unique<TServiceBitmap>();
        own->AllocDIB();
    }
    return *own;
}

TServiceBitmap* BufferOf(HDC dc) {
    TServiceBitmap& buffer = BackBuffer();
    return buffer.DC == dc ? &buffer : nullptr;
}

}  // namespace qrv
