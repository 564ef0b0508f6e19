// Device contexts, drawing objects, clipping and regions as handles with
// their state: what needs no drawing, and so no toolkit. The drawing calls
// are in Gdi.cpp.

#include "platform/gui/Gdi.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

#include "platform/fonts/Fonts.h"
#include "platform/gui/GuiState.h"
#include "platform/gui/User.h"

namespace qrv::gui {

// Sizes the pixel memory for w by h pixels and clears it to zero. Rows are rounded up to whole
// 4-byte units: 3 pixels at 24 bits are 72 bits, (72 + 31) / 32 = 3 units, so a stride of 12
// bytes. Negative sizes count as 0. When a row would not fit an int, the surface becomes 0 by 0
// and the result is false, so callers must check it before using the rows.
bool Surface::Allocate(int w, int h, int bpp, bool topDownRows) {
    bitCount = bpp;
    topDown = topDownRows;
    // Rows are sized in 64 bits: width x bits per pixel overflows an int
    // long before the memory runs out.
    const std::int64_t rowBytes = ((std::int64_t{std::max(w, 0)} * bpp + 31) / 32) * 4;
    const bool fits = rowBytes <= std::numeric_limits<int>::max();
    width = fits ? std::max(w, 0) : 0;
    height = fits ? std::max(h, 0) : 0;
    stride = fits ? static_cast<int>(rowBytes) : 0;
    bits.assign(static_cast<std::size_t>(stride) * static_cast<std::size_t>(height), 0);
    // Indexed formats get a full palette, 2, 16 or 256 entries, so that a pixel value of that
    // depth has an entry. Entries start black; a monochrome surface has white as its entry 1.
    // Deeper formats keep the palette empty, which SetDIBColorTable takes as the sign that there
    // is none.
    if (bpp <= 8) {
        palette.assign(std::size_t{1} << bpp, RGBQUAD{});
        if (bpp == 1) palette[1] = RGBQUAD{255, 255, 255, 0};
    } else {
        palette.clear();
    }
    return fits;
}

// The surface a DC draws on: the window's if it has one, otherwise the selected bitmap's. It is
// null when the window no longer exists or no bitmap is selected, as with GetDC(0). The pointer
// leads into the window or bitmap object, so it must not be kept beyond that object's life.
Surface* TargetSurface(DCObj& dc) {
    if (dc.window != 0) {
        WindowObj* w = FindWindowObj(dc.window);
        return w ? &w->surface : nullptr;
    }
    BitmapObj* b = FindBitmap(dc.bitmap);
    return b ? &b->surface : nullptr;
}

namespace {

// Indexed by the stock constants, WHITE_BRUSH (0) to NULL_PEN (8); zero until MakeStock has run.
HGDIOBJ g_stock[9] = {};

// The 1 by 1 monochrome bitmap that a new memory DC starts with. Unlike other bitmaps it may be
// selected into several DCs at once.
HBITMAP g_stockBitmap = 0;

// Creates the stock objects on first use. The white brush's slot doubles as the mark that this has
// been done, so later calls return at once and the handles stay the same.
void MakeStock() {
    if (g_stock[WHITE_BRUSH] != 0) return;
    auto brush = [](int style, COLORREF c) {
        auto b = std::make_unique<BrushObj>();
        b->style = style;
        b->color = c;
        b->stock = true;
        return AddObject(std::move(b));
    };
    auto pen = [](int style, COLORREF c) {
        auto p = std::make_unique<PenObj>();
        p->style = style;
        p->color = c;
        p->stock = true;
        return AddObject(std::move(p));
    };
    g_stock[WHITE_BRUSH] = brush(BS_SOLID, RGB(255, 255, 255));
    g_stock[1] = brush(BS_SOLID, RGB(192, 192, 192));
    g_stock[2] = brush(BS_SOLID, RGB(128, 128, 128));
    g_stock[3] = brush(BS_SOLID, RGB(64, 64, 64));
    g_stock[BLACK_BRUSH] = brush(BS_SOLID, 0);
    g_stock[NULL_BRUSH] = brush(BS_NULL, 0);
    g_stock[WHITE_PEN] = pen(PS_SOLID, RGB(255, 255, 255));
    g_stock[BLACK_PEN] = pen(PS_SOLID, 0);
    g_stock[NULL_PEN] = pen(PS_NULL, 0);
    auto bmp = std::make_unique<BitmapObj>();
    bmp->surface.Allocate(1, 1, 1, true);
    g_stockBitmap = AddObject(std::move(bmp));
}

// The stock bitmap is compared apart from the table because GetStockObject does not hand it out by
// index. The test for 0 keeps a null handle from matching the bitmap before it exists.
bool IsStock(HGDIOBJ h) {
    if (h == g_stockBitmap && h != 0) return true;
    return std::find(std::begin(g_stock), std::end(g_stock), h) != std::end(g_stock);
}

// Makes a DC with the black pen and white brush selected, and counts the bitmap as selected.
// Whoever removes a DC that holds a bitmap has to take that count back, as DeleteDC does, or the
// bitmap can no longer be deleted or selected elsewhere.
HDC NewDC(HWND wnd, HBITMAP bitmap) {
    MakeStock();
    auto dc = std::make_unique<DCObj>();
    dc->window = wnd;
    dc->bitmap = bitmap;
    dc->state.pen = g_stock[BLACK_PEN];
    dc->state.brush = g_stock[WHITE_BRUSH];
    if (BitmapObj* b = FindBitmap(bitmap)) ++b->selectedCount;
    return AddObject(std::move(dc));
}

// The clip in device coordinates as a list of rectangles. A set clip is returned even if it is
// empty, which means nothing may be drawn; without one the printable area or the whole surface
// counts. A DC without a surface gives one rectangle of zero size.
std::vector<RECT> ClipOrWhole(DCObj& dc) {
    if (dc.state.hasClip) return dc.state.clip;
    if (dc.printer) return {PrinterPrintableRect(*dc.printer)};
    Surface* s = TargetSurface(dc);
    return {RECT{0, 0, s ? s->width : 0, s ? s->height : 0}};
}

// Goes by the number of rectangles: none is NULLREGION, one SIMPLEREGION, more COMPLEXREGION. An
// empty rectangle in the list would still count, which is why CreateRectRgn stores none.
int RegionKind(const std::vector<RECT>& r) {
    return r.empty() ? NULLREGION : r.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Marks the DC as a painting one, so that drawing is limited to the update region on top of the
// clip the program sets, and ReleaseDC refuses it. The update region is held apart from the state,
// so SaveDC, RestoreDC and SelectClipRgn leave it alone.
HDC BeginPaintDC(HWND wnd, const std::vector<RECT>& update) {
    HDC h = NewDC(wnd, 0);
    DCObj* dc = FindDC(h);
    dc->painting = true;
    dc->paintClip = update;
    return h;
}

}  // namespace

}  // namespace qrv::gui

using namespace qrv::gui;

HDC BeginPaint(HWND wnd, PAINTSTRUCT& ps) {
    ps = PAINTSTRUCT{};
    WindowObj* w = FindWindowObj(wnd);
    if (w == nullptr) return 0;
    // The update region and erase flag are taken over and cleared before WM_ERASEBKGND is sent.
    // Areas that the handler invalidates are thus kept for the next paint instead of being wiped
    // here.
    std::vector<RECT> update = w->update;
    bool erase = w->eraseNeeded;
    w->update.clear();
    w->eraseNeeded = false;
    ps.hdc = BeginPaintDC(wnd, update);
    ps.rcPaint = RegionBox(update);
    // A handler that returns 0 has not erased the background, so fErase tells the caller to do it.
    // The window object is not touched after this call, since the handler may run arbitrary code,
    // even destroy the window.
    if (erase) ps.fErase = SendMessage(wnd, WM_ERASEBKGND, ps.hdc, 0) == 0;
    return ps.hdc;
}

bool EndPaint(HWND wnd, const PAINTSTRUCT& ps) {
    if (FindDC(ps.hdc) == nullptr) return false;
    TakeObject(ps.hdc);
    return true;
}

HDC GetDC(HWND wnd) {
    if (wnd != 0 && !IsWindow(wnd)) return 0;
    return NewDC(wnd, 0);
}

// Gives back a DC from GetDC. It returns 0 and keeps the DC if the window is not the one it was
// made for, or if it came from BeginPaint and so belongs to EndPaint.
int ReleaseDC(HWND wnd, HDC dc) {
    DCObj* d = FindDC(dc);
    if (d == nullptr || d->window != wnd || d->painting) return 0;
    TakeObject(dc);
    return 1;
}

HDC CreateCompatibleDC(HDC) {
    // Needed although NewDC calls it too: g_stockBitmap is read as an argument before NewDC runs,
    // and would be 0 for the first DC made.
    MakeStock();
    return NewDC(0, g_stockBitmap);
}

bool DeleteDC(HDC dc) {
    DCObj* d = FindDC(dc);
    if (d == nullptr) return false;
    // Done while d is still valid; TakeObject ends the DC. The bitmap itself lives on and can then
    // be deleted or selected elsewhere.
    if (BitmapObj* b = FindBitmap(d->bitmap)) --b->selectedCount;
    TakeObject(dc);
    return true;
}

// Pushes a copy of the state and returns the new depth, so the first save gives 1; 0 means
// failure. The selected bitmap is not part of the state and is neither saved nor restored.
int SaveDC(HDC dc) {
    DCObj* d = FindDC(dc);
    if (d == nullptr) return 0;
    d->saved.push_back(d->state);
    return static_cast<int>(d->saved.size());
}

bool RestoreDC(HDC dc, int saved) {
    DCObj* d = FindDC(dc);
    if (d == nullptr || d->saved.empty()) return false;
    int n = static_cast<int>(d->saved.size());
    // Positive numbers are levels as SaveDC returned them, negative ones count back from the
    // newest. With three saves, -1 and 3 both give index 2, and 1 gives index 0; 0 gives -1 and
    // fails.
    int index = saved < 0 ? n + saved : saved - 1;
    if (index < 0 || index >= n) return false;
    d->state = d->saved[index];
    // Drops the restored level and those saved after it, so a level can be restored once: after
    // going back to level 1 of three, nothing is left.
    d->saved.resize(index);
    return true;
}

// Printer DCs answer for themselves. Otherwise the values are those of the screen, whatever the DC
// is, even for a handle that is no DC. An unknown index gives 0.
int GetDeviceCaps(HDC dc, int index) {
    if (DCObj* d = FindDC(dc); d != nullptr && d->printer) return PrinterDeviceCaps(*d->printer, index);
    switch (index) {
        case LOGPIXELSX:
        case LOGPIXELSY:
            return ScreenPixelsPerInch();
        case HORZRES:
            return GetSystemMetrics(SM_CXSCREEN);
        case VERTRES:
            return GetSystemMetrics(SM_CYSCREEN);
        case BITSPIXEL:
            return 32;
        default:
            return 0;
    }
}

// Fonts are asked for first because their handles belong to the font layer, not to the object
// table searched below. A DC counts as a memory DC when it has a bitmap and no window; the screen
// DC of GetDC(0) has neither and is OBJ_DC.
DWORD GetObjectType(HGDIOBJ obj) {
    if (IsFontHandle(obj)) return OBJ_FONT;
    if (FindObject(obj, Kind::Pen)) return OBJ_PEN;
    if (FindObject(obj, Kind::Brush)) return OBJ_BRUSH;
    if (FindObject(obj, Kind::Bitmap)) return OBJ_BITMAP;
    if (FindObject(obj, Kind::Region)) return OBJ_REGION;
    if (DCObj* d = FindDC(obj)) return d->window == 0 && d->bitmap != 0 ? OBJ_MEMDC : OBJ_DC;
    return 0;
}

// Finds the kind of the object from its handle and swaps it into the matching slot of the DC.
// Pens, brushes and fonts go into the state that SaveDC copies, the bitmap into the DC itself.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ obj) {
    DCObj* d = FindDC(dc);
    if (d == nullptr) return 0;
    if (IsFontHandle(obj)) return std::exchange(d->state.font, obj);
    if (FindObject(obj, Kind::Pen)) return std::exchange(d->state.pen, obj);
    if (FindObject(obj, Kind::Brush)) return std::exchange(d->state.brush, obj);
    if (BitmapObj* b = FindBitmap(obj)) {
        // The order of the tests matters. A window DC draws on its window and takes no bitmap.
        // Selecting the present bitmap again succeeds without changing the count; without that
        // test the next line would refuse it as already in use.
        if (d->window != 0) return 0;
        if (obj == d->bitmap) return obj;
        if (b->selectedCount > 0 && obj != g_stockBitmap) return 0;  // in another DC
        // The old bitmap's count drops and the new one's rises together, so selectedCount stays
        // equal to the number of DCs that hold the bitmap.
        if (BitmapObj* old = FindBitmap(d->bitmap)) --old->selectedCount;
        ++b->selectedCount;
        return std::exchange(d->bitmap, obj);
    }
    if (auto* r = static_cast<RegionObj*>(FindObject(obj, Kind::Region))) {
        // A region is copied into the clip, not held, so the caller may delete it straight away.
        // The result is the region's kind (1 to 3), not a former handle, and must not be selected
        // back.
        SelectClipRgn(dc, obj);
        return static_cast<HGDIOBJ>(RegionKind(r->rects));
    }
    return 0;
}

HGDIOBJ GetCurrentObject(HDC dc, UINT type) {
    DCObj* d = FindDC(dc);
    if (d == nullptr) return 0;
    switch (type) {
        case OBJ_PEN: return d->state.pen;
        case OBJ_BRUSH: return d->state.brush;
        case OBJ_FONT: return d->state.font;
        case OBJ_BITMAP: return d->bitmap;
        default: return 0;
    }
}

// Deleting a stock object reports success but leaves it in place, as all DCs share it. A bitmap
// that a DC still holds is kept and gives false. DC handles also give false; they go through
// DeleteDC or ReleaseDC.
bool DeleteObject(HGDIOBJ obj) {
    if (IsFontHandle(obj)) return DeleteFont(obj);
    if (IsStock(obj)) return true;
    if (BitmapObj* b = FindBitmap(obj)) {
        if (b->selectedCount > 0) return false;
        TakeObject(obj);
        return true;
    }
    if (FindObject(obj, Kind::Pen) || FindObject(obj, Kind::Brush) || FindObject(obj, Kind::Region)) {
        TakeObject(obj);
        return true;
    }
    return false;
}

HGDIOBJ GetStockObject(int index) {
    MakeStock();
    if (index < 0 || index > NULL_PEN) return 0;
    return g_stock[index];
}

// A width of 0 or less becomes 1. As in the brush functions, the colour is cut to its low 24 bits,
// the red, green and blue parts.
HPEN CreatePen(int style, int width, COLORREF color) {
    auto p = std::make_unique<PenObj>();
    p->style = style;
    p->width = std::max(width, 1);
    p->color = color & 0xFFFFFF;
    return AddObject(std::move(p));
}

HBRUSH CreateSolidBrush(COLORREF color) {
    auto b = std::make_unique<BrushObj>();
    b->color = color & 0xFFFFFF;
    return AddObject(std::move(b));
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
    auto b = std::make_unique<BrushObj>();
    b->style = BS_HATCHED;
    b->hatch = hatch;
    b->color = color & 0xFFFFFF;
    return AddObject(std::move(b));
}

HBRUSH CreatePatternBrush(HBITMAP bitmap) {
    BitmapObj* src = FindBitmap(bitmap);
    if (src == nullptr) return 0;
    auto b = std::make_unique<BrushObj>();
    b->style = BS_PATTERN;
    // The brush gets its own copy of the pixels and palette, so the bitmap may be changed or
    // deleted afterwards without affecting it.
    b->pattern = src->surface;
    return AddObject(std::move(b));
}

// Makes a top-down bitmap, so row 0 of the caller's bits is the top row. Without bits the pixels
// stay zero, which is black.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitCount, const void* bits) {
    if (width <= 0 || height <= 0 || planes != 1 || (bitCount != 1 && bitCount != 32)) return 0;
    auto b = std::make_unique<BitmapObj>();
    if (!b->surface.Allocate(width, height, static_cast<int>(bitCount), true)) return 0;
    if (bits != nullptr) {
        // Rows of device-dependent bitmaps are padded to 2 bytes.
        const int srcStride = static_cast<int>(((std::int64_t{width} * bitCount + 15) / 16) * 2);
        auto* src = static_cast<const Byte*>(bits);
        // Source and surface rows can differ in length, so they are copied one by one. A
        // monochrome row of 10 pixels takes (10 + 15) / 16 * 2 = 2 bytes in the source and 4 in
        // the surface; the shorter length is copied and the rest stays zero.
        for (int y = 0; y < height; ++y)
            std::memcpy(b->surface.Row(y), src + static_cast<std::size_t>(y) * srcStride,
                        static_cast<std::size_t>(std::min(srcStride, b->surface.stride)));
    }
    return AddObject(std::move(b));
}

HBITMAP CreateCompatibleBitmap(HDC, int width, int height) {
    if (width <= 0 || height <= 0) return 0;
    auto b = std::make_unique<BitmapObj>();
    if (!b->surface.Allocate(width, height, 32, true)) return 0;
    return AddObject(std::move(b));
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO& info, void** bits) {
    const BITMAPINFOHEADER& h = info.bmiHeader;
    int bpp = h.biBitCount;
    if (h.biWidth <= 0 || h.biHeight == 0 || h.biCompression != 0 ||
        (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32))
        return 0;
    auto b = std::make_unique<BitmapObj>();
    // The lowest int has no positive counterpart, so std::abs below would overflow on it.
    if (h.biHeight == std::numeric_limits<int>::min()) return 0;
    if (!b->surface.Allocate(h.biWidth, std::abs(h.biHeight), bpp, h.biHeight < 0)) return 0;
    // Surplus colours are ignored, and missing ones leave the entries as Allocate set them. For 24
    // and 32 bits the palette is empty and nothing is copied.
    for (std::size_t i = 0; i < info.bmiColors.size() && i < b->surface.palette.size(); ++i)
        b->surface.palette[i] = info.bmiColors[i];
    // The caller gets the address of the surface's own pixels and may write to them directly. It
    // stays good when the object is handed to AddObject, as moving the unique_ptr does not move
    // the object, and ends with the bitmap.
    if (bits != nullptr) *bits = b->surface.bits.data();
    return AddObject(std::move(b));
}

// bmBits points at the live pixels, not at a copy, so writing there changes the bitmap. The rows
// run in the order the bitmap was created with, which BITMAP does not tell.
bool GetBitmapInfo(HBITMAP bitmap, BITMAP& info) {
    BitmapObj* b = FindBitmap(bitmap);
    if (b == nullptr) return false;
    info.bmWidth = b->surface.width;
    info.bmHeight = b->surface.height;
    info.bmWidthBytes = b->surface.stride;
    info.bmPlanes = 1;
    info.bmBitsPixel = static_cast<Word>(b->surface.bitCount);
    info.bmBits = b->surface.bits.data();
    return true;
}

std::vector<RGBQUAD> GetDIBColorTable(HBITMAP bitmap) {
    BitmapObj* b = FindBitmap(bitmap);
    return b ? b->surface.palette : std::vector<RGBQUAD>();
}

// Replaces entries from index 0 on: a shorter list leaves the remaining entries unchanged, a
// longer one is cut off. It fails for bitmaps of 24 and 32 bits, which have no palette.
bool SetDIBColorTable(HBITMAP bitmap, const std::vector<RGBQUAD>& colors) {
    BitmapObj* b = FindBitmap(bitmap);
    if (b == nullptr || b->surface.palette.empty()) return false;
    for (std::size_t i = 0; i < colors.size() && i < b->surface.palette.size(); ++i) b->surface.palette[i] = colors[i];
    return true;
}

bool GdiFlush() { return true; }  // drawing lands in memory before each call returns

// Returns the former colour. The failure value 0xFFFFFFFF cannot be mistaken for one set here,
// since those are cut to 24 bits. GetTextColor, by contrast, gives 0 on failure, the same as
// black.
COLORREF SetTextColor(HDC dc, COLORREF color) {
    DCObj* d = FindDC(dc);
    return d ? std::exchange(d->state.textColor, color & 0xFFFFFF) : 0xFFFFFFFF;
}

COLORREF GetTextColor(HDC dc) {
    DCObj* d = FindDC(dc);
    return d ? d->state.textColor : 0;
}

COLORREF SetBkColor(HDC dc, COLORREF color) {
    DCObj* d = FindDC(dc);
    return d ? std::exchange(d->state.bkColor, color & 0xFFFFFF) : 0xFFFFFFFF;
}

COLORREF GetBkColor(HDC dc) {
    DCObj* d = FindDC(dc);
    return d ? d->state.bkColor : 0;
}

// The mode is stored unchecked. A result of 0 means there is no such DC; TRANSPARENT and OPAQUE
// are 1 and 2.
int SetBkMode(HDC dc, int mode) {
    DCObj* d = FindDC(dc);
    return d ? std::exchange(d->state.bkMode, mode) : 0;
}

int GetBkMode(HDC dc) {
    DCObj* d = FindDC(dc);
    return d ? d->state.bkMode : 0;
}

int SetROP2(HDC dc, int mode) {
    DCObj* d = FindDC(dc);
    return d ? std::exchange(d->state.rop2, mode) : 0;
}

int SetStretchBltMode(HDC dc, int mode) {
    DCObj* d = FindDC(dc);
    return d ? std::exchange(d->state.stretchMode, mode) : 0;
}

int GetStretchBltMode(HDC dc) {
    DCObj* d = FindDC(dc);
    return d ? d->state.stretchMode : 0;
}

bool SetBrushOrgEx(HDC dc, int x, int y, POINT* old) {
    DCObj* d = FindDC(dc);
    if (d == nullptr) return false;
    if (old) *old = d->state.brushOrg;
    d->state.brushOrg = POINT{x, y};
    return true;
}

// The origin is the device position of the logical point (0, 0). It shifts later drawing and clip
// rectangles, but not a clip that is already set, as that is kept in device coordinates.
bool SetViewportOrgEx(HDC dc, int x, int y, POINT* old) {
    DCObj* d = FindDC(dc);
    if (d == nullptr) return false;
    if (old) *old = d->state.viewportOrg;
    d->state.viewportOrg = POINT{x, y};
    return true;
}

bool GetViewportOrgEx(HDC dc, POINT& pt) {
    DCObj* d = FindDC(dc);
    if (d == nullptr) return false;
    pt = d->state.viewportOrg;
    return true;
}

// Sets the current position in logical coordinates. Text drawn under TA_UPDATECP starts here and
// moves it on. It is part of the state, so RestoreDC brings it back.
bool MoveToEx(HDC dc, int x, int y, POINT* old) {
    DCObj* d = FindDC(dc);
    if (d == nullptr) return false;
    if (old) *old = d->state.penPos;
    d->state.penPos = POINT{x, y};
    return true;
}

bool GetCurrentPositionEx(HDC dc, POINT& pt) {
    DCObj* d = FindDC(dc);
    if (d == nullptr) return false;
    pt = d->state.penPos;
    return true;
}

// A rectangle without area, or with its edges swapped, gives a valid but empty region, not a
// failure. Such a region serves as the target of CombineRgn.
HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    auto r = std::make_unique<RegionObj>();
    if (right > left && bottom > top) r->rects.push_back(RECT{left, top, right, bottom});
    return AddObject(std::move(r));
}

HRGN CreateRectRgnIndirect(const RECT& rect) { return CreateRectRgn(rect.left, rect.top, rect.right, rect.bottom); }

// Puts the result into dst, which must already exist. It may also be one of the sources, since the
// result is worked out before its rectangles are replaced. RGN_COPY ignores b. On ERROR dst is
// left as it was.
int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode) {
    auto* d = static_cast<RegionObj*>(FindObject(dst, Kind::Region));
    auto* ra = static_cast<RegionObj*>(FindObject(a, Kind::Region));
    auto* rb = static_cast<RegionObj*>(FindObject(b, Kind::Region));
    if (d == nullptr || ra == nullptr || (mode != RGN_COPY && rb == nullptr)) return ERROR;
    switch (mode) {
        case RGN_AND: d->rects = RegionIntersect(ra->rects, rb->rects); break;
        case RGN_OR: d->rects = RegionUnion(ra->rects, rb->rects); break;
        case RGN_XOR: d->rects = RegionXor(ra->rects, rb->rects); break;
        case RGN_DIFF: d->rects = RegionSubtract(ra->rects, rb->rects); break;
        case RGN_COPY: d->rects = ra->rects; break;
        default: return ERROR;
    }
    return RegionKind(d->rects);
}

bool PtInRegion(HRGN rgn, int x, int y) {
    auto* r = static_cast<RegionObj*>(FindObject(rgn, Kind::Region));
    if (r == nullptr) return false;
    for (const RECT& x0 : r->rects)
        if (PtInRect(x0, POINT{x, y})) return true;
    return false;
}

int GetRgnBox(HRGN rgn, RECT& rect) {
    auto* r = static_cast<RegionObj*>(FindObject(rgn, Kind::Region));
    if (r == nullptr) return ERROR;
    rect = RegionBox(r->rects);
    return RegionKind(r->rects);
}

int SelectClipRgn(HDC dc, HRGN rgn) {
    DCObj* d = FindDC(dc);
    if (d == nullptr) return ERROR;
    // No region means no clip: the DC can draw on its whole surface again. That differs from
    // selecting an empty region, which sets hasClip with no rectangles and so shuts out all
    // drawing.
    if (rgn == 0) {
        d->state.hasClip = false;
        d->state.clip.clear();
        return SIMPLEREGION;
    }
    auto* r = static_cast<RegionObj*>(FindObject(rgn, Kind::Region));
    if (r == nullptr) return ERROR;
    d->state.hasClip = true;
    d->state.clip = r->rects;  // device coordinates, as regions are
    return RegionKind(d->state.clip);
}

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
    DCObj* d = FindDC(dc);
    if (d == nullptr) return ERROR;
    // The caller's rectangle is logical, the clip is in device coordinates. With the origin at
    // (10, 20), the rectangle 0, 0, 50, 50 becomes 10, 20, 60, 70.
    RECT r{left + d->state.viewportOrg.x, top + d->state.viewportOrg.y, right + d->state.viewportOrg.x,
           bottom + d->state.viewportOrg.y};
    // hasClip must be set after this line: ClipOrWhole reads it, and would otherwise return the
    // unset clip instead of the whole surface as the starting area.
    d->state.clip = RegionIntersect(ClipOrWhole(*d), {r});
    d->state.hasClip = true;
    return RegionKind(d->state.clip);
}

int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom) {
    DCObj* d = FindDC(dc);
    if (d == nullptr) return ERROR;
    RECT r{left + d->state.viewportOrg.x, top + d->state.viewportOrg.y, right + d->state.viewportOrg.x,
           bottom + d->state.viewportOrg.y};
    // Cutting a rectangle out of the middle leaves several rectangles, hence a COMPLEXREGION. As
    // in IntersectClipRect, hasClip is set afterwards so that the first exclusion starts from the
    // whole surface.
    d->state.clip = RegionSubtract(ClipOrWhole(*d), {r});
    d->state.hasClip = true;
    return RegionKind(d->state.clip);
}

int GetClipBox(HDC dc, RECT& rect) {
    DCObj* d = FindDC(dc);
    if (d == nullptr) return ERROR;
    std::vector<RECT> c = ClipOrWhole(*d);
    // During painting the visible part is what the clip and the update region share, so a program
    // can skip drawing outside the box.
    if (d->painting) c = RegionIntersect(c, d->paintClip);
    rect = RegionBox(c);
    // Back from device to logical coordinates, the reverse of the shift in IntersectClipRect: with
    // the origin at (10, 20), the box 10, 20, 60, 70 is returned as 0, 0, 50, 50.
    OffsetRect(rect, -d->state.viewportOrg.x, -d->state.viewportOrg.y);
    return RegionKind(c);
}

bool SetRect(RECT& rect, int left, int top, int right, int bottom) {
    rect = RECT{left, top, right, bottom};
    return true;
}

bool IsRectEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

bool IntersectRect(RECT& dst, const RECT& a, const RECT& b) {
    // Worked out in a local first, so dst may be the same rectangle as a or b. Rectangles that
    // merely touch do not meet: 0 to 10 and 10 to 20 give left 10 and right 10, which is empty,
    // and dst is set to zeros.
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    if (IsRectEmpty(r)) {
        dst = RECT{};
        return false;
    }
    dst = r;
    return true;
}

// The smallest rectangle around both. An empty one is left out, so that its position does not
// stretch the result; if both are empty, dst becomes b and the result is false.
bool UnionRect(RECT& dst, const RECT& a, const RECT& b) {
    if (IsRectEmpty(a)) {
        dst = b;
    } else if (IsRectEmpty(b)) {
        dst = a;
    } else {
        dst = RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                   std::max(a.bottom, b.bottom)};
    }
    return !IsRectEmpty(dst);
}

bool OffsetRect(RECT& r, int dx, int dy) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
    return true;
}

// Moves each edge outwards, so the width grows by twice dx. Negative values shrink, and too large
// ones turn the rectangle inside out: 0 to 10 with dx -6 gives 6 to 4, which IsRectEmpty reports
// as empty.
bool InflateRect(RECT& r, int dx, int dy) {
    r.left -= dx;
    r.right += dx;
    r.top -= dy;
    r.bottom += dy;
    return true;
}

// The right and bottom edges are outside: 0 to 10 contains 9 but not 10. A point on the shared
// edge of two adjoining rectangles therefore belongs to one of them, and an empty rectangle
// contains no point.
bool PtInRect(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }
