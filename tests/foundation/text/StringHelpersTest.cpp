/*
 * Checks small text helpers: number grouping, pipe and line break exchange, hex coding, and
 * comparison that depends on language. Most are plain calls with fixed results. The language
 * comparison also asks a query function installed for the whole process, so its test must set and
 * remove that function in order.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/text/StringHelpers.h"

namespace {

// Halves round away from zero, so -1234.5 gives -1 235. A negative value that rounds to zero loses
// its sign.
TEST(StringHelpersTest, SpaceGroupedNumbers) {
    struct TCase {
        double value;
        const char* text;
    } cases[] = {
        {1234567.6, "1 234 568"}, {0, "0"}, {999, "999"}, {1000, "1 000"}, {-1234.5, "-1 235"},
        {-0.2, "0"},              {2.5, "3"}, {123456789012.0, "123 456 789 012"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatNumberSpaceGrouped(c.value), c.text) << c.value;
}

// Pairs of pipes are taken from the left, so the third of three stays. In the other direction only
// a full CR LF pair counts; a lone CR or LF is kept.
TEST(StringHelpersTest, ReplaceAndPipes) {
    EXPECT_EQ(ReplaceChar("a.b.c", '.', '/'), "a/b/c");
    EXPECT_EQ(PipesToLineBreaks("a||||b"), "a\r\n\r\nb");
    EXPECT_EQ(PipesToLineBreaks("a|||b"), "a\r\n|b");
    EXPECT_EQ(LineBreaksToPipes("one\r\ntwo\r\n"), "one||two||");
    EXPECT_EQ(LineBreaksToPipes("no\nbreaks\r"), "no\nbreaks\r");
    EXPECT_EQ(PipesToLineBreaks(LineBreaksToPipes("x\r\ny")), "x\r\ny");
}

// Each UTF-16 unit takes four digits, low byte first: 20AC is written AC20. An incomplete last
// unit is dropped.
TEST(StringHelpersTest, WideHex) {
    EXPECT_EQ(WideStrToHex(u"A\u20AC"), "4100AC20");
    EXPECT_EQ(HexToWideStr("4100AC20"), u"A\u20AC");
    EXPECT_EQ(HexToWideStr("4100ac20"), u"A\u20AC");
    EXPECT_EQ(HexToWideStr("4100AC2"), u"A");  // 7 digits: one unit
    EXPECT_EQ(HexToWideStr(""), u"");
    // Decoding stops at the first bad pair; only the units before it stay.
    EXPECT_EQ(HexToWideStr("4100XX204200"), u"A");
    EXPECT_EQ(HexToWideStr("41004X20"), u"A");
}

// The failure value is also what 80000000 yields, so the two cannot be told apart. Leading zeros
// do not count towards the limit of eight digits.
TEST(StringHelpersTest, HexStrToInt) {
    constexpr auto kBad = static_cast<Integer>(0x80000000u);
    struct TCase {
        const char* text;
        Integer value;
    } cases[] = {
        {"7fffffff", 2147483647}, {"80000000", kBad}, {"", kBad},      {"12G", kBad},
        {"ff", 255},              {"FF", 255},        {"100000000", kBad}, {"000000001", 1},
        {"0", 0},                 {"-1", kBad},
    };
    for (const auto& c : cases) EXPECT_EQ(HexStrToInt(c.text), c.value) << c.text;
}

TEST(StringHelpersTest, FoldCapitalAccents) {
    // Folding works in place, and the length leaves out the terminator. The capital U with
    // diaeresis and the small letters stay as they are.
    char text[] = "\xC9T\xC9 \xC0 \xDB\xDC \xE9";
    FoldCapitalAccents(text, text, static_cast<int>(sizeof text - 1));
    EXPECT_STREQ(text, "ETE A U\xDC \xE9");
    const std::u16string w = u"\u00C9\u00D4\u00C7";
    std::u16string out(3, u'\0');
    FoldCapitalAccentsW(w.data(), out.data(), 3);
    EXPECT_EQ(out, u"EO\u00C7");
}

Byte FrenchIgnoresAccents(LANGID lang) { return PRIMARYLANGID(lang) == 12 ? 0x4 : 0; }

TEST(StringHelpersTest, SameTextForLanguage) {
    const char ete[] = "ete";
    const char capital[] = "\xC9T\xC9";
    EXPECT_FALSE(SameTextForLanguage(1036, capital, ete, 3, 3));
    SetAutocorrectOptionsQuery(&FrenchIgnoresAccents);
    EXPECT_TRUE(SameTextForLanguage(1036, capital, ete, 3, 3));
    EXPECT_FALSE(SameTextForLanguage(1033, capital, ete, 3, 3));  // only French folds
    EXPECT_FALSE(SameTextForLanguage(1036, capital, ete, 3, 2));
    // Without this reset the query would stay in force for later comparisons.
    SetAutocorrectOptionsQuery(nullptr);
    EXPECT_TRUE(SameTextForLanguage(1033, "Abc", "aBC", 3, 3));
    // Turkish upper-cases i to the dotted capital, which is not I.
    EXPECT_FALSE(SameTextForLanguage(1055, "i", "I", 1, 1));
    EXPECT_TRUE(SameTextForLanguage(1055, "i", "\xDD", 1, 1));
    EXPECT_EQ(UpperCaseForLanguage(1049, "\xE0\xE1"), "\xC0\xC1");  // Cyrillic in 1251
}

}  // namespace
