/*
 * Checks the byte-indexed character tables and the small lookup functions beside them against
 * fixed expected values. The tables are shared by the whole program: the apostrophe switches edit
 * them in place and BuildCharClassTables refills them from the user language, so a test that
 * changes them puts them back before it ends. The other tests only read, through direct indexing
 * or through lookups that signal "not found" with a reserved value such as 255, -1 or an empty
 * name.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "foundation/text/CharClasses.h"

namespace {

// Splits 8-bit text into words at the separator characters.
std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::string cur;
    for (char ch : text) {
        // The cast keeps the index in 0 to 255; where char is signed, 0x92 would otherwise index
        // before the table.
        if (SeparatorChars[static_cast<Byte>(ch)] != 0) {
            // The empty check makes a run of separators, or one at the start, yield no empty word.
            if (!cur.empty()) words.push_back(cur);
            cur.clear();
        } else {
            cur.push_back(ch);
        }
    }
    // The last word has no separator after it to push it.
    if (!cur.empty()) words.push_back(cur);
    return words;
}

// Both apostrophes, 0x27 and 0x92, switch together, in both separator tables. The closing switch
// back to letters matters because later tests read the same tables.
TEST(CharClassesTest, ApostrophesAreLettersUnlessSwitched) {
    EXPECT_EQ(Words("don't stop"), (std::vector<std::string>{"don't", "stop"}));
    TreatApostrophesAsSeparators();
    EXPECT_EQ(Words("don't"), (std::vector<std::string>{"don", "t"}));
    EXPECT_EQ(SeparatorCharsNoSpace[0x92], 1);
    TreatApostrophesAsLetters();
    EXPECT_EQ(Words("don\x92t"), (std::vector<std::string>{"don\x92t"}));
    EXPECT_EQ(SeparatorCharsNoSpace[0x27], 0);
}

TEST(CharClassesTest, ClassMembers) {
    struct TCase {
        const TCharTable* table;
        int code;
        Byte member;
    } cases[] = {
        {&SeparatorChars, ' ', 1},         {&SeparatorChars, '&', 0},      {&SeparatorChars, 0x80, 1},
        {&SeparatorChars, 0x91, 0},        {&SeparatorChars, 15, 0},       {&SeparatorChars, 16, 1},
        {&SeparatorChars, 'a', 0},         {&SeparatorChars, '5', 0},      {&SeparatorCharsNoSpace, ' ', 0},
        {&SeparatorCharsNoSpace, ',', 1},  {&ObjectCodeChars, 8, 1},       {&ObjectCodeChars, 9, 0},
        {&BreakChars, '-', 1},             {&BreakChars, 16, 0},           {&SentenceEndChars, '?', 1},
        {&BlankChars, 11, 1},              {&BlankChars, 10, 0},           {&DigitChars, '9', 1},
        {&PlainRtfChars, 'a', 1},          {&PlainRtfChars, '{', 0},       {&PlainRtfChars, 0xA0, 0},
        {&PlainRtfChars, 31, 0},           {&FileNameUnsafeChars, '|', 1}, {&FileNameUnsafeChars, '.', 0},
        {&AutocorrectSepL, '$', 1},        {&AutocorrectSepLFrench, '$', 0}, {&AutocorrectSepLFrench, '#', 1},
        {&AutocorrectSepR, '!', 1},        {&AutocorrectSepRFrench, '!', 0}, {&AutocorrectSepRFrench, '=', 1},
    };
    for (const auto& c : cases) EXPECT_EQ((*c.table)[c.code], c.member) << c.code;
}

// The two lowering maps differ outside the letters: the first returns other bytes unchanged, the
// second gives 0, so it also tells whether a byte is an ASCII letter. In the hex map 255 marks a
// non-digit, since 0 is a real value.
TEST(CharClassesTest, Maps) {
    EXPECT_EQ(AsciiLowerTable['Q'], 'q');
    EXPECT_EQ(AsciiLowerTable[0xC9], 0xC9);
    EXPECT_EQ(AsciiLetterLowerTable['z'], 'z');
    EXPECT_EQ(AsciiLetterLowerTable['1'], 0);
    EXPECT_EQ(HexDigitValues['g'], 255);
    EXPECT_EQ(HexDigitValues['F'], 15);
    EXPECT_EQ(HexDigitValues['7'], 7);
    EXPECT_EQ(SpecialCodeGlyphs[2], 0xB6);
    EXPECT_EQ(SpecialCodeGlyphs[15], '-');
    EXPECT_EQ(SpecialCodeGlyphs[3], 0);
    EXPECT_EQ(CharToSpecialCode[0xA0], 11);
    EXPECT_EQ(CharToSpecialCode[31], 15);
    EXPECT_EQ(CharToSpecialCode['a'], 0);
}

// The environment variable is read when the tables are built, so each change needs a rebuild
// before it shows. 3082 is Spanish; the French table stays without the mark even then.
TEST(CharClassesTest, SpanishUserAddsOpeningMarks) {
    BuildCharClassTables();
    EXPECT_EQ(SeparatorChars[0xBF], 0);
    setenv("QRV_USER_LANGID", "3082", 1);
    BuildCharClassTables();
    EXPECT_EQ(SeparatorChars[0xBF], 1);
    EXPECT_EQ(AutocorrectSepL[0xA1], 1);
    EXPECT_EQ(AutocorrectSepLFrench[0xA1], 0);
    setenv("QRV_USER_LANGID", "1033", 1);
    BuildCharClassTables();
    EXPECT_EQ(SeparatorChars[0xBF], 0);
}

// Both the Unicode value and the Windows-1252 byte are accepted: the en dash gives 14 as 0x2013
// and as 150. 255 means the character has no special code.
TEST(CharClassesTest, SpecialCharCodes) {
    struct TCase {
        WideChar c;
        Byte code;
    } cases[] = {
        {9, 9},       {0x2013, 14}, {150, 14},    {0x2014, 13}, {151, 13},    {160, 11},
        {0x00AD, 12}, {0x2011, 12}, {0x2002, 18}, {0x2003, 19}, {0x2005, 20}, {0x2004, 255}, {'a', 255},
    };
    for (const auto& c : cases) EXPECT_EQ(GetSpecialCharCode(c.c), c.code) << static_cast<int>(c.c);
}

// Both French ids give 2, but English depends on the region: 1033 gives 1 and 2057 gives 0.
TEST(CharClassesTest, DateFormatLanguage) {
    EXPECT_EQ(GetDateFormatLanguage(3084), 2);
    EXPECT_EQ(GetDateFormatLanguage(1036), 2);
    EXPECT_EQ(GetDateFormatLanguage(1033), 1);
    EXPECT_EQ(GetDateFormatLanguage(2057), 0);
}

// The round trip over the whole table would fail if two rows shared a name with different ids, or
// an id with different names. A partial name finds nothing, and an id without a default gives the
// smallest Integer, as 0 is a valid default.
TEST(CharClassesTest, ShapeProperties) {
    for (const auto& p : ShapeProps) {
        EXPECT_EQ(FindShapePropId(p.name), p.id) << p.name;
        EXPECT_EQ(GetShapePropName(p.id), p.name);
    }
    EXPECT_EQ(FindShapePropId("FILLCOLOR"), 385);
    EXPECT_EQ(FindShapePropId("fill"), -1);
    EXPECT_EQ(GetShapePropName(7), "");
    EXPECT_EQ(GetShapePropDefault(385), 0xFFFFFF);
    EXPECT_EQ(GetShapePropDefault(900), 114305);
    EXPECT_EQ(GetShapePropDefault(912), 2);
    EXPECT_EQ(GetShapePropDefault(944), 1);
    EXPECT_EQ(GetShapePropDefault(954), 0);
    EXPECT_EQ(GetShapePropDefault(1), static_cast<Integer>(0x80000000u));
}

// Comparing the full set of "?" entries catches a name lost as well as one added. The names
// checked afterwards pin positions, which a shifted table would break.
TEST(CharClassesTest, FieldKindNames) {
    std::set<int> unused;
    for (int k = 0; k < FieldKindCount; ++k) {
        if (std::string(FieldKindNames[static_cast<std::size_t>(k)]) == "?") unused.insert(k);
    }
    EXPECT_EQ(unused, (std::set<int>{0, 1, 36, 40, 47, 50, 55, 76, 82, 86, 87, 91, 92, 93, 94}));
    EXPECT_STREQ(FieldKindNames[2], "BOOKMARK");
    EXPECT_STREQ(FieldKindNames[34], "=");
    EXPECT_STREQ(FieldKindNames[51], "MACROBUTTON");
    EXPECT_STREQ(FieldKindNames[67], "INCLUDEPICTURE");
    EXPECT_STREQ(FieldKindNames[83], "FORMDROPDOWN");
    EXPECT_STREQ(FieldKindNames[88], "HYPERLINK");
    EXPECT_STREQ(FieldKindNames[90], "LISTNUM");
    EXPECT_STREQ(FieldKindNames[95], "SHAPE");
}

}  // namespace
