/*
 * Converts text between UTF-16, 8-bit code pages, UTF-8 and Mac Roman, and translates language
 * tags to and from LANGIDs. Code page choice rests on one sorted range table: CodePageForWideChar
 * looks up a single character, and both the whole-text choice and the run splitter are built on
 * it. The conversions that fill a caller's buffer with one byte per UTF-16 unit cut or pad the
 * converted bytes to keep that length. Tag lookups are binary searches through sorted tables,
 * tried from the most exact form to the plain language. NeutralCharsFlag is the only state shared
 * between calls.
 */
#include "foundation/text/CodePages.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>

// Read on each CodePageForWideChar call, so setting it changes the result of both the choice and
// the split functions until it is cleared again.
bool NeutralCharsFlag = false;

namespace {

// Both ends belong to the range. The table below must stay sorted by first and free of overlaps,
// because the lookup tests only the one range that starts nearest below the character.
struct TCharRange {
    char16_t first;
    char16_t last;
    Integer codePage;
};

// The characters that decide a code page. Characters outside these ranges
// give the caller's default.
constexpr TCharRange kDecidingChars[] = {
    {0x0000, 0x0095, 1252}, {0x0098, 0x009F, 1252}, {0x00A1, 0x00FF, 1252},
    {0x0100, 0x0101, 1257}, {0x0102, 0x0107, 1250}, {0x010C, 0x010F, 1250},
    {0x0110, 0x0110, 1252}, {0x0111, 0x0111, 1250}, {0x0112, 0x0113, 1257},
    {0x0116, 0x0117, 1257}, {0x0118, 0x011B, 1250}, {0x011E, 0x011F, 1254},
    {0x0122, 0x0123, 1257}, {0x012A, 0x012B, 1257}, {0x012E, 0x012F, 1257},
    {0x0130, 0x0131, 1254}, {0x0136, 0x0137, 1257}, {0x0139, 0x013A, 1250},
    {0x013B, 0x013C, 1257}, {0x013D, 0x013E, 1250}, {0x0141, 0x0144, 1250},
    {0x0145, 0x0146, 1257}, {0x0147, 0x0148, 1250}, {0x014C, 0x014D, 1257},
    {0x0150, 0x0151, 1250}, {0x0152, 0x0153, 1252}, {0x0154, 0x0155, 1250},
    {0x0156, 0x0157, 1257}, {0x0158, 0x015B, 1250}, {0x015E, 0x015F, 1250},
    {0x0160, 0x0161, 1252}, {0x0162, 0x0165, 1250}, {0x016A, 0x016B, 1257},
    {0x016E, 0x0171, 1250}, {0x0172, 0x0173, 1257}, {0x0178, 0x0178, 1252},
    {0x0179, 0x017C, 1250}, {0x017D, 0x017E, 1252}, {0x0189, 0x0189, 1252},
    {0x0191, 0x0192, 1252}, {0x02BB, 0x02BB, 1250}, {0x02C6, 0x02C6, 1252},
    {0x02C7, 0x02C7, 1250}, {0x02C9, 0x02CA, 1252}, {0x02D8, 0x02D9, 1250},
    {0x02DA, 0x02DA, 1252}, {0x02DB, 0x02DB, 1250}, {0x02DC, 0x02DC, 1252},
    {0x02DD, 0x02DD, 1250}, {0x0301, 0x0301, 1252}, {0x0303, 0x0303, 1254},
    {0x0304, 0x0305, 1252}, {0x0306, 0x0307, 1250}, {0x0308, 0x0308, 1252},
    {0x030A, 0x030A, 1252}, {0x030C, 0x030C, 1250}, {0x030D, 0x030D, 1253},
    {0x030E, 0x030E, 1254}, {0x0327, 0x0327, 1252}, {0x0384, 0x0386, 1253},
    {0x0388, 0x038A, 1253}, {0x038C, 0x038C, 1253}, {0x038E, 0x03CE, 1253},
    {0x0401, 0x040C, 1251}, {0x040E, 0x044F, 1251}, {0x0451, 0x045C, 1251},
    {0x045E, 0x045F, 1251}, {0x0490, 0x0491, 1251}, {0x05B0, 0x05C3, 1255},
    {0x05D0, 0x05EA, 1255}, {0x05F0, 0x05F4, 1255}, {0x060C, 0x060C, 1256},
    {0x061B, 0x061B, 1256}, {0x061F, 0x061F, 1256}, {0x0621, 0x063A, 1256},
    {0x0640, 0x0652, 1256}, {0x0679, 0x0679, 1256}, {0x067E, 0x067E, 1256},
    {0x0686, 0x0686, 1256}, {0x0688, 0x0688, 1256}, {0x0691, 0x0691, 1256},
    {0x0698, 0x0698, 1256}, {0x06A9, 0x06A9, 1256}, {0x06AF, 0x06AF, 1256},
    {0x06BA, 0x06BA, 1256}, {0x06BE, 0x06BE, 1256}, {0x06C1, 0x06C1, 1256},
    {0x06CC, 0x06CC, 1256}, {0x06D2, 0x06D2, 1256}, {0x2018, 0x2019, 1252},
    {0x201C, 0x201E, 1252}, {0x2026, 0x2026, 1252}, {0x20AC, 0x20AC, 1252},
};

// NoCodePage falls outside this range, which is how callers tell an undecided character from a
// real code page. 0 passes the test.
bool IsCodePage(Integer cp) { return cp >= 0 && cp <= 2048; }

// In kPrimaryTags the value is the bare primary language, to which LanguageTagToLangId adds 1024;
// in the other two tables it is a complete LANGID.
struct TTag {
    const char* tag;
    LANGID value;
};

// Sorted by byte order of the tag.
constexpr TTag kPrimaryTags[] = {
    {"af", 54}, {"ar", 1},  {"as", 77}, {"az", 44}, {"be", 35}, {"bg", 2},  {"bn", 69}, {"ca", 3},
    {"cs", 5},  {"da", 6},  {"de", 7},  {"el", 8},  {"en", 9},  {"es", 10}, {"et", 37}, {"eu", 45},
    {"fa", 41}, {"fi", 11}, {"fo", 56}, {"fr", 12}, {"gl", 86}, {"gu", 71}, {"he", 13}, {"hi", 57},
    {"hr", 26}, {"hu", 14}, {"hy", 43}, {"id", 33}, {"is", 15}, {"it", 16}, {"ja", 17}, {"ka", 55},
    {"kk", 63}, {"kn", 75}, {"ko", 18}, {"ks", 96}, {"ky", 64}, {"la", 118}, {"lt", 39}, {"lv", 38},
    {"mk", 47}, {"ml", 76}, {"mn", 80}, {"mr", 78}, {"ms", 62}, {"ne", 97}, {"nl", 19}, {"no", 20},
    {"or", 72}, {"pl", 21}, {"pt", 22}, {"ro", 24}, {"ru", 25}, {"sa", 79}, {"sd", 89}, {"sh", 26},
    {"sk", 27}, {"sl", 36}, {"sq", 28}, {"sv", 29}, {"sw", 65}, {"ta", 73}, {"te", 74}, {"th", 30},
    {"tr", 31}, {"tt", 68}, {"uk", 34}, {"ur", 32}, {"uz", 67}, {"vi", 42}, {"zh", 4},
};

// Full tags; LangIdToLanguageTag gives the first in this order for a LANGID.
// Urdu (India) is ur-IN, English (Jamaica) en-JM and Spanish (Uruguay)
// es-UY; older files wrote tr-IN, en-JA and es-UR, which kOldTags still reads.
constexpr TTag kFullTags[] = {
    {"af-ZA", 1078},      {"am-ET", 1118},      {"ar-AE", 14337},     {"ar-BH", 15361},
    {"ar-DZ", 5121},      {"ar-EG", 3073},      {"ar-IQ", 2049},      {"ar-JO", 11265},
    {"ar-KW", 13313},     {"ar-LB", 12289},     {"ar-LY", 4097},      {"ar-MA", 6145},
    {"ar-OM", 8193},      {"ar-QA", 16385},     {"ar-SA", 1025},      {"ar-SY", 10241},
    {"ar-TN", 7169},      {"ar-YE", 9217},      {"as-IN", 1101},      {"az-AZ-Cyrl", 2092},
    {"az-AZ-Latn", 1068}, {"be-BY", 1059},      {"ber-DZ", 2143},     {"bg-BG", 1026},
    {"bn-IN", 1093},      {"bo-BT", 2129},      {"bo-CN", 1105},      {"ca-AD", 1027},
    {"cs-CZ", 1029},      {"cy-GB", 1106},      {"da-DK", 1030},      {"de-AT", 3079},
    {"de-CH", 2055},      {"de-DE", 1031},      {"de-LI", 5127},      {"de-LU", 4103},
    {"div-MV", 1125},     {"el-GR", 1032},      {"en-AU", 3081},      {"en-BZ", 10249},
    {"en-CA", 4105},      {"en-CB", 9225},      {"en-GB", 2057},      {"en-IE", 6153},
    {"en-IN", 16393},     {"en-JM", 8201},      {"en-MY", 17417},     {"en-NZ", 5129},
    {"en-PH", 13321},     {"en-SG", 18441},     {"en-TT", 11273},     {"en-US", 1033},
    {"en-ZA", 7177},      {"en-ZW", 12297},     {"es-AR", 11274},     {"es-BO", 16394},
    {"es-CL", 13322},     {"es-CO", 9226},      {"es-CR", 5130},      {"es-DO", 7178},
    {"es-EC", 12298},     {"es-ES", 3082},      {"es-ES-ts", 1034},   {"es-GT", 4106},
    {"es-HN", 18442},     {"es-MX", 2058},      {"es-NI", 19466},     {"es-PA", 6154},
    {"es-PE", 10250},     {"es-PR", 20490},     {"es-PY", 15370},     {"es-SV", 17418},
    {"es-US", 21514},     {"es-UY", 14346},     {"es-VE", 8202},      {"et-EE", 1061},
    {"eu-ES", 1069},      {"fa-IR", 1065},      {"fi-FI", 1035},      {"fil-PH", 1124},
    {"fo-FO", 1080},      {"fr-BE", 2060},      {"fr-CA", 3084},      {"fr-CH", 4108},
    {"fr-FR", 1036},      {"fr-LU", 5132},      {"fr-MC", 6156},      {"fy-NL", 1122},
    {"ga-IE", 2108},      {"gl-ES", 1110},      {"gu-IN", 1095},      {"ha-NG-Latn", 1128},
    {"he-IL", 1037},      {"hi-IN", 1081},      {"hr-BA", 4122},      {"hr-HR", 1050},
    {"hu-HU", 1038},      {"hy-AM", 1067},      {"id-ID", 1057},      {"ii-CN", 1144},
    {"is-IS", 1039},      {"it-CH", 2064},      {"it-IT", 1040},      {"iu-CA-Cans", 1117},
    {"ja-JP", 1041},      {"ka-GE", 1079},      {"kk-KZ", 1087},      {"km-KH", 1107},
    {"kn-IN", 1099},      {"ko-KR", 1042},      {"kok-IN", 1111},     {"ky-KG", 1088},
    {"la-Latn", 1142},    {"lo-LA", 1108},      {"lt-LT", 1063},      {"lv-LV", 1062},
    {"mi-NZ", 1153},      {"mk-MK", 1071},      {"ml-IN", 1100},      {"mn-MN", 2128},
    {"mr-IN", 1102},      {"ms-BN", 2110},      {"ms-MY", 1086},      {"mt-MT", 1082},
    {"nb-NO", 1044},      {"ne-NP", 1121},      {"nl-BE", 2067},      {"nl-NL", 1043},
    {"nn-NO", 2068},      {"or-IN", 1096},      {"pa-IN", 1094},      {"pl-PL", 1045},
    {"ps-AF", 1123},      {"pt-BR", 1046},      {"pt-PT", 2070},      {"quz-BO", 1131},
    {"quz-EC", 2155},     {"quz-PE", 3179},     {"ro-RO", 1048},      {"ru-RU", 1049},
    {"sa-IN", 1103},      {"se-SE", 1083},      {"si-LK", 1115},      {"sk-SK", 1051},
    {"sl-SI", 1060},      {"sq-AL", 1052},      {"sr-SP-Cyrl", 3098}, {"sr-SP-Latn", 2074},
    {"sv-FI", 2077},      {"sv-SE", 1053},      {"sw-KE", 1089},      {"syr-SY", 1114},
    {"ta-IN", 1097},      {"te-IN", 1098},      {"tg-TJ-Cyrl", 1064}, {"th-TH", 1054},
    {"tk-TM", 1090},      {"tn-ZA", 1074},      {"tr-TR", 1055},      {"tt-RU", 1092},
    {"ug-CN", 1152},      {"uk-UA", 1058},      {"ur-IN", 2080},      {"ur-PK", 1056},
    {"uz-UZ-Cyrl", 2115}, {"uz-UZ-Latn", 1091}, {"vi-VN", 1066},      {"xh-ZA", 1076},
    {"yo-NG", 1130},      {"zh-CN", 2052},      {"zh-HK", 3076},      {"zh-MO", 5124},
    {"zh-SG", 4100},      {"zh-TW", 1028},      {"zu-ZA", 1077},
};

// Must stay sorted as well, since FindTag searches it. Without its entry, "tr-IN" would fall
// through to the primary tag "tr" and give 31 + 1024 = 1055, Turkish, instead of 2080.
constexpr TTag kOldTags[] = {{"en-JA", 8201}, {"es-UR", 14346}, {"tr-IN", 2080}};

// Binary search, so the table has to be in byte order of the tags; an entry out of place may not
// be found. The comparison is exact, with case: "en-US" matches and "EN-US" does not.
template <std::size_t N>
const TTag* FindTag(const TTag (&table)[N], std::string_view tag) {
    const auto* end = table + N;
    const auto* it = std::lower_bound(table, end, tag,
                                      [](const TTag& e, std::string_view t) { return std::string_view(e.tag) < t; });
    // lower_bound gives the first tag that is not less than the one sought, which may be a
    // different tag or the end of the table, hence both tests.
    return it != end && std::string_view(it->tag) == tag ? it : nullptr;
}

// Mac Roman 0x80-0xFF in code page 1252, after the published Mac Roman
// chart; "?" where 1252 has no such character.
constexpr unsigned char kMacRoman[128] = {
    0xC4, 0xC5, 0xC7, 0xC9, 0xD1, 0xD6, 0xDC, 0xE1, 0xE0, 0xE2, 0xE4, 0xE3, 0xE5, 0xE7, 0xE9, 0xE8,
    0xEA, 0xEB, 0xED, 0xEC, 0xEE, 0xEF, 0xF1, 0xF3, 0xF2, 0xF4, 0xF6, 0xF5, 0xFA, 0xF9, 0xFB, 0xFC,
    0x86, 0xB0, 0xA2, 0xA3, 0xA7, 0x95, 0xB6, 0xDF, 0xAE, 0xA9, 0x99, 0xB4, 0xA8, '?',  0xC6, 0xD8,
    '?',  0xB1, '?',  '?',  0xA5, 0xB5, '?',  '?',  '?',  '?',  '?',  0xAA, 0xBA, '?',  0xE6, 0xF8,
    0xBF, 0xA1, 0xAC, '?',  0x83, '?',  '?',  0xAB, 0xBB, 0x85, 0xA0, 0xC0, 0xC3, 0xD5, 0x8C, 0x9C,
    0x96, 0x97, 0x93, 0x94, 0x91, 0x92, 0xF7, '?',  0xFF, 0x9F, '?',  0x80, 0x8B, 0x9B, '?',  '?',
    0x87, 0xB7, 0x82, 0x84, 0x89, 0xC2, 0xCA, 0xC1, 0xCB, 0xC8, 0xCD, 0xCE, 0xCF, 0xCC, 0xD3, 0xD4,
    '?',  0xD2, 0xDA, 0xDB, 0xD9, '?',  0x88, 0x98, 0xAF, '?',  '?',  '?',  0xB8, '?',  '?',  '?',
};

}  // namespace

int GetLangAnsiCodePage(LANGID lang) {
    // The locale gives the code page as decimal text. An empty answer becomes 0 here.
    const AnsiString s = GetLocaleInfo(lang, LOCALE_IDEFAULTANSICODEPAGE);
    return s.empty() ? 0 : std::atoi(s.c_str());
}

int GetLangCharset(LANGID lang, bool fallback) {
    int charset = ANSI_CHARSET;
    // A code page without a character set counts as ANSI_CHARSET, so with fallback set it ends in
    // the default character set just as a real ANSI result does.
    if (!TranslateCodePageToCharset(GetLangAnsiCodePage(lang), charset)) charset = ANSI_CHARSET;
    if (charset == ANSI_CHARSET && fallback) charset = GetDefaultCharset();
    return charset;
}

AnsiString GetLocaleLanguageName(LANGID lang) { return GetLocaleInfo(lang, LOCALE_SLANGUAGE); }

// Finds the one range that could hold the character and returns def when the character lies in a
// gap between ranges.
Integer CodePageForWideChar(WideChar c, Integer def) {
    // These three characters are left out of the table because their answer depends on the flag,
    // so they must be handled before the search.
    if (c == 0x0096 || c == 0x0097 || c == 0x00A0) return NeutralCharsFlag ? def : 1252;
    const auto* end = std::end(kDecidingChars);
    // upper_bound finds the first range starting after c, and the range before it is the
    // candidate. For U+010A that is the one starting at 0x010C; one step back gives 0x0102 to
    // 0x0107, which ends too early, so the result is def.
    const auto* it = std::upper_bound(std::begin(kDecidingChars), end, c,
                                      [](char16_t ch, const TCharRange& r) { return ch < r.first; });
    // Guards the step back below. The first range starts at 0, so this matters only if the table
    // is changed.
    if (it == std::begin(kDecidingChars)) return def;
    --it;
    return c <= it->last ? it->codePage : def;
}

// Characters of 1252 count only when no other code page is needed: forty Latin letters and one
// Cyrillic letter give 1251 with a count of 1. Among the other code pages the highest count wins.
// Text in which no character decides, including empty text, gives def and a count of 0.
Integer ChooseCodePageForWideText(const WideChar* text, int length, Integer def, int& count) {
    // Counts of the code pages that CodePageForWideChar can give.
    constexpr Integer kPages[] = {874, 1250, 1251, 1253, 1254, 1255, 1256, 1257, 1258};
    int counts[std::size(kPages)] = {};
    int latin = 0;
    for (int i = 0; i < length; ++i) {
        const WideChar c = text[i];
        // Plain ASCII is settled without a search. Passing NoCodePage as the default keeps
        // undecided characters from voting for the caller's code page.
        const Integer cp = c <= 0x7E ? 1252 : CodePageForWideChar(c, NoCodePage);
        if (cp == 1252) {
            ++latin;
            continue;
        }
        if (!IsCodePage(cp)) continue;
        for (std::size_t k = 0; k < std::size(kPages); ++k) {
            if (kPages[k] == cp) ++counts[k];
        }
    }
    int best = -1;
    for (std::size_t k = 0; k < std::size(kPages); ++k) {
        // The strict comparison lets the earlier entry of kPages win a tie, so equal counts for
        // 1250 and 1251 give 1250.
        if (counts[k] > 0 && (best < 0 || counts[k] > counts[best])) best = static_cast<int>(k);
    }
    if (best >= 0) {
        count = counts[best];
        return kPages[best];
    }
    // Reached only when no other code page was needed, so the count is that of the 1252
    // characters, possibly 0.
    count = latin;
    return latin > 0 ? 1252 : def;
}

// length must not be negative, as it is cast to an unsigned size. No terminating zero is written.
Integer WideToAnsiAuto(const WideChar* text, char* output, int length) {
    int count = 0;
    const Integer cp = ChooseCodePageForWideText(text, length, GetDefaultAnsiCodePage(), count);
    const AnsiString bytes = qrv::FromWide(std::u16string_view(text, static_cast<std::size_t>(length)),
                                           static_cast<unsigned>(cp));
    // The conversion may give fewer or more bytes than there are units, for instance in a
    // multi-byte code page. Missing bytes become "?" and surplus ones are dropped, so the output
    // fills exactly length bytes.
    for (int i = 0; i < length; ++i) output[i] = i < static_cast<int>(bytes.size()) ? bytes[i] : '?';
    return cp;
}

// Compares the code page of each unit with that of the current run and closes the run at a change.
// Spaces belong to 1252, so three Cyrillic letters, a space and two more Cyrillic letters give the
// run ends 3, 4 and 6 with the code pages 1251, 1252 and 1251. The two result vectors always have
// equal length; both are empty for empty text.
void SplitWideTextByCodePage(const WideChar* text, char* output, int length, std::vector<int>& runEnds,
                             std::vector<Integer>& codePages) {
    runEnds.clear();
    codePages.clear();
    if (length <= 0) return;
    // Converts the units from start up to but not including end and records the run. The recorded
    // code page stays NoCodePage for an undecided run, although its bytes are written in the
    // default one, so the caller can still tell the two apart.
    auto flush = [&](int start, int end, Integer cp) {
        const unsigned use = IsCodePage(cp) ? static_cast<unsigned>(cp) : static_cast<unsigned>(GetDefaultAnsiCodePage());
        const AnsiString bytes =
            qrv::FromWide(std::u16string_view(text + start, static_cast<std::size_t>(end - start)), use);
        for (int i = start; i < end; ++i) {
            const int k = i - start;
            // Cutting or padding within each run keeps byte i of the output in step with unit i of
            // the text, which the run ends rely on.
            output[i] = k < static_cast<int>(bytes.size()) ? bytes[static_cast<std::size_t>(k)] : '?';
        }
        runEnds.push_back(end);
        codePages.push_back(cp);
    };
    int start = 0;
    Integer cp = CodePageForWideChar(text[0], NoCodePage);
    for (int i = 1; i < length; ++i) {
        const Integer c = CodePageForWideChar(text[i], NoCodePage);
        if (c != cp) {
            flush(start, i, cp);
            start = i;
            cp = c;
        }
    }
    // The loop closes a run only when the next one begins, so the last run is still open here.
    flush(start, length, cp);
}

AnsiString WideToAnsiCP(const WideString& text, int codePage) {
    return qrv::FromWide(text, static_cast<unsigned>(codePage));
}

WideString AnsiToWideCP(const AnsiString& text, int codePage) {
    return qrv::ToWide(text, static_cast<unsigned>(codePage));
}

int WideToUtf8Buffer(const WideChar* text, char* output, int byteLength) {
    AnsiString out;
    // byteLength counts the bytes of the UTF-16 text, two for each unit; an odd last byte is
    // ignored.
    qrv::EncodeUtf8(std::u16string_view(text, static_cast<std::size_t>(byteLength / 2)), out);
    std::memcpy(output, out.data(), out.size());
    return static_cast<int>(out.size());
}

AnsiString WideToUtf8(const WideString& text) {
    AnsiString out;
    qrv::EncodeUtf8(text, out);
    return out;
}

WideString Utf8ToWide(const AnsiString& text) {
    // Without a zero byte, find gives npos and substr then takes the whole text.
    const std::size_t end = text.find('\0');
    WideString out;
    qrv::DecodeUtf8(std::string_view(text).substr(0, end), out, 0);
    return out;
}

void MacRomanToAnsi(const char* source, char* output, int count) {
    for (int i = 0; i < count; ++i) {
        // char may be signed. Without the cast, bytes from 0x80 up could turn negative and pass
        // the test below as ASCII.
        const auto b = static_cast<unsigned char>(source[i]);
        // The table starts at 0x80, so byte 0x80 reads entry 0 and becomes 0xC4. Each byte is read
        // before its place is written, so source and output may be the same buffer.
        output[i] = static_cast<char>(b < 0x80 ? b : kMacRoman[b - 0x80]);
    }
}

// Tries a decimal number, then the full tag, the old tags and at last the language part alone. An
// unknown region thus still gives a language: "de-XX" is cut to "de" and gives 7 + 1024 = 1031.
// The result is 0 when nothing matches.
LANGID LanguageTagToLangId(const AnsiString& tag) {
    if (tag.empty()) return 0;
    if (tag[0] >= '0' && tag[0] <= '9') {
        unsigned long v = 0;
        for (char c : tag) {
            if (c < '0' || c > '9') return 0;
            v = v * 10 + static_cast<unsigned long>(c - '0');
            // Testing after each digit keeps v small, so a long string of digits cannot overflow
            // it.
            if (v > 0xFFFF) return 0;
        }
        return static_cast<LANGID>(v);
    }
    std::string_view t(tag);
    const std::size_t hyphen = t.find('-');
    // A hyphen after fewer than two characters does not count as a region separator; the whole
    // text then goes to the primary search, which holds no such tag.
    if (hyphen != std::string_view::npos && hyphen >= 2) {
        if (const TTag* e = FindTag(kFullTags, t)) return e->value;
        if (const TTag* e = FindTag(kOldTags, t)) return e->value;
        t = t.substr(0, hyphen);
    }
    // Adding 1024 sets the sublanguage to 1, the default one, since a LANGID keeps the sublanguage
    // above the ten bits of the primary language.
    if (const TTag* e = FindTag(kPrimaryTags, t)) return static_cast<LANGID>(e->value + 1024);
    return 0;
}

// Searches from the start, because the table is sorted by tag and not by value. A LANGID without a
// tag is written as a decimal number, which LanguageTagToLangId reads back to the same value.
AnsiString LangIdToLanguageTag(LANGID lang) {
    for (const auto& e : kFullTags) {
        if (e.value == lang) return e.tag;
    }
    return std::to_string(lang);
}

// Goes through UTF-16, so text after a zero byte is dropped here as well.
AnsiString Utf8ToAnsi(const AnsiString& text) { return WideToAnsiCP(Utf8ToWide(text), GetDefaultAnsiCodePage()); }
