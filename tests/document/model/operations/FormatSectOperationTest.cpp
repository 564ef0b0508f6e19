/*
 * Checks how a section format is laid over the sections of a paragraph range. Parts marked as
 * undefined leave each section's own value, and the others replace it. The last test follows the
 * column rules: whether columns stay equal, and which widths they get when they become explicit.
 */
#include "document/model/formatting/FormatSectOperation.h"

#include <gtest/gtest.h>

#include "document/model/Document.h"
#include "tests/document/model/SubOperationTestSupport.h"

using qrv::test::PerformUndoRedo;
using qrv::test::TThreeSections;

namespace {

// A format that changes neither break, column count, equality nor line. Tests set just the parts
// they want changed. The spacing has no such mark here and keeps its initial value.
TSectionFormat KeepAll() {
    TSectionFormat f;
    f.BreakKind = 0xFF;
    f.ColumnCount = UndefinedAttr;
    f.EqualColumns = UndefinedAttr;
    f.LineBetween = UndefinedAttr;
    return f;
}

}  // namespace

TEST(FormatSectOperation, ChangesTheSectionsOfTheRangeOnly) {
    TThreeSections t;
    t.b->Format.BreakKind = sbContinuous;
    TSectionFormat f = KeepAll();
    f.ColumnCount = 2;
    f.EqualColumns = 1;
    f.ColumnSpacing = 360;
    f.LineBetween = 1;
    // Paragraphs 1 and 2 lie on either side of the first section break, so a and b are changed and
    // c is not.
    TFormatSectOperation sub(&t.doc, f, TThreeSections::Range(1, 2));
    const auto after = PerformUndoRedo(t.doc, sub);
    for (int i : {0, 1}) {
        EXPECT_EQ(after.Sections[i].Format.ColumnCount, 2) << i;
        EXPECT_EQ(after.Sections[i].Format.ColumnSpacing, 360) << i;
        EXPECT_EQ(after.Sections[i].Format.LineBetween, 1) << i;
    }
    // The break kind 0xFF keeps each section's own.
    EXPECT_EQ(after.Sections[0].Format.BreakKind, sbNewPage);
    EXPECT_EQ(after.Sections[1].Format.BreakKind, sbContinuous);
    EXPECT_EQ(after.Sections[2].Format.ColumnCount, 1);
    EXPECT_EQ(after.Sections[2].Format.LineBetween, 0);
}

TEST(FormatSectOperation, UndefinedPartsKeepEachSectionsOwnValues) {
    TThreeSections t;
    // A count different from its neighbours' shows that the undefined count is resolved per
    // section, not once for the range.
    t.b->Format.ColumnCount = 3;
    TSectionFormat f = KeepAll();
    f.LineBetween = 1;
    TFormatSectOperation sub(&t.doc, f, TThreeSections::Range(0, 4));
    const auto after = PerformUndoRedo(t.doc, sub);
    EXPECT_EQ(after.Sections[0].Format.ColumnCount, 1);
    EXPECT_EQ(after.Sections[1].Format.ColumnCount, 3);
    for (const auto& s : after.Sections) EXPECT_EQ(s.Format.LineBetween, 1);
}

TEST(FormatSectOperation, ExplicitWidthsAreEqualSharesOfTheTextWidth) {
    struct Case {
        // Here equalColumns may be 1, 0, -1 or undefined, and the outcome for -1 also depends on
        // the section's own columns below.
        Integer columnCount, equalColumns;
        Integer ownCount, ownEqual;
        Integer expectEqual;
        // The spacing between columns is taken off first: two columns in 9360 get (9360 - 720) / 2
        // = 4320, three get (9360 - 1440) / 3 = 2640, and a single column gets the full width.
        Integer expectWidth;  // of the first column when explicit
    } cases[] = {
        // -1 keeps equal widths only for several equal columns.
        {UndefinedAttr, -1, 2, 1, 1, 0},
        {UndefinedAttr, -1, 1, 1, 0, 9360},
        {2, -1, 1, 0, 0, (9360 - 720) / 2},
        // Equal widths turned off keep the column count, now explicit.
        {UndefinedAttr, 0, 3, 1, 0, (9360 - 2 * 720) / 3},
    };
    for (const Case& c : cases) {
        TThreeSections t;
        t.a->Format.ColumnCount = c.ownCount;
        t.a->Format.EqualColumns = c.ownEqual;
        TSectionFormat f = KeepAll();
        f.ColumnCount = c.columnCount;
        f.EqualColumns = c.equalColumns;
        f.ColumnSpacing = 720;
        TFormatSectOperation sub(&t.doc, f, TThreeSections::Range(0, 0));
        const auto after = PerformUndoRedo(t.doc, sub);
        const TSectionFormat& got = after.Sections[0].Format;
        EXPECT_EQ(got.EqualColumns, c.expectEqual) << c.columnCount << " " << c.ownCount;
        // Equal columns need no stored widths, so these are checked for explicit columns alone.
        if (c.expectEqual == 0) {
            const Integer n = got.ColumnCount;
            EXPECT_EQ(got.Columns[0].Width, c.expectWidth) << n;
            EXPECT_EQ(got.Columns[n - 1].Width, c.expectWidth) << n;
            // The last column has no neighbour to keep a distance from.
            EXPECT_EQ(got.Columns[n - 1].SpaceAfter, 0) << n;
        }
    }
}
