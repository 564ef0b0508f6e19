/*
 * Checks how text moves between UTF-16, single-byte and multi-byte code pages, UTF-8 and Mac
 * Roman, and how languages map to code pages, charsets and tags. The choice of a code page for one
 * character is tested first, then the choice for a whole text and the splitting of mixed text into
 * runs. Two settings are global, NeutralCharsFlag and the default ANSI code page, and the tests
 * that change them reset them at the end. Expected bytes are written out, except for Mac Roman,
 * which is also compared with iconv.
 */
#include <gtest/gtest.h>

#include <iconv.h>

#include <string>
#include <vector>

#include "foundation/text/CodePages.h"

namespace {

// The second argument, 7 here, is what comes back when no candidate code page holds the character,
// as for 0x4E00.
TEST(CodePagesTest, CodePageForWideChar) {
    struct TCase {
        WideChar c;
        Integer expected;
    } cases[] = {
        {0x0041, 1252}, {0x00E9, 1252}, {0x20AC, 1252}, {0x0416, 1251}, {0x0391, 1253},
        {0x011F, 1254}, {0x05D0, 1255}, {0x0627, 1256}, {0x0101, 1257}, {0x0141, 1250},
        {0x4E00, 7},    {0x0108, 7},    {0x0096, 1252}, {0x00A0, 1252},
    };
    for (const auto& c : cases) EXPECT_EQ(CodePageForWideChar(c.c, 7), c.expected) << std::hex << static_cast<int>(c.c);
    // With the flag set, 0x0096 and 0x00A0 no longer decide for 1252 and give the caller's
    // default, while 0x00A1 still decides. The flag is global, so it is cleared below.
    NeutralCharsFlag = true;
    EXPECT_EQ(CodePageForWideChar(0x0096, 7), 7);
    EXPECT_EQ(CodePageForWideChar(0x00A0, 7), 7);
    EXPECT_EQ(CodePageForWideChar(0x00A1, 7), 1252);
    NeutralCharsFlag = false;
}

// Characters found in 1252 do not outvote others: nine Latin letters and one Cyrillic give 1251
// with a count of 1. The count covers only the characters that decided for the chosen page.
TEST(CodePagesTest, ChooseCodePageForText) {
    struct TCase {
        const char16_t* text;
        Integer expected;
        int count;
    } cases[] = {
        {u"Hello \u0416orld", 1251, 1},          // one Cyrillic letter in Latin text
        {u"abc", 1252, 3},
        {u"\u4E00\u4E01", 99, 0},                // nothing decides: the default
        {u"\u0391\u0392\u0416", 1253, 2},
        {u"\u0416\u0391", 1251, 1},              // a tie: the lower code page
    };
    for (const auto& c : cases) {
        const std::u16string s = c.text;
        // Starts at a value no case expects, so a call that leaves the count unset fails.
        int count = -1;
        EXPECT_EQ(ChooseCodePageForWideText(s.data(), static_cast<int>(s.size()), 99, count), c.expected);
        EXPECT_EQ(count, c.count);
    }
    const std::u16string greek = u"\u0391\u03B2c";
    char out[3];
    // The result is the chosen code page, not a length. One byte is written per character, so
    // three bytes are enough.
    EXPECT_EQ(WideToAnsiAuto(greek.data(), out, 3), 1253);
    // The literal is split because c is a hex digit and would otherwise be read as part of the
    // \xE2 escape.
    EXPECT_EQ(std::string(out, 3), "\xC1\xE2" "c");
}

// Each end is exclusive and is the start of the next run: "ab" covers 0 to 2, the Greek letters 2
// to 4, and the last character 4 to 5. That one fits no page, so it becomes '?' under NoCodePage.
TEST(CodePagesTest, SplitByCodePage) {
    const std::u16string text = u"ab\u0391\u0392\u4E00";
    std::vector<char> out(text.size());
    std::vector<int> ends;
    std::vector<Integer> pages;
    SplitWideTextByCodePage(text.data(), out.data(), static_cast<int>(text.size()), ends, pages);
    EXPECT_EQ(ends, (std::vector<int>{2, 4, 5}));
    EXPECT_EQ(pages, (std::vector<Integer>{1252, 1253, NoCodePage}));
    EXPECT_EQ(std::string(out.data(), out.size()), "ab\xC1\xC2?");
    // The vectors still hold three runs here, so this shows that empty input clears them.
    SplitWideTextByCodePage(text.data(), out.data(), 0, ends, pages);
    EXPECT_TRUE(ends.empty());
    EXPECT_TRUE(pages.empty());
}

TEST(CodePagesTest, LanguageCodePagesAndCharsets) {
    EXPECT_EQ(GetLangAnsiCodePage(1033), 1252);
    EXPECT_EQ(GetLangAnsiCodePage(1049), 1251);
    EXPECT_EQ(GetLangAnsiCodePage(1081), 0);
    EXPECT_EQ(GetLangCharset(1049, false), RUSSIAN_CHARSET);
    EXPECT_EQ(GetLangCharset(1041, true), SHIFTJIS_CHARSET);
    // With true as second argument the default code page can take over: 1033 changes from the ANSI
    // to the East European charset, and 1081, which has no ANSI code page, gets one too. The
    // default is global and is set back to 0 below.
    SetDefaultAnsiCodePage(1250);
    EXPECT_EQ(GetLangCharset(1033, false), ANSI_CHARSET);
    EXPECT_EQ(GetLangCharset(1033, true), EASTEUROPE_CHARSET);
    EXPECT_EQ(GetLangCharset(1081, true), EASTEUROPE_CHARSET);
    SetDefaultAnsiCodePage(0);
    EXPECT_EQ(GetLocaleLanguageName(1036), "French (France)");
    EXPECT_EQ(GetLocaleLanguageName(0x7777), "");
}

TEST(CodePagesTest, WholeTextConversions) {
    EXPECT_EQ(WideToAnsiCP(u"\u0416x", 1251), "\xC6x");
    EXPECT_EQ(AnsiToWideCP("\xC6x", 1251), u"\u0416x");
    // Multi-byte code pages keep the whole text.
    const std::u16string jp = u"\u65E5\u672C";
    EXPECT_EQ(AnsiToWideCP(WideToAnsiCP(jp, 932), 932), jp);
    // Two characters take two bytes each in 932, so an output length cannot be assumed to equal
    // the character count.
    EXPECT_EQ(WideToAnsiCP(jp, 932).size(), 4u);
}

TEST(CodePagesTest, Utf8) {
    EXPECT_EQ(WideToUtf8(u"\u00E9"), "\xC3\xA9");
    EXPECT_EQ(WideToUtf8(u"\u20AC"), "\xE2\x82\xAC");
    // A surrogate pair must become one four-byte sequence, not two sequences of three bytes.
    EXPECT_EQ(WideToUtf8(u"a\U0001F600b"), "a\xF0\x9F\x98\x80" "b");
    EXPECT_EQ(Utf8ToWide("a\xF0\x9F\x98\x80" "b"), u"a\U0001F600b");
    EXPECT_EQ(Utf8ToWide("\xC3\xA9"), u"\u00E9");
    // Bad bytes lose only themselves; a zero byte ends the text.
    EXPECT_EQ(Utf8ToWide("x\x80y\xE2\x82"), u"xy");
    // The explicit length gets the zero byte into the string; a plain literal would already stop
    // at it.
    EXPECT_EQ(Utf8ToWide(std::string("ab\0cd", 5)), u"ab");
    const std::u16string pair = u"\U0001F600";
    char buf[8];
    EXPECT_EQ(WideToUtf8Buffer(pair.data(), buf, 4), 4);
}

// The expected bytes are Windows-1252. Mac characters without a counterpart there, such as the
// infinity sign at 0xB0, become '?'.
TEST(CodePagesTest, MacRomanTypographicCharacters) {
    struct TCase {
        int mac;
        int ansi;
    } cases[] = {
        {0xD0, 0x96}, {0xD1, 0x97}, {0xD2, 0x93}, {0xD3, 0x94}, {0xD4, 0x91}, {0xD5, 0x92},
        {0xC9, 0x85}, {0xA5, 0x95}, {0xAA, 0x99}, {0xA0, 0x86}, {0xE0, 0x87}, {0xE4, 0x89},
        {0x80, 0xC4}, {0x41, 0x41}, {0xB0, '?'},  {0xF0, '?'},
    };
    for (const auto& c : cases) {
        const char in = static_cast<char>(c.mac);
        char out = 0;
        MacRomanToAnsi(&in, &out, 1);
        // The cast is needed because a signed char holding 0x96 would compare as a negative
        // number.
        EXPECT_EQ(static_cast<unsigned char>(out), c.ansi) << std::hex << c.mac;
    }
}

TEST(CodePagesTest, MacRomanAgreesWithTheSystemChart) {
    iconv_t cd = iconv_open("UTF-16LE", "MACINTOSH");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    for (int b = 0x80; b < 0x100; ++b) {
        if (b == 0xDB) continue;  // the chart changed here from currency sign to euro
        char in = static_cast<char>(b);
        char16_t w = 0;
        char* ip = &in;
        char* op = reinterpret_cast<char*>(&w);
        // iconv advances the pointers and lowers the counts, so all four are set afresh for each
        // byte.
        std::size_t il = 1, ol = 2;
        // Null buffers return the converter to its initial state, so a failed byte cannot affect
        // the next one.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &ip, &il, &op, &ol) == static_cast<std::size_t>(-1)) continue;
        const std::string expected = qrv::FromWide(std::u16string(1, w), 1252);
        char out = 0;
        MacRomanToAnsi(&in, &out, 1);
        EXPECT_EQ(std::string(1, out), expected) << std::hex << b;
    }
    iconv_close(cd);
}

// An unknown region falls back to the language, "de-XX" to 1031, but "ber-XX" finds nothing.
// Matching is case-sensitive, and a tag of digits alone is taken as the id itself. Writing gives
// the current tag, so an older "tr-IN" reads as 2080 and is written back as "ur-IN".
TEST(CodePagesTest, LanguageTags) {
    struct TCase {
        const char* tag;
        LANGID id;
    } cases[] = {
        {"en-US", 1033}, {"de-XX", 1031}, {"en", 1033},   {"EN", 0},        {"", 0},
        {"1049", 1049},  {"12ab", 0},     {"ber-DZ", 2143}, {"ber-XX", 0},  {"az-AZ-Cyrl", 2092},
        {"ur-IN", 2080}, {"en-JM", 8201}, {"es-UY", 14346},
        // The tags older files carry for these languages still read.
        {"tr-IN", 2080}, {"en-JA", 8201}, {"es-UR", 14346},
    };
    for (const auto& c : cases) EXPECT_EQ(LanguageTagToLangId(c.tag), c.id) << c.tag;
    EXPECT_EQ(LangIdToLanguageTag(1033), "en-US");
    EXPECT_EQ(LangIdToLanguageTag(2080), "ur-IN");
    EXPECT_EQ(LangIdToLanguageTag(8201), "en-JM");
    EXPECT_EQ(LangIdToLanguageTag(14346), "es-UY");
    EXPECT_EQ(LangIdToLanguageTag(9999), "9999");
}

}  // namespace
