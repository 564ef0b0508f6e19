// The off-screen buffer's direct pixel operations, compared pixel by pixel
// with expected pictures ('.' untouched, letters the colours used).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/graphics/ServiceBitmap.h"

namespace {

// A COLORREF keeps red in its low byte, so this is 0x000000FF, while the buffer stores red as
// 0x00FF0000; comparing a stored pixel with the constant itself would mix up red and blue.
constexpr COLORREF kPaintRed = RGB(255, 0, 0);
constexpr COLORREF kPaintBlue = RGB(0, 0, 255);

// Gives every test an empty 12 by 6 buffer. PatternLineWidth lives outside the bitmap, so it is
// set back to 1 on both sides of a test, and a wider line in one test cannot reach the next.
class ServiceBitmapTest : public testing::Test {
protected:
    void SetUp() override {
        PatternLineWidth = 1;
        sb.Width = 12;
        sb.Height = 6;
        sb.AllocDIB();
        ASSERT_NE(sb.Bits, nullptr);
    }
    void TearDown() override { PatternLineWidth = 1; }

    // Turns the buffer into one string per row, top row first. Pixels are whole 32-bit values in
    // rows of exactly Width entries, so x 5 in row 2 is entry 2 * 12 + 5 = 29. A value with
    // anything in its top byte shows as '?', which fails the comparison.
    std::vector<std::string> Picture() const {
        std::vector<std::string> rows;
        for (int y = 0; y < sb.Height; ++y) {
            std::string row;
            for (int x = 0; x < sb.Width; ++x) {
                std::uint32_t v = sb.Bits[y * sb.Width + x];
                row += v == 0 ? '.' : v == 0x00FF0000u ? 'R' : v == 0x000000FFu ? 'B' : '?';
            }
            rows.push_back(row);
        }
        return rows;
    }
    std::string Row(int y) const { return Picture()[y]; }

    TServiceBitmap sb;
};

TEST_F(ServiceBitmapTest, StartsScreenSizedPlus32) {
    TServiceBitmap fresh;
    EXPECT_EQ(fresh.Width, 1280 + 32);
    EXPECT_EQ(fresh.Height, 1024 + 32);
    EXPECT_EQ(fresh.Bits, nullptr);
    EXPECT_EQ(GetBkMode(fresh.DC), TRANSPARENT);
    EXPECT_EQ(GetStretchBltMode(fresh.DC), HALFTONE);
    fresh.FillRect(RECT{0, 0, 5, 5}, kPaintRed);  // no memory yet: nothing happens
}

TEST_F(ServiceBitmapTest, ColourReferencesAreStoredAsRgbPixels) {
    sb.SetPixel(0, 0, kPaintRed);
    EXPECT_EQ(sb.Bits[0], 0x00FF0000u);
    sb.SetPixel(1, 0, RGB(0x12, 0x34, 0x56));
    EXPECT_EQ(sb.Bits[1], 0x00123456u);
}

TEST_F(ServiceBitmapTest, FillRectIsCutAtTheClipRect) {
    // Right and bottom edges are exclusive: cutting 0,0,4,3 by this clip leaves columns 2 and 3 of
    // rows 1 and 2.
    sb.ClipRect = RECT{2, 1, 9, 5};
    sb.FillRect(RECT{0, 0, 4, 3}, kPaintRed);     // overlaps the clip's top left corner
    sb.FillRect(RECT{10, 0, 12, 6}, kPaintBlue);  // wholly outside
    sb.FillRect(RECT{6, 3, 6, 5}, kPaintBlue);    // empty
    EXPECT_EQ(Picture(), (std::vector<std::string>{
                             "............",
                             "..RR........",
                             "..RR........",
                             "............",
                             "............",
                             "............",
                         }));
}

TEST_F(ServiceBitmapTest, FrameRectDrawsOnePixelEdges) {
    // The edges at 6 and 5 are exclusive, so the frame's last column is 5 and its last row 4.
    sb.FrameRect(RECT{1, 1, 6, 5}, kPaintRed);
    sb.FrameRect(RECT{8, 2, 9, 3}, kPaintBlue);  // 1 x 1: just that pixel
    EXPECT_EQ(Picture(), (std::vector<std::string>{
                             "............",
                             ".RRRRR......",
                             ".R...R..B...",
                             ".R...R......",
                             ".RRRRR......",
                             "............",
                         }));
}

TEST_F(ServiceBitmapTest, SetPixelIgnoresTheClipButNotTheBuffer) {
    sb.ClipRect = RECT{0, 0, 1, 1};
    sb.SetPixel(5, 2, kPaintRed);
    // These three miss the buffer. Unchecked, x -1 would land in entry 23, the end of row 1, and x
    // 12 in entry 36, the start of row 3; y 6 lies past the last of the 72 entries. That is why
    // the other rows are compared too.
    sb.SetPixel(-1, 2, kPaintRed);
    sb.SetPixel(12, 2, kPaintRed);
    sb.SetPixel(3, 6, kPaintRed);
    EXPECT_EQ(Row(2), ".....R......");
    for (int y : {0, 1, 3, 4, 5}) EXPECT_EQ(Row(y), "............");
}

TEST_F(ServiceBitmapTest, HorizontalPatternsFollowTheirStylesAndOrigin) {
    struct Case {
        int style;
        int x1, x2;
        // Added to x before the pattern is applied: with style 1, whose dots are 3 apart, origin 1
        // puts them where x + 1 divides by 3, at 2, 5 and 8.
        int origin;
        const char* row;
    };
    const Case cases[] = {
        {1, 0, 9, 0, "R..R..R..R.."},
        {1, 0, 9, 1, "..R..R..R..."},
        {2, 0, 11, 0, "R....R....R."},
        {3, 0, 11, 0, "R..R....R..R"},
        {4, 0, 11, 0, "RR.RR...RR.R"},
        {0, 0, 11, 0, "R.R.R.R.R.R."},
        {7, 3, 8, 0, "....R.R.R..."},  // the grid does not move with the line's start
        {1, 0, 20, 0, "R..R..R..R.."},  // cut at the buffer's right edge
    };
    for (const Case& c : cases) {
        sb.FillRect(RECT{0, 0, sb.Width, sb.Height}, 0);
        sb.PatternOriginX = c.origin;
        sb.DrawHorzPatternLine(c.x1, c.x2, c.style, kPaintRed, 2);
        EXPECT_EQ(Row(2), c.row) << "style " << c.style << " origin " << c.origin;
        EXPECT_EQ(Row(1), "............");
    }
}

TEST_F(ServiceBitmapTest, ClippedPatternKeepsItsDotsInPlace) {
    sb.DrawHorzPatternLine(0, 11, 1, kPaintRed, 1);
    sb.ClipRect = RECT{4, 0, 10, 6};
    // The dots stay at 6 and 9, counted from the origin; counting from the clip's left edge would
    // give 4 and 7.
    sb.DrawHorzPatternLine(0, 11, 1, kPaintBlue, 2);
    EXPECT_EQ(Row(1), "R..R..R..R..");
    EXPECT_EQ(Row(2), "......B..B..");
}

TEST_F(ServiceBitmapTest, VerticalPatternsAndLineWidth) {
    PatternLineWidth = 2;
    sb.PatternOriginY = 1;
    // With origin 1 the dots of style 1 fall on rows 2 and 5, and width 2 adds column 4 to the
    // right. The end row is the last argument here, after the colour, where the horizontal call
    // has its row.
    sb.DrawVertPatternLine(3, 0, 1, kPaintRed, 5);
    sb.DrawHorzPatternLine(8, 11, 0, kPaintBlue, 5);  // the second row lies below the buffer
    EXPECT_EQ(Picture(), (std::vector<std::string>{
                             "............",
                             "............",
                             "...RR.......",
                             "............",
                             "............",
                             "...RR...B.B.",
                         }));
}

TEST_F(ServiceBitmapTest, DrawingThroughTheDcLandsInTheSameMemory) {
    HBRUSH brush = CreateSolidBrush(kPaintBlue);
    ::FillRect(sb.DC, RECT{1, 1, 3, 2}, brush);
    DeleteObject(brush);
    EXPECT_EQ(sb.Bits[1 * sb.Width + 1] & 0xFFFFFF, 0x000000FFu);
    EXPECT_EQ(sb.Bits[1 * sb.Width + 3] & 0xFFFFFF, 0u);
}

TEST_F(ServiceBitmapTest, GrowingReplacesTheMemoryAndResetsTheClip) {
    sb.ClipRect = RECT{1, 1, 2, 2};
    sb.Width = 40;
    sb.Height = 30;
    // The old clip of one pixel would cut the wide rectangle below, so the new buffer must bring a
    // clip of its own size.
    sb.AllocDIB();
    EXPECT_EQ(sb.ClipRect, (RECT{0, 0, 40, 30}));
    sb.SetPixel(39, 29, kPaintRed);
    EXPECT_EQ(sb.Bits[29 * 40 + 39], 0x00FF0000u);
    // A wide rectangle: every row of it, and nothing around it.
    sb.FillRect(RECT{5, 3, 35, 9}, kPaintBlue);
    for (int y = 2; y <= 9; ++y)
        for (int x = 4; x <= 35; ++x) {
            bool inside = x >= 5 && x < 35 && y >= 3 && y < 9;
            EXPECT_EQ(sb.Bits[y * 40 + x], inside ? 0x000000FFu : 0u) << x << "," << y;
        }
}

}  // namespace
