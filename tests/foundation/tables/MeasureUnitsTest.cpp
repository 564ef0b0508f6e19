/*
 * Checks the conversions between twips and hundredths of a unit, first for each unit by itself and
 * then through the unit chosen in Options. The choice is program-wide, so the fixture saves it
 * before each test and puts it back afterwards.
 */
#include <gtest/gtest.h>

#include "foundation/tables/MeasureUnits.h"
#include "foundation/settings/Options.h"

namespace {

class MeasureUnits : public ::testing::Test {
protected:
    void SetUp() override { saved_ = Options.General.Measurements; }
    void TearDown() override { Options.General.Measurements = saved_; }

private:
    Byte saved_ = 0;
};

TEST_F(MeasureUnits, ConversionsRoundThroughMulDiv) {
    EXPECT_EQ(TwipsToPointHundredths(25), 130);  // 1.25 pt kept to tenths
    EXPECT_EQ(TwipsToCmHundredths(1440), 254);
    EXPECT_EQ(TwipsToMmHundredths(1440), 2540);
    EXPECT_EQ(TwipsToInchHundredths(720), 50);
    EXPECT_EQ(TwipsToPicaHundredths(240), 100);
    EXPECT_EQ(TwipsToCmHundredths(-567), -100);
    EXPECT_EQ(CmHundredthsToTwips(254), 1440);
    EXPECT_EQ(MmHundredthsToTwips(2540), 1440);
    EXPECT_EQ(PointHundredthsToTwips(1250), 250);
    EXPECT_EQ(PicaHundredthsToTwips(100), 240);
    EXPECT_EQ(InchHundredthsToTwips(50), 720);
}

TEST_F(MeasureUnits, CurrentUnitPicksConversionSuffixAndForm) {
    struct Case {
        Byte unit;
        Integer twips;
        Integer hundredths;
        Integer back;
        const char* suffix;
        const char* text;
    };
    const Case cases[] = {
        {0, 720, 127, 720, " cm", "1.27 cm"},
        {1, 720, 50, 720, "\"", "0.5\""},
        {1, 1440, 100, 1440, "\"", "1\""},
        {2, 250, 1250, 250, " pt", "13 pt"},  // 12.5 rounds away from zero
        {3, 360, 150, 360, " pi", "1.5 pi"},
        {4, 1440, 2540, 1440, " mm", "25 mm"},
        {9, 1440, 2540, 1440, " mm", "25 mm"},  // unknown units count as millimetres
    };
    // The suffix brings its own space, except for the inch mark. Points and millimetres are shown
    // whole, so 2540 hundredths read "25 mm", while the conversion back still starts from the
    // exact hundredths and gives 1440.
    for (const Case& c : cases) {
        Options.General.Measurements = c.unit;
        EXPECT_EQ(TwipsToUnitHundredths(c.twips), c.hundredths) << int(c.unit);
        EXPECT_EQ(UnitHundredthsToTwips(c.hundredths), c.back) << int(c.unit);
        AnsiString s;
        GetUnitSuffix(s);
        EXPECT_EQ(s, c.suffix) << int(c.unit);
        FormatTwipsInUnits(c.twips, s);
        EXPECT_EQ(s, c.text) << int(c.unit);
    }
}

}  // namespace
