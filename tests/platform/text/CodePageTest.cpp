/*
 * Checks the conversions between bytes and UTF-16 in both directions, through the Windows-style
 * calls with their length rules and through the ToWide and FromWide helpers. Tables carry most of
 * the cases: single-byte and double-byte code pages, UTF-8, the symbol page and the interface text
 * that may be either UTF-8 or ANSI. The default ANSI code page is state shared by the whole
 * process, so a test that changes it sets it back to 0 before it ends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/text/CharSets.h"
#include "platform/text/CodePage.h"
#include "platform/text/Locale.h"

namespace {

// The undefined bytes are listed because their mapping is fixed by this program's own rule, not by
// the chart, and the round trip test checks that rule.
struct TSingleByteCase {
    unsigned codePage;
    std::vector<int> undefined;  // bytes the code-page chart leaves unassigned
};

const TSingleByteCase kSingleByte[] = {
    {874, {0x81, 0x82, 0x83, 0x84, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x8B, 0x8C, 0x8D, 0x8E, 0x8F, 0x90, 0x98,
           0x99, 0x9A, 0x9B, 0x9C, 0x9D, 0x9E, 0x9F, 0xDB, 0xDC, 0xDD, 0xDE, 0xFC, 0xFD, 0xFE, 0xFF}},
    {1250, {0x81, 0x83, 0x88, 0x90, 0x98}},
    {1251, {0x98}},
    {1252, {0x81, 0x8D, 0x8F, 0x90, 0x9D}},
    {1253, {0x81, 0x88, 0x8A, 0x8C, 0x8D, 0x8E, 0x8F, 0x90, 0x98, 0x9A, 0x9C, 0x9D, 0x9E, 0x9F, 0xAA, 0xD2, 0xFF}},
    {1254, {0x81, 0x8D, 0x8E, 0x8F, 0x90, 0x9D, 0x9E}},
    {1255, {0x81, 0x8A, 0x8C, 0x8D, 0x8E, 0x8F, 0x90, 0x9A, 0x9C, 0x9D, 0x9E, 0x9F, 0xCA, 0xD9, 0xDA, 0xDB,
            0xDC, 0xDD, 0xDE, 0xDF, 0xFB, 0xFC, 0xFF}},
    {1256, {}},
    {1257, {0x81, 0x83, 0x88, 0x8A, 0x8C, 0x90, 0x98, 0x9A, 0x9C, 0x9F, 0xA1, 0xA5}},
    {1258, {0x81, 0x8A, 0x8D, 0x8E, 0x8F, 0x90, 0x9A, 0x9D, 0x9E}},
};

// Bytes without a character still need one of their own, or text would not survive a round trip.
// Below 0xA0 they keep their value (0x81 in 1252 becomes U+0081); from 0xA0 on they go to 0xF700
// plus the byte (0xAA in 1253 becomes U+F7AA).
TEST(CodePageTest, EverySingleByteRoundTripsAndUndefinedBytesAreFixed) {
    for (const auto& c : kSingleByte) {
        SCOPED_TRACE(c.codePage);
        std::string all;
        // The text holds all 256 values, zero included, so lengths are given explicitly and -1
        // could not be used.
        for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
        WideString wide(256, u'\0');
        ASSERT_EQ(MultiByteToWideChar(c.codePage, MB_PRECOMPOSED, all.data(), 256, wide.data(), 256), 256);
        std::string back(256, '\0');
        // Starts as true, so reading false afterwards proves that the call has set it.
        bool usedDefault = true;
        ASSERT_EQ(WideCharToMultiByte(c.codePage, 0, wide.data(), 256, back.data(), 256, nullptr, &usedDefault),
                  256);
        EXPECT_FALSE(usedDefault);
        EXPECT_EQ(back, all);
        for (int b = 0; b < 0x80; ++b) EXPECT_EQ(wide[b], b);
        for (int b = 0x80; b < 256; ++b) {
            const bool isUndefined =
                std::find(c.undefined.begin(), c.undefined.end(), b) != c.undefined.end();
            const char16_t decided = b < 0xA0 ? static_cast<char16_t>(b) : static_cast<char16_t>(0xF700 + b);
            // Works both ways: a listed byte must follow the rule, and a byte that is not listed
            // must not, which catches gaps in the table as well as wrong mappings.
            EXPECT_EQ(wide[b] == decided, isUndefined) << std::hex << b;
        }
    }
}

TEST(CodePageTest, KnownCharactersOfTheCharts) {
    // Fixed points from the charts. A round trip alone would also pass if two characters had
    // changed places.
    struct TCase {
        unsigned codePage;
        int byte;
        char16_t ch;
    } cases[] = {
        {1252, 0x80, 0x20AC}, {1252, 0x9F, 0x0178}, {1250, 0x8A, 0x0160}, {1251, 0xC0, 0x0410},
        {1253, 0xC1, 0x0391}, {1254, 0xD0, 0x011E}, {1255, 0xE0, 0x05D0}, {1256, 0xC7, 0x0627},
        {1257, 0xC0, 0x0104}, {1258, 0xCC, 0x0300}, {874, 0xA1, 0x0E01},  {874, 0x80, 0x20AC},
    };
    for (const auto& c : cases) {
        const std::string bytes(1, static_cast<char>(c.byte));
        EXPECT_EQ(qrv::ToWide(bytes, c.codePage), WideString(1, c.ch)) << c.codePage;
        EXPECT_EQ(qrv::FromWide(WideString(1, c.ch), c.codePage), bytes) << c.codePage;
    }
}

TEST(CodePageTest, MissingCharactersBecomeTheDefaultChar) {
    // No best fit: a Latin letter with macron is not turned into a plain a.
    const WideString text = u"a\u0101\u0416b";
    bool used = false;
    char out[8] = {};
    // The four characters are a, a with macron, a Cyrillic letter and b. The middle two are not in
    // 1252, so each becomes one default character and the length stays 4.
    EXPECT_EQ(WideCharToMultiByte(1252, 0, text.data(), 4, out, 8, nullptr, &used), 4);
    EXPECT_EQ(std::string(out, 4), "a??b");
    EXPECT_TRUE(used);
    // The caller may choose the default character, and may pass null when it does not need to know
    // whether it was used.
    EXPECT_EQ(WideCharToMultiByte(1252, 0, text.data(), 4, out, 8, "#", nullptr), 4);
    EXPECT_EQ(std::string(out, 4), "a##b");
    // A character outside the Basic Multilingual Plane is one "?".
    EXPECT_EQ(qrv::FromWide(u"x\U0001F600y", 1251), "x?y");
    EXPECT_EQ(qrv::FromWide(u"\u4E00", 1252), "?");
}

TEST(CodePageTest, DoubleByteCodePagesRoundTripSampleText) {
    struct TCase {
        unsigned codePage;
        const char16_t* text;
    } cases[] = {
        {932, u"abc \u65E5\u672C\u8A9E\u30C6\u30AD\u30B9\u30C8 \uFF76\uFF85"},
        {936, u"\u4E2D\u6587\u6587\u672C x \u20AC"},
        {949, u"\uD55C\uAD6D\uC5B4 \uD14D\uC2A4\uD2B8"},
        {950, u"\u7E41\u9AD4\u4E2D\u6587 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codePage);
        const WideString text = c.text;
        const AnsiString bytes = qrv::FromWide(text, c.codePage);
        // None of the samples has a question mark, so one in the result would mean a lost
        // character.
        EXPECT_EQ(bytes.find('?'), std::string::npos);
        // Some characters take two bytes, so the result must be longer than the text even though
        // ASCII and half-width letters take one.
        EXPECT_GT(bytes.size(), text.size());
        EXPECT_EQ(qrv::ToWide(bytes, c.codePage), text);
    }
    // The answer depends on the code page: 0x82 begins a pair in 932 but is a whole character in
    // 1252.
    EXPECT_TRUE(IsDBCSLeadByteEx(932, 0x82));
    EXPECT_FALSE(IsDBCSLeadByteEx(932, 'A'));
    EXPECT_FALSE(IsDBCSLeadByteEx(1252, 0x82));
    // A lead byte at the end of the text loses only itself.
    EXPECT_EQ(qrv::ToWide("a\x82", 932), u"a?");
    const char truncated[] = "a\x82";
    WideChar out[4];
    // With MB_ERR_INVALID_CHARS the same cut text is an error and gives 0. The length 2 leaves out
    // the closing zero.
    EXPECT_EQ(MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, truncated, 2, out, 4), 0);
}

TEST(CodePageTest, WindowsLengthRules) {
    const char src[] = "abc";
    WideChar out[8] = {};
    // -1 converts up to and including the terminating zero.
    EXPECT_EQ(MultiByteToWideChar(1252, 0, src, -1, nullptr, 0), 4);
    EXPECT_EQ(MultiByteToWideChar(1252, 0, src, -1, out, 8), 4);
    EXPECT_EQ(out[3], 0);
    // Too small a target fails; a zero-length source fails.
    EXPECT_EQ(MultiByteToWideChar(1252, 0, src, 3, out, 2), 0);
    EXPECT_EQ(MultiByteToWideChar(1252, 0, src, 0, out, 8), 0);
    // The same query in the other direction: the euro sign takes one byte in 1252 and three in
    // UTF-8.
    EXPECT_EQ(WideCharToMultiByte(1252, 0, u"\u20AC", 1, nullptr, 0), 1);
    EXPECT_EQ(WideCharToMultiByte(65001, 0, u"\u20AC", 1, nullptr, 0), 3);
    // An unknown code page fails.
    EXPECT_EQ(MultiByteToWideChar(12345, 0, src, 3, out, 8), 0);
    EXPECT_FALSE(IsValidCodePage(12345));
    EXPECT_TRUE(IsValidCodePage(1258));
}

TEST(CodePageTest, AnsiCodePageFollowsTheDefault) {
    // With 1251 as the default, byte 0xC0 reads as U+0410, and the default character set follows
    // too. Setting 0 goes back to 1252, where the same byte is U+00C0.
    SetDefaultAnsiCodePage(1251);
    EXPECT_EQ(qrv::ToWide("\xC0", CP_ACP), u"\u0410");
    EXPECT_EQ(CharsetToCodePage(DEFAULT_CHARSET), 1251);
    EXPECT_EQ(GetDefaultCharset(), RUSSIAN_CHARSET);
    SetDefaultAnsiCodePage(0);
    EXPECT_EQ(GetDefaultAnsiCodePage(), 1252);
    EXPECT_EQ(qrv::ToWide("\xC0", CP_ACP), u"\u00C0");
}

TEST(CodePageTest, SymbolCodePageMapsToThePrivateArea) {
    // Each byte is added to 0xF000, so 0x41 becomes U+F041.
    EXPECT_EQ(qrv::ToWide("\x41\xB7", CP_SYMBOL), u"\uF041\uF0B7");
    // Going back takes characters of that area: the plain letter U+0041 is not one of them and
    // becomes "?".
    EXPECT_EQ(qrv::FromWide(u"\uF041\uF0B7\u0041", CP_SYMBOL), "\x41\xB7?");
}

// User-interface text carries file names in UTF-8 and the names a document
// brings (styles, fonts) in the ANSI code page: each reads as it is meant,
// and what the interface writes back is UTF-8.
TEST(CodePageTest, InterfaceTextReadsUtf8AndElseTheAnsiCodePage) {
    // Text that is valid UTF-8 as a whole is read so, otherwise all of it is ANSI. 0xDC would
    // begin a two-byte sequence, but the "b" after it is no continuation byte, so the heading is
    // read in 1252. Its literal is split because "b" would count as another hex digit of the
    // escape.
    struct TCase {
        const char* bytes;
        const char16_t* text;
    } cases[] = {
        {"report.rtf", u"report.rtf"},
        {"\xCE\x95\xCE\xBB\xCE\xBB\xCE\xAC\xCE\xB4\xCE\xB1 r\xC3\xA9sum\xC3\xA9.rtf", u"\u0395\u03BB\u03BB\u03AC\u03B4\u03B1 r\u00E9sum\u00E9.rtf"},
        {"\xDC" "berschrift Caf\xE9", u"\u00DCberschrift Caf\u00E9"},
        {"\x93quoted\x94", u"\u201Cquoted\u201D"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(qrv::ToWide(c.bytes, CP_UI), c.text) << c.bytes;
        WideChar out[64];
        // With -1 the count includes the closing zero, so the text itself has n - 1 units.
        const int n = MultiByteToWideChar(CP_UI, 0, c.bytes, -1, out, 64);
        ASSERT_GT(n, 0);
        EXPECT_EQ(WideString(out, static_cast<std::size_t>(n - 1)), c.text);
    }
    EXPECT_EQ(qrv::FromWide(u"\u0395\u03BB \u00E9", CP_UI), "\xCE\x95\xCE\xBB \xC3\xA9");
    // The choice is made from the bytes alone: a full two-byte sequence means UTF-8, and a lead
    // byte at the very end means ANSI.
    EXPECT_EQ(qrv::UiCodePageOf("\xC3\xA9"), CP_UTF8);
    EXPECT_EQ(qrv::UiCodePageOf("Caf\xE9"), CP_ACP);
    EXPECT_TRUE(IsValidCodePage(CP_UI));
}

TEST(Utf8Test, EncodesFullCharacters) {
    // One character for each encoded length from one to four bytes. U+1F600 is a surrogate pair in
    // UTF-16 and must become one four-byte sequence, not two of three bytes. U+FFFF is encoded
    // like other characters.
    struct TCase {
        const char16_t* text;
        const char* bytes;
    } cases[] = {
        {u"A", "A"},
        {u"\u00E9", "\xC3\xA9"},
        {u"\u20AC", "\xE2\x82\xAC"},
        {u"\U0001F600", "\xF0\x9F\x98\x80"},
        {u"\uFFFF", "\xEF\xBF\xBF"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(qrv::FromWide(c.text, CP_UTF8), c.bytes);
        EXPECT_EQ(qrv::ToWide(c.bytes, CP_UTF8), c.text);
    }
    // A lone surrogate cannot be written: it becomes U+FFFD.
    EXPECT_EQ(qrv::FromWide(std::u16string(1, char16_t(0xD800)) + u"x", CP_UTF8), "\xEF\xBF\xBDx");
    // With WC_ERR_INVALID_CHARS the lone surrogate makes the call fail with 0.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, u"\xD800", 1, nullptr, 0), 0);
}

TEST(Utf8Test, InvalidSequencesLoseOnlyThemselves) {
    // A bad sequence gives one replacement however many bytes it has: a cut euro sign, an encoded
    // surrogate and a value above U+10FFFF give one each. 0xC0 cannot begin a sequence, so the
    // overlong form gives two, one for each byte. Good text right after a bad sequence must be
    // kept.
    struct TCase {
        const char* bytes;
        const char16_t* replaced;  // with U+FFFD for each bad sequence
        const char16_t* dropped;   // without replacement
    } cases[] = {
        {"a\x80" "b", u"a\uFFFDb", u"ab"},                          // stray continuation byte
        {"a\xE2\x82", u"a\uFFFD", u"a"},                            // truncated at the end
        {"a\xE2\x82" "bc", u"a\uFFFDbc", u"abc"},                   // truncated inside the text
        {"\xF0\x9F\x98" "x\xC3\xA9", u"\uFFFDx\u00E9", u"x\u00E9"},  // four-byte sequence cut short
        {"\xC0\xAF" "z", u"\uFFFD\uFFFDz", u"z"},                   // overlong form
        {"\xED\xA0\x80" "z", u"\uFFFDz", u"z"},                     // encoded surrogate
        {"\xF4\x90\x80\x80" "z", u"\uFFFDz", u"z"},                 // above U+10FFFF
        {"\xFF" "z", u"\uFFFDz", u"z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        WideString replaced;
        // The result is false as soon as something had to be replaced, though the output is still
        // complete.
        EXPECT_FALSE(qrv::DecodeUtf8(c.bytes, replaced, u'\xFFFD'));
        EXPECT_EQ(replaced, c.replaced);
        WideString dropped;
        // A replacement of 0 means that bad sequences are left out.
        qrv::DecodeUtf8(c.bytes, dropped, 0);
        EXPECT_EQ(dropped, c.dropped);
    }
    // The truncated bytes are the last of the buffer: nothing beyond is read.
    const char buf[3] = {'a', '\xE2', '\x82'};
    WideChar out[4];
    // The cut sequence counts as one unit, so "a" and U+FFFD make 2; in strict mode the same bytes
    // give 0.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, buf, 3, out, 4), 2);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, buf, 3, out, 4), 0);
}

TEST(CharSetsTest, CharsetsAndCodePagesMapBothWays) {
    // These pairs are one to one, so each row is checked in both directions.
    struct TCase {
        int charset;
        int codePage;
    } cases[] = {
        {ANSI_CHARSET, 1252},  {SHIFTJIS_CHARSET, 932},  {HANGUL_CHARSET, 949},   {GB2312_CHARSET, 936},
        {CHINESEBIG5_CHARSET, 950}, {GREEK_CHARSET, 1253}, {TURKISH_CHARSET, 1254}, {VIETNAMESE_CHARSET, 1258},
        {HEBREW_CHARSET, 1255}, {ARABIC_CHARSET, 1256},  {BALTIC_CHARSET, 1257},  {RUSSIAN_CHARSET, 1251},
        {THAI_CHARSET, 874},   {EASTEUROPE_CHARSET, 1250}, {SYMBOL_CHARSET, CP_SYMBOL},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CharsetToCodePage(c.charset), c.codePage) << c.charset;
        EXPECT_EQ(CodePageToCharset(c.codePage), c.charset) << c.codePage;
    }
    // Sets without a code page give the default ANSI code page, and code
    // pages without a set the default character set.
    SetDefaultAnsiCodePage(1250);
    EXPECT_EQ(CharsetToCodePage(DEFAULT_CHARSET), 1250);
    EXPECT_EQ(CharsetToCodePage(OEM_CHARSET), 1250);
    // UTF-8 belongs to no character set, so the answer is the set of the default code page 1250.
    EXPECT_EQ(CodePageToCharset(65001), EASTEUROPE_CHARSET);
    // Puts 1252 back, which other tests expect when they read ANSI text.
    SetDefaultAnsiCodePage(0);
}

}  // namespace
