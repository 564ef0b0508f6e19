/*
 * Checks the paper table: names by index and orientation, and the way back from a size in twips to
 * the paper, envelope and printer code. Index 35 is the custom entry, which stands for every size
 * that matches nothing.
 */
#include <gtest/gtest.h>

#include "foundation/tables/PaperSizes.h"

TEST(PaperSizes, NamesWithoutMarksAndExchangedInLandscape) {
    struct Case {
        Integer index;
        bool landscape;
        const char* name;
    };
    // Landscape swaps the two measures in the name only. Indexes outside the table clear the
    // string.
    const Case cases[] = {
        {0, false, "US Letter, 8 1/2 x 11 in"},
        {0, true, "US Letter, 11 x 8 1/2 in"},
        {31, true, "E65 (or DL) Envelope, 220 x 110 mm"},
        {35, true, "custom"},
        {36, false, ""},
        {-1, false, ""},
    };
    for (const Case& c : cases) {
        AnsiString s = "stale";
        GetPaperSizeName(c.index, c.landscape, s);
        EXPECT_EQ(s, c.name) << c.index;
    }
}

TEST(PaperSizes, SizesMatchInEitherOrientationWithin20Twips) {
    struct Case {
        Integer width, height, paper, envelope, code;
    };
    // Both sides must be within 20 twips: 11905 + 20 is still A4, 11905 + 21 is custom. An
    // envelope keeps its paper index, but the code is a separate number: DL is index 31 and code
    // 27.
    const Case cases[] = {
        {15840, 12240, 0, -1, 1},        // landscape letter
        {11905 + 5, 16838 - 8, 9, -1, 9},  // near A4
        {11905 + 20, 16838 - 20, 9, -1, 9},
        {11905 + 21, 16838, 35, -1, 0},
        {6236, 12472, 31, 31, 27},       // DL
        {12983, 9184, 22, 22, 28},       // C5 in landscape
        {-1, -1, 35, -1, 0},             // the custom entry is never matched
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindPaperSize(c.width, c.height), c.paper) << c.width << "x" << c.height;
        EXPECT_EQ(FindEnvelopeSize(c.width, c.height), c.envelope) << c.width << "x" << c.height;
        EXPECT_EQ(GetPaperSizeDmCode(c.width, c.height), c.code) << c.width << "x" << c.height;
    }
}
