// Drawing on device contexts: raster operations, lines and rectangles,
// transfers, scrolling, clipping and the pixel layout of bitmaps.

#include <gtest/gtest.h>

#include <cstring>

#include "platform/gui/Gdi.h"
#include "platform/gui/User.h"
#include "tests/platform/gui/GuiTestWindow.h"

namespace qrv::test {
namespace {

// A 32-bit top-down memory bitmap selected into a memory DC.
struct MemoryCanvas {
    MemoryCanvas(int w, int h) : width(w), height(h) {
        dc = CreateCompatibleDC(0);
        BITMAPINFO info;
        info.bmiHeader.biWidth = w;
        // A negative height asks for rows from the top down, which lets At use y * width + x
        // directly. Rows of 32-bit pixels need no padding.
        info.bmiHeader.biHeight = -h;
        info.bmiHeader.biBitCount = 32;
        void* p = nullptr;
        // The pixel memory belongs to the bitmap, so bits is valid only until the bitmap is
        // deleted.
        bitmap = CreateDIBSection(dc, info, &p);
        bits = static_cast<std::uint32_t*>(p);
        old = SelectObject(dc, bitmap);
    }
    ~MemoryCanvas() {
        // The bitmap has to leave the DC first, since DeleteObject refuses one that is still
        // selected.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    // Gives 0xRRGGBB, while a COLORREF holds red in its lowest byte; the unused top byte is masked
    // off. There is no range check, so x and y must lie inside the bitmap.
    std::uint32_t At(int x, int y) const { return bits[y * width + x] & 0xFFFFFF; }
    std::vector<std::uint32_t> Copy() const {
        std::vector<std::uint32_t> v(bits, bits + width * height);
        for (auto& p : v) p &= 0xFFFFFF;
        return v;
    }
    // Draws through the DC and not into the bits, so the clip region limits it; the clipping test
    // relies on this.
    void Fill(COLORREF c) {
        HBRUSH b = CreateSolidBrush(c);
        RECT r{0, 0, width, height};
        FillRect(dc, r, b);
        DeleteObject(b);
    }
    int width, height;
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
    std::uint32_t* bits;
};

// Red follows the column and green the row, so a pixel that lands in the wrong place shows. At 20
// x 20 the largest parts are 133, 95 and 93, so none overflows its byte.
void Paint(MemoryCanvas& c) {
    // Some varied content.
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) SetPixel(c.dc, x, y, RGB(x * 7, y * 5, (x ^ y) * 3));
}

TEST(GdiTest, PixelsAreStoredAsRgbValues) {
    MemoryCanvas c(4, 4);
    SetPixel(c.dc, 1, 2, RGB(255, 0, 0));
    // The COLORREF for red is 0x0000FF but the stored pixel is 0xFF0000; swapped channels would
    // fail here.
    EXPECT_EQ(c.At(1, 2), 0xFF0000u);
    EXPECT_EQ(GetPixel(c.dc, 1, 2), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(c.dc, 9, 9), 0xFFFFFFFFu) << "outside the bitmap";
}

TEST(GdiTest, InvertingTwiceRestoresThePixels) {
    MemoryCanvas c(20, 20);
    Paint(c);
    std::vector<std::uint32_t> before = c.Copy();
    RECT r{3, 4, 15, 12};
    InvertRect(c.dc, r);
    // The inversion also flips the masked top byte of the saved value, so the mask is applied
    // again after it.
    EXPECT_EQ(c.At(3, 4), ~before[4 * 20 + 3] & 0xFFFFFF);
    EXPECT_EQ(c.At(15, 12), before[12 * 20 + 15]) << "right and bottom edges excluded";
    InvertRect(c.dc, r);
    EXPECT_EQ(c.Copy(), before);
    // PatBlt takes a width and height, where InvertRect takes right and bottom edges.
    PatBlt(c.dc, 2, 2, 10, 10, DSTINVERT);
    PatBlt(c.dc, 2, 2, 10, 10, DSTINVERT);
    EXPECT_EQ(c.Copy(), before);
}

TEST(GdiTest, XorLinesUndoThemselvesAndStopBeforeTheirEnd) {
    MemoryCanvas c(20, 20);
    Paint(c);
    std::vector<std::uint32_t> before = c.Copy();
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0x12, 0x34, 0x56));
    HGDIOBJ old = SelectObject(c.dc, pen);
    SetROP2(c.dc, R2_XORPEN);
    MoveToEx(c.dc, 1, 1, nullptr);
    LineTo(c.dc, 15, 9);
    // The three parts of the pen colour differ, so the XOR also shows that they reach the right
    // channels.
    EXPECT_EQ(c.At(1, 1), before[1 * 20 + 1] ^ 0x123456u);
    EXPECT_EQ(c.At(15, 9), before[9 * 20 + 15]) << "the end point is not drawn";
    // LineTo left the current position at (15, 9), so the start must be set again to run over the
    // same pixels.
    MoveToEx(c.dc, 1, 1, nullptr);
    LineTo(c.dc, 15, 9);
    EXPECT_EQ(c.Copy(), before);
    SelectObject(c.dc, old);
    DeleteObject(pen);
}

// An alternate pen sets every other pixel from the line's first on and,
// like every line, stops before its end point; across, down and with the
// origin moved.
TEST(GdiTest, AlternatePenDotsEveryOtherPixel) {
    MemoryCanvas c(12, 12);
    c.Fill(RGB(255, 255, 255));
    HPEN pen = CreatePen(PS_ALTERNATE, 1, RGB(0, 0, 255));
    HGDIOBJ old = SelectObject(c.dc, pen);
    MoveToEx(c.dc, 1, 1, nullptr);
    LineTo(c.dc, 10, 1);
    MoveToEx(c.dc, 2, 3, nullptr);
    LineTo(c.dc, 2, 10);
    // The origin moves the line three columns right: logical 2 to 7 becomes device 5 to 10, which
    // sets columns 5, 7 and 9 and leaves out the end at 10.
    SetViewportOrgEx(c.dc, 3, 0, nullptr);
    MoveToEx(c.dc, 2, 10, nullptr);
    LineTo(c.dc, 7, 10);
    SetViewportOrgEx(c.dc, 0, 0, nullptr);
    const char* expected[] = {
        "............",
        ".B.B.B.B.B..",
        "............",
        "..B.........",
        "............",
        "..B.........",
        "............",
        "..B.........",
        "............",
        "..B.........",
        ".....B.B.B..",
        "............",
    };
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            EXPECT_EQ(c.At(x, y), expected[y][x] == 'B' ? 0x0000FFu : 0xFFFFFFu) << x << "," << y;
    SelectObject(c.dc, old);
    DeleteObject(pen);
}

TEST(GdiTest, RectangleOutlinesWithThePenAndFillsWithTheBrush) {
    MemoryCanvas c(10, 10);
    c.Fill(RGB(255, 255, 255));
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
    SelectObject(c.dc, pen);
    SelectObject(c.dc, brush);
    // Right and bottom are excluded, so the outline runs over columns 1 to 5 and rows 1 to 4,
    // leaving columns 2 to 4 of rows 2 and 3 for the brush.
    Rectangle(c.dc, 1, 1, 6, 5);
    const char* expected[] = {
        "..........",
        ".RRRRR....",
        ".RBBBR....",
        ".RBBBR....",
        ".RRRRR....",
        "..........",
    };
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 10; ++x) {
            std::uint32_t want = expected[y][x] == 'R' ? 0xFF0000u : expected[y][x] == 'B' ? 0x0000FFu : 0xFFFFFFu;
            EXPECT_EQ(c.At(x, y), want) << x << "," << y;
        }
    }
    // The stock pen and brush take the place of the two created here, which can be deleted only
    // once no DC holds them.
    SelectObject(c.dc, GetStockObject(BLACK_PEN));
    SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
    // The refused call leaves the bitmap whole, so the canvas destructor can still deselect and
    // delete it.
    EXPECT_FALSE(DeleteObject(c.bitmap)) << "still selected";
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_TRUE(DeleteObject(brush));
}

TEST(GdiTest, TransfersCopyAndXorBetweenDCs) {
    MemoryCanvas src(8, 8), dst(8, 8);
    Paint(src);
    dst.Fill(RGB(10, 20, 30));
    std::vector<std::uint32_t> original = dst.Copy();
    // Copies from source (1, 1) to destination (2, 2), so a mix-up of the two offsets shows. A
    // second XOR with the same source cancels the first.
    BitBlt(dst.dc, 2, 2, 4, 4, src.dc, 1, 1, SRCINVERT);
    EXPECT_EQ(dst.At(2, 2), original[2 * 8 + 2] ^ src.At(1, 1));
    BitBlt(dst.dc, 2, 2, 4, 4, src.dc, 1, 1, SRCINVERT);
    EXPECT_EQ(dst.Copy(), original);
    BitBlt(dst.dc, 0, 0, 8, 8, src.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(dst.Copy(), src.Copy());
    // Stretching doubles each pixel.
    MemoryCanvas big(16, 16);
    // This mode takes source pixels unblended, so the exact comparison below holds: (5, 7) halves
    // to (2, 3), rounding down.
    SetStretchBltMode(big.dc, COLORONCOLOR);
    StretchBlt(big.dc, 0, 0, 16, 16, src.dc, 0, 0, 8, 8, SRCCOPY);
    EXPECT_EQ(big.At(5, 7), src.At(2, 3));
}

TEST(GdiTest, ClippingLimitsDrawing) {
    MemoryCanvas c(10, 10);
    c.Fill(RGB(255, 255, 255));
    IntersectClipRect(c.dc, 2, 2, 5, 5);
    // Leaves the square from 2 to 4 both ways without its centre (3, 3), so the black fill reaches
    // eight pixels.
    ExcludeClipRect(c.dc, 3, 3, 4, 4);
    c.Fill(RGB(0, 0, 0));
    EXPECT_EQ(c.At(1, 1), 0xFFFFFFu);
    EXPECT_EQ(c.At(2, 2), 0u);
    EXPECT_EQ(c.At(3, 3), 0xFFFFFFu);
    EXPECT_EQ(c.At(5, 5), 0xFFFFFFu);
    RECT box;
    // The box is the bounds of the clip and does not show the hole; only the returned kind tells
    // that the region is more than one rectangle.
    EXPECT_EQ(GetClipBox(c.dc, box), COMPLEXREGION);
    EXPECT_EQ(box, (RECT{2, 2, 5, 5}));
    // Reading a pixel obeys the clip and the viewport origin as drawing does.
    EXPECT_EQ(GetPixel(c.dc, 2, 2), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(c.dc, 3, 3), 0xFFFFFFFFu) << "outside the clip";
    EXPECT_EQ(GetPixel(c.dc, 1, 1), 0xFFFFFFFFu) << "outside the clip";
    SetViewportOrgEx(c.dc, 1, 1, nullptr);
    EXPECT_EQ(GetPixel(c.dc, 1, 1), RGB(0, 0, 0)) << "the device pixel (2, 2)";
    SetViewportOrgEx(c.dc, 0, 0, nullptr);
    // A zero region removes the clip altogether, so (3, 3) can be read again and the next fill
    // reaches the corner.
    SelectClipRgn(c.dc, 0);
    EXPECT_EQ(GetPixel(c.dc, 3, 3), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(c.dc, 10, 0), 0xFFFFFFFFu) << "outside the bitmap";
    c.Fill(RGB(0, 0, 0));
    EXPECT_EQ(c.At(9, 9), 0u);
}

TEST(GdiTest, BitmapRowsFollowTheWindowsLayout) {
    struct Case {
        int bitCount;
        int width;
        int stride;
    };
    // Rows are padded to a multiple of 4 bytes. Nine 1-bit pixels need 2 bytes and take 4, nine
    // 4-bit pixels need 5 and take 8, and three 24-bit pixels need 9 and take 12.
    const Case cases[] = {{1, 9, 4}, {4, 9, 8}, {8, 5, 8}, {24, 3, 12}, {32, 3, 12}};
    for (const Case& k : cases) {
        HDC dc = CreateCompatibleDC(0);
        BITMAPINFO info;
        info.bmiHeader.biWidth = k.width;
        info.bmiHeader.biHeight = 3;  // bottom-up
        info.bmiHeader.biBitCount = static_cast<Word>(k.bitCount);
        if (k.bitCount <= 8) {
            // An indexed bitmap needs a colour for each pixel value: 2, 16 or 256 entries. All but
            // entry 1 stay black, so red can only be stored as index 1.
            info.bmiColors.assign(std::size_t{1} << k.bitCount, RGBQUAD{});
            info.bmiColors[1] = RGBQUAD{0, 0, 255, 0};  // red at index 1
        }
        void* p = nullptr;
        HBITMAP bmp = CreateDIBSection(dc, info, &p);
        ASSERT_NE(bmp, 0u) << k.bitCount;
        BITMAP bm;
        ASSERT_TRUE(GetBitmapInfo(bmp, bm));
        EXPECT_EQ(bm.bmWidthBytes, k.stride) << k.bitCount;
        HGDIOBJ old = SelectObject(dc, bmp);
        SetPixel(dc, 0, 0, RGB(255, 0, 0));  // the top row is the last in memory
        auto* bytes = static_cast<Byte*>(p);
        // With three rows stored bottom-up, the top one starts two strides into the memory.
        const Byte* top = bytes + 2 * k.stride;
        // The leftmost pixel sits in the highest bit or the high half of the first byte. Pixels of
        // 24 and 32 bits are stored blue, green, red, so red is byte 2.
        switch (k.bitCount) {
            case 1: EXPECT_EQ(top[0] & 0x80, 0x80); break;
            case 4: EXPECT_EQ(top[0] >> 4, 1); break;
            case 8: EXPECT_EQ(top[0], 1); break;
            default: EXPECT_EQ(top[2], 255) << k.bitCount; EXPECT_EQ(top[0], 0); break;
        }
        EXPECT_EQ(bytes[0], 0) << "bottom row untouched, " << k.bitCount;
        EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0)) << k.bitCount;
        SelectObject(dc, old);
        DeleteObject(bmp);
        DeleteDC(dc);
    }
}

TEST(GdiTest, MonochromeSourcesTakeTheTextAndBackgroundColours) {
    const Byte rows[] = {0x80, 0x00, 0x00, 0x00};  // 2 x 2: top left set, 2-byte rows
    HBITMAP mono = CreateBitmap(2, 2, 1, 1, rows);
    HDC src = CreateCompatibleDC(0);
    HGDIOBJ old = SelectObject(src, mono);
    MemoryCanvas dst(2, 2);
    // Both colours are set on the destination DC, as it is the one that turns the one-bit pixels
    // into colours; the source DC is left alone.
    SetTextColor(dst.dc, RGB(0, 255, 0));
    SetBkColor(dst.dc, RGB(0, 0, 255));
    BitBlt(dst.dc, 0, 0, 2, 2, src, 0, 0, SRCCOPY);
    EXPECT_EQ(dst.At(0, 0), 0x0000FFu) << "1 bits take the background colour";
    EXPECT_EQ(dst.At(1, 0), 0x00FF00u) << "0 bits take the text colour";
    SelectObject(src, old);
    DeleteDC(src);
    DeleteObject(mono);
}

TEST(GdiTest, WindowDrawingLandsInTheSurfaceAtAnyTime) {
    TestWindow w(40, 30);
    ShowWindow(w.Handle(), SW_SHOW);
    PumpMessages();
    HDC dc = GetDC(w.Handle());
    // The red value is the column number, so after the scroll each pixel tells where it came from:
    // column 39 must show 34.
    for (int x = 0; x < 40; ++x) SetPixel(dc, x, 0, RGB(x, 0, 0));
    // Scrolling right by 5 moves the pixels and leaves columns 0..4 to paint.
    ScrollWindow(w.Handle(), 5, 0, nullptr, nullptr);
    EXPECT_EQ(GetPixel(dc, 5, 0), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 39, 0), RGB(34, 0, 0));
    RECT update;
    EXPECT_TRUE(GetUpdateRect(w.Handle(), &update, false));
    // Only the uncovered strip is invalid, over the full height of the window.
    EXPECT_EQ(update, (RECT{0, 0, 5, 30}));
    ReleaseDC(w.Handle(), dc);
    // During WM_PAINT drawing is clipped to the update region.
    SetWindowProc(w.Handle(), [](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m != WM_PAINT) return DefWindowProc(h, m, wp, lp);
        PAINTSTRUCT ps;
        // BeginPaint also validates the update region; without it the window would keep getting
        // WM_PAINT.
        HDC pdc = BeginPaint(h, ps);
        RECT all{0, 0, 40, 30};
        // Asks for the whole client area on purpose, so that the clip alone decides what turns
        // black.
        FillRect(pdc, all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        EndPaint(h, ps);
        return 0;
    });
    PumpMessages();
    dc = GetDC(w.Handle());
    // Column 4 is the last in the invalid strip and column 5 the first outside it. Row 10 keeps
    // clear of the red pixels in row 0.
    EXPECT_EQ(GetPixel(dc, 4, 10), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 5, 10), RGB(255, 255, 255));
    ReleaseDC(w.Handle(), dc);
    EXPECT_FALSE(GetUpdateRect(w.Handle(), nullptr, false));
}

TEST(GdiTest, RegionsCombine) {
    HRGN a = CreateRectRgn(0, 0, 10, 10);
    HRGN b = CreateRectRgn(5, 5, 15, 15);
    // CombineRgn writes into an existing region, so an empty one is made first; each case then
    // replaces its contents.
    HRGN r = CreateRectRgn(0, 0, 0, 0);
    struct Case {
        int mode;
        int kind;
        POINT in, out;
    };
    // The two squares overlap from 5 to 9 both ways. Only the overlap is a single rectangle; the
    // other results have steps or gaps. The point (12, 2) lies inside the bounds of the union but
    // in neither square, so a result that was merely the bounding box would fail.
    const Case cases[] = {
        {RGN_AND, SIMPLEREGION, {6, 6}, {2, 2}},
        {RGN_OR, COMPLEXREGION, {12, 12}, {12, 2}},
        {RGN_DIFF, COMPLEXREGION, {2, 2}, {6, 6}},
        {RGN_XOR, COMPLEXREGION, {12, 12}, {6, 6}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CombineRgn(r, a, b, c.mode), c.kind) << c.mode;
        EXPECT_TRUE(PtInRegion(r, c.in.x, c.in.y)) << c.mode;
        EXPECT_FALSE(PtInRegion(r, c.out.x, c.out.y)) << c.mode;
    }
    DeleteObject(a);
    DeleteObject(b);
    DeleteObject(r);
}

}  // namespace
}  // namespace qrv::test
