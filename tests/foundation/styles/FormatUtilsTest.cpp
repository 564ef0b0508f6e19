/*
 * Checks the helpers that work on whole format records, the paragraph format clipboard and the
 * writers of 8-byte content tags. ParFormatClipboard is shared state that each
 * CopyParFormatToClipboard call overwrites, so the clipboard test copies twice and looks at it
 * after both calls.
 */
#include <gtest/gtest.h>

#include "foundation/styles/FormatUtils.h"

#include <string>

TEST(FormatUtils, WholeRecordTests) {
    TCharFormat fontOnly = UndefinedCharFormat;
    // Zero counts as a defined value. One such slot ends the undefined state of the record, yet
    // the other slots still count as undefined.
    fontOnly[csFont] = 0;
    EXPECT_TRUE(IsCharFormatUndefined(UndefinedCharFormat));
    EXPECT_FALSE(IsCharFormatUndefined(fontOnly));
    EXPECT_TRUE(CharFormatHasUndefined(fontOnly));
    EXPECT_FALSE(CharFormatHasUndefined(DefaultCharFormat));

    TParFormat p = UndefinedParFormat;
    EXPECT_TRUE(IsParFormatUndefined(p));
    p[psCollapsed] = 0;
    EXPECT_FALSE(IsParFormatUndefined(p));
    EXPECT_TRUE(ParFormatsEqual(DefaultParFormat, DefaultParFormat));
    EXPECT_FALSE(ParFormatsEqual(DefaultParFormat, TableCellParFormat));
}

TEST(FormatUtils, CopiedParagraphFormatLeavesStructureAlone) {
    TParFormat f = DefaultParFormat;
    f[psLeftIndent] = 720;
    f[psStyle] = 3;
    f[psOutlineLevel] = 1;
    f[psList] = 5;
    f[psListLevel] = 2;
    f[psTableLevel] = 1;
    f[psCollapsed] = 1;
    CopyParFormatToClipboard(f, "Heading 2");

    // The expected record differs from f in the structural slots only, so the left indent of 720
    // must survive the copy.
    TParFormat e = f;
    e[psStyle] = e[psOutlineLevel] = e[psList] = e[psListLevel] = e[psTableLevel] = e[psCollapsed] =
        UndefinedAttr;
    EXPECT_TRUE(ParFormatClipboard.HasFormat);
    EXPECT_EQ(ParFormatClipboard.Format, e);
    EXPECT_EQ(ParFormatClipboard.Name, "Heading 2");
    ASSERT_NE(ParFormatClipboard.Data, nullptr);
    EXPECT_EQ(ParFormatClipboard.Data->Size(), 0);

    ParFormatClipboard.Data->AppendByte(1);
    CopyParFormatToClipboard(DefaultParFormat, "");
    EXPECT_EQ(ParFormatClipboard.Data->Size(), 0);  // emptied again
    EXPECT_EQ(ParFormatClipboard.Format[psStyle], UndefinedAttr);
}

TEST(FormatUtils, TagWriters) {
    TMemory m;
    AppendContentTag(m, 2, 0x04030201);
    ASSERT_EQ(m.Size(), 8);
    // A tag is a zero byte, the 16-bit tag, the 32-bit value and a closing 1, with numbers low
    // byte first: 2 becomes 02 00. The explicit length keeps the string from ending at its first
    // zero byte.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(m.Data()), 8),
              std::string("\x00\x02\x00\x01\x02\x03\x04\x01", 8));
    AppendContentTag(m, 0x0102, 0);
    EXPECT_EQ(m.Data()[9], 2);
    EXPECT_EQ(m.Data()[10], 1);

    TMemory n;
    n.AppendString("xy");
    InsertContentTag(n, 0, 23, 9);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(n.Data()), n.Size()),
              std::string("\x00\x17\x00\x09\x00\x00\x00\x01xy", 10));
    // Offset 9 lies behind the first tag and the x, so y moves to the end: 8 + 1 + 8 + 1 = 18
    // bytes.
    InsertContentTag(n, 9, 2, 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(n.Data()), n.Size()),
              std::string("\x00\x17\x00\x09\x00\x00\x00\x01x\x00\x02\x00\x01\x00\x00\x00\x01y", 18));
}
