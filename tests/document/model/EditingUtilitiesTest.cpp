// List-number prefixes, ruler snapping, tolerances, fitting table rows to a
// width and border precedence.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "document/model/editing/EditingUtilities.h"
#include "foundation/styles/FormatRecords.h"
#include "document/model/TableRow.h"
#include "foundation/settings/Options.h"

namespace {

// The styles and starts are parallel lists of possible readings: "i." is either roman 1 or the
// ninth letter, and "10)" may be plain or zero-padded. Letters past z repeat, so "AA." is 27 while
// "ab." is refused. A bare number, mismatched or empty brackets, and a number too large for an
// Integer are refused too.
TEST(EditingUtilities, ListNumberPrefixes) {
    struct Case {
        const char* prefix;
        bool found;
        std::vector<Integer> styles;
        std::vector<Integer> starts;
        // A zero character marks where the number goes, with the punctuation kept around it. It is
        // built by count because a string literal would end at the embedded zero.
        std::u16string label;
    } cases[] = {
        {"1.", true, {lnsDecimal}, {1}, std::u16string(1, u'\0') + u"."},
        {"10)", true, {lnsDecimal, lnsLeadingZero}, {10, 10}, std::u16string(1, u'\0') + u")"},
        {"01.", true, {lnsLeadingZero}, {1}, std::u16string(1, u'\0') + u"."},
        {"(iv)", true, {lnsLowerRoman}, {4}, u"(" + std::u16string(1, u'\0') + u")"},
        {"IV.", true, {lnsUpperRoman}, {4}, std::u16string(1, u'\0') + u"."},
        {"i.", true, {lnsLowerRoman, lnsLowerLetter}, {1, 9}, std::u16string(1, u'\0') + u"."},
        {"AA.", true, {lnsUpperLetter}, {27}, std::u16string(1, u'\0') + u"."},
        {"b)", true, {lnsLowerLetter}, {2}, std::u16string(1, u'\0') + u")"},
        {"ab.", false, {}, {}, u""},
        {"5", false, {}, {}, u""},
        {"(5.", false, {}, {}, u""},
        {"().", false, {}, {}, u""},
        {"99999999999.", false, {}, {}, u""},
    };
    for (const Case& c : cases) {
        WideString label;
        std::vector<Integer> styles, starts;
        EXPECT_EQ(RecognizeListNumberPrefix(c.prefix, label, styles, starts), c.found) << c.prefix;
        EXPECT_EQ(styles, c.styles) << c.prefix;
        EXPECT_EQ(starts, c.starts) << c.prefix;
        // The label is compared only after a match; its content after a refusal is left open.
        if (c.found) {
            EXPECT_EQ(label, c.label) << c.prefix;
        }
    }
}

TEST(EditingUtilities, Tolerances) {
    // A difference of 3 still counts as equal and 4 does not. Beyond the tolerance the full signed
    // difference comes back, first less second, not just the excess.
    EXPECT_EQ(DeltaBeyondTolerance(10, 7), 0);
    EXPECT_EQ(DeltaBeyondTolerance(10, 6), 4);
    EXPECT_EQ(DeltaBeyondTolerance(6, 10), -4);
    EXPECT_TRUE(IsWithinTolerance(10, 7));
    EXPECT_FALSE(IsWithinTolerance(10, 6));
    EXPECT_EQ(SnapToNearbyValue(100, {98, 101, 300}), 101) << "the last one within tolerance";
    // With no candidate close enough the value itself is returned.
    EXPECT_EQ(SnapToNearbyValue(100, {200}), 100);
}

TEST(EditingUtilities, RulerPositionsSnapToTheUnitOrToAMark) {
    // The measurement unit is a global option, so it is saved here and put back at the end for the
    // tests that follow.
    const Byte saved = Options.General.Measurements;
    Options.General.Measurements = 1;  // inches: multiples of 90 twips
    // 1000 / 90 is 11.1, so the nearest multiple is 11 * 90 = 990. UndefinedAttr stands for no
    // extra mark.
    EXPECT_EQ(SnapRulerPosition(1000, UndefinedAttr, nullptr, false), 990);
    std::vector<Integer> marks{1050, 5000};
    EXPECT_EQ(SnapRulerPosition(1000, UndefinedAttr, &marks, false), 1050) << "a mark within 96 twips";
    marks = {1200};
    // The mark at 1200 is 200 twips away, too far to attract, so the unit decides again.
    EXPECT_EQ(SnapRulerPosition(1000, UndefinedAttr, &marks, false), 990);
    EXPECT_EQ(SnapRulerPosition(1000, 1010, &marks, false), 1010) << "the extra mark counts";
    Options.General.Measurements = 0;  // centimetres: eighths of a centimetre
    // A centimetre is 567 twips, exactly eight eighths, so the position is already on the grid.
    EXPECT_EQ(SnapRulerPosition(567, UndefinedAttr, nullptr, false), 567);
    Options.General.Measurements = saved;
}

TEST(EditingUtilities, RowsWithoutCellEdgesAreSpreadAndRelativeRowsScaled) {
    TTableRow row;
    row.Record.Left = 0;
    row.Record.CellCount = 3;
    // Undefined right edges leave nothing to scale, so the width is divided evenly: 9000 / 3 =
    // 3000 for a cell, counted from the left edge.
    for (Integer i = 0; i < 3; ++i) row.Record.Cells[i].Right = UndefinedAttr;
    FitTableRowsToWidth({&row}, 9000, true);
    EXPECT_EQ(row.Record.Cells[0].Right, 3000);
    EXPECT_EQ(row.Record.Cells[1].Right, 6000);
    EXPECT_EQ(row.Record.Cells[2].Right, 9000);
    EXPECT_EQ(row.Record.LayoutWidth, 9000);

    // Half of the width for a row of 50 %.
    TTableRow half;
    half.Record.Left = 0;
    half.Record.CellCount = 2;
    half.Record.Cells[0].Right = 2000;
    half.Record.Cells[1].Right = 4000;
    // The preferred width is in fiftieths of a percent: 2500 / 50 = 50 percent, or 4500 of 9000
    // twips. The edges grow by 4500 / 4000, which takes 2000 to 2250, and the row is marked for a
    // new layout.
    half.Record.PreferredWidth = 2500;
    FitTableRowsToWidth({&half}, 9000, false);
    EXPECT_EQ(half.Record.Cells[0].Right, 2250);
    EXPECT_EQ(half.Record.Cells[1].Right, 4500);
    EXPECT_TRUE(half.Record.LayoutDirty);
}

// The result is 1 when the first border wins, -1 when the second does and 0 for a tie. Style is
// looked at before width: single, style 1, beats style 3 although that is three times as wide.
// Style 255 means no border, so its width does not count.
TEST(EditingUtilities, BorderPrecedence) {
    auto border = [](Integer width, Integer style, Integer color) {
        TTableBorder b;
        b.Width = width;
        b.Style = style;
        b.Color = color;
        return b;
    };
    // An undefined style stands for a selection with differing borders; it loses to a definite
    // one.
    const Integer mixed = UndefinedAttr;
    struct Case {
        const char* name;
        TTableBorder a, b;
        int expected;
    } cases[] = {
        {"wider wins", border(10, 1, 0), border(15, 1, 0), -1},
        {"automatic loses to a colour", border(10, 1, AutoColor), border(10, 1, 0x0000FF), -1},
        {"larger colour value wins", border(10, 1, 0xFF0000), border(10, 1, 0x00FF00), 1},
        {"equal", border(10, 1, 5), border(10, 1, 5), 0},
        {"single over another style", border(10, 1, 0), border(30, 3, 0), 1},
        {"no border never wins", border(0, 255, 0), border(10, 3, 0), -1},
        {"two missing borders", border(0, 255, 0), border(5, 255, 0), 0},
        {"mixed loses", border(10, mixed, 0), border(10, 1, 0), -1},
        {"both mixed", border(10, mixed, 0), border(10, mixed, 0), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(CompareBorders(c.a, c.b, nullptr, nullptr), c.expected) << c.name;
    const Byte zero = 0, one = 1;
    // The key bytes come before the colour: without them the second border would win here, as 0xFF
    // is the larger colour value.
    EXPECT_EQ(CompareBorders(border(10, 1, 0), border(10, 1, 0xFF), &zero, &one), 1) << "key byte 0 wins a tie";
}

}  // namespace
