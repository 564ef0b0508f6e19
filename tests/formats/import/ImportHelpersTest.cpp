// The readers' shared helpers and the border normalising.

#include <gtest/gtest.h>

#include <string>

#include "foundation/styles/FormatRecords.h"
#include "document/model/TableRow.h"
#include "formats/import/ImportHelpers.h"
#include "formats/import/repairs/LoadRepairs.h"

// Checks the readers' helper functions and NormalizeBorder by calling them directly on small
// values, with no document or file involved. CountPlainBytes gets the most attention: it returns
// how many bytes stand before the first one that needs handling of its own, first on short strings
// and then with each stopper moved through a long run. The remaining tests cover language ids,
// path separators, the reset of a cell record and the border rules.
TEST(ImportHelpers, PlainRunsStopAtBytesReadOneByOne) {
    struct Case {
        std::string bytes;
        Integer plain;
    };
    for (const Case& c : {Case{"", 0}, Case{"abc", 3}, Case{"abcdefgh", 8}, Case{"abcd\\x", 4},
                          Case{"ab{", 2}, Case{"}", 0}, Case{"abcdefg\r", 7}, Case{"a\x96", 1},
                          Case{"ab\x97", 2}, Case{"abcde\xA0", 5}, Case{"\xE9t\xE9", 3}}) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(CountPlainBytes(reinterpret_cast<const Byte*>(c.bytes.data()), Integer(c.bytes.size())), c.plain);
    }
    // The count bounds the scan even when plain bytes follow.
    const std::string text = "abcdefgh";
    // All eight bytes are plain, so the result of 5 can only come from the length passed in.
    EXPECT_EQ(CountPlainBytes(reinterpret_cast<const Byte*>(text.data()), 5), 5);
}

TEST(ImportHelpers, PlainRunsStopAtEveryStopperWhereverItStandsInALongRun) {
    // Plain bytes next to the stoppers' values, so that a test of a range
    // that is one off shows.
    const std::string plain = "\x20\x7F\x80\x95\x98\x9F\xA1\xFF[]z|~A\xE9";
    std::string run;
    while (run.size() < 48) run += plain;
    // The pattern has 15 bytes, so the loop stops at 60 and the run is cut to 48. That is long
    // enough to place a stopper at many different distances from the start.
    run.resize(48);
    const auto count = [](const std::string& bytes, std::size_t length) {
        return CountPlainBytes(reinterpret_cast<const Byte*>(bytes.data()), Integer(length));
    };
    EXPECT_EQ(count(run, run.size()), 48);
    for (const char stopper : {'\x00', '\x01', '\t', '\x1F', '\\', '{', '}', '\x96', '\x97', '\xA0'}) {
        for (std::size_t at = 0; at < run.size(); ++at) {
            std::string bytes = run;
            bytes[at] = stopper;
            // The cast to Byte comes first because char may be signed, and 0x96 would then print
            // as a negative number.
            SCOPED_TRACE(testing::Message() << "byte " << int(Byte(stopper)) << " at " << at);
            EXPECT_EQ(count(bytes, bytes.size()), Integer(at));
            // Bounded before the stopper, the count is the bound.
            EXPECT_EQ(count(bytes, at), Integer(at));
        }
    }
}

TEST(ImportHelpers, LanguageIdsAndPathsAreNormalised) {
    EXPECT_EQ(NormalizeLangId(9), 1033u);
    EXPECT_EQ(NormalizeLangId(1031), 1031u);
    // Only a nonzero answer is required here; which language takes the place of 0 is left open.
    EXPECT_NE(NormalizeLangId(0), 0u);
    EXPECT_EQ(NormalizePathSeparators("C:/Docs//a\\\\b.png"), "C:\\Docs\\a\\b.png");
}

TEST(ImportHelpers, ACellRecordStartsUndefined) {
    TTableCell cell;
    // Values are set beforehand so that the checks prove the function overwrites them.
    cell.Right = 5;
    cell.Borders[2].Style = 3;
    InitCellRecord(cell);
    EXPECT_EQ(cell.Right, UndefinedAttr);
    for (Integer m : cell.Margins) EXPECT_EQ(m, UndefinedAttr);
    for (const TTableBorder& b : cell.Borders) {
        EXPECT_EQ(b.Color, AutoColor);
        EXPECT_EQ(b.Style, 0);
    }
    EXPECT_EQ(cell.BackColor, AutoColor);
}

TEST(LoadRepairs, BordersAreNormalised) {
    struct Case {
        const char* name;
        TTableBorder border;
        bool withDefault;
        Integer style, width;
    };
    // The members are width, style and colour in this order. Widths are brought into 10 to 120, so
    // 2 becomes 10, 200 becomes 120 and 40 stays. Style 0 means unset: it takes the fallback if
    // there is one and otherwise becomes 255 with width 0.
    const TTableBorder fallback{30, 1, 0};
    for (const Case& c : {Case{"thin", {2, 1, 0}, false, 1, 10}, Case{"thick", {200, 1, 0}, false, 1, 120},
                          Case{"double stays double", {40, 3, 0}, false, 3, 40},
                          Case{"dotted keeps its kind", {200, 7, 0}, false, 7, 120},
                          Case{"none stays", {40, 255, 0}, false, 255, 40},
                          Case{"unset without default", {40, 0, 0}, false, 255, 0},
                          Case{"unset takes the default", {40, 0, 0}, true, 1, 30}}) {
        SCOPED_TRACE(c.name);
        TTableBorder b = c.border;
        NormalizeBorder(b, c.withDefault ? &fallback : nullptr);
        EXPECT_EQ(b.Style, c.style);
        EXPECT_EQ(b.Width, c.width);
    }
}
