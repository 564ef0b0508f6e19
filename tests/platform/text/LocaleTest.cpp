/*
 * Checks locale information, the user's language and its code page, string comparison and case
 * mapping, mostly with tables of language ids and expected results. The language comes from
 * QRV_USER_LANGID or, without it, from LC_ALL, while the string list comparison follows a
 * comparison locale that is set apart from both. These are shared by the whole process, so the
 * tests that change them put them back at their end, and the tests count on starting with
 * QRV_USER_LANGID at 1033. Expected texts are UTF-16 for the functions that take a language and
 * UTF-8 for LocaleCompare.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/rtl/LocaleHook.h"
#include "platform/text/Locale.h"

namespace {

TEST(LocaleTest, LocaleInfoByLanguage) {
    // An id holds the language in its low ten bits and the sublanguage above them: 1033 is 9 +
    // 1024 * 1, so 9 + 1024 * 40 is English with a sublanguage that does not exist. An unknown id
    // gives an empty string, which differs from the "0" of a known language without an ANSI code
    // page. Day names count from Monday, so LOCALE_SDAYNAME1 + 6 is Sunday.
    struct TCase {
        LCID lang;
        LCTYPE type;
        const char* value;
    } cases[] = {
        {1033, LOCALE_SLANGUAGE, "English (United States)"},
        {1031, LOCALE_SLANGUAGE, "German (Germany)"},
        {1031, LOCALE_SNATIVELANGNAME, "Deutsch"},
        {1033, LOCALE_IDEFAULTANSICODEPAGE, "1252"},
        {1049, LOCALE_IDEFAULTANSICODEPAGE, "1251"},
        {1045, LOCALE_IDEFAULTANSICODEPAGE, "1250"},
        {1055, LOCALE_IDEFAULTANSICODEPAGE, "1254"},
        {1041, LOCALE_IDEFAULTANSICODEPAGE, "932"},
        {2052, LOCALE_IDEFAULTANSICODEPAGE, "936"},
        {1028, LOCALE_IDEFAULTANSICODEPAGE, "950"},
        {3098, LOCALE_IDEFAULTANSICODEPAGE, "1251"},
        {1081, LOCALE_IDEFAULTANSICODEPAGE, "0"},  // Hindi: Unicode only
        {1033, LOCALE_SDECIMAL, "."},
        {1033, LOCALE_STHOUSAND, ","},
        {1031, LOCALE_SDECIMAL, ","},
        {1031, LOCALE_STHOUSAND, "."},
        {1033, LOCALE_IMEASURE, "1"},
        {2057, LOCALE_IMEASURE, "0"},
        {1033, LOCALE_SSHORTDATE, "M/d/yyyy"},
        {1033, LOCALE_STIMEFORMAT, "h:mm:ss tt"},
        {1031, LOCALE_SSHORTDATE, "dd.MM.yyyy"},
        {1031, LOCALE_STIMEFORMAT, "HH:mm:ss"},
        {1033, LOCALE_STIME, ":"},
        {1035, LOCALE_STIME, "."},  // Finnish: 12.30
        {1033, LOCALE_SLONGDATE, "dddd, MMMM d, yyyy"},
        {1033, LOCALE_SDAYNAME1, "Monday"},
        {1033, LOCALE_SDAYNAME1 + 6, "Sunday"},
        {1033, LOCALE_SABBREVMONTHNAME1 + 11, "Dec"},
        {1036, LOCALE_SMONTHNAME1, "janvier"},
        {1033, LOCALE_S1159, "AM"},
        {1033, LOCALE_SISO639LANGNAME, "en"},
        {1033, LOCALE_SISO3166CTRYNAME, "US"},
        {1034, LOCALE_SLANGUAGE, "Spanish (Spain, Traditional Sort)"},
        {2092, LOCALE_SLANGUAGE, "Azerbaijani (Cyrillic, Azerbaijan)"},
        {0x7777, LOCALE_SLANGUAGE, ""},  // unknown language
        {9 + 1024 * 40, LOCALE_SLANGUAGE, ""},  // unknown sublanguage of a known language
        {9 + 1024 * 40, LOCALE_IDEFAULTANSICODEPAGE, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetLocaleInfo(c.lang, c.type), c.value) << c.lang << " " << c.type;
    }
}

TEST(LocaleTest, UserLanguageFromSettingOrEnvironment) {
    EXPECT_EQ(GetUserDefaultLangID(), 1033);  // fixed by the test main
    EXPECT_EQ(GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SLANGUAGE), "English (United States)");
    const char* oldLcAll = std::getenv("LC_ALL");
    // Copied, because the setenv calls below may make the old pointer invalid; after them the
    // pointer serves just to tell whether the variable was set.
    const std::string savedLcAll = oldLcAll != nullptr ? oldLcAll : "";
    // The setting goes before LC_ALL, so it must be gone for the environment to be seen.
    unsetenv("QRV_USER_LANGID");
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    EXPECT_EQ(GetUserDefaultLangID(), 1031);
    setenv("LC_ALL", "C", 1);
    // "C" names no language, and the result is then US English.
    EXPECT_EQ(GetUserDefaultLangID(), 1033);
    setenv("LC_ALL", "ru_RU", 1);
    EXPECT_EQ(GetDefaultAnsiCodePage(), 1251);
    // LC_ALL is still ru_RU here, so the 1032 below shows that the setting wins.
    setenv("QRV_USER_LANGID", "1032", 1);
    EXPECT_EQ(GetUserDefaultLangID(), 1032);
    EXPECT_EQ(GetDefaultAnsiCodePage(), 1253);
    setenv("QRV_USER_LANGID", "1081", 1);
    // The locale information gives "0" as the code page of 1081, and the default falls back to
    // 1252 in its place.
    EXPECT_EQ(GetDefaultAnsiCodePage(), 1252);  // a Unicode-only language
    if (oldLcAll != nullptr) {
        setenv("LC_ALL", savedLcAll.c_str(), 1);
    } else {
        unsetenv("LC_ALL");
    }
    // Later tests expect the user's language to be 1033, so this one must not leave 1081 behind.
    setenv("QRV_USER_LANGID", "1033", 1);
}

// Letters count before case, and lower case comes first between equal words: "apple" is less than
// "Banana" although 'B' has the smaller code, and "abc" is less than "ABC".
TEST(LocaleTest, CompareWholeStrings) {
    struct TCase {
        LCID lang;
        unsigned flags;
        const char16_t* a;
        const char16_t* b;
        int result;
    } cases[] = {
        {1033, 0, u"apple", u"Banana", CSTR_LESS_THAN},
        {1033, 0, u"abc", u"ABC", CSTR_LESS_THAN},
        {1033, NORM_IGNORECASE, u"abc", u"ABC", CSTR_EQUAL},
        {1033, NORM_IGNORECASE, u"\u00E9t\u00E9", u"ete", CSTR_GREATER_THAN},  // accents still count
        {1033, 0, u"ab", u"abc", CSTR_LESS_THAN},
        {1033, 0, u"", u"", CSTR_EQUAL},
        {1053, 0, u"\u00E4", u"z", CSTR_GREATER_THAN},  // Swedish sorts a-umlaut after z
        {1031, 0, u"\u00E4", u"z", CSTR_LESS_THAN},
        {1033, SORT_STRINGSORT, u"a-b", u"ab", CSTR_LESS_THAN},
    };
    for (const auto& c : cases) {
        // A length of -1 means that the string ends at its null character.
        EXPECT_EQ(CompareStringW(c.lang, c.flags, c.a, -1, c.b, -1), c.result)
            << c.lang << " " << std::u16string(c.a).size();
    }
    // The length of 2 stops both strings before the X and the Y, so "ab" is compared with "ab".
    EXPECT_EQ(CompareStringW(1033, 0, u"abX", 2, u"abY", 2), CSTR_EQUAL);
}

TEST(LocaleTest, StringListsCompareWithTheComparisonLocale) {
    // The test main installs the comparison of the text layer.
    EXPECT_LT(LocaleCompare("apple", "Banana", true), 0);
    // The bytes are UTF-8 for a-umlaut in lower and upper case; false ignores case, beyond ASCII
    // too.
    EXPECT_EQ(LocaleCompare("\xC3\xA4pfel", "\xC3\x84PFEL", false), 0);
    EXPECT_LT(LocaleCompare("\xC3\xA4", "z", true), 0);
    const LCID saved = qrv::GetComparisonLocale();
    qrv::SetComparisonLocale(1053);
    EXPECT_GT(LocaleCompare("\xC3\xA4", "z", true), 0);
    qrv::SetComparisonLocale(118);  // no collation data: English
    EXPECT_EQ(qrv::GetComparisonLocale(), 1033u);
    qrv::SetComparisonLocale(5);
    // 1024 is LOCALE_USER_DEFAULT: the comparison then follows the user's language.
    EXPECT_EQ(qrv::GetComparisonLocale(), 1024u);
    qrv::SetComparisonLocale(saved);
}

// A sort or a search takes the comparison once, under the locale as it
// stands when it begins, and compares as LocaleCompare does then: also
// when the comparison locale is the user's, whose language comes from the
// environment.
TEST(LocaleTest, AComparisonTakenOnceComparesAsTheLocaleDidWhenItWasTaken) {
    const LCID saved = qrv::GetComparisonLocale();
    const char* user = std::getenv("QRV_USER_LANGID");
    const std::string savedUser = user != nullptr ? user : "";
    struct TCase {
        LCID Locale;
        const char* UserLanguage;  // QRV_USER_LANGID while the order is taken
        bool CaseSensitive;
        const char* A;
        const char* B;
        // Just the sign is compared, so the functions may return other numbers than 1 and -1.
        int Result;
    } cases[] = {
        {1033, "1033", true, "apple", "Banana", -1},
        {1033, "1033", true, "abc", "ABC", -1},
        {1033, "1033", false, "\xC3\xA4pfel", "\xC3\x84PFEL", 0},
        {1031, "1033", true, "\xC3\xA4", "z", -1},
        {1053, "1033", true, "\xC3\xA4", "z", 1},  // Swedish: a-umlaut after z
        {1024, "1053", true, "\xC3\xA4", "z", 1},  // the user's language, Swedish
        {1024, "1031", true, "\xC3\xA4", "z", -1},
    };
    for (const TCase& c : cases) {
        setenv("QRV_USER_LANGID", c.UserLanguage, 1);
        qrv::SetComparisonLocale(c.Locale);
        // Both the order and the direct comparison are made while the case's locale and user
        // language are in force.
        const TLocaleOrder order = LocaleOrder(c.CaseSensitive);
        const int direct = LocaleCompare(c.A, c.B, c.CaseSensitive);
        // Changing the locale afterwards leaves the order taken as it was.
        qrv::SetComparisonLocale(c.Locale == 1053 ? 1031 : 1053);
        // The user's language changes as well, for the cases with locale 1024. An order that
        // looked up its locale late would fail: the case of 1031 expects -1, but under the 1053
        // set above a-umlaut would come after z and give 1.
        setenv("QRV_USER_LANGID", "1049", 1);
        const int taken = order(c.A, c.B);
        EXPECT_EQ((taken > 0) - (taken < 0), c.Result) << c.Locale << " " << c.UserLanguage << " " << c.A;
        EXPECT_EQ((direct > 0) - (direct < 0), c.Result) << c.Locale << " " << c.UserLanguage << " " << c.A;
    }
    // An unset variable is removed again, not left as an empty string.
    if (user != nullptr) setenv("QRV_USER_LANGID", savedUser.c_str(), 1);
    else unsetenv("QRV_USER_LANGID");
    qrv::SetComparisonLocale(saved);
}

TEST(LocaleTest, CaseMappingFollowsTheLanguage) {
    EXPECT_EQ(qrv::LocaleUpperCase(1033, u"istanbul \u00E9"), u"ISTANBUL \u00C9");
    EXPECT_EQ(qrv::LocaleUpperCase(1055, u"istanbul"), u"\u0130STANBUL");
    EXPECT_EQ(qrv::LocaleLowerCase(1055, u"I\u0130"), u"\u0131i");
    EXPECT_EQ(qrv::LocaleLowerCase(1033, u"I\u00C9"), u"i\u00E9");
    // One code unit in, one out: sharp s keeps its length.
    EXPECT_EQ(qrv::LocaleUpperCase(1031, u"stra\u00DFe"), u"STRA\u00DFE");
}

}  // namespace
