/*
 * Checks conversions among twips, half-points and pixels, which depend on a settable screen
 * resolution, and the scaling of design sizes, which depends on FormTextHeight.
 */
#include <gtest/gtest.h>

#include "foundation/graphics/ScreenScaling.h"

namespace {

class ScreenScalingTest : public testing::Test {
protected:
    // Both values are global, so they are put back for the tests that follow.
    void TearDown() override {
        SetScreenPixelsPerInch(96);
        FormTextHeight = 13;
    }
};

TEST_F(ScreenScalingTest, ConversionsAt96And120PixelsPerInch) {
    EXPECT_EQ(ScreenPixelsPerInch(), 96);  // the test screen
    EXPECT_EQ(TwipsToPixels(1440), 96);
    EXPECT_EQ(TwipsToPixels(7), 0);  // 0.47 pixels
    EXPECT_EQ(TwipsToPixels(8), 1);  // 0.53 pixels
    EXPECT_EQ(PixelsToTwips(96), 1440);
    // 24 half-points are 12 points, and 12 * 96 / 72 = 16 pixels.
    EXPECT_EQ(HalfPointsToFontHeight(24), -16);
    EXPECT_EQ(TwipsToPixelsZoomed(1440, 50), 48);
    EXPECT_EQ(TwipsToPixelsZoomed(15, 100), 1);  // exactly one pixel
    EXPECT_EQ(TwipsToPixelsZoomed(7, 100), 0);

    SetScreenPixelsPerInch(120);
    EXPECT_EQ(HalfPointsToFontHeight(21), -18);  // 17.5 rounds up
    EXPECT_EQ(TwipsToPixels(1440), 120);
    EXPECT_EQ(PixelsToTwips(1), 12);
}

TEST_F(ScreenScalingTest, DesignPixelsScaleFromTextHeight14) {
    const std::pair<Integer, Integer> cases[] = {{13, 100}, {10, 100}, {14, 108}, {16, 123}, {26, 200}};
    // Heights 10 and 13 leave the size alone; from 14 on the factor is height / 13, so 14 gives
    // 107.7, rounded to 108.
    for (const auto& [height, scaled] : cases) {
        FormTextHeight = height;
        EXPECT_EQ(ScaleByDpi(100), scaled) << height;
    }
    FormTextHeight = 13;
    EXPECT_EQ(GetStdControlHeight(), 17);
}

}  // namespace
