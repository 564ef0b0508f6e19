/*
 * Checks Format, which fills percent specifiers from typed arguments and returns the finished
 * string. One test covers integers, hex and strings, the next rounding and separators, and the
 * last the inputs that raise EConvertError.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

TEST(Format, FillsSpecifiers) {
    const std::string name = "report.rtf";
    EXPECT_EQ(Format("Cannot open file \"%s\".", name), "Cannot open file \"report.rtf\".");
    EXPECT_EQ(Format("%d of %d", 3, 10), "3 of 10");
    EXPECT_EQ(Format("%s MB", "12"), "12 MB");
    EXPECT_EQ(Format("100%%"), "100%");
    EXPECT_EQ(Format("%s%s", 'a', std::string_view("b")), "ab");
    EXPECT_EQ(Format("%d", Int64{1} << 40), "1099511627776");
    // Unsigned and hex output read a negative Integer as its 32-bit pattern, so -1 gives 2^32 - 1
    // here and eight F digits below.
    EXPECT_EQ(Format("%u", -1), "4294967295");
    EXPECT_EQ(Format("%x", 255), "FF");
    EXPECT_EQ(Format("%x", -1), "FFFFFFFF");
    EXPECT_EQ(Format("%.8x", 0xBEEF), "0000BEEF");
    EXPECT_EQ(Format("%.2d:%.2d", 5, 30), "05:30");
    EXPECT_EQ(Format("%.2d", -5), "-05");
    EXPECT_EQ(Format("%5d|%-5d|", 42, 42), "   42|42   |");
    EXPECT_EQ(Format("%*d", 4, 7), "   7");
    EXPECT_EQ(Format("%.3s", "abcdef"), "abc");
    // An explicit index also moves the running position: after %0:s the plain %s takes argument 1,
    // "b".
    EXPECT_EQ(Format("%1:s %0:s %s", "a", "b"), "b a b");
    EXPECT_EQ(Format("%D %S", 1, "x"), "1 x");
}

TEST(Format, FloatingPoint) {
    EXPECT_EQ(Format("%f", 2.5), "2.50");
    // 0.25 is an exact binary tie, so this pins rounding away from zero; rounding to even would
    // give 0.2.
    EXPECT_EQ(Format("%.1f", 0.25), "0.3");
    EXPECT_EQ(Format("%.0f", 2.5), "3");
    EXPECT_EQ(Format("%.3f", 3), "3.000");
    EXPECT_EQ(Format("width:%gpt", 12.5), "width:12.5pt");
    EXPECT_EQ(Format("%g", 1.0 / 3), "0.333333333333333");
    EXPECT_EQ(Format("%.0n", 1234567.0), "1,234,567");
    EXPECT_EQ(Format("%8.2f", -1.5), "   -1.50");
    TFormatSettings settings;
    settings.DecimalSeparator = ',';
    settings.ThousandSeparator = ' ';
    EXPECT_EQ(Format(settings, "%.0n and %.1f", 1234567.0, 2.25), "1 234 567 and 2,3");
}

TEST(Format, MismatchRaises) {
    EXPECT_THROW(Format("%d", "text"), EConvertError);
    EXPECT_THROW(Format("%s", 5), EConvertError);
    EXPECT_THROW(Format("%d", 1.5), EConvertError);
    // Too few arguments raise as well, not just wrong types.
    EXPECT_THROW(Format("%d %d", 1), EConvertError);
    EXPECT_THROW(Format("%q", 1), EConvertError);
    EXPECT_THROW(Format("50%"), EConvertError);
}
