// Metafile playback: pictures from real documents against the office
// suite's drawing of them, records of each kind, damaged input.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/Bitmap.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/MetafilePlayer.h"
#include "platform/gui/PngDecode.h"
#include "platform/fonts/Fonts.h"

namespace {

std::vector<Byte> ReadFixture(const std::string& name) {
    std::ifstream in(std::string(QRV_SOURCE_DIR) + "/tests/platform/gui/metafiles/" + name, std::ios::binary);
    return std::vector<Byte>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A white w x h bitmap with the metafile played over all of it.
std::unique_ptr<TBitmap> Render(const std::vector<Byte>& bytes, int w, int h, bool* drew = nullptr) {
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(TPixelFormat::pf24bit);
    bitmap->SetSize(w, h);
    for (int y = 0; y < h; ++y) std::memset(bitmap->ScanLine(y), 0xFF, static_cast<std::size_t>(bitmap->RowBytes()));
    const bool played = PlayMetafile(bitmap->Canvas().Handle(), RECT{0, 0, w, h}, bytes);
    if (drew != nullptr) *drew = played;
    return bitmap;
}

// Red, green and blue of a pixel of a 24- or 32-bit bitmap.
void Pixel(TBitmap& b, int x, int y, int rgb[3]) {
    const int step = b.PixelFormat() == TPixelFormat::pf24bit ? 3 : 4;
    const Byte* p = static_cast<const Byte*>(b.ScanLine(y)) + x * step;
    rgb[0] = p[2], rgb[1] = p[1], rgb[2] = p[0];
}

// The mean of each cell of a grid laid over the bitmap, per channel.
std::vector<double> CellMeans(TBitmap& b, int cells) {
    std::vector<double> sums(std::size_t(cells * cells * 3), 0), counts(std::size_t(cells * cells), 0);
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) {
            const int cell = (y * cells / b.Height()) * cells + x * cells / b.Width();
            int rgb[3];
            Pixel(b, x, y, rgb);
            for (int c = 0; c < 3; ++c) sums[std::size_t(cell * 3 + c)] += rgb[c];
            counts[std::size_t(cell)] += 1;
        }
    for (std::size_t k = 0; k < sums.size(); ++k) sums[k] /= std::max(1.0, counts[k / 3]);
    return sums;
}

// The share of pixels that are not white.
double Ink(TBitmap& b) {
    Int64 inked = 0;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) {
            int rgb[3];
            Pixel(b, x, y, rgb);
            if (rgb[0] + rgb[1] + rgb[2] < 720) ++inked;
        }
    return double(inked) / (double(b.Width()) * b.Height());
}

TEST(MetafilePlayer, DocumentPicturesLookAsTheOfficeSuiteDrawsThem) {
    // Pictures of real documents (a Windows metafile of a drawing, an
    // enhanced metafile of filled polygons, one of a bitmap icon with its
    // caption in a font) and the office suite's drawings of them (at 96
    // dots per inch, the icon at 288). The drawings are
    // compared on a grid of 16 x 16 cells: colour by colour, a cell's mean
    // may differ by antialiasing and font differences, not by missing or
    // misplaced parts.
    for (const char* name : {"santa", "wrench", "icon"}) {
        SCOPED_TRACE(name);
        const std::vector<Byte> picture = ReadFixture(std::string(name) + (std::string(name) == "santa" ? ".wmf" : ".emf"));
        const std::vector<Byte> png = ReadFixture(std::string(name) + ".png");
        ASSERT_FALSE(picture.empty());
        TBitmap golden;
        ASSERT_TRUE(DecodePngToBitmap(png.data(), png.size(), golden));
        bool drew = false;
        std::unique_ptr<TBitmap> drawn = Render(picture, golden.Width(), golden.Height(), &drew);
        ASSERT_TRUE(drew);
        EXPECT_NEAR(Ink(*drawn), Ink(golden), 0.05);
        const std::vector<double> ours = CellMeans(*drawn, 16), theirs = CellMeans(golden, 16);
        double total = 0, worst = 0;
        for (std::size_t k = 0; k < ours.size(); ++k) {
            total += std::abs(ours[k] - theirs[k]);
            worst = std::max(worst, std::abs(ours[k] - theirs[k]));
        }
        EXPECT_LT(total / double(ours.size()), 8.0);
        EXPECT_LT(worst, 110.0);
    }
}

// Enhanced metafiles made of a header and the given records: the frame
// is 100 x 100 pixels of a reference device of one pixel per millimetre,
// so that a 100 x 100 bitmap shows logical units as pixels.
struct TEmf {
    std::vector<Byte> Bytes;
    TEmf() {
        Ints({1, 88, 0, 0, 99, 99, 0, 0, 10000, 10000, 0x464D4520, 0x10000, 0, 0, 8, 0, 0, 0, 100, 100, 100, 100});
    }
    void Ints(std::initializer_list<Integer> values) {
        for (const Integer v : values)
            for (int k = 0; k < 4; ++k) Bytes.push_back(Byte(Cardinal(v) >> (8 * k)));
    }
    TEmf& Rec(Integer type, std::initializer_list<Integer> values) {
        Ints({type, Integer(8 + 4 * values.size())});
        Ints(values);
        return *this;
    }
    static Integer Float(float f) {
        Integer v;
        std::memcpy(&v, &f, 4);
        return v;
    }
    std::vector<Byte> End() {
        Rec(14, {0, 16, 20});
        return Bytes;
    }
};

constexpr Integer NullPen = Integer(0x80000008u);
constexpr Integer Red = 0x0000FF, Blue = 0xFF0000;

// A red brush selected and the pen taken away.
TEmf RedFill() {
    TEmf e;
    e.Rec(39, {1, 0, Red, 0}).Rec(37, {1}).Rec(37, {NullPen});
    return e;
}

// A placeable Windows metafile whose box is 0..200 by 0..200 units.
struct TWmf {
    std::vector<Byte> Bytes;
    TWmf() {
        Words({0xCDD7, 0x9AC6, 0, 0, 0, 200, 200, 1440, 0, 0, 0});
        Words({1, 9, 0x300, 0, 0, 4, 0, 0, 0});
    }
    void Words(std::initializer_list<int> values) {
        for (const int v : values) Bytes.push_back(Byte(v)), Bytes.push_back(Byte(unsigned(v) >> 8));
    }
    TWmf& Rec(int function, std::initializer_list<int> params) {
        const unsigned words = unsigned(3 + params.size());
        Words({int(words & 0xFFFF), int(words >> 16), function});
        Words(params);
        return *this;
    }
    std::vector<Byte> End() {
        Rec(0, {});
        return Bytes;
    }
};

COLORREF At(TBitmap& b, int x, int y) {
    int rgb[3];
    Pixel(b, x, y, rgb);
    return COLORREF(rgb[0] | (rgb[1] << 8) | (rgb[2] << 16));
}

TEST(MetafilePlayer, RecordsDrawWhereTheirMappingPutsThem) {
    // Each row: a picture, points that must be red and points that must
    // stay white (100 x 100 pixels; enhanced metafiles map one unit to a
    // pixel, the Windows ones two units).
    TEmf world = RedFill();
    world.Rec(36, {TEmf::Float(2), 0, 0, TEmf::Float(2), TEmf::Float(10), TEmf::Float(0), 4}).Rec(43, {0, 0, 10, 10});
    TEmf clipped = RedFill();
    clipped.Rec(30, {0, 0, 50, 100}).Rec(43, {0, 0, 100, 100});
    TEmf polygon = RedFill();
    polygon.Rec(86, {0, 0, 0, 0, 3, 0x00000000, 0x00000064, 0x00640000});  // (0,0) (100,0) (0,100)
    TEmf path = RedFill();
    path.Rec(59, {}).Rec(27, {10, 10}).Rec(54, {90, 10}).Rec(54, {90, 90}).Rec(61, {}).Rec(60, {}).Rec(62, {0, 0, 0, 0});
    TEmf anisotropic = RedFill();
    anisotropic.Rec(17, {8}).Rec(9, {1000, 1000}).Rec(11, {100, 100}).Rec(10, {500, 0}).Rec(43, {1000, 0, 1500, 1000});
    TEmf unknown = RedFill();
    unknown.Rec(250, {1, 2, 3}).Rec(43, {0, 0, 50, 50});
    TEmf cut = RedFill();
    cut.Rec(43, {0, 0, 50, 50});
    std::vector<Byte> cutBytes = cut.Bytes;
    cutBytes.insert(cutBytes.end(), {43, 0, 0, 0, 0x00, 0x10, 0, 0, 50, 0, 0, 0});  // claims 4096 bytes
    TWmf windows;
    windows.Rec(0x02FC, {0, Red, 0, 0}).Rec(0x012D, {0}).Rec(0x02FA, {5, 0, 0, 0, 0}).Rec(0x012D, {1})
        .Rec(0x041B, {100, 200, 0, 100});  // bottom, right, top, left
    TWmf windowExt;
    windowExt.Rec(0x020B, {0, 0}).Rec(0x020C, {-10, 10});  // y grows upwards over 10 units
    windowExt.Rec(0x02FC, {0, Red, 0, 0}).Rec(0x012D, {0}).Rec(0x02FA, {5, 0, 0, 0, 0}).Rec(0x012D, {1})
        .Rec(0x041B, {-5, 5, 0, 0});
    const struct {
        const char* Name;
        std::vector<Byte> Bytes;
        std::vector<POINT> RedPoints, WhitePoints;
    } rows[] = {
        {"world transform scales and moves", world.End(), {{12, 2}, {28, 18}}, {{5, 5}, {35, 5}, {15, 25}}},
        {"an intersected clip keeps the left half", clipped.End(), {{10, 50}, {45, 90}}, {{55, 50}, {95, 10}}},
        {"a 16-bit polygon", polygon.End(), {{10, 10}, {80, 5}}, {{90, 90}, {60, 60}}},
        {"a filled path", path.End(), {{50, 20}, {85, 80}}, {{5, 5}, {95, 95}}},
        {"window origin and extents, viewport extents", anisotropic.End(), {{60, 50}, {95, 95}}, {{40, 50}}},
        {"an unknown record is skipped", unknown.End(), {{25, 25}}, {{75, 75}}},
        {"a damaged record ends the picture", cutBytes, {{25, 25}}, {{75, 75}}},
        {"a placeable metafile's box", windows.End(), {{60, 10}, {95, 45}}, {{40, 10}, {60, 60}}},
        {"a window with y growing upwards", windowExt.End(), {{10, 10}, {45, 45}}, {{55, 10}, {10, 55}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        bool drew = false;
        std::unique_ptr<TBitmap> b = Render(row.Bytes, 100, 100, &drew);
        EXPECT_TRUE(drew);
        for (const POINT& p : row.RedPoints) EXPECT_EQ(At(*b, p.x, p.y), COLORREF(Red)) << p.x << "," << p.y;
        for (const POINT& p : row.WhitePoints) EXPECT_EQ(At(*b, p.x, p.y), COLORREF(0xFFFFFF)) << p.x << "," << p.y;
    }
}

TEST(MetafilePlayer, TextIsDrawnInTheRecordsFontAndColour) {
    // EXTCREATEFONTINDIRECTW of 40 units, blue text "HH" at (10, 10) top
    // aligned; the glyphs land inside the box the font's size gives (two
    // capitals of a 40-pixel bold face).
    TEmf e;
    e.Rec(82, {1, -40, 0, 0, 0, 700, 0, 0, 'A' | ('r' << 16), 'i' | ('a' << 16), 'l', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    e.Rec(37, {1}).Rec(24, {Blue}).Rec(18, {1});
    e.Rec(84, {0, 0, 0, 0, 1, 0, 0, 10, 10, 2, 76, 0, 0, 0, 0, 0, 0, 'H' | ('H' << 16)});
    std::unique_ptr<TBitmap> b = Render(e.End(), 100, 100);
    int blue = 0, outside = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            const COLORREF c = At(*b, x, y);
            if (c == 0xFFFFFF) continue;
            if (x >= 10 && x < 80 && y >= 10 && y < 60) blue += GetBValue(c) > 200 && GetRValue(c) < 100;
            else ++outside;
        }
    EXPECT_GT(blue, 200);
    EXPECT_EQ(outside, 0);
}

// Text given as the font's glyph indices draws the glyphs the same text
// of characters draws.
TEST(MetafilePlayer, TextOfGlyphIndicesDrawsThoseGlyphs) {
    LOGFONT logFont;
    logFont.lfHeight = -40;
    logFont.lfWeight = 700;
    logFont.lfFaceName = "Arial";
    HFONT font = CreateFontIndirect(logFont);
    ASSERT_NE(font, HFONT(0));
    Word glyphs[2] = {0, 0};
    Integer advances[2] = {0, 0};
    ASSERT_TRUE(GetFontGlyphsW(font, u"HH", 2, glyphs, advances));
    DeleteObject(font);
    ASSERT_NE(glyphs[0], 0);
    const auto text = [](Integer options, Integer first, Integer second) {
        TEmf e;
        e.Rec(82, {1, -40, 0, 0, 0, 700, 0, 0, 'A' | ('r' << 16), 'i' | ('a' << 16), 'l', 0, 0, 0, 0, 0, 0, 0, 0, 0,
                   0, 0, 0, 0});
        e.Rec(37, {1}).Rec(24, {Blue}).Rec(18, {1});
        e.Rec(84, {0, 0, 0, 0, 1, 0, 0, 10, 10, 2, 76, options, 0, 0, 0, 0, 0, first | (second << 16)});
        return Render(e.End(), 100, 100);
    };
    std::unique_ptr<TBitmap> chars = text(0, 'H', 'H');
    std::unique_ptr<TBitmap> indices = text(0x10, glyphs[0], glyphs[1]);
    int inked = 0, differing = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            inked += At(*indices, x, y) != 0xFFFFFF;
            differing += At(*indices, x, y) != At(*chars, x, y);
        }
    EXPECT_GT(inked, 200);
    EXPECT_EQ(differing, 0);
}

// A Windows metafile's text given as glyph indices (counted in glyphs,
// or in bytes by older writers) draws what the same text of characters
// draws.
TEST(MetafilePlayer, WindowsTextOfGlyphIndicesDrawsThoseGlyphs) {
    LOGFONT logFont;
    logFont.lfHeight = -40;
    logFont.lfWeight = 700;
    logFont.lfFaceName = "Arial";
    HFONT font = CreateFontIndirect(logFont);
    ASSERT_NE(font, HFONT(0));
    Word glyphs[2] = {0, 0};
    Integer advances[2] = {0, 0};
    ASSERT_TRUE(GetFontGlyphsW(font, u"HH", 2, glyphs, advances));
    DeleteObject(font);
    ASSERT_NE(glyphs[0], 0);
    // Two units a pixel: a font of 80 units is 40 pixels high.
    const auto text = [](std::initializer_list<int> textOut) {
        TWmf w;
        w.Rec(0x02FB, {-80, 0, 0, 0, 700, 0, 0, 0, 0, 'A' | ('r' << 8), 'i' | ('a' << 8), 'l'}).Rec(0x012D, {0});
        w.Rec(0x0209, {0, 0xFF}).Rec(0x0A32, textOut);
        return Render(w.End(), 100, 100);
    };
    std::unique_ptr<TBitmap> chars = text({20, 20, 2, 0, 'H' | ('H' << 8)});
    const struct {
        const char* Name;
        std::unique_ptr<TBitmap> Picture;
    } rows[] = {
        {"counted in glyphs", text({20, 20, 2, 0x10, glyphs[0], glyphs[1]})},
        {"counted in bytes", text({20, 20, 4, 0x10, glyphs[0], glyphs[1]})},
        {"with their advances", text({20, 20, 2, 0x10, glyphs[0], glyphs[1], advances[0] * 2, advances[1] * 2})},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        int inked = 0, differing = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) {
                inked += At(*row.Picture, x, y) != 0xFFFFFF;
                differing += std::abs(int(GetBValue(At(*row.Picture, x, y))) - int(GetBValue(At(*chars, x, y)))) > 64 ||
                             std::abs(int(GetRValue(At(*row.Picture, x, y))) - int(GetRValue(At(*chars, x, y)))) > 64;
            }
        EXPECT_GT(inked, 200);
        EXPECT_LT(differing, 20);
    }
}

// A STRETCHDIBITS record of a 4 x 4 bitmap of three colours (white, and
// two more) onto the whole 100 x 100 frame.
std::vector<Byte> StretchedBitmap(Integer compression, Integer bits, std::vector<Byte> rows) {
    while (rows.size() % 4 != 0) rows.push_back(0);
    const Integer header = 80, info = 40 + 3 * 4;
    TEmf e;
    e.Ints({81, Integer(header + info + rows.size()), 0, 0, 99, 99, 0, 0, 0, 0, 4, 4, header, info,
            Integer(header + info), Integer(rows.size()), 0, 0x00CC0020, 100, 100});
    e.Ints({40, 4, 4, 1 | (bits << 16), compression, Integer(rows.size()), 0, 0, 3, 0});
    e.Ints({0xFFFFFF, 0xFF0000, 0x0000FF});
    e.Bytes.insert(e.Bytes.end(), rows.begin(), rows.end());
    return e.End();
}

// Run-length coded bitmaps (8 and 4 bits a pixel) draw the pixels of the
// same bitmap stored plainly: runs, literal pixels, line ends, and a skip
// that leaves the page showing where the plain bitmap has white.
TEST(MetafilePlayer, RunLengthCodedBitmapsDrawTheirPixels) {
    // Bottom row first: two of colour 1 and two of colour 2; 1, 2, 1, 2;
    // a row of white; four of colour 2.
    std::unique_ptr<TBitmap> plain = Render(StretchedBitmap(0, 8, {1, 1, 2, 2, 1, 2, 1, 2, 0, 0, 0, 0, 2, 2, 2, 2}), 100, 100);
    const struct {
        const char* Name;
        Integer Compression, Bits;
        std::vector<Byte> Rows;
    } cases[] = {
        {"8 bits", 1, 8, {2, 1, 2, 2, 0, 0, 0, 4, 1, 2, 1, 2, 0, 0, 0, 2, 0, 1, 4, 2, 0, 1}},
        {"4 bits", 2, 4, {2, 0x11, 2, 0x22, 0, 0, 0, 4, 0x12, 0x12, 0, 0, 0, 2, 0, 1, 4, 0x22, 0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<TBitmap> b = Render(StretchedBitmap(c.Compression, c.Bits, c.Rows), 100, 100);
        int inked = 0, differing = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) {
                int ours[3], expected[3];
                Pixel(*b, x, y, ours);
                Pixel(*plain, x, y, expected);
                inked += ours[0] + ours[1] + ours[2] < 600;
                for (int k = 0; k < 3; ++k) differing += std::abs(ours[k] - expected[k]) > 3;
            }
        EXPECT_GT(inked, 7000);
        EXPECT_EQ(differing, 0);
    }
}

TEST(MetafilePlayer, DamagedMetafilesDrawWhatTheyCanAndNothingElse) {
    // Nothing that is no metafile is played; seeded damage to real
    // pictures plays or stops without reading past the bytes (run with
    // the sanitizers).
    bool drew = true;
    Render({}, 10, 10, &drew);
    EXPECT_FALSE(drew);
    Render({1, 2, 3, 4, 5, 6, 7, 8}, 10, 10, &drew);
    EXPECT_FALSE(drew);
    std::vector<Byte> empty = TWmf().End();
    Render(empty, 10, 10, &drew);
    EXPECT_FALSE(drew);
    // A mirrored bitmap whose source rectangle names some 20 billion
    // pixels: only the part inside the bitmap is copied.
    Render(ReadFixture("mirrored-huge-source.emf"), 40, 40);
    for (const char* name : {"santa.wmf", "wrench.emf", "icon.emf"}) {
        const std::vector<Byte> picture = ReadFixture(name);
        ASSERT_FALSE(picture.empty()) << name;
        for (unsigned seed = 1; seed <= 120; ++seed) {
            std::vector<Byte> damaged = picture;
            unsigned state = seed;
            for (int n = 0; n < 6; ++n) {
                state = state * 1103515245u + 12345u;
                damaged[(state >> 8) % damaged.size()] = Byte(state >> 20);
            }
            if (seed % 3 == 0) damaged.resize(damaged.size() * (seed % 7 + 1) / 8);
            Render(damaged, 40, 40);
        }
    }
}

}  // namespace
