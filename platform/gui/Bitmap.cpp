/*
 * Keeps a DIB section selected in a private memory DC, so the canvas and ScanLine reach the same
 * pixels. A change of size or format goes through Rebuild, which makes a new bitmap, copies the
 * picture and frees the old one; pointers from ScanLine and the old handle are invalid afterwards.
 * With no bitmap, width and height are both 0 while the format is still remembered.
 */
#include "platform/gui/Bitmap.h"

#include <algorithm>
#include <cstdint>

namespace {

int BitsOf(TPixelFormat f) {
    switch (f) {
        case TPixelFormat::pf1bit: return 1;
        case TPixelFormat::pf4bit: return 4;
        case TPixelFormat::pf8bit: return 8;
        case TPixelFormat::pf24bit: return 24;
        default: return 32;
    }
}

// The colour tables a new indexed bitmap starts with: black and white; the
// sixteen standard colours; a 6 x 6 x 6 colour cube followed by greys.
std::vector<RGBQUAD> DefaultPalette(int bits) {
    std::vector<RGBQUAD> p;
    auto add = [&](int r, int g, int b) {
        p.push_back(RGBQUAD{static_cast<Byte>(b), static_cast<Byte>(g), static_cast<Byte>(r), 0});
    };
    if (bits == 1) {
        add(0, 0, 0);
        add(255, 255, 255);
    } else if (bits == 4) {
        const int vga[16][3] = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                                {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                                {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
        for (const auto& c : vga) add(c[0], c[1], c[2]);
    } else if (bits == 8) {
        // The cube gives 216 entries in steps of 51 (0 to 255) and the greys 40 more, filling all
        // 256; grey 1 is 255 / 39 = 6 and grey 39 is 255.
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b) add(r * 51, g * 51, b * 51);
        for (int i = 0; i < 40; ++i) add(i * 255 / 39, i * 255 / 39, i * 255 / 39);
    }
    return p;
}

}  // namespace

TBitmap::TBitmap() {
    dc_ = CreateCompatibleDC(0);
    // The bitmap the DC was born with is remembered, because ours must be selected out before it
    // can be deleted.
    firstBitmap_ = GetCurrentObject(dc_, OBJ_BITMAP);
    canvas_ = std::make_unique<TCanvas>(dc_);
}

TBitmap::~TBitmap() {
    // The canvas goes first: its destructor still selects the old pen, brush and font back into
    // dc_.
    canvas_.reset();
    SelectObject(dc_, firstBitmap_);
    DeleteDC(dc_);
    if (bitmap_ != 0) DeleteObject(bitmap_);
}

int TBitmap::BitsPerPixel() const { return BitsOf(format_); }

// A bitmap only exists when its rows fit in an int (see Surface::Allocate),
// but the product is formed in 64 bits so that it never overflows.
int TBitmap::RowBytes() const { return static_cast<int>(PaddedRowBytes(width_, BitsPerPixel())); }

void* TBitmap::ScanLine(int y) {
    if (bits_ == nullptr || y < 0 || y >= height_) return nullptr;
    // Finishes pending GDI drawing before the caller touches the memory directly.
    GdiFlush();
    // With a height of 3, row 0 starts two rows into memory and row 2 at its beginning.
    return bits_ + static_cast<std::size_t>(height_ - 1 - y) * RowBytes();
}

std::vector<RGBQUAD> TBitmap::Palette() const { return bitmap_ != 0 ? GetDIBColorTable(bitmap_) : DefaultPalette(BitsPerPixel()); }

void TBitmap::SetPalette(const std::vector<RGBQUAD>& colors) {
    if (bitmap_ != 0) SetDIBColorTable(bitmap_, colors);
}

void TBitmap::SetSize(int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == width_ && height == height_) return;
    // Palette() hands on the current colour table, or the format's default one when there is no
    // bitmap yet.
    Rebuild(width, height, format_, Palette());
}

void TBitmap::SetPixelFormat(TPixelFormat format) {
    if (format == format_) return;
    Rebuild(width_, height_, format, DefaultPalette(BitsOf(format)));
}

void TBitmap::Rebuild(int width, int height, TPixelFormat format, const std::vector<RGBQUAD>& palette) {
    HBITMAP made = 0;
    void* bits = nullptr;
    if (width > 0 && height > 0) {
        BITMAPINFO info;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = height;  // bottom-up, as the row layout promises
        info.bmiHeader.biBitCount = static_cast<Word>(BitsOf(format));
        info.bmiColors = palette;
        made = CreateDIBSection(dc_, info, &bits);
    }
    if (made != 0 && bitmap_ != 0) {
        // Carry the picture over through a second DC, monochrome pictures
        // keeping their two colours.
        HDC target = CreateCompatibleDC(dc_);
        HGDIOBJ old = SelectObject(target, made);
        std::vector<RGBQUAD> from = GetDIBColorTable(bitmap_);
        if (from.size() == 2) {
            // A blit from a monochrome source paints 0 bits in the target's text colour and 1 bits
            // in its background colour, hence entry 0 and entry 1.
            SetTextColor(target, RGB(from[0].rgbRed, from[0].rgbGreen, from[0].rgbBlue));
            SetBkColor(target, RGB(from[1].rgbRed, from[1].rgbGreen, from[1].rgbBlue));
        }
        // dc_ must still hold the old bitmap here; it is the source of the copy.
        BitBlt(target, 0, 0, std::min(width, width_), std::min(height, height_), dc_, 0, 0, SRCCOPY);
        SelectObject(target, old);
        DeleteDC(target);
    }
    // Deselects the old bitmap so that the next line can delete it. If no new one was made, the DC
    // gets its first bitmap back and the picture is empty.
    SelectObject(dc_, made != 0 ? made : static_cast<HBITMAP>(firstBitmap_));
    if (bitmap_ != 0) DeleteObject(bitmap_);
    bitmap_ = made;
    bits_ = static_cast<Byte*>(bits);
    width_ = made != 0 ? width : 0;
    height_ = made != 0 ? height : 0;
    format_ = format;
}
