/*
 * Checks the parts of RTF reading and writing that need no document: the numbered table of control
 * words, the parser, hex conversion and character classes. ParseControlWord turns a place in the
 * text into a token, which then goes to LookupControlWord for its number or to the parameter
 * functions for its value. Words missing from the table give -1 throughout. The tests write only
 * to buffers of their own, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "formats/export/rtf/RTF.h"

namespace {

// Lookup takes the length separately, so a word may also be a piece of a longer text.
Integer Number(const char* word) {
    return TagStrs().Lookup(word, static_cast<Integer>(std::strlen(word)));
}

}  // namespace

// The number of a word is its index in the table. Looking up each word and expecting its own index
// also finds duplicates, since one spelling can return only one number. LongLength is 0 below
// three letters: "b" gives 0, "par" gives 3.
TEST(RtfControlWords, EveryWordFindsItsOwnNumber) {
    for (Integer i = 0; i < RtfControlWordCount; ++i) {
        const char* word = RtfControlWords[static_cast<std::size_t>(i)];
        ASSERT_EQ(Number(word), i) << word;
        const auto n = static_cast<Integer>(std::strlen(word));
        EXPECT_EQ(TagStrs().Length(i), n);
        EXPECT_EQ(TagStrs().LongLength(i), n >= 3 ? n : 0);
    }
}

// These numbers pin the table's start, an early entry and a late one. A word added or removed
// before them shifts them and fails here.
TEST(RtfControlWords, KnownNumbersAndTheProgramsOwnWords) {
    EXPECT_EQ(Number("aenddoc"), 0);
    EXPECT_EQ(Number("b"), 27);
    EXPECT_EQ(Number("zoomtofitpage"), 477);
    for (const char* own : {"autosavedorigfmt", "clippybank", "dskcharnr", "jpegdata", "sectfullsaved", "shpsel",
                            "stloverrides", "tblseltype", "wrttargtype", "zoomtofitpage"}) {
        EXPECT_GE(Number(own), 0) << own;
    }
}

// Near misses of table words: cut short, one letter too long or one letter changed. "Par" and
// "PAR" fail because Lookup is case-sensitive; the parser has to lower-case a word first.
TEST(RtfControlWords, WordsOutsideTheTableAreNotFound) {
    for (const char* word : {"ulnonx", "ulnon", "ulnonee", "zz", "abc", "Par", "PAR", "x", "ansicpg", "nestcell",
                             "brdrtnthtnsgx", "a1", "1a"}) {
        EXPECT_EQ(Number(word), -1) << word;
    }
    // The length decides, not the text behind the pointer: zero letters are no word, even with
    // "par" there.
    EXPECT_EQ(TagStrs().Lookup("par", 0), -1);
    EXPECT_EQ(TagStrs().Lookup("listoverridestartatx", 20), -1);
}

TEST(RtfControlWords, OneTwoAndLongerWordsOfOneCell) {
    const Integer u = Number("u");
    const Integer ul = Number("ul");
    const Integer ulnone = Number("ulnone");
    EXPECT_EQ(std::string(RtfControlWords[static_cast<std::size_t>(u)]), "u");
    EXPECT_EQ(std::string(RtfControlWords[static_cast<std::size_t>(ul)]), "ul");
    // Numbers follow the alphabet, so "ulnone" lies between "ul" and "up".
    EXPECT_GT(ulnone, ul);
    EXPECT_LT(ulnone, Number("up"));
}

TEST(RtfControlWords, ParseSplitsLettersParameterAndEnd) {
    const struct {
        const char* Text;
        const char* Letters;
        // The position, counted from 1, of the last character belonging to the word. One space
        // after it is included: "\par x" ends at 5, while "\PaRd;" ends at 5 before the semicolon.
        Integer End;
        // Counts the minus sign, so -360 has length 4. A lone minus has length 1 and the value 0.
        Integer ParamLength;
        Integer Param;
        // Differs from Param only where no parameter is written: "\b" gives 1 and "\b0" gives 0,
        // which tells switching on from switching off.
        Integer ParamOr1;
    } cases[] = {
        {"\\B", "b", 2, 0, 0, 1},
        {"\\li-360 x", "li", 8, 4, -360, -360},
        {"\\par\\pard", "par", 4, 0, 0, 1},
        {"\\par x", "par", 5, 0, 0, 1},
        {"\\fs24\\b", "fs", 5, 2, 24, 24},
        {"\\b0 bold off", "b", 4, 1, 0, 0},
        {"\\u-4064?", "u", 7, 5, -4064, -4064},
        {"\\PaRd;", "pard", 5, 0, 0, 1},
        {"\\li- x", "li", 5, 1, 0, 0},
        // Numbers beyond 32 bits are clamped, not wrapped.
        {"\\fs2147483647 ", "fs", 14, 10, 2147483647, 2147483647},
        {"\\fs4294967297 ", "fs", 14, 10, 2147483647, 2147483647},
        {"\\li-2147483648 ", "li", 15, 11, -2147483647 - 1, -2147483647 - 1},
        {"\\li-99999999999999999999 ", "li", 25, 21, -2147483647 - 1, -2147483647 - 1},
    };
    for (const auto& c : cases) {
        // The parser lower-cases the letters in its buffer, so it needs a copy it may write to.
        std::string text = c.Text;
        const TControlWordToken token = ParseControlWord(text.data(), 1);
        EXPECT_EQ(std::string(token.Letters, static_cast<std::size_t>(token.LetterCount)), c.Letters) << c.Text;
        EXPECT_EQ(token.End, c.End) << c.Text;
        EXPECT_EQ(GetParamLength(token), c.ParamLength) << c.Text;
        EXPECT_EQ(GetControlWordParam(token), c.Param) << c.Text;
        EXPECT_EQ(GetControlWordParamOr1(token), c.ParamOr1) << c.Text;
    }
}

TEST(RtfControlWords, ParsedWordsAreLowerCasedInPlaceAndLookedUp) {
    std::string text = "{\\CELL}";
    // Positions count from 1, so the backslash after the brace is at 2.
    const TControlWordToken token = ParseControlWord(text.data(), 2);
    EXPECT_EQ(text, "{\\cell}");
    EXPECT_EQ(LookupControlWord(token), Number("cell"));
    EXPECT_TRUE(SameControlWord(token, RtfCellToken()));
    EXPECT_FALSE(SameControlWord(token, RtfRowToken()));
    EXPECT_EQ(LookupControlWord(RtfParToken()), Number("par"));
    EXPECT_EQ(LookupControlWord(RtfRowToken()), Number("row"));

    std::string foreign = "\\nestcell";
    // A word outside the table still parses; only its lookup reports -1.
    EXPECT_EQ(LookupControlWord(ParseControlWord(foreign.data(), 1)), -1);
}

// The result is the first letter in lower case, or 0 where the backslash is missing, stands last,
// or is followed by something other than a letter.
TEST(RtfControlWords, ControlWordAndDestinationStarts) {
    EXPECT_EQ(IsControlWordStart("\\B1"), 'b');
    EXPECT_EQ(IsControlWordStart("\\par"), 'p');
    EXPECT_EQ(IsControlWordStart("\\'e9"), 0);
    EXPECT_EQ(IsControlWordStart("\\1"), 0);
    EXPECT_EQ(IsControlWordStart("par"), 0);
    EXPECT_EQ(IsControlWordStart("\\"), 0);
    EXPECT_TRUE(IsIgnorableDestinationStart("{\\*\\generator x}"));
    EXPECT_FALSE(IsIgnorableDestinationStart("{\\info"));
    EXPECT_FALSE(IsIgnorableDestinationStart("{"));
}

TEST(RtfHex, PairsToBytesStopsBeforeTheFirstPairThatIsNoHexNumber) {
    const struct {
        const char* Text;
        Integer Count;
        std::string Bytes;
        const char* Rest;
    } cases[] = {
        {"4ax1", 8, "\x4a", "x1"},
        {"4A0f", 8, "\x4a\x0f", ""},
        {"ffee00", 2, "\xff\xee", "00"},
        {"4a3", 8, "\x4a", "3"},  // a lone digit at the end is left alone
        {"", 4, "", ""},
    };
    for (const auto& c : cases) {
        Byte out[8] = {};
        const char* cursor = c.Text;
        // Count limits the bytes written, and the cursor moves past the pairs used: "ffee00" with
        // a count of 2 gives two bytes and leaves "00" unread.
        const Integer made = HexPairsToBytes(cursor, out, c.Count);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out), static_cast<std::size_t>(made)), c.Bytes) << c.Text;
        EXPECT_STREQ(cursor, c.Rest) << c.Text;
    }
}

TEST(RtfHex, EscapesDecodeInPlaceUntilTheRunEnds) {
    const struct {
        std::string Text;
        std::string Bytes;
        Integer Rest;
    } cases[] = {
        {"\\'41\\'e9xyz", "A\xe9", 3},
        {"\\'41\\'e", "A", 3},   // too short for another escape
        {"\\'4g\\'41", "", 8},  // not a hex number
        {"abc", "", 3},
    };
    for (const auto& c : cases) {
        std::string buffer = c.Text;
        const Integer rest = DecodeHexEscapesInPlace(buffer.data(), static_cast<Integer>(buffer.size()));
        EXPECT_EQ(rest, c.Rest) << c.Text;
        // An escape takes four characters and gives one byte. Of the 11 characters in the first
        // case 3 are left, so (11 - 3) / 4 = 2 bytes stand at the front of the buffer.
        const auto made = (c.Text.size() - static_cast<std::size_t>(rest)) / 4;
        EXPECT_EQ(buffer.substr(0, made), c.Bytes) << c.Text;
    }
}

TEST(RtfHex, BytesToHexFormsReadBack) {
    const Byte bytes[] = {0x00, 0x4a, 0xff, 0x10};
    // Two characters for each of the four bytes and a zero that ends the string for the
    // comparison; the escapes below need four each, hence 17.
    char hex[9] = {};
    BytesToHex(bytes, hex, 4);
    EXPECT_STREQ(hex, "004aff10");
    Byte back[4] = {};
    const char* cursor = hex;
    EXPECT_EQ(HexPairsToBytes(cursor, back, 4), 4);
    EXPECT_EQ(std::memcmp(back, bytes, 4), 0);

    char escapes[17] = {};
    BytesToHexEscapes(bytes, escapes, 4);
    EXPECT_STREQ(escapes, "\\'00\\'4a\\'ff\\'10");
    EXPECT_EQ(DecodeHexEscapesInPlace(escapes, 16), 0);
    EXPECT_EQ(std::memcmp(escapes, bytes, 4), 0);
}

// The samples show four classes: 0 for control codes, 1 for plain characters, 2 for backslash and
// braces, 3 from 128 up. The counting functions stop at the first character of another class or at
// the given length, whichever comes first.
TEST(RtfCharClasses, ClassesAndLeadingRuns) {
    EXPECT_EQ(RtfCharClasses[0], 0);
    EXPECT_EQ(RtfCharClasses[31], 0);
    EXPECT_EQ(RtfCharClasses[' '], 1);
    EXPECT_EQ(RtfCharClasses[127], 1);
    EXPECT_EQ(RtfCharClasses['\\'], 2);
    EXPECT_EQ(RtfCharClasses['{'], 2);
    EXPECT_EQ(RtfCharClasses['}'], 2);
    EXPECT_EQ(RtfCharClasses[128], 3);
    EXPECT_EQ(RtfCharClasses[255], 3);

    const Byte text[] = {'a', 'b', ' ', '\\', 0xe9, 0xe8, 'c'};
    EXPECT_EQ(CountPlainChars(text, 7), 3);
    EXPECT_EQ(CountPlainChars(text, 2), 2);
    EXPECT_EQ(CountHighChars(text + 4, 3), 2);
    EXPECT_EQ(CountHighChars(text, 7), 0);
}
