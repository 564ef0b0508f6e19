#pragma once
// A bitmap of 1, 4, 8, 24 or 32 bits per pixel with a canvas to draw on it.
// Its pixels keep the Windows layout: rows bottom-up in memory, each padded
// to 4 bytes, so ScanLine(0), the top row, is the last one in memory.
// Changing the pixel format converts the picture (indexed formats to the
// nearest palette entry).

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gui/Canvas.h"

enum class TPixelFormat { pf1bit, pf4bit, pf8bit, pf24bit, pf32bit };

// The bytes of a row of that many pixels of that many bits, padded to four
// bytes as bitmaps keep their rows; in 64 bits, so that a row read from a
// file cannot overflow.
inline std::int64_t PaddedRowBytes(std::int64_t width, std::int64_t bits) { return (width * bits + 31) / 32 * 4; }

class TBitmap {
public:
    TBitmap();
    ~TBitmap();
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Keeps the part of the picture that still fits; new parts are black.
    void SetSize(int width, int height);
    void SetWidth(int width) { SetSize(width, height_); }
    void SetHeight(int height) { SetSize(width_, height); }
    TPixelFormat PixelFormat() const { return format_; }
    void SetPixelFormat(TPixelFormat format);
    int BitsPerPixel() const;

    // Row y counted from the top; null outside the picture.
    void* ScanLine(int y);
    int RowBytes() const;
    // The colour table of the indexed formats (empty for 24 and 32 bits).
    std::vector<RGBQUAD> Palette() const;
    void SetPalette(const std::vector<RGBQUAD>& colors);

    HBITMAP Handle() const { return bitmap_; }
    TCanvas& Canvas() { return *canvas_; }

private:
    void Rebuild(int width, int height, TPixelFormat format, const std::vector<RGBQUAD>& palette);

    int width_ = 0;
    int height_ = 0;
    TPixelFormat format_ = TPixelFormat::pf32bit;
    HDC dc_ = 0;
    HBITMAP bitmap_ = 0;
    HGDIOBJ firstBitmap_ = 0;
    Byte* bits_ = nullptr;
    std::unique_ptr<TCanvas> canvas_;
};
