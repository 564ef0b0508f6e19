// Colour reduction and bitmap utilities: the colour list, lossless palette
// conversion, most-used-colour reduction, the octree quantizer with and
// without dithering, quarter turns, colour helpers and lightening.

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <set>
#include <tuple>
#include <vector>

#include "pictures/ColorReduction.h"

namespace qrv::test {
namespace {

// A 24-bit bitmap filled by a function of the pixel position returning a
// colour number (blue + green x 256 + red x 65536).
template <typename F>
std::unique_ptr<TBitmap> Bitmap24(int w, int h, F color) {
    auto b = std::make_unique<TBitmap>();
    b->SetPixelFormat(TPixelFormat::pf24bit);
    b->SetSize(w, h);
    for (int y = 0; y < h; ++y) {
        auto* row = static_cast<Byte*>(b->ScanLine(y));
        for (int x = 0; x < w; ++x) {
            const LongWord c = color(x, y);
            row[3 * x] = Byte(c), row[3 * x + 1] = Byte(c >> 8), row[3 * x + 2] = Byte(c >> 16);
        }
    }
    return b;
}

LongWord Pixel24(TBitmap& b, int x, int y) {
    const Byte* p = static_cast<const Byte*>(b.ScanLine(y)) + 3 * x;
    return LongWord(p[0]) | (LongWord(p[1]) << 8) | (LongWord(p[2]) << 16);
}

// The colour an 8-bit bitmap shows at a pixel.
LongWord Shown8(TBitmap& b, int x, int y) {
    const RGBQUAD q = b.Palette()[static_cast<const Byte*>(b.ScanLine(y))[x]];
    return LongWord(q.rgbBlue) | (LongWord(q.rgbGreen) << 8) | (LongWord(q.rgbRed) << 16);
}

TEST(ColorReductionTest, ListsColoursBottomUpAndStopsPast256) {
    auto b = Bitmap24(3, 2, [](int x, int y) { return LongWord(y * 10 + x); });
    std::vector<LongWord> list{11};
    ListBitmapColors(*b, list);
    EXPECT_EQ(list, (std::vector<LongWord>{11, 10, 12, 0, 1, 2}));

    // 200 colours a row: the list passes 256 during the second row from the
    // bottom and stops after it.
    auto many = Bitmap24(200, 3, [](int x, int y) { return LongWord(y * 1000 + x); });
    list.clear();
    ListBitmapColors(*many, list);
    EXPECT_EQ(list.size(), 400u);

    // Indexed bitmaps are read through their palette.
    TBitmap one;
    one.SetPixelFormat(TPixelFormat::pf1bit);
    one.SetSize(2, 1);
    one.SetPalette({RGBQUAD{1, 2, 3, 0}, RGBQUAD{4, 5, 6, 0}});
    static_cast<Byte*>(one.ScanLine(0))[0] = 0x40;
    list.clear();
    ListBitmapColors(one, list);
    EXPECT_EQ(list, (std::vector<LongWord>{0x030201, 0x060504}));
    EXPECT_EQ(one.PixelFormat(), TPixelFormat::pf1bit);
}

TEST(ColorReductionTest, PalettedConversionIsExact) {
    struct Case {
        int colors;
        TPixelFormat format;
    };
    const Case cases[] = {{1, TPixelFormat::pf1bit},  {2, TPixelFormat::pf1bit},  {3, TPixelFormat::pf4bit},
                          {16, TPixelFormat::pf4bit}, {17, TPixelFormat::pf8bit}, {256, TPixelFormat::pf8bit},
                          {257, TPixelFormat::pf24bit}};
    for (const Case& c : cases) {
        // Colours in descending order so that the palette must sort them.
        auto color = [&](int x, int y) { return LongWord(0xFFFFFF - LongWord((y * 17 + x) % c.colors) * 0xF0F); };
        auto b = Bitmap24(17, 16, color);
        ConvertToPalettedBitmap(*b);
        ASSERT_EQ(b->PixelFormat(), c.format) << c.colors;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 17; ++x) {
                if (c.format == TPixelFormat::pf24bit) {
                    ASSERT_EQ(Pixel24(*b, x, y), color(x, y));
                    continue;
                }
                const Byte* row = static_cast<const Byte*>(b->ScanLine(y));
                const int bits = b->BitsPerPixel();
                const int index = (row[x * bits / 8] >> (8 - bits - x * bits % 8)) & ((1 << bits) - 1);
                const RGBQUAD q = b->Palette()[std::size_t(index)];
                ASSERT_EQ(LongWord(q.rgbBlue) | (LongWord(q.rgbGreen) << 8) | (LongWord(q.rgbRed) << 16), color(x, y))
                    << c.colors << " colours at " << x << "," << y;
            }
        if (c.format != TPixelFormat::pf24bit) {
            const auto pal = b->Palette();
            for (int i = 1; i < std::min(c.colors, 256); ++i) {
                auto num = [&](int k) {
                    return LongWord(pal[std::size_t(k)].rgbBlue) | (LongWord(pal[std::size_t(k)].rgbGreen) << 8) |
                           (LongWord(pal[std::size_t(k)].rgbRed) << 16);
                };
                EXPECT_LT(num(i - 1), num(i)) << "ascending palette, " << c.colors << " colours";
            }
        }
    }
}

TEST(ColorReductionTest, PalettedConversionOfAnIndexedBitmap) {
    // An 8-bit bitmap using three entries high in its palette becomes a
    // 4-bit one showing the same colours.
    TBitmap b;
    b.SetPixelFormat(TPixelFormat::pf8bit);
    b.SetSize(4, 2);
    auto pal = b.Palette();
    pal[200] = RGBQUAD{10, 20, 30, 0};
    pal[201] = RGBQUAD{0, 0, 255, 0};
    pal[255] = RGBQUAD{255, 255, 255, 0};
    b.SetPalette(pal);
    const Byte pixels[2][4] = {{200, 201, 255, 200}, {255, 255, 201, 200}};
    for (int y = 0; y < 2; ++y) std::memcpy(b.ScanLine(y), pixels[y], 4);
    ConvertToPalettedBitmap(b);
    ASSERT_EQ(b.PixelFormat(), TPixelFormat::pf4bit);
    const auto p4 = b.Palette();
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            const Byte v = static_cast<const Byte*>(b.ScanLine(y))[x / 2];
            const RGBQUAD q = p4[std::size_t(x % 2 == 0 ? v >> 4 : v & 15)];
            const RGBQUAD want = pal[pixels[y][x]];
            EXPECT_EQ(std::tie(q.rgbRed, q.rgbGreen, q.rgbBlue), std::tie(want.rgbRed, want.rgbGreen, want.rgbBlue))
                << x << "," << y;
        }
}

TEST(ColorReductionTest, MostUsedColoursMakeTheSmallPalettes) {
    // 4 colours of different frequency; a 4-entry palette keeps them all.
    const LongWord colors[4] = {0x0000FF, 0x00FF00, 0xFF0000, 0x808080};
    auto pick = [&](int x, int y) { return colors[(x + 4 * y) < 8 ? 0 : (x + 4 * y) < 12 ? 1 : (x + 4 * y) < 14 ? 2 : 3]; };
    auto b = Bitmap24(4, 4, pick);
    auto r = ReduceBitmapColors(*b, 1);
    ASSERT_EQ(r->PixelFormat(), TPixelFormat::pf8bit);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(Shown8(*r, x, y), pick(x, y));
    // The most used colour comes first.
    EXPECT_EQ(r->Palette()[0].rgbBlue, 0xFF);

    // Two colours: black and white, whatever the picture holds.
    auto two = ReduceBitmapColors(*b, 0);
    const auto pal = two->Palette();
    EXPECT_EQ(pal[0].rgbRed + pal[0].rgbGreen + pal[0].rgbBlue, 0);
    EXPECT_EQ(pal[1].rgbRed + pal[1].rgbGreen + pal[1].rgbBlue, 3 * 255);
    EXPECT_EQ(Shown8(*two, 0, 3), 0u);         // pure red is nearer black
    EXPECT_EQ(Shown8(*two, 3, 3), 0xFFFFFFu);  // grey 128 is nearer white

    // More than 256 colours of one blue value fall back to the octree.
    auto photo = Bitmap24(40, 10, [](int x, int y) { return LongWord((x * 6 << 16) | (y * 25 << 8) | 7); });
    auto q = ReduceBitmapColors(*photo, 3);
    ASSERT_EQ(q->PixelFormat(), TPixelFormat::pf8bit);
    std::set<LongWord> shown;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 40; ++x) shown.insert(Shown8(*q, x, y));
    EXPECT_LE(shown.size(), 16u);
    EXPECT_GT(shown.size(), 4u);
}

TEST(ColorReductionTest, OctreeKeepsFewColoursAndDithersLargePalettes) {
    // Up to 2^(n+1) colours survive exactly.
    auto few = Bitmap24(8, 8, [](int x, int y) { return LongWord(((x + y) % 5) * 0x303030); });
    auto q = QuantizeBitmap(*few, 4);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(Shown8(*q, x, y), LongWord(((x + y) % 5) * 0x303030)) << x << "," << y;

    // A smooth ramp with more colours than entries: every shown colour is a
    // palette entry near the source; the dithered version (n = 5) mixes
    // entries along a row where the undithered one (n = 4) shows flat runs.
    auto ramp = Bitmap24(256, 4, [](int x, int) { return LongWord(x * 0x010101); });
    std::mt19937 rng(1);
    auto noise = Bitmap24(64, 64, [&](int, int) { return LongWord(rng() & 0xFFFFFF); });
    for (int n : {4, 5, 7}) {
        auto out = QuantizeBitmap(*ramp, n);
        for (int x = 0; x < 256; ++x) {
            const LongWord c = Shown8(*out, x, 0);
            EXPECT_LE(std::abs(int(c & 0xFF) - x), n == 4 ? 24 : 40) << n << " at " << x;
        }
        auto busy = QuantizeBitmap(*noise, n);
        EXPECT_EQ(busy->Width(), 64);
    }
    auto flat = QuantizeBitmap(*ramp, 4);
    auto dithered = QuantizeBitmap(*ramp, 5);
    auto changes = [](TBitmap& b) {
        int n = 0;
        const Byte* row = static_cast<const Byte*>(b.ScanLine(1));
        for (int x = 1; x < b.Width(); ++x) n += row[x] != row[x - 1];
        return n;
    };
    EXPECT_GT(changes(*dithered), changes(*flat));

    // n = 0 is black and white.
    auto bw = QuantizeBitmap(*ramp, 0);
    EXPECT_EQ(Shown8(*bw, 10, 0), 0u);
    EXPECT_EQ(Shown8(*bw, 250, 0), 0xFFFFFFu);
}

TEST(ColorReductionTest, QuarterTurnAndColourHelpers) {
    auto b = Bitmap24(3, 2, [](int x, int y) { return LongWord(y * 3 + x + 1); });
    std::unique_ptr<TBitmap> turned = std::move(b);
    RotateBitmap90(turned);
    ASSERT_EQ(turned->Width(), 2);
    ASSERT_EQ(turned->Height(), 3);
    // Counter-clockwise: the source's top-right pixel becomes the top-left.
    EXPECT_EQ(Pixel24(*turned, 0, 0), 3u);
    EXPECT_EQ(Pixel24(*turned, 1, 0), 6u);
    EXPECT_EQ(Pixel24(*turned, 0, 2), 1u);
    EXPECT_EQ(Pixel24(*turned, 1, 2), 4u);

    auto e = std::make_unique<TBitmap>();
    e->SetPixelFormat(TPixelFormat::pf8bit);
    e->SetSize(2, 1);
    static_cast<Byte*>(e->ScanLine(0))[1] = 9;
    RotateBitmap90(e);
    EXPECT_EQ(e->PixelFormat(), TPixelFormat::pf8bit);
    EXPECT_EQ(static_cast<const Byte*>(e->ScanLine(0))[0], 9);

    EXPECT_EQ(ColorDistance(RGB(10, 20, 30), RGB(20, 10, 35)), 25);
    EXPECT_EQ(SwapRedBlue(RGB(1, 2, 3)), RGB(3, 2, 1));
    EXPECT_EQ(LightenColor(RGB(0, 0, 0)), RGB(178, 178, 178));
    EXPECT_EQ(LightenColor(RGB(255, 255, 255)), RGB(255, 255, 255));
    EXPECT_EQ(LightenColor(RGB(100, 200, 55)), RGB(208, 238, 195));

    auto l = Bitmap24(1, 1, [](int, int) { return LongWord(0x0064FF00); });
    LightenBitmap(*l, 5);
    EXPECT_EQ(Pixel24(*l, 0, 0), LongWord(127 | (255 << 8) | (177 << 16)));
}

}  // namespace
}  // namespace qrv::test
