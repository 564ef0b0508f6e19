/*
 * Checks the shared format records and the operations that compare and combine records slot by
 * slot, with UndefinedAttr marking a slot that says nothing. Intersecting keeps what two records
 * agree on, merging fills gaps from a second record, and clearing leaves only the differences from
 * a base. These operations change their first argument in place. Fonts are compared by face
 * through the global FontManager, so the font tests install one for their duration.
 */
#include <gtest/gtest.h>

#include "foundation/styles/FormatRecords.h"
#include "foundation/fonts/FontManager.h"
#include "platform/text/CharSets.h"

TEST(FormatRecords, SharedRecords) {
    // The expected record starts at zero, so each slot not named below is checked to be 0 in the
    // shared record.
    TCharFormat c{};
    c[csSize] = 24;
    c[csUnderlineColor] = c[csColor] = c[csHighlight] = AutoColor;
    c[csCharStyle] = -1;
    c[csScale] = 100;
    // Taken from the record under test because its value is not fixed here; the check below asks
    // only that it is not 0.
    c[csLanguage] = DefaultCharFormat[csLanguage];
    EXPECT_EQ(DefaultCharFormat, c);
    EXPECT_NE(DefaultCharFormat[csLanguage], 0);
    EXPECT_EQ(LayoutScratchCharFormat, DefaultCharFormat);
    c[csBold] = 1;
    EXPECT_EQ(BoldCharFormat, c);

    TCharFormat w = DefaultCharFormat;
    w[csFont] = w[csSize] = UndefinedAttr;
    w[csLanguage] = 0;
    EXPECT_EQ(WriterBaseCharFormat, w);
    for (Integer v : UndefinedCharFormat.Slot) EXPECT_EQ(v, UndefinedAttr);

    TParFormat p{};
    p[psLineSpacing] = 240;
    p[psLineSpacingMode] = 1;
    p[psOutlineLevel] = 9;
    p[psTabTable] = -1;
    EXPECT_EQ(DefaultParFormat, p);  // single spacing, body text, no tabs, no list, left aligned
    p[psTableLevel] = 1;
    EXPECT_EQ(TableCellParFormat, p);
    // Drops the table level set for the cell record. The Doc record is built from the plain
    // default, and the Rtf record then differs from it in widow control alone.
    p = DefaultParFormat;
    p[psFirstIndent] = p[psLeftIndent] = p[psRightIndent] = p[psAlignment] = UndefinedAttr;
    p[psWidowControl] = 1;
    EXPECT_EQ(DocBaseParFormat, p);
    p[psWidowControl] = 0;
    EXPECT_EQ(RtfBaseParFormat, p);
    for (Integer v : UndefinedParFormat.Slot) EXPECT_EQ(v, UndefinedAttr);
}

// A slot survives only if both records hold the same value. Bold is 1 against 0 and becomes
// undefined, and size, undefined in both, stays so.
TEST(FormatRecords, IntersectMarksDifferencesMixed) {
    TCharFormat a = DefaultCharFormat, b = DefaultCharFormat;
    a[csBold] = 1;
    a[csSize] = UndefinedAttr;
    b[csSize] = UndefinedAttr;
    IntersectCharFormats(a, b);
    TCharFormat expected = DefaultCharFormat;
    expected[csBold] = UndefinedAttr;
    expected[csSize] = UndefinedAttr;
    EXPECT_EQ(a, expected);

    a = DefaultCharFormat;
    // A value defined on one side only counts as a difference, just as two different values do.
    b[csFont] = UndefinedAttr;
    IntersectCharFormats(a, b);
    EXPECT_EQ(a[csFont], UndefinedAttr);

    TParFormat p = DefaultParFormat, q = DefaultParFormat;
    q[psAlignment] = 3;
    q[psSpaceAfter] = UndefinedAttr;
    IntersectParFormats(p, q);
    TParFormat pe = DefaultParFormat;
    pe[psAlignment] = pe[psSpaceAfter] = UndefinedAttr;
    EXPECT_EQ(p, pe);
}

// The first record wins wherever it says something: bold stays 1 against 0, while italic is taken
// over because it was undefined.
TEST(FormatRecords, MergeFillsOnlyUndefinedSlots) {
    TCharFormat a = UndefinedCharFormat, b = UndefinedCharFormat;
    a[csBold] = 1;
    b[csBold] = 0;
    b[csItalic] = 1;
    MergeUndefinedCharAttrs(a, b);
    EXPECT_EQ(a[csBold], 1);               // defined slots are never overwritten
    EXPECT_EQ(a[csItalic], 1);
    EXPECT_EQ(a[csSize], UndefinedAttr);   // undefined in both stays undefined

    TParFormat p = UndefinedParFormat, q = DefaultParFormat;
    p[psAlignment] = 2;
    q[psStyle] = UndefinedAttr;
    MergeUndefinedParAttrs(p, q);
    TParFormat pe = DefaultParFormat;
    pe[psAlignment] = 2;
    pe[psStyle] = UndefinedAttr;
    EXPECT_EQ(p, pe);
}

// Slots equal to the base become undefined. Only italic differs from the default here, so it alone
// is left.
TEST(FormatRecords, ClearCharAttrsEqualToMakesADifferenceRecord) {
    TCharFormat a = DefaultCharFormat;
    a[csItalic] = 1;
    ClearCharAttrsEqualTo(a, DefaultCharFormat);
    TCharFormat e = UndefinedCharFormat;
    e[csItalic] = 1;
    EXPECT_EQ(a, e);

    a = UndefinedCharFormat;
    ClearCharAttrsEqualTo(a, UndefinedCharFormat);
    EXPECT_EQ(a, UndefinedCharFormat);
}

// Some slots are cleared as pairs. Line spacing and its mode go only if both match, since 240
// means different things in modes 0 and 1. A differing first-line indent keeps the left indent
// too, so -360 and 0 against 0 and 0 both stay. The reverse does not hold: with first-line indents
// equal, that slot goes and a left indent of 720 stays alone.
TEST(FormatRecords, ClearParAttrsEqualToPairsIndentsAndSpacing) {
    struct TCase {
        const char* name;
        Integer first, left, spacing, mode;             // a (base: 0, 0, 240, 1)
        Integer outFirst, outLeft, outSpacing, outMode;
    } cases[] = {
        {"equal indents and spacing all go", 0, 0, 240, 1, UndefinedAttr, UndefinedAttr, UndefinedAttr,
         UndefinedAttr},
        {"equal left indents with another first-line indent keep both", -360, 0, 240, 1, -360, 0,
         UndefinedAttr, UndefinedAttr},
        {"first-line indents 0 with another left indent: only slot 0 goes", 0, 720, 240, 1, UndefinedAttr,
         720, UndefinedAttr, UndefinedAttr},
        {"another first-line and left indent keep both", 360, 720, 240, 1, 360, 720, UndefinedAttr,
         UndefinedAttr},
        {"the same spacing in another mode keeps both", 0, 0, 240, 0, UndefinedAttr, UndefinedAttr, 240, 0},
        {"another spacing in the same mode keeps both", 0, 0, 360, 1, UndefinedAttr, UndefinedAttr, 360, 1},
        {"undefined slots stay undefined", UndefinedAttr, UndefinedAttr, UndefinedAttr, UndefinedAttr,
         UndefinedAttr, UndefinedAttr, UndefinedAttr, UndefinedAttr},
    };
    for (const TCase& c : cases) {
        TParFormat a = DefaultParFormat;
        a[psFirstIndent] = c.first;
        a[psLeftIndent] = c.left;
        a[psLineSpacing] = c.spacing;
        a[psLineSpacingMode] = c.mode;
        // Differs from the base in every case, so it must always survive, which catches a function
        // that clears too much.
        a[psAlignment] = 1;
        ClearParAttrsEqualTo(a, DefaultParFormat);
        EXPECT_EQ(a[psFirstIndent], c.outFirst) << c.name;
        EXPECT_EQ(a[psLeftIndent], c.outLeft) << c.name;
        EXPECT_EQ(a[psLineSpacing], c.outSpacing) << c.name;
        EXPECT_EQ(a[psLineSpacingMode], c.outMode) << c.name;
        EXPECT_EQ(a[psAlignment], 1) << c.name;
        for (int i = psKeepWithNext; i < ParFormatSlotCount; ++i) EXPECT_EQ(a[i], UndefinedAttr) << c.name;
    }
}

namespace {

// Font indexes of one face in two character sets, and of another face.
class FormatRecordsFonts : public testing::Test {
protected:
    // Points the global at a member of this fixture. TearDown has to reset it, or it would be left
    // pointing at a destroyed manager.
    void SetUp() override { FontManager = &Fonts; }
    void TearDown() override { FontManager = nullptr; }

    // Must stay declared before the indexes, because members are initialized in declaration order
    // and those below call it.
    TFontManager Fonts{ANSI_CHARSET};
    Integer Western = Fonts.GetFontIndex("Arial", ANSI_CHARSET, false);
    Integer Cyrillic = Fonts.GetFontIndex("Arial", RUSSIAN_CHARSET, false);
    Integer Times = Fonts.TimesNewRomanIndex();
};

TEST_F(FormatRecordsFonts, OneFaceInTwoCharacterSetsIsOneFont) {
    // If both character sets shared one index, the checks below would pass without testing the
    // comparison by face.
    ASSERT_NE(Western, Cyrillic);
    TCharFormat a = DefaultCharFormat, b = DefaultCharFormat;
    a[csFont] = Western;
    b[csFont] = Cyrillic;
    EXPECT_TRUE(SameCharFormats(a, b));
    b[csFont] = Times;
    EXPECT_FALSE(SameCharFormats(a, b));
    // An undefined font differs from a defined one in either order of arguments, and equals only
    // another undefined one.
    b[csFont] = UndefinedAttr;
    EXPECT_FALSE(SameCharFormats(a, b));
    EXPECT_FALSE(SameCharFormats(b, a));
    a[csFont] = UndefinedAttr;
    EXPECT_TRUE(SameCharFormats(a, b));

    a[csFont] = Western;
    b[csFont] = Cyrillic;
    IntersectCharFormats(a, b);
    EXPECT_EQ(a[csFont], Western);  // a keeps its own index
    b[csFont] = Times;
    IntersectCharFormats(a, b);
    EXPECT_EQ(a[csFont], UndefinedAttr);

    // Clearing goes by face too: the Cyrillic index is removed against the Western one, while
    // another face stays as a real difference.
    a[csFont] = Cyrillic;
    b[csFont] = Western;
    ClearCharAttrsEqualTo(a, b);
    EXPECT_EQ(a[csFont], UndefinedAttr);
    a[csFont] = Times;
    ClearCharAttrsEqualTo(a, b);
    EXPECT_EQ(a[csFont], Times);
}

}  // namespace
