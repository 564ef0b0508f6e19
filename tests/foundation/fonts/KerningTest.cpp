// Kerning tables on the test fonts (Liberation Serif: kern A-V is -264 of
// 2048 units per em).

#include <gtest/gtest.h>

#include "foundation/fonts/Kerning.h"
#include "platform/text/CharSets.h"

namespace {

// Checks kerning amounts at two heights, the per-character index and the reuse of tables. Each
// test looks up a font index and passes it to Select, which returns a pair table; equal pointers
// mean a table was reused. The fixture's managers and IC start fresh for every test.
class KerningTest : public testing::Test {
protected:
    TFormatKey Format(Integer font) const {
        TFormatKey f{};
        f[0] = font;
        f[1] = 24;
        f[18] = 100;
        f[21] = 2;
        return f;
    }
    TKerningPairs* Select(Integer font, Integer height) {
        // The font goes into IC first, so SelectPairs works on an IC that already holds the
        // matching font.
        Fonts.SelectFont(Format(font), height, false, true, IC);
        return Kerning.SelectPairs(Format(font), height, IC);
    }

    TFontManager Fonts{ANSI_CHARSET};
    TKerningManager Kerning;
    TInfoContext IC;
};

TEST_F(KerningTest, AmountsOfTheSelectedFont) {
    Integer serif = Fonts.GetFontIndex("Liberation Serif", ANSI_CHARSET, false);
    TKerningPairs* small = Select(serif, -16);
    // 264 * 16 / 2048 is 2.06, so -2.
    EXPECT_EQ(TKerningPairs::GetKernAmount(small, 'A', 'V'), -2);
    EXPECT_EQ(TKerningPairs::GetKernAmount(small, 'V', 'A'), -2);
    EXPECT_EQ(TKerningPairs::GetKernAmount(small, 'A', 'A'), 0);
    EXPECT_EQ(TKerningPairs::GetKernAmount(small, 'q', 'q'), 0);
    EXPECT_GT(small->Size(), 0);
    EXPECT_EQ(small->Size() % 8, 0);
    TKerningPairs* large = Select(serif, -100);
    EXPECT_NE(large, small);
    // 264 * 100 / 2048 is 12.89, so the amount is rounded to -13, not cut to -12.
    EXPECT_EQ(TKerningPairs::GetKernAmount(large, 'A', 'V'), -13);
    EXPECT_EQ(TKerningPairs::GetKernAmount(nullptr, 'A', 'V'), 0);
    // The index agrees with the pairs it points into.
    for (int c = 0; c < 256; ++c) {
        // First and Count are in pairs, each taking eight elements of Data() with the first
        // character leading; a Count of 0 skips the loop.
        const auto& entry = large->Index[std::size_t(c)];
        for (Integer i = entry.First; i < entry.First + entry.Count; ++i)
            EXPECT_EQ(large->Data()[8 * i], c);
    }
}

TEST_F(KerningTest, FontWithoutPairsGivesAnEmptyTable) {
    Integer symbol = Fonts.GetFontIndex("OpenSymbol", ANSI_CHARSET, false);
    TKerningPairs* table = Select(symbol, -16);
    EXPECT_EQ(table->Size(), 0);
    // Steps of 7 and 5 sample 37 * 52 = 1924 pairs.
    for (int a = 0; a < 256; a += 7)
        for (int b = 0; b < 256; b += 5) EXPECT_EQ(TKerningPairs::GetKernAmount(table, Byte(a), Byte(b)), 0);
}

TEST_F(KerningTest, TablesAreReadOncePerFontAndHeight) {
    Integer serif = Fonts.GetFontIndex("Liberation Serif", ANSI_CHARSET, false);
    TKerningPairs* first = Select(serif, -16);
    EXPECT_EQ(Select(serif, -16), first);
    EXPECT_EQ(Kerning.Tables().size(), 1u);
    TKerningPairs* other = Select(Fonts.ArialIndex(), -16);
    EXPECT_NE(other, first);
    EXPECT_EQ(Kerning.Current(), other);
    // Back to the first: found in the list, nothing read again.
    EXPECT_EQ(Select(serif, -16), first);
    EXPECT_EQ(Kerning.Tables().size(), 2u);
    // Clear destroys no expectations on first and other: from here they are not used again.
    Kerning.Clear();
    EXPECT_TRUE(Kerning.Tables().empty());
    EXPECT_EQ(Kerning.Current(), nullptr);
}

}  // namespace
