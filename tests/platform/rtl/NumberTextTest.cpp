/*
 * Checks the conversions between numbers and text in both directions. Integers are tried in
 * decimal and hex at the edges of their ranges, floats in general, fixed and grouped formats.
 * Parsing comes in three forms that accept the same text and differ on failure: one returns false,
 * one returns a default and one raises EConvertError. Separators come from a TFormatSettings where
 * one is passed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/NumberText.h"

TEST(NumberText, IntegersToText) {
    EXPECT_EQ(IntToStr(0), "0");
    EXPECT_EQ(IntToStr(-2147483647 - 1), "-2147483648");
    EXPECT_EQ(IntToStr(Int64{1} << 40), "1099511627776");
    EXPECT_EQ(IntToHex(255, 4), "00FF");
    EXPECT_EQ(IntToHex(0, 0), "0");
    // The digit count is a minimum, so a 32-bit -1 still shows its eight digits although 2 were
    // asked for; the Int64 below shows sixteen.
    EXPECT_EQ(IntToHex(Integer{-1}, 2), "FFFFFFFF");
    EXPECT_EQ(IntToHex(Int64{-1}, 0), "FFFFFFFFFFFFFFFF");
    EXPECT_EQ(IntToHex(0xABCDEFu, 2), "ABCDEF");
}

TEST(NumberText, TextToIntegers) {
    struct Case {
        const char* text;
        bool ok;
        Integer value;
    };
    // Hex text may fill all 32 bits, so $FFFFFFFF reads as -1, while $100000000 needs a 33rd bit
    // and fails. Decimal text must lie within the signed range. Leading blanks are accepted,
    // trailing ones are not.
    const Case cases[] = {
        {"0", true, 0},
        {"42", true, 42},
        {"-17", true, -17},
        {"+5", true, 5},
        {"  12", true, 12},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},
        {"$FF", true, 255},
        {"0x10", true, 16},
        {"$FFFFFFFF", true, -1},
        {"-$10", true, -16},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"$100000000", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {"$", false, 0},
        {"12 ", false, 0},
        {"1.5", false, 0},
        {"abc", false, 0},
        {"99999999999999999999999", false, 0},
    };
    for (const Case& c : cases) {
        // A start value that no row expects, so a call that reports success without storing a
        // result is noticed.
        Integer value = 12345;
        EXPECT_EQ(TryStrToInt(c.text, value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
        EXPECT_EQ(StrToIntDef(c.text, -99), c.ok ? c.value : -99) << c.text;
    }
    EXPECT_EQ(StrToInt64("-9223372036854775808"), std::numeric_limits<Int64>::min());
    // 2^63 is one above the largest Int64, so the default comes back.
    EXPECT_EQ(StrToInt64Def("9223372036854775808", 7), 7);
    EXPECT_EQ(StrToInt64("5000000000"), 5000000000LL);
    try {
        StrToInt("x1");
        FAIL() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "'x1' is not a valid integer value");
    }
}

TEST(NumberText, FloatsInGeneralFormat) {
    struct Case {
        double value;
        const char* text;
    };
    // General format keeps 15 significant digits, which hides binary noise: 0.1 + 0.2 prints as
    // 0.3. The exponent form starts at 1E15 and below 0.0001. Rounding comes before that choice:
    // 99999999999999.99 becomes a 15-digit 1 with zeros and stays plain, while 999999999999999.9
    // grows to 16 digits and prints as 1E15.
    const Case cases[] = {
        {0, "0"},
        {1, "1"},
        {-2.5, "-2.5"},
        {0.1, "0.1"},
        {1.0 / 3, "0.333333333333333"},
        {2.0 / 3, "0.666666666666667"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1E15"},
        {1e20, "1E20"},
        {0.0001, "0.0001"},
        {0.00001, "1E-5"},
        {1.5e-7, "1.5E-7"},
        {0.1 + 0.2, "0.3"},
        {99999999999999.99, "100000000000000"},
        {999999999999999.9, "1E15"},
    };
    for (const Case& c : cases) EXPECT_EQ(FloatToStr(c.value), c.text) << c.value;
    EXPECT_EQ(FloatToStr(std::nan("")), "NAN");
    EXPECT_EQ(FloatToStr(-HUGE_VAL), "-INF");
    EXPECT_EQ(FloatToStrF(1234.5678, ffGeneral, 6, 0), "1234.57");
}

TEST(NumberText, FloatsWithFixedDecimals) {
    struct Case {
        double value;
        TFloatFormat format;
        Integer digits;
        const char* text;
    };
    // The double nearest 2.675 lies slightly below it, so rounding the binary value would give
    // 2.67; the expected 2.68 needs the decimal digits to be taken first. The carry in -999.5 must
    // happen before grouping, or the separator in -1,000 would be missed. 1e16 has more integer
    // digits than the precision of 15 and falls back to the exponent form.
    const Case cases[] = {
        {2.675, ffFixed, 2, "2.68"},       // the decimal value rounds half away from zero
        {-2.675, ffFixed, 2, "-2.68"},
        {0.125, ffFixed, 2, "0.13"},
        {1.005, ffFixed, 2, "1.01"},
        {0.005, ffFixed, 2, "0.01"},
        {0.004, ffFixed, 2, "0.00"},
        {-0.004, ffFixed, 2, "0.00"},      // no sign on a zero result
        {9.999, ffFixed, 2, "10.00"},
        {12, ffFixed, 0, "12"},
        {0.5, ffFixed, 0, "1"},
        {3.14159, ffFixed, 4, "3.1416"},
        {1234567.891, ffNumber, 2, "1,234,567.89"},
        {-999.5, ffNumber, 0, "-1,000"},
        {100, ffNumber, 1, "100.0"},
        {1e16, ffFixed, 2, "1E16"},
    };
    for (const Case& c : cases) EXPECT_EQ(FloatToStrF(c.value, c.format, 15, c.digits), c.text) << c.value;

    TFormatSettings comma;
    comma.DecimalSeparator = ',';
    comma.ThousandSeparator = ' ';
    EXPECT_EQ(FloatToStrF(1234567.5, ffNumber, 15, 1, comma), "1 234 567,5");
    EXPECT_EQ(FloatToStr(0.25, comma), "0,25");
}

TEST(NumberText, TextToFloats) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    // A digit is needed on at least one side of the separator, so "5." and "+.5" pass and "."
    // fails. A value too large for a double is refused and does not become infinity.
    const Case cases[] = {
        {"1.5", true, 1.5},      {" -2 ", true, -2},       {"+.5", true, 0.5},   {"5.", true, 5},
        {"1E3", true, 1000},     {"2.5e-2", true, 0.025},  {"", false, 0},       {".", false, 0},
        {"1,5", false, 0},       {"1e", false, 0},         {"1.2.3", false, 0},  {"abc", false, 0},
        {"1e999", false, 0},     {"nan", false, 0},
    };
    for (const Case& c : cases) {
        double value = -1;
        EXPECT_EQ(TryStrToFloat(c.text, value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(value, c.value) << c.text;
        }
    }
    TFormatSettings comma;
    comma.DecimalSeparator = ',';
    EXPECT_DOUBLE_EQ(StrToFloat("1,25", comma), 1.25);
    // With a comma as the separator the point is no longer accepted, so the default 9 is returned.
    EXPECT_DOUBLE_EQ(StrToFloatDef("1.25", 9, comma), 9);
    EXPECT_THROW(StrToFloat("x"), EConvertError);
    // These values have few significant digits, so the 15 that FloatToStr writes are enough to
    // read them back.
    for (double v : {0.1, 123.456, -1e-9, 6.02e23, 1e-300}) EXPECT_DOUBLE_EQ(StrToFloat(FloatToStr(v)), v);
}
