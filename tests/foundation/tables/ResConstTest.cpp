// The constant tables whose order lookups depend on, and the Unicode block
// lookup over them.

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>

#include "foundation/graphics/ColorScheme.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/tables/ResConst.h"

namespace {

constexpr Integer kNone = static_cast<Integer>(0x80000000u);

TEST(ResConst, LookupTablesAreSortedAndDisjoint) {
    for (int i = 1; i < PredefinedColorCount; ++i)
        EXPECT_LT(PredefinedColors[i - 1].Value, PredefinedColors[i].Value) << PredefinedColors[i].Name;
    EXPECT_STREQ(PredefinedColors[0].Name, "Black");
    EXPECT_STREQ(PredefinedColors[PredefinedColorCount - 1].Name, "White");
    for (int i = 0; i < UnicodeSubsetCount; ++i) {
        EXPECT_LE(UnicodeSubsets[i].First, UnicodeSubsets[i].Last) << UnicodeSubsets[i].Name;
        if (i > 0) {
            EXPECT_LT(UnicodeSubsets[i - 1].Last, UnicodeSubsets[i].First) << UnicodeSubsets[i].Name;
        }
    }
}

TEST(ResConst, BuiltInSchemeTextsAreWholeGroups) {
    EXPECT_STREQ(BuiltInColorSchemes[0].Name, "Standard");
    EXPECT_STREQ(BuiltInColorSchemes[0].Colors, "");
    for (const auto& scheme : BuiltInColorSchemes) {
        SCOPED_TRACE(scheme.Name);
        const std::size_t length = std::strlen(scheme.Colors);
        EXPECT_EQ(length % 8, 0u);
        EXPECT_LE(length, 8u * TColorScheme::ElementCount);
        for (const char* c = scheme.Colors; *c; ++c) EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(*c)));
    }
}

TEST(ResConst, FindUnicodeRange) {
    const struct {
        LongWord code;
        Integer index;
    } cases[] = {
        {0x001F, kNone},  // below the first block
        {0x0020, 0},      // first code of the first block
        {0x007F, 0},      // last code of the first block
        {0x0080, 1},
        {0x07C0, kNone},  // between Thaana and Devanagari
        {0x0900, 16},
        {0x4E00, 100},
        {0xE000, 109},    // Private Use Area
        {0xFFEF, UnicodeSubsetCount - 1},
        {0xFFF0, kNone},  // above the last block
        {0x1F600, kNone},
    };
    for (const auto& c : cases) EXPECT_EQ(FindUnicodeRange(c.code), c.index) << std::hex << c.code;
    EXPECT_STREQ(UnicodeSubsets[16].Name, "Devanagari");
    EXPECT_STREQ(UnicodeSubsets[100].Name, "CJK Unified Ideographs");
    EXPECT_STREQ(UnicodeSubsets[109].Name, "Private Use Area");
}

}  // namespace
