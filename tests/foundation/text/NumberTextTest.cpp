/*
 * Checks the conversion of integers to letters, Roman numerals, ordinal suffixes and number words,
 * and the reading of Roman numerals back. The tests are tables of input and expected text, and the
 * word tests pass theirs through one shared checker. Expected strings hold single-byte accented
 * letters as hex escapes, so they compare byte for byte. The decimal separator test alone changes
 * process state, the user language in the environment.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <string>

#include "foundation/text/NumberText.h"
#include "platform/text/Locale.h"

namespace {

// Letters repeat instead of counting in base 26: 28 is one past a full round, so B appears twice,
// and 53 is A after two rounds, so three times. Zero and negative numbers give empty text in both
// forms. Roman numerals have no upper limit at 3999, as 4000 simply repeats M.
TEST(NumberTextTest, LettersAndRoman) {
    struct TCase {
        Integer n;
        const char* letters;
        const char* roman;
    } cases[] = {
        {0, "", ""},       {-3, "", ""},         {1, "A", "I"},          {4, "D", "IV"},
        {9, "I", "IX"},    {26, "Z", "XXVI"},    {27, "AA", "XXVII"},    {28, "BB", "XXVIII"},
        {53, "AAA", "LIII"}, {1994, nullptr, "MCMXCIV"}, {4000, nullptr, "MMMM"}, {444, nullptr, "CDXLIV"},
    };
    for (const auto& c : cases) {
        // A null entry skips the letter form, which would be long for these rows: 1994 would take
        // 77 letters.
        if (c.letters != nullptr) {
            EXPECT_EQ(LettersNumberText(c.n), c.letters) << c.n;
        }
        EXPECT_EQ(RomanNumberText(c.n), c.roman) << c.n;
    }
}

// The second argument of RomanToInt comes back for unreadable text, such as lower case or a
// foreign letter. Empty text is not an error and gives 0. Order is not validated: IIX reads as 1 -
// 1 + 10 = 10.
TEST(NumberTextTest, ReadingRoman) {
    struct TCase {
        const char* text;
        Integer value;
    } cases[] = {
        {"MCMXCIV", 1994}, {"", 0}, {"XIV", 14}, {"MMMM", 4000}, {"xiv", -1}, {"XIZ", -1}, {"IIX", 10},
    };
    for (const auto& c : cases) EXPECT_EQ(RomanToInt(c.text, -1), c.value) << c.text;
}

// The last two digits decide before the last one: in language 9, 112 takes th although 122 takes
// nd, and in language 29, 11 takes :e although 21 takes :a.
TEST(NumberTextTest, OrdinalSuffixes) {
    struct TCase {
        Integer n;
        int lang;
        const char* text;
    } cases[] = {
        {11, 9, "11th"},  {21, 9, "21st"},   {112, 9, "112th"},  {122, 9, "122nd"},   {3, 9, "3rd"},
        {13, 9, "13th"},  {1, 29, "1:a"},    {2, 29, "2:a"},     {3, 29, "3:e"},      {11, 29, "11:e"},
        {21, 29, "21:a"}, {1, 3, "1r"},      {2, 3, "2n"},       {3, 3, "3r"},        {4, 3, "4t"},
        {5, 3, "5\xE8"},  {14, 3, "14\xE8"}, {7, 7, "7."},       {1, 12, "1er"},      {2, 12, "2e"},
        {5, 10, "5\xBA"}, {8, 19, "8e"},     {1, 6, "1ste"},     {30, 6, "30te"},     {100, 6, "100ende"},
        {47, 6, "47nde"}, {2, 14, "2nd"},
    };
    // The language is printed as well, since the same number occurs under several languages.
    for (const auto& c : cases) EXPECT_EQ(FormatOrdinalNumber(c.n, c.lang), c.text) << c.n << " " << c.lang;
}

// A null text means the form is not checked, while an empty text is a real expectation: the number
// has no words.
struct TWords {
    Integer n;
    const char* cardinal;
    const char* ordinal;
};

// A failure is reported at a line in here, so the number streamed after it is what identifies the
// row.
void CheckWords(int lang, std::initializer_list<TWords> cases) {
    for (const auto& c : cases) {
        if (c.cardinal != nullptr) {
            EXPECT_EQ(CardinalNumberWords(c.n, lang), c.cardinal) << c.n;
        }
        if (c.ordinal != nullptr) {
            EXPECT_EQ(OrdinalNumberWords(c.n, lang), c.ordinal) << c.n;
        }
    }
}

// Only the last word turns ordinal, and a group of zero is left out: 2000012 has no thousands. The
// largest row splits as 2 billion, 147 million, 483 thousand and 647.
TEST(NumberTextTest, EnglishWords) {
    CheckWords(9, {
                      {0, "Zero", "Zeroth"},
                      {14, "Fourteen", "Fourteenth"},
                      {21, "Twenty-one", "Twenty-first"},
                      {40, "Forty", "Fortieth"},
                      {44, "Forty-four", "Forty-fourth"},
                      {100, "One hundred", "One hundredth"},
                      {121, "One hundred twenty-one", nullptr},
                      {1000000, "One million", "One millionth"},
                      {2000012, "Two million twelve", "Two million twelfth"},
                      {2147483647, "Two billion one hundred forty-seven million four hundred eighty-three "
                                   "thousand six hundred forty-seven",
                       nullptr},
                      {-5, "", ""},
                  });
    // Languages without words of their own use English.
    EXPECT_EQ(OrdinalNumberWords(3, 29), "Third");
    EXPECT_EQ(CardinalNumberWords(40, 16), "Forty");
}

// Words stop at 99999; 100000 and negative numbers give empty text. Eins shortens to ein inside a
// compound, and a leading hundred has no ein, though 1100 does. The ordinal ending follows the
// last part, so 101 ends in erste.
TEST(NumberTextTest, GermanWords) {
    CheckWords(7, {
                      {0, "Null", "Nullste"},
                      {1, "Eins", "Erste"},
                      {3, "Drei", "Dritte"},
                      {7, "Sieben", "Siebente"},
                      {17, "Siebzehn", "Siebzehnte"},
                      {20, "Zwanzig", "Zwanzigste"},
                      {21, "Einundzwanzig", "Einundzwanzigste"},
                      {35, "F\xFCnfunddrei\xDFig", "F\xFCnfunddrei\xDFigste"},
                      {100, "Hundert", "Hundertste"},
                      {101, "Hunderteins", "Hunderterste"},
                      {200, "Zweihundert", nullptr},
                      {1000, "Eintausend", "Eintausendste"},
                      {1100, "Eintausendeinhundert", nullptr},
                      {21000, "Einundzwanzigtausend", nullptr},
                      {99999, "Neunundneunzigtausendneunhundertneunundneunzig", nullptr},
                      {100000, "", nullptr},
                      {-1, "", ""},
                  });
}

// Cien stands alone or at the end, and ciento comes before a smaller rest. Uno loses its o before
// mil only: 31001 holds both forms. The ordinals checked equal the cardinals.
TEST(NumberTextTest, SpanishWords) {
    CheckWords(10, {
                       {0, "Cero", "Cero"},
                       {16, "Diecis\xE9is", nullptr},
                       {100, "Cien", nullptr},
                       {101, "Ciento uno", nullptr},
                       {245, "Doscientos cuarenta y cinco", nullptr},
                       {579, "Quinientos setenta y nueve", nullptr},
                       {700, "Setecientos", nullptr},
                       {900, "Novecientos", nullptr},
                       {1000, "Mil", nullptr},
                       {1100, "Mil cien", nullptr},
                       {2000, "Dos mil", "Dos mil"},
                       {21000, "Veinti\xFAn mil", nullptr},
                       {31001, "Treinta y un mil uno", nullptr},
                   });
}

// The plural s of vingts and cents drops when a number or mille follows: 80, 81 and 80000 show the
// three cases. Premier is for 1 alone, as 21 ends in unième. One million is out of range and gives
// empty text.
TEST(NumberTextTest, FrenchWords) {
    CheckWords(12, {
                       {0, "Z\xE9ro", "Z\xE9ro"},
                       {1, "Un", "Premier"},
                       {4, "Quatre", "Quatri\xE8me"},
                       {5, "Cinq", "Cinqui\xE8me"},
                       {9, "Neuf", "Neuvi\xE8me"},
                       {21, "Vingt et un", "Vingt et uni\xE8me"},
                       {70, "Soixante-dix", nullptr},
                       {71, "Soixante et onze", nullptr},
                       {80, "Quatre-vingts", "Quatre-vingti\xE8me"},
                       {81, "Quatre-vingt-un", nullptr},
                       {92, "Quatre-vingt-douze", nullptr},
                       {200, "Deux cents", "Deux centi\xE8me"},
                       {201, "Deux cent un", nullptr},
                       {1001, "Mille un", nullptr},
                       {80000, "Quatre-vingt mille", nullptr},
                       {200000, "Deux cent mille", nullptr},
                       {1000000, "", nullptr},
                       {-2, "", ""},
                   });
}

// Points and commas alike become the separator of the user's language. The first check needs a
// language with a decimal point to be in force at the start.
TEST(NumberTextTest, DecimalSeparators) {
    EXPECT_EQ(NormalizeDecimalSeparators("1.5,2"), "1.5.2");
    setenv("QRV_USER_LANGID", "1031", 1);
    EXPECT_EQ(NormalizeDecimalSeparators("1.5"), "1,5");
    // The environment belongs to the whole process, so leaving 1031 set would give later tests a
    // decimal comma.
    setenv("QRV_USER_LANGID", "1033", 1);
}

}  // namespace
