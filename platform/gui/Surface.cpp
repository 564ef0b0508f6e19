// The conversion of pixel memory to and from Qt images, and the region
// arithmetic on rectangle lists (the memory itself is sized in GdiObjects.cpp).

#include <QImage>
#include <QRegion>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <unordered_map>

#include "platform/gui/GuiState.h"

namespace qrv::gui {

namespace {

QRgb PaletteRgb(const RGBQUAD& q) { return qRgb(q.rgbRed, q.rgbGreen, q.rgbBlue); }

// The leftmost pixel sits in the highest bits of its byte. At 1 bit per pixel, x = 10 is in byte
// 1, shifted down by 5; at 4 bits, x = 3 is the low half of byte 1. Other depths take a whole byte
// per pixel.
int PixelIndex(const Byte* row, int x, int bpp) {
    switch (bpp) {
        case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
        case 4: return (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
        default: return row[x];
    }
}

// The counterpart of PixelIndex: pixels that share the byte keep their bits. At 1 bit per pixel,
// any index but 0 sets the bit.
void SetPixelIndex(Byte* row, int x, int bpp, int index) {
    switch (bpp) {
        case 1: {
            Byte mask = static_cast<Byte>(0x80 >> (x & 7));
            row[x >> 3] = static_cast<Byte>(index ? (row[x >> 3] | mask) : (row[x >> 3] & ~mask));
            break;
        }
        case 4:
            if (x & 1) row[x >> 1] = static_cast<Byte>((row[x >> 1] & 0xF0) | (index & 0x0F));
            else row[x >> 1] = static_cast<Byte>((row[x >> 1] & 0x0F) | ((index & 0x0F) << 4));
            break;
        default:
            row[x] = static_cast<Byte>(index);
    }
}

// The smallest squared distance over red, green and blue wins, and the lowest index among equals.
// An exact match ends the search; an empty palette gives 0.
int NearestIndex(const std::vector<RGBQUAD>& pal, QRgb c) {
    int best = 0;
    long bestD = -1;
    for (std::size_t i = 0; i < pal.size(); ++i) {
        long dr = long(pal[i].rgbRed) - qRed(c);
        long dg = long(pal[i].rgbGreen) - qGreen(c);
        long db = long(pal[i].rgbBlue) - qBlue(c);
        long d = dr * dr + dg * dg + db * db;
        if (bestD < 0 || d < bestD) {
            bestD = d;
            best = static_cast<int>(i);
            if (d == 0) break;
        }
    }
    return best;
}

// Empty and inverted rectangles are dropped, and overlapping ones merge.
QRegion ToQRegion(const std::vector<RECT>& r) {
    QRegion q;
    for (const RECT& x : r)
        if (x.right > x.left && x.bottom > x.top) q += QRect(x.left, x.top, x.right - x.left, x.bottom - x.top);
    return q;
}

std::vector<RECT> FromQRegion(const QRegion& q) {
    std::vector<RECT> out;
    // Edges come from left plus width because QRect::right() is the last pixel inside, while a
    // RECT's right edge is one past it.
    for (const QRect& r : q) out.push_back(RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()});
    return out;
}

}  // namespace

// The caller keeps x and y inside the surface; nothing is checked here. The result is opaque
// whatever the fourth byte holds.
QRgb SurfacePixel(const Surface& s, int x, int y) {
    if (s.Direct()) return reinterpret_cast<const QRgb*>(s.bits.data() + std::size_t(y) * s.stride)[x] | 0xFF000000u;
    const Byte* row = const_cast<Surface&>(s).Row(y);
    // Pixels of 24 and 32 bits are stored as blue, green, red.
    if (s.bitCount == 32) return qRgb(row[x * 4 + 2], row[x * 4 + 1], row[x * 4]);
    if (s.bitCount == 24) return qRgb(row[x * 3 + 2], row[x * 3 + 1], row[x * 3]);
    const int i = PixelIndex(row, x, s.bitCount);
    // An index past the end of the palette reads as black.
    return i < static_cast<int>(s.palette.size()) ? PaletteRgb(s.palette[i]) : qRgb(0, 0, 0);
}

// A Qt view of the pixels: the memory itself for 32-bit top-down surfaces,
// a converted copy for the others (StoreImage writes such a copy back).
QImage SurfaceImage(Surface& s) {
    if (s.width <= 0 || s.height <= 0) return QImage();
    // This image owns no memory: drawing on it changes the surface at once, and it must not be
    // used after s.bits is freed or reallocated.
    if (s.Direct()) return QImage(s.bits.data(), s.width, s.height, s.stride, QImage::Format_RGB32);
    QImage img(s.width, s.height, QImage::Format_RGB32);
    for (int y = 0; y < s.height; ++y) {
        auto* out = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < s.width; ++x) out[x] = SurfacePixel(s, x, y);
    }
    return img;
}

// Direct surfaces need no work, since their image was the memory itself. For the others only the
// area common to image and surface is written.
void StoreImage(Surface& s, const QImage& src) {
    if (s.Direct()) return;
    QImage img = src.convertToFormat(QImage::Format_RGB32);
    // Remembers the index found for each colour, so the palette is searched once per distinct
    // colour and not once per pixel.
    std::unordered_map<QRgb, int> cache;
    for (int y = 0; y < s.height && y < img.height(); ++y) {
        Byte* row = s.Row(y);
        const auto* in = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < s.width && x < img.width(); ++x) {
            QRgb c = in[x];
            if (s.bitCount == 32) {
                row[x * 4] = static_cast<Byte>(qBlue(c));
                row[x * 4 + 1] = static_cast<Byte>(qGreen(c));
                row[x * 4 + 2] = static_cast<Byte>(qRed(c));
            } else if (s.bitCount == 24) {
                row[x * 3] = static_cast<Byte>(qBlue(c));
                row[x * 3 + 1] = static_cast<Byte>(qGreen(c));
                row[x * 3 + 2] = static_cast<Byte>(qRed(c));
            } else {
                auto it = cache.find(c);
                int i = it != cache.end() ? it->second : (cache[c] = NearestIndex(s.palette, c));
                SetPixelIndex(row, x, s.bitCount, i);
            }
        }
    }
}

// Like the three operations below, it goes through QRegion, so the inputs may overlap while the
// resulting rectangles do not.
std::vector<RECT> RegionUnion(const std::vector<RECT>& a, const std::vector<RECT>& b) {
    return FromQRegion(ToQRegion(a).united(ToQRegion(b)));
}

std::vector<RECT> RegionIntersect(const std::vector<RECT>& a, const std::vector<RECT>& b) {
    return FromQRegion(ToQRegion(a).intersected(ToQRegion(b)));
}

std::vector<RECT> RegionSubtract(const std::vector<RECT>& a, const std::vector<RECT>& b) {
    return FromQRegion(ToQRegion(a).subtracted(ToQRegion(b)));
}

// Keeps the area covered by exactly one of the two lists.
std::vector<RECT> RegionXor(const std::vector<RECT>& a, const std::vector<RECT>& b) {
    return FromQRegion(ToQRegion(a).xored(ToQRegion(b)));
}

// A list that covers no area gives an all-zero rectangle.
RECT RegionBox(const std::vector<RECT>& r) {
    QRect b = ToQRegion(r).boundingRect();
    if (b.isEmpty()) return RECT{};
    return RECT{b.left(), b.top(), b.left() + b.width(), b.top() + b.height()};
}

// Keeps the top left part of the old picture and leaves new area white. Going from 100 x 50 to 80
// x 60 copies 80 pixels of 50 rows, and the bottom 10 rows stay white. The copy counts 4 bytes per
// pixel, so the old surface must be 32-bit too.
void ResizeSurface(WindowObj& w) {
    int nw = w.rect.right - w.rect.left;
    int nh = w.rect.bottom - w.rect.top;
    Surface fresh;
    fresh.Allocate(nw, nh, 32, true);
    std::fill(fresh.bits.begin(), fresh.bits.end(), Byte{0xFF});
    int cw = std::min(nw, w.surface.width);
    int ch = std::min(nh, w.surface.height);
    for (int y = 0; y < ch; ++y) std::memcpy(fresh.Row(y), w.surface.Row(y), static_cast<std::size_t>(cw) * 4);
    w.surface = std::move(fresh);
    // Comes after the move, so that it finds the new surface in the window.
    RefreshNative(w);
}

}  // namespace qrv::gui
