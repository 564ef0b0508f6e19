// The drawing helpers: rectangle and colour arithmetic, scans, resources,
// and the drawn lines compared pixel by pixel ('.' white, '#' ink).

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/common/Sandbox.h"
#include "foundation/graphics/ColorScheme.h"
#include "foundation/graphics/DrawUtils.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/graphics/ServiceBitmap.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/PngDecode.h"
#include "platform/gui/User.h"
#include "platform/res/Resources.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kInk = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// Gives each drawing test a white 32-bit bitmap and turns the result into text, so that a picture
// can be compared as rows of characters. PatternLineWidth is a global that sets the thickness of
// the dotted lines, so it is set to 1 before a test and again after it.
class DrawingTest : public testing::Test {
protected:
    void SetUp() override { PatternLineWidth = 1; }
    void TearDown() override { PatternLineWidth = 1; }

    void Make(int width, int height) {
        bmp.SetPixelFormat(TPixelFormat::pf32bit);
        bmp.SetSize(width, height);
        FillRectColor(bmp.Canvas().Handle(), RECT{0, 0, width, height}, kWhite);
    }
    std::vector<std::string> Picture() {
        std::vector<std::string> rows;
        for (int y = 0; y < bmp.Height(); ++y) {
            std::string row;
            for (int x = 0; x < bmp.Width(); ++x) {
                COLORREF c = GetPixel(bmp.Canvas().Handle(), x, y);
                // Only exact matches get their own letter, and every other colour, including a
                // blended edge pixel, counts as '#'. The result is indexed row first, as
                // Picture()[y][x].
                row += c == kWhite ? '.' : c == kRed ? 'R' : c == kBlue ? 'B' : '#';
            }
            rows.push_back(row);
        }
        return rows;
    }
    // Rows that hold any ink in column x.
    int InkRows(int x) {
        int n = 0;
        // The comparison adds 1 or 0 for each row. Red and blue count as ink too, and x must lie
        // inside the bitmap.
        for (const std::string& row : Picture()) n += row[x] != '.';
        return n;
    }

    TBitmap bmp;
};

TEST(DrawUtils, IntersectRectInPlaceClipsHorizontallyFirst) {
    struct Case {
        RECT rect, clip, expected;
        bool result;
    };
    const Case cases[] = {
        {{0, 0, 10, 10}, {5, 5, 20, 20}, {5, 5, 10, 10}, true},
        // No horizontal overlap: top and bottom are left alone.
        {{0, 0, 10, 10}, {20, 5, 30, 8}, {20, 0, 10, 10}, false},
        // Horizontal overlap only: everything clipped, answer false.
        {{0, 0, 10, 10}, {2, 20, 8, 30}, {2, 20, 8, 10}, false},
    };
    for (const Case& c : cases) {
        RECT r = c.rect;
        // A false answer leaves a rectangle that is not fit for use: in the second case left
        // becomes 20 while right stays 10.
        EXPECT_EQ(IntersectRectInPlace(r, c.clip), c.result);
        EXPECT_EQ(r.left, c.expected.left);
        EXPECT_EQ(r.top, c.expected.top);
        EXPECT_EQ(r.right, c.expected.right);
        EXPECT_EQ(r.bottom, c.expected.bottom);
    }
}

TEST(DrawUtils, PointNearSegment) {
    struct Case {
        POINT p, a, b;
        double tolerance;
        bool near;
    };
    const Case cases[] = {
        {{5, 2}, {0, 0}, {10, 0}, 2, true},
        {{5, 3}, {0, 0}, {10, 0}, 2, false},
        // Beyond an end the distance is to that end.
        {{12, 0}, {0, 0}, {10, 0}, 2, true},
        {{12, 2}, {0, 0}, {10, 0}, 2, false},
        {{-1, -1}, {0, 0}, {10, 0}, 1.5, true},
        // A zero-length segment is its point.
        {{3, 4}, {0, 0}, {0, 0}, 5, true},
        {{3, 4}, {0, 0}, {0, 0}, 4.9, false},
    };
    // The tolerance is inclusive: a distance of exactly 2 counts as near at tolerance 2. Past the
    // end of the segment, (12,2) is sqrt(8) = 2.83 from (10,0) and so too far, while (-1,-1) is
    // 1.41 from the start and within 1.5.
    for (const Case& c : cases)
        EXPECT_EQ(IsPointNearSegment(c.p, c.a, c.b, c.tolerance), c.near) << c.p.x << "," << c.p.y;
    EXPECT_TRUE(SamePoint(POINT{1, 2}, POINT{1, 2}));
    EXPECT_FALSE(SamePoint(POINT{1, 2}, POINT{2, 1}));
}

TEST(DrawUtils, RegionsGrowAndShrinkByRectangles) {
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    AddRectToRegion(RECT{0, 0, 10, 10}, rgn);
    AddRectToRegion(RECT{20, 0, 30, 10}, rgn);
    ExcludeRectFromRegion(RECT{0, 0, 5, 5}, rgn);
    EXPECT_FALSE(PtInRegion(rgn, 2, 2));
    EXPECT_TRUE(PtInRegion(rgn, 7, 2));
    EXPECT_TRUE(PtInRegion(rgn, 25, 5));
    // Column 15 lies in the gap between the two rectangles, so the region is a true union and not
    // their bounding box.
    EXPECT_FALSE(PtInRegion(rgn, 15, 5));
    DeleteObject(rgn);
}

TEST(DrawUtils, AdaptColorToBackground) {
    struct Case {
        COLORREF fg, bg, expected;
    };
    const Case cases[] = {
        // White foreground keeps the background.
        {kWhite, RGB(10, 100, 200), RGB(10, 100, 200)},
        {kWhite, RGB(0, 0, 0), RGB(0, 0, 0)},
        // Black on white stays black; black on black turns white.
        {RGB(0, 0, 0), kWhite, RGB(0, 0, 0)},
        {RGB(0, 0, 0), RGB(0, 0, 0), kWhite},
        // Dark background of 40: 40 + (255 - 50).
        {RGB(50, 50, 50), RGB(40, 40, 40), RGB(245, 245, 245)},
        // Dark background below 32: the inverse is stretched by 2.5.
        {RGB(215, 215, 215), RGB(0, 0, 0), RGB(100, 100, 100)},
        // Blue cannot darken on a light background: its excess is taken
        // off green (the next channel) in the second pass.
        {RGB(255, 255, 20), RGB(200, 200, 200), RGB(200, 130, 0)},
    };
    // The foreground is inverted and applied as a distance from the background. In the last case
    // blue inverts to 255 - 20 = 235, which is 35 more than the 200 it can drop, and green ends 70
    // lower, twice that excess.
    for (const Case& c : cases)
        EXPECT_EQ(AdaptColorToBackground(c.fg, c.bg), c.expected) << std::hex << c.fg << " on " << c.bg;
}

TEST(DrawUtils, Scans) {
    const Byte bytes[] = {'a', 'b', 0x1F, 'b'};
    EXPECT_EQ(IndexOfByte(bytes, 'b', 4), 1);
    EXPECT_EQ(IndexOfByte(bytes, 'z', 4), -1);
    EXPECT_EQ(IndexOfByte(bytes, 'a', 0), -1);
    const WideChar wide[] = {u'x', u'\u0416', u'y'};
    EXPECT_EQ(IndexOfWideChar(wide, u'\u0416', 3), 1);
    EXPECT_EQ(IndexOfWideChar(wide, u'z', 3), -1);
    EXPECT_EQ(IndexOfWideChar(wide, u'x', 0), -1);
    EXPECT_EQ(IndexOfControlChar(bytes, 4), 2);
    // Without a control character the answer is the count and not -1 as in the other two scans, so
    // callers must compare the result with the length they passed.
    EXPECT_EQ(IndexOfControlChar(bytes, 2), 2);
    EXPECT_EQ(IndexOfControlChar(bytes, 0), 0);
}

TEST(DrawUtils, ResourceDataAndSaving) {
    std::size_t size = 0;
    const Byte* data = GetResourceData("TESTRESOURCE", "TXT", size);
    ASSERT_NE(data, nullptr);
    ASSERT_GE(size, 22u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), 22), "Quorvane test resource");
    EXPECT_THROW(GetResourceData("NOSUCHRESOURCE", "TXT", size), EResNotFound);

    const std::string file = qrv::test::SandboxFile("saved.txt");
    ASSERT_TRUE(SaveResourceToFile("TESTRESOURCE", "TXT", file));
    std::ifstream in(file, std::ios::binary);
    std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The variable size has passed through the failed lookup of NOSUCHRESOURCE as well, so this
    // comparison also needs that call to leave it unchanged.
    EXPECT_EQ(written, std::string(reinterpret_cast<const char*>(data), size));

    // GetResourceData throws for a missing resource, whereas saving reports it as false, just like
    // a folder that does not exist.
    EXPECT_FALSE(SaveResourceToFile("NOSUCHRESOURCE", "TXT", qrv::test::SandboxFile("missing.txt")));
    EXPECT_FALSE(SaveResourceToFile("TESTRESOURCE", "TXT", qrv::test::SandboxFile("no/such/folder/x.txt")));
}

TEST(DrawUtils, PngResourceDecodesIntoPixels) {
    TBitmap picture;
    LoadPngResource("TESTPICTURE", picture);
    ASSERT_EQ(picture.Width(), 3);
    ASSERT_EQ(picture.Height(), 2);
    HDC dc = picture.Canvas().Handle();
    const COLORREF expected[2][3] = {{RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)},
                                     {RGB(255, 255, 255), RGB(0, 0, 0), RGB(128, 128, 0)}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(GetPixel(dc, x, y), expected[y][x]) << x << "," << y;
    EXPECT_THROW(LoadPngResource("NOSUCHPICTURE", picture), EResNotFound);
    // Bytes that are no PNG picture leave the bitmap as it was.
    EXPECT_FALSE(DecodePngToBitmap("not a picture", 13, picture));
    // Both the failed resource lookup and the failed decoding were handed this bitmap, and neither
    // may resize it.
    EXPECT_EQ(picture.Width(), 3);
}

TEST(DrawUtils, StripGlyphCellsAndScaling) {
    const Integer savedPpi = ScreenPixelsPerInch();
    TBitmap strip;
    strip.SetPixelFormat(TPixelFormat::pf32bit);
    // Glyphs 0 to 21 are 16 pixels wide and glyphs 22 and 23 are 21 wide, so the strip is 352 + 42
    // = 394 pixels. Glyph 23 starts at 352 + 21 = 373, which 21 * 23 - 110 also gives, and its
    // last column is 393.
    strip.SetSize(16 * 22 + 21 * 2, 16);
    HDC sdc = strip.Canvas().Handle();
    FillRectColor(sdc, RECT{0, 0, strip.Width(), 16}, RGB(128, 128, 0));
    SetPixel(sdc, 16 + 3, 5, kRed);                // glyph 1
    SetPixel(sdc, 21 * 23 - 110 + 20, 15, kBlue);  // glyph 23, last column
    SharedGlyphStrip = &strip;

    struct Case {
        int glyph, width;
        POINT ink;
        COLORREF color;
    };
    // Glyph 22 has no ink of its own, so even its corner pixel shows the background passed in.
    const Case cases[] = {{1, 16, {3, 5}, kRed}, {23, 21, {20, 15}, kBlue}, {22, 21, {0, 0}, RGB(1, 2, 3)}};
    SetScreenPixelsPerInch(96);
    for (const Case& c : cases) {
        TBitmap glyph;
        DrawStripGlyph(c.glyph, glyph, RGB(1, 2, 3));
        EXPECT_EQ(glyph.PixelFormat(), TPixelFormat::pf24bit);
        EXPECT_EQ(glyph.Width(), c.width) << c.glyph;
        EXPECT_EQ(glyph.Height(), 16);
        HDC dc = glyph.Canvas().Handle();
        EXPECT_EQ(GetPixel(dc, c.ink.x, c.ink.y), c.color) << c.glyph;
        // Olive shows the background.
        EXPECT_EQ(GetPixel(dc, 1, 1), RGB(1, 2, 3)) << c.glyph;
    }
    SetScreenPixelsPerInch(144);
    TBitmap scaled;
    DrawStripGlyph(23, scaled, RGB(1, 2, 3));
    // 144 pixels per inch is 1.5 times 96: a width of 21 becomes 31.5, rounded up to 32, and a
    // height of 16 becomes 24.
    EXPECT_EQ(scaled.Width(), 32);
    EXPECT_EQ(scaled.Height(), 24);
    EXPECT_EQ(GetPixel(scaled.Canvas().Handle(), 2, 2), RGB(1, 2, 3));

    SetScreenPixelsPerInch(savedPpi);
    // The shared pointer refers to a local bitmap and must be cleared before that goes out of
    // scope.
    SharedGlyphStrip = nullptr;
}

TEST_F(DrawingTest, BevelFrameColoursTopLeftAndBottomRight) {
    Make(5, 4);
    DrawBevelFrame(bmp.Canvas(), RECT{0, 0, 5, 4}, kRed, kBlue);
    // Colour 1 starts in the bottom left corner, colour 2 ends just before it.
    const std::vector<std::string> expected = {"RRRRB", "R...B", "R...B", "RBBBB"};
    EXPECT_EQ(Picture(), expected);
}

TEST_F(DrawingTest, EtchedLineUsesShadowThenHighlight) {
    Make(6, 3);
    DrawEtchedLine(bmp.Canvas(), 1, 5, 0);
    HDC dc = bmp.Canvas().Handle();
    EXPECT_EQ(GetPixel(dc, 1, 0), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(GetPixel(dc, 4, 0), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(GetPixel(dc, 1, 1), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(GetPixel(dc, 0, 0), kWhite);
    EXPECT_EQ(GetPixel(dc, 1, 2), kWhite);
}

TEST_F(DrawingTest, DottedLinesEveryFivePixelsPatternWidthThick) {
    Make(12, 3);
    DrawDottedHLine(bmp.Canvas().Handle(), 1, 11, kInk, 0);
    // Both ends count: from 1 in steps of 5 the dots fall on 1, 6 and 11, and 11 is still drawn.
    EXPECT_EQ(Picture()[0], ".#....#....#");
    PatternLineWidth = 2;
    Make(12, 3);
    DrawDottedHLine(bmp.Canvas().Handle(), 0, 9, kInk, 1);
    // From 0 to 9 only 0 and 5 get a dot, as the next would be at 10. The width of 2 thickens them
    // downwards into row 2 and not along the line.
    const std::vector<std::string> thick = {"............", "#....#......", "#....#......"};
    EXPECT_EQ(Picture(), thick);
    Make(3, 7);
    // Here the value after the colour is the last row, while for the horizontal line it is the row
    // to draw in. Dots fall on rows 0 and 5, two columns wide.
    DrawDottedVLine(bmp.Canvas().Handle(), 0, 0, kInk, 5);
    const std::vector<std::string> vertical = {"##.", "...", "...", "...", "...", "##.", "..."};
    EXPECT_EQ(Picture(), vertical);
}

TEST_F(DrawingTest, WavyLineStartsOnThePeriodAndStaysInsideItsBand) {
    Make(30, 12);
    // x1 = 8 lies inside the period from 6 to 12: the wave runs from 6,
    // the clip hides what lies left of 8.
    DrawWavyLine(bmp.Canvas().Handle(), 8, 20, kInk, 1, 2, 6, 0, 6);
    const std::vector<std::string> pic = Picture();
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 8; ++x) EXPECT_EQ(pic[y][x], '.') << x << "," << y;
        for (int x = 20; x < 30; ++x) EXPECT_EQ(pic[y][x], '.') << x << "," << y;
    }
    // Vertices at 6 (low), 9 (high), 12 (low): the wave crosses x = 8 at
    // the upper half and peaks at 9.
    EXPECT_EQ(pic[4][9], '#');
    EXPECT_EQ(pic[8][12], '#');
    EXPECT_EQ(pic[8][18], '#');
    // A period below 2 still ends.
    DrawWavyLine(bmp.Canvas().Handle(), 0, 10, kInk, 1, 1, 0, 0, 6);
}

TEST_F(DrawingTest, UnderlineSamples) {
    struct Case {
        int code;
        std::string row;  // the ink of the middle row (y = 4 of 10)
        int thickness;    // rows inked in column 0
    };
    // The strings show how each pattern repeats across 20 pixels: code 7 is 8 on and 4 off, code 9
    // is 8 on, 2 off, 2 on and 2 off. Code 99 draws nothing at all.
    const Case cases[] = {
        {1, "####################", 1},
        {6, "####################", 2},
        {3, "####################", 2},
        {4, "##..##..##..##..##..", 1},
        {20, "##..##..##..##..##..", 2},
        {7, "########....########", 1},
        {55, "############........", 2},
        {9, "########..##..######", 1},
        {26, "########..##..##..##", 2},
        {99, "....................", 0},
    };
    for (const Case& c : cases) {
        Make(20, 10);
        bmp.Canvas().Brush.Color = kInk;
        DrawUnderlineSample(bmp.Canvas(), RECT{0, 0, 20, 10}, c.code, false);
        const std::vector<std::string> pic = Picture();
        // Code 3 is two separate lines, in rows 3 and 5, so its pattern is read from row 3; the
        // others are read from row 4. Its thickness of 2 adds up the two lines.
        EXPECT_EQ(pic[c.code == 6 ? 4 : c.code == 3 ? 3 : 4], c.row) << c.code;
        EXPECT_EQ(InkRows(0), c.thickness) << c.code;
    }
    Make(20, 10);
    bmp.Canvas().Brush.Color = kInk;
    DrawUnderlineSample(bmp.Canvas(), RECT{0, 0, 20, 10}, 3, false);
    EXPECT_EQ(Picture()[4][0], '.');
    EXPECT_EQ(Picture()[5][0], '#');
}

TEST_F(DrawingTest, UnderlineWaveThickness) {
    // Column 1 lies on a slope of the wave: one row per pen pixel.
    struct Case {
        int code;
        int rows;
    };
    const Case cases[] = {{11, 1}, {27, 2}};
    int measured[2] = {};
    for (int i = 0; i < 2; ++i) {
        Make(24, 12);
        bmp.Canvas().Brush.Color = kInk;
        DrawUnderlineSample(bmp.Canvas(), RECT{0, 0, 24, 12}, cases[i].code, false);
        // The thickest column is taken, since a steep part of even a one-pixel wave can cover more
        // than one row in a column. That is why the two codes are also compared with each other.
        for (int x = 0; x < 24; ++x) measured[i] = std::max(measured[i], InkRows(x));
        EXPECT_GE(measured[i], cases[i].rows) << cases[i].code;
    }
    EXPECT_GT(measured[1], measured[0]);
    // The double wave inks rows both above and below the middle.
    Make(24, 12);
    bmp.Canvas().Brush.Color = kInk;
    DrawUnderlineSample(bmp.Canvas(), RECT{0, 0, 24, 12}, 43, false);
    const std::vector<std::string> pic = Picture();
    EXPECT_NE(pic[2].find('#'), std::string::npos);
    EXPECT_NE(pic[8].find('#'), std::string::npos);
    EXPECT_EQ(pic[5].find('#'), std::string::npos);
}

TEST_F(DrawingTest, UnderlineCaptionsAreCentredOnRequest) {
    auto firstInkColumn = [&](bool centre) {
        Make(120, 20);
        DrawUnderlineSample(bmp.Canvas(), RECT{0, 0, 120, 20}, 0, centre);
        int first = 120;
        for (const std::string& row : Picture()) {
            std::size_t at = row.find('#');
            if (at != std::string::npos) first = std::min(first, int(at));
        }
        return first;
    };
    int left = firstInkColumn(false);
    int centred = firstInkColumn(true);
    EXPECT_LT(left, 4);
    const int textWidth = bmp.Canvas().TextWidth("(None)");
    // The tolerance leaves room for rounding and for the blank margin that a font may put before
    // the first character.
    EXPECT_NEAR(centred, (120 - textWidth) / 2, 3);
}

}  // namespace

// Each position puts the picture (the automatic text colour) at its place:
// the columns left to right at the same height, the rows top to bottom at
// the same distance from the left; the page border's colour frames it.
TEST_F(DrawingTest, APositionThumbnailShowsThePictureAtItsPlace) {
    const TColorScheme colors;
    const COLORREF picture = colors.GetColor(TColorScheme::ceAutoText);
    // Positions count down each column first: position = 3 * column + row, so 5 is the bottom row
    // of the middle column.
    POINT centre[9]{};
    for (int position = 0; position < 9; ++position) {
        Make(40, 56);
        HDC dc = bmp.Canvas().Handle();
        DrawPicturePositionThumbnail(dc, RECT{0, 0, 40, 56}, position);
        long sumX = 0, sumY = 0, count = 0;
        // The one-pixel frame is left out, so that the border is not counted should its colour
        // equal the picture's.
        for (int y = 1; y < 55; ++y)
            for (int x = 1; x < 39; ++x)
                if (GetPixel(dc, x, y) == picture) {
                    sumX += x;
                    sumY += y;
                    ++count;
                }
        // An average needs at least one pixel, and this stops the test before the divisions by
        // count.
        ASSERT_GT(count, 0) << position;
        centre[position] = POINT{static_cast<int>(sumX / count), static_cast<int>(sumY / count)};
        EXPECT_EQ(GetPixel(dc, 0, 0), colors.GetColor(TColorScheme::cePageBorder)) << position;
        EXPECT_EQ(GetPixel(dc, 39, 55), colors.GetColor(TColorScheme::cePageBorder)) << position;
    }
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row) {
            const POINT here = centre[3 * column + row];
            if (column > 0) {
                const POINT left = centre[3 * (column - 1) + row];
                EXPECT_GT(here.x, left.x + 5) << "column " << column << " row " << row;
                EXPECT_NEAR(here.y, left.y, 1) << "column " << column << " row " << row;
            }
            if (row > 0) {
                const POINT above = centre[3 * column + row - 1];
                EXPECT_GT(here.y, above.y + 8) << "column " << column << " row " << row;
                EXPECT_NEAR(here.x, above.x, 1) << "column " << column << " row " << row;
            }
        }
    EXPECT_LT(centre[0].x, 20) << "the left column is in the left half";
    EXPECT_GT(centre[8].x, 20) << "the right column is in the right half";
}
