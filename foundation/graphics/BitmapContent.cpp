/*
 * Crops a page picture by moving each edge inwards while the line of pixels 5 inside it is blank,
 * with the page colour taken from the current scheme. Top and bottom move first, so the column
 * tests scan only down to the bottom already found.
 */
#include "foundation/graphics/BitmapContent.h"

#include "foundation/graphics/ColorScheme.h"
#include "foundation/settings/Options.h"
#include "platform/gui/Bitmap.h"

namespace {

class TContentSearch {
public:
    // The top byte is masked off because Pixel yields only 24 bits.
    TContentSearch(TBitmap& bitmap, COLORREF pageColor) : bitmap_(bitmap), page_(pageColor & 0xFFFFFF) {}

    // The first right - 9 pixels of the row.
    bool IsRowBlank(int y, const RECT& r) const {
        const Byte* row = static_cast<const Byte*>(bitmap_.ScanLine(y));
        for (int x = 0; x < r.right - 9; ++x)
            if (Pixel(row, x) != page_) return false;
        return true;
    }

    // Rows 5 to bottom - 5 of the column.
    bool IsColumnBlank(int x, const RECT& r) const {
        for (int y = 5; y <= r.bottom - 5; ++y)
            if (Pixel(static_cast<const Byte*>(bitmap_.ScanLine(y)), x) != page_) return false;
        return true;
    }

private:
    // Stored order blue, green, red, read as a COLORREF.
    static COLORREF Pixel(const Byte* row, int x) {
        const Byte* p = row + 3 * x;
        return (static_cast<COLORREF>(p[0]) << 16) | (static_cast<COLORREF>(p[1]) << 8) | p[2];
    }

    TBitmap& bitmap_;
    COLORREF page_;
};

// With content in rows 20 to 80 of a 100-row picture, top stops at 15, where row 20 is tested, and
// bottom at 85. If every tested row is blank, top runs to 95 and a strip 5 rows high remains.
RECT FindContentRect(TBitmap& bitmap, COLORREF pageColor) {
    RECT r{0, 0, bitmap.Width(), bitmap.Height()};
    if (bitmap.PixelFormat() != TPixelFormat::pf24bit) return r;
    const TContentSearch search(bitmap, pageColor);
    while (r.top < r.bottom - 5 && search.IsRowBlank(r.top + 5, r)) ++r.top;
    while (r.top + 10 < r.bottom && search.IsRowBlank(r.bottom - 5, r)) --r.bottom;
    while (r.left < r.right - 5 && search.IsColumnBlank(r.left + 5, r)) ++r.left;
    while (r.left + 10 < r.right && search.IsColumnBlank(r.right - 5, r)) --r.right;
    return r;
}

}  // namespace

RECT FindBitmapContentRect(TBitmap& bitmap) {
    TColorScheme scheme;
    scheme.LoadFromText(Options.ColorSchemeText);
    return FindContentRect(bitmap, scheme.GetColor(TColorScheme::cePageBackground));
}
