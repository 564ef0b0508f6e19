/*
 * Pins three lookups by their edge cases: the nearest basic colour, the index of an underline type
 * and the stored name of a French style. Each runs over fixed tables, so the cases stress ties,
 * gaps in the values and text that matches nothing.
 */
#include <gtest/gtest.h>

#include "foundation/tables/CodeTables.h"

TEST(CodeTables, NearestBasicColor) {
    struct Case {
        LongWord color, excluded;
        Integer index;
    };
    // The distance is the sum of the three channel differences. For 0x010101 with black excluded,
    // dark blue is 127 + 1 + 1 = 129 away, as are the other dark primaries, so table order
    // decides.
    const Case cases[] = {
        {0xFF000000, 0xFF000000, 0},
        {0x000000, 0xFF000000, 1},
        {0x0000FE, 0xFF000000, 6},   // nearly red
        {0xC0C0C0, 0xFF000000, 16},
        {0x404040, 0xFF000000, 1},   // black (192) beats grey 50% (192 too): the first wins
        {0x000000, 0x000000, 1},     // the colour itself is the excluded one
        {0x010101, 0x000000, 9},     // black excluded: dark blue is the first of the nearest
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindNearestBasicColor(c.color, c.excluded), c.index) << std::hex << c.color;
    }
    EXPECT_FALSE(IsNotBasicColor(0xFF000000));
    EXPECT_FALSE(IsNotBasicColor(0x808000));
    EXPECT_TRUE(IsNotBasicColor(0x808001));
}

TEST(CodeTables, UnderlineTypes) {
    EXPECT_EQ(IndexOfUnderlineType(0), 0);
    EXPECT_EQ(IndexOfUnderlineType(6), 5);
    EXPECT_EQ(IndexOfUnderlineType(55), 17);
    EXPECT_EQ(IndexOfUnderlineType(5), -1);
    EXPECT_EQ(IndexOfUnderlineType(-1), -1);
}

TEST(CodeTables, FrenchStyleNames) {
    struct Case {
        const char* name;
        const char* stored;
    };
    // The literal with "d\xE9" is split because the "fa" after it would be read as more hex
    // digits.
    const Case cases[] = {
        {"Titre 1", "Heading 1"},
        {"titre 1", "Heading 1"},
        {"En-t\xEAte", "Header"},
        {"EN-T\xCATE", "Header"},            // accented capitals in code page 1252
        {"Titre TM", "TOC Title"},
        {"Liste \xE0 puces 5", "List Bullet 5"},
        {"Police par d\xE9" "faut", "Default Paragraph Font"},
        {"Titre", "Title"},
        {"Titre 10", ""},
        {"Heading 1", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        AnsiString s = "stale";
        FrenchToStoredStyleName(c.name, s);
        EXPECT_EQ(s, c.stored) << c.name;
    }
}
