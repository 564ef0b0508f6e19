/*
 * Answers questions about languages and regions by turning a Windows language id into an ICU
 * locale and converting ICU's data into Windows forms. Most calls first reduce their LCID to a
 * LANGID, with the default ids becoming the user's language from the environment; GetLocaleInfo
 * then builds names, separators, day and month names and date pictures from ICU, while code pages
 * come from a table kept here. Comparisons run through one process-wide cache of collators. Shared
 * state is that cache plus two atomics, the code page override and the comparison locale.
 * InitTextLayer hooks the comparison into the string lists and has to run before they rely on it.
 */
#include "platform/text/Locale.h"

#include <unicode/coll.h>
#include <unicode/dcfmtsym.h>
#include <unicode/dtfmtsym.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/smpdtfmt.h>
#include <unicode/uchar.h>
#include <unicode/ulocdata.h>
#include <unicode/unistr.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/rtl/LocaleHook.h"
#include "platform/text/CharSets.h"
#include "platform/text/CodePage.h"

namespace {

constexpr LANGID kEnglishUS = 1033;

// 0 means no override, so the code page then follows the user's language.
std::atomic<int> g_ansiCodePageOverride{0};
// Kept unresolved: while it holds LOCALE_USER_DEFAULT, each lookup through it asks for the user's
// language afresh.
std::atomic<LCID> g_comparisonLocale{LOCALE_USER_DEFAULT};

// Only the low word counts, so a sort id in the upper bits is dropped: 0x00010407 resolves to
// 0x0407. Both default ids and 0 stand for the user's language.
LANGID ResolveLangId(LCID locale) {
    const auto lang = static_cast<LANGID>(locale & 0xFFFF);
    if (lang == LANG_USER_DEFAULT || lang == 0x0800 || lang == 0) return GetUserDefaultLangID();
    return lang;
}

// The ICU locale of a LANGID; false when ICU does not know the id.
bool IcuLocaleFor(LANGID lang, icu::Locale& out) {
    // On a false return before the assignment below, `out` is untouched, so callers must choose
    // their own fallback.
    char name[ULOC_FULLNAME_CAPACITY] = {};
    UErrorCode status = U_ZERO_ERROR;
    const int32_t n = uloc_getLocaleForLCID(lang, name, sizeof name, &status);
    if (U_FAILURE(status) || n <= 0) return false;
    // ICU answers an unknown sublanguage with its primary language: only
    // an exact match counts.
    if ((uloc_getLCID(name) & 0xFFFF) != lang) return false;
    out = icu::Locale(name);
    return !out.isBogus();
}

AnsiString ToUtf8(const icu::UnicodeString& s) {
    std::string out;
    s.toUTF8String(out);
    return out;
}

// The Windows ANSI code page of a language, by primary language, with the
// script and country exceptions; 0 for languages written only in Unicode.
int AnsiCodePageOf(LANGID lang) {
    // Full ids come first because the primary language cannot tell scripts or countries apart:
    // 3098 has primary 26, which the second switch would send to 1250, yet it needs 1251.
    switch (lang) {
        case 2052: case 4100: return 936;                   // Chinese, simplified
        case 1028: case 3076: case 5124: return 950;        // Chinese, traditional
        case 2074: case 6170: case 4122: case 5146: return 1250;  // Serbian/Bosnian Latin, Croatian (BA)
        case 3098: case 7194: case 8218: return 1251;       // Serbian/Bosnian Cyrillic
        case 2092: case 2115: return 1251;                  // Azeri, Uzbek Cyrillic
        case 1068: case 1091: return 1254;                  // Azeri, Uzbek Latin
        case 2128: return 0;                                // Mongolian (traditional script)
        default: break;
    }
    // Reached only by ids without an exception above. For example 1049 & 0x3FF is 25, giving 1251,
    // and 1031 gives 7, which is not listed and falls to 1252.
    switch (PRIMARYLANGID(lang)) {
        case 5: case 14: case 21: case 24: case 26: case 27: case 28: case 36:
            return 1250;
        case 2: case 25: case 34: case 35: case 40: case 47: case 63: case 64: case 68: case 80:
        case 109: case 133:
            return 1251;
        case 8: return 1253;
        case 31: case 44: case 66: case 67: return 1254;
        case 13: case 61: return 1255;
        case 1: case 32: case 41: case 96: case 99: case 128: case 140: return 1256;
        case 37: case 38: case 39: return 1257;
        case 42: return 1258;
        case 30: return 874;
        case 17: return 932;
        case 18: return 949;
        case 4: return 936;
        // Languages of India, the Caucasus and others that Windows writes
        // only in Unicode.
        case 43: case 55: case 57: case 69: case 70: case 71: case 72: case 73: case 74: case 75:
        case 76: case 77: case 78: case 79: case 81: case 83: case 84: case 87: case 90: case 91:
        case 93: case 94: case 97: case 101: case 120:
            return 0;
        default:
            return 1252;
    }
}

// Turns an ICU date pattern into a Windows date or time picture.
AnsiString IcuPatternToPicture(const icu::UnicodeString& pattern, bool widenYear) {
    // Copied with an explicit length, since getBuffer does not promise a terminating zero.
    std::u16string p(reinterpret_cast<const char16_t*>(pattern.getBuffer()),
                     static_cast<std::size_t>(pattern.length()));
    std::u16string out;
    // The loop header does not advance i; the quoted branch and the run branch each move it past
    // what they consumed.
    for (std::size_t i = 0; i < p.size();) {
        const char16_t c = p[i];
        if (c == u'\'') {
            // Quoted text, with '' standing for one quote.
            std::size_t j = i + 1;
            // The quotes are kept in the picture, so letters inside them are not taken for fields.
            // The closing quote is written even when the pattern ends without one; i then lands
            // beyond the end and the loop stops.
            out.push_back(u'\'');
            while (j < p.size()) {
                if (p[j] == u'\'') {
                    if (j + 1 < p.size() && p[j + 1] == u'\'') {
                        out += u"''";
                        j += 2;
                        continue;
                    }
                    break;
                }
                out.push_back(p[j++]);
            }
            out.push_back(u'\'');
            i = j + 1;
            continue;
        }
        // A field is a run of one letter and its length selects the form, so the whole run is
        // consumed at once: "MMMM" gives c = 'M' and n = 4.
        std::size_t n = 1;
        while (i + n < p.size() && p[i + n] == c) ++n;
        i += n;
        const auto rep = [&](char16_t ch, std::size_t k) { out.append(k, ch); };
        switch (c) {
            // A single y in ICU means the full year, so it becomes four letters. Only "yy" can
            // stay short, and only when widenYear is false.
            case u'y': rep(u'y', n == 2 && !widenYear ? 2 : 4); break;
            // Five letters ask ICU for the narrow name, which has no picture of its own; the cap
            // turns it into the full name.
            case u'M': case u'L': rep(u'M', n > 4 ? 4 : n); break;
            case u'd': rep(u'd', n > 2 ? 2 : n); break;
            // ICU's weekday letters become d runs: one to three give the short name "ddd", four or
            // more the full "dddd". So "EEEE, MMMM d, y" becomes "dddd, MMMM d, yyyy".
            case u'E': case u'c': rep(u'd', n >= 4 ? 4 : 3); break;
            case u'a': rep(u't', 2); break;
            // Pictures have just a 12-hour and a 24-hour letter, so ICU's 0-11 hour (K) is folded
            // into h, and the 1-24 hour (k) into H below.
            case u'h': case u'K': rep(u'h', n > 2 ? 2 : n); break;
            case u'H': case u'k': rep(u'H', n > 2 ? 2 : n); break;
            case u'm': rep(u'm', 2); break;
            case u's': rep(u's', 2); break;
            // With "h:mm:ss a z" the output is "h:mm:ss tt " when z is reached; the trailing space
            // goes and "h:mm:ss tt" remains.
            case u'G': case u'z': case u'Z': case u'v': case u'V': case u'S': case u'B': case u'b':
                // Era, zone and fraction fields have no picture letter: drop
                // them with the separator in front.
                while (!out.empty() && (out.back() == u' ' || out.back() == u',')) out.pop_back();
                break;
            default:
                // Other pattern letters are dropped too, but the separator before them stays.
                // Anything that is not an ASCII letter is literal text and is copied at its full
                // run length.
                if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) break;
                rep(c, n);
                break;
        }
    }
    // Non-breaking and narrow spaces of CLDR patterns become plain spaces.
    for (auto& ch : out) {
        if (ch == 0x202F || ch == 0x00A0) ch = u' ';
    }
    return qrv::FromWide(out, CP_UTF8);
}

// dateStyle decides which formatter is built: kNone gives a time picture in timeStyle, any other
// value a date picture, and timeStyle is then ignored.
AnsiString DatePicture(const icu::Locale& loc, icu::DateFormat::EStyle dateStyle,
                       icu::DateFormat::EStyle timeStyle, bool widenYear) {
    std::unique_ptr<icu::DateFormat> f(
        dateStyle == icu::DateFormat::kNone ? icu::DateFormat::createTimeInstance(timeStyle, loc)
                                            : icu::DateFormat::createDateInstance(dateStyle, loc));
    // toPattern belongs to SimpleDateFormat. The cast also yields null when ICU created no
    // formatter, so one test covers both cases and the result is an empty picture.
    auto* sf = dynamic_cast<icu::SimpleDateFormat*>(f.get());
    if (sf == nullptr) return {};
    icu::UnicodeString pattern;
    sf->toPattern(pattern);
    return IcuPatternToPicture(pattern, widenYear);
}

// Expects a type GetLocaleInfo has already limited to the AM/PM, day and month ranges: whatever is
// neither AM/PM nor a day is treated as a month.
AnsiString Symbols(const icu::Locale& loc, LCTYPE type) {
    UErrorCode status = U_ZERO_ERROR;
    icu::DateFormatSymbols sym(loc, status);
    if (U_FAILURE(status)) return {};
    int32_t count = 0;
    if (type == LOCALE_S1159 || type == LOCALE_S2359) {
        const icu::UnicodeString* s = sym.getAmPmStrings(count);
        const int idx = type == LOCALE_S1159 ? 0 : 1;
        return idx < count ? ToUtf8(s[idx]) : AnsiString();
    }
    // The seven full day names (0x2A to 0x30) are followed directly by the seven short ones (0x31
    // to 0x37), so one range of 14 covers both.
    if (type >= LOCALE_SDAYNAME1 && type < LOCALE_SDAYNAME1 + 14) {
        const bool abbrev = type >= LOCALE_SABBREVDAYNAME1;
        // Zero-based from Monday. For 0x32 the short names apply and day is 1, so the ICU index
        // below is 3, Tuesday; Sunday is day 6 and wraps to index 1.
        const int day = static_cast<int>(type - (abbrev ? LOCALE_SABBREVDAYNAME1 : LOCALE_SDAYNAME1));
        const icu::UnicodeString* s =
            sym.getWeekdays(count, icu::DateFormatSymbols::FORMAT,
                            abbrev ? icu::DateFormatSymbols::ABBREVIATED : icu::DateFormatSymbols::WIDE);
        // ICU counts from index 1 = Sunday; Windows from Monday.
        const int idx = day == 6 ? 1 : day + 2;
        return idx < count ? ToUtf8(s[idx]) : AnsiString();
    }
    const bool abbrev = type >= LOCALE_SABBREVMONTHNAME1;
    // ICU's months start at index 0 as well, so no shift is needed: 0x46 is 2 in the short names,
    // March.
    const int month = static_cast<int>(type - (abbrev ? LOCALE_SABBREVMONTHNAME1 : LOCALE_SMONTHNAME1));
    const icu::UnicodeString* s =
        sym.getMonths(count, icu::DateFormatSymbols::FORMAT,
                      abbrev ? icu::DateFormatSymbols::ABBREVIATED : icu::DateFormatSymbols::WIDE);
    return month < count ? ToUtf8(s[month]) : AnsiString();
}

AnsiString NumberSymbol(const icu::Locale& loc, icu::DecimalFormatSymbols::ENumberFormatSymbol which) {
    UErrorCode status = U_ZERO_ERROR;
    icu::DecimalFormatSymbols sym(loc, status);
    if (U_FAILURE(status)) return {};
    return ToUtf8(sym.getSymbol(which));
}

// Collators by LANGID and strength, created on first use.
const icu::Collator* CollatorFor(LANGID lang, bool caseSensitive) {
    // The lock covers lookup and creation, so two threads cannot build the same entry. Entries are
    // never removed, which keeps the returned pointer valid after the lock is released; HookOrder
    // depends on that.
    static std::mutex mutex;
    static std::map<std::pair<LANGID, bool>, std::unique_ptr<icu::Collator>> cache;
    std::lock_guard<std::mutex> lock(mutex);
    auto key = std::make_pair(lang, caseSensitive);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second.get();
    icu::Locale loc;
    // A language ICU does not know still gets an ordering, that of US English.
    if (!IcuLocaleFor(lang, loc)) loc = icu::Locale::getUS();
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> c(icu::Collator::createInstance(loc, status));
    // The root collator is the second choice. Should that fail too, a null entry is cached and
    // CompareWith falls back to code units.
    if (U_FAILURE(status) || !c) {
        status = U_ZERO_ERROR;
        c.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
    }
    if (c) {
        // Secondary strength ignores case but still separates accents; tertiary separates case as
        // well.
        c->setStrength(caseSensitive ? icu::Collator::TERTIARY : icu::Collator::SECONDARY);
        // With normalization on, a precomposed letter and the same letter spelled with a combining
        // accent compare equal.
        c->setAttribute(UCOL_NORMALIZATION_MODE, UCOL_ON, status);
    }
    return cache.emplace(key, std::move(c)).first->second.get();
}

bool UsesTurkishCasing(LANGID lang) {
    const LANGID p = PRIMARYLANGID(lang);
    return p == 31 || p == 44;  // Turkish, Azeri
}

// Uses ICU's simple one-to-one mappings so the length never changes; "ß" therefore stays as it is
// in upper case instead of becoming "SS".
WideString MapCase(LCID locale, std::u16string_view text, bool upper) {
    const bool turkish = UsesTurkishCasing(ResolveLangId(locale));
    WideString out(text);
    for (auto& ch : out) {
        if (ch >= 0xD800 && ch < 0xE000) continue;  // surrogates keep their case
        if (turkish) {
            if (upper && ch == u'i') { ch = 0x0130; continue; }
            if (!upper && ch == u'I') { ch = 0x0131; continue; }
            if (!upper && ch == 0x0130) { ch = u'i'; continue; }
        }
        const UChar32 m = upper ? u_toupper(ch) : u_tolower(ch);
        // A result beyond 16 bits would not fit in one code unit, so the character is then left
        // alone.
        if (m < 0x10000) ch = static_cast<char16_t>(m);
    }
    return out;
}

// The comparison of two texts with the collator (code units when there is none).
int CompareWith(const icu::Collator* c, std::u16string_view a, std::u16string_view b) {
    if (c == nullptr) return a.compare(b) < 0 ? -1 : a == b ? 0 : 1;
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult r =
        c->compare(reinterpret_cast<const UChar*>(a.data()), static_cast<int32_t>(a.size()),
                   reinterpret_cast<const UChar*>(b.data()), static_cast<int32_t>(b.size()), status);
    return r == UCOL_LESS ? -1 : r == UCOL_EQUAL ? 0 : 1;
}

// The comparison locale's collator, looked up once for the comparisons that
// follow (a collator compares on any thread).
TLocaleOrder HookOrder(bool caseSensitive) {
    // The locale is read once here: an order already handed out keeps its collator after
    // SetComparisonLocale, whereas HookCompare reads the locale on every call.
    const icu::Collator* c = CollatorFor(ResolveLangId(qrv::GetComparisonLocale()), caseSensitive);
    return [c](const AnsiString& a, const AnsiString& b) {
        return CompareWith(c, qrv::ToWide(a, CP_UTF8), qrv::ToWide(b, CP_UTF8));
    };
}

int HookCompare(const AnsiString& a, const AnsiString& b, bool caseSensitive) {
    return qrv::LocaleCompareWide(qrv::GetComparisonLocale(), qrv::ToWide(a, CP_UTF8), qrv::ToWide(b, CP_UTF8),
                                  caseSensitive);
}

// The LANGID of a POSIX locale name such as "de_DE.UTF-8" or "fr_CA@euro".
LANGID LangIdFromPosixName(const char* name) {
    if (name == nullptr || *name == 0) return 0;
    std::string s(name);
    // Cuts off the encoding and modifier: "de_DE.UTF-8" becomes "de_DE", which gives 1031. Without
    // either, the whole name is kept.
    s = s.substr(0, s.find_first_of(".@"));
    if (s.empty() || s == "C" || s == "POSIX") return 0;
    return static_cast<LANGID>(uloc_getLCID(s.c_str()) & 0xFFFF);
}

}  // namespace

LANGID GetUserDefaultLangID() {
    if (const char* v = std::getenv("QRV_USER_LANGID"); v != nullptr && *v != 0) {
        char* end = nullptr;
        const long id = std::strtol(v, &end, 10);
        // The entire value must be a decimal number from 1 to 65535. Something like "1031x" or
        // "70000" is ignored and the POSIX variables decide.
        if (end != nullptr && *end == 0 && id > 0 && id <= 0xFFFF) return static_cast<LANGID>(id);
    }
    // The first variable that is set and not empty settles the answer, even if it names no
    // language: LC_ALL=C gives 1033 although LANG may say de_DE.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (v == nullptr || *v == 0) continue;
        const LANGID id = LangIdFromPosixName(v);
        return id != 0 ? id : kEnglishUS;
    }
    return kEnglishUS;
}

AnsiString GetLocaleInfo(LCID locale, LCTYPE type) {
    const LANGID lang = ResolveLangId(locale);
    icu::Locale loc;
    // An id ICU does not know gives empty text for every type, the code page included, although
    // AnsiCodePageOf would have an answer.
    if (!IcuLocaleFor(lang, loc)) return {};
    icu::UnicodeString s;
    switch (type) {
        case LOCALE_SLANGUAGE: {
            // Named without ICU's keywords; the one LANGID that carries one
            // (Spanish with the traditional sort) says so in words.
            const icu::Locale named(loc.getBaseName());
            named.getDisplayName(icu::Locale::getEnglish(), s);
            AnsiString name = ToUtf8(s);
            UErrorCode status = U_ZERO_ERROR;
            char collation[32] = {};
            // The name ends in the country's parenthesis, so the words go in just before it:
            // "Spanish (Spain)" becomes "Spanish (Spain, Traditional Sort)".
            if (loc.getKeywordValue("collation", collation, sizeof collation, status) > 0 && U_SUCCESS(status) &&
                std::string(collation) == "traditional" && !name.empty() && name.back() == ')') {
                name.insert(name.size() - 1, ", Traditional Sort");
            }
            return name;
        }
        case LOCALE_SNATIVELANGNAME:
            loc.getDisplayLanguage(loc, s);
            return ToUtf8(s);
        case LOCALE_SISO639LANGNAME: return loc.getLanguage();
        case LOCALE_SISO3166CTRYNAME: return loc.getCountry();
        case LOCALE_IDEFAULTANSICODEPAGE: return std::to_string(AnsiCodePageOf(lang));
        // Anything but the US system reports "0", including ICU's separate UK system and a failed
        // lookup.
        case LOCALE_IMEASURE: {
            UErrorCode status = U_ZERO_ERROR;
            const UMeasurementSystem ms = ulocdata_getMeasurementSystem(loc.getName(), &status);
            return U_SUCCESS(status) && ms == UMS_US ? "1" : "0";
        }
        case LOCALE_SDECIMAL: return NumberSymbol(loc, icu::DecimalFormatSymbols::kDecimalSeparatorSymbol);
        case LOCALE_STHOUSAND: return NumberSymbol(loc, icu::DecimalFormatSymbols::kGroupingSeparatorSymbol);
        // Only the short date widens its year, so a pattern like "M/d/yy" is reported as
        // "M/d/yyyy".
        case LOCALE_SSHORTDATE: return DatePicture(loc, icu::DateFormat::kShort, icu::DateFormat::kNone, true);
        case LOCALE_SLONGDATE: return DatePicture(loc, icu::DateFormat::kFull, icu::DateFormat::kNone, false);
        case LOCALE_STIMEFORMAT: return DatePicture(loc, icu::DateFormat::kNone, icu::DateFormat::kMedium, false);
        case LOCALE_STIME: {
            // What follows the hours in the time picture ("HH:mm:ss" gives
            // ":", "H.mm.ss" gives ".").
            const AnsiString picture = DatePicture(loc, icu::DateFormat::kNone, icu::DateFormat::kMedium, false);
            // The hours need not come first: in "tt h:mm:ss" they are found at 3 and the separator
            // at 4. A picture with no hours, or with minutes or quoted text right behind them,
            // gives ":".
            const auto hours = picture.find_first_of("Hh");
            if (hours == AnsiString::npos) return ":";
            const auto after = picture.find_first_not_of("Hh", hours);
            if (after == AnsiString::npos || picture[after] == '\'' || picture[after] == 'm') return ":";
            return picture.substr(after, 1);
        }
        default:
            // Day and month names fill 0x2A to 0x4F without a gap, so two range tests admit
            // exactly what Symbols can handle.
            if ((type >= LOCALE_S1159 && type <= LOCALE_S2359) ||
                (type >= LOCALE_SDAYNAME1 && type < LOCALE_SABBREVMONTHNAME1 + 12))
                return Symbols(loc, type);
            return {};
    }
}

int GetDefaultAnsiCodePage() {
    const int over = g_ansiCodePageOverride.load();
    if (over != 0) return over;
    // A language written only in Unicode yields 0 here, which is no usable default: 1081 has
    // primary 57, gives 0 and ends up as 1252.
    const int cp = AnsiCodePageOf(GetUserDefaultLangID());
    return cp != 0 ? cp : 1252;
}

void SetDefaultAnsiCodePage(int codePage) { g_ansiCodePageOverride.store(codePage); }

int GetDefaultCharset() {
    // Preset, and returned again explicitly if the code page has no matching character set.
    int cs = ANSI_CHARSET;
    return TranslateCodePageToCharset(GetDefaultAnsiCodePage(), cs) ? cs : ANSI_CHARSET;
}

int CompareStringW(LCID locale, unsigned flags, const WideChar* a, int lenA, const WideChar* b, int lenB) {
    if (a == nullptr || b == nullptr) return 0;
    // Any negative length, not just -1, measures up to the terminating zero; otherwise exactly
    // that many units are compared, embedded zeros included.
    const std::u16string_view sa(a, lenA < 0 ? std::char_traits<char16_t>::length(a) : static_cast<std::size_t>(lenA));
    const std::u16string_view sb(b, lenB < 0 ? std::char_traits<char16_t>::length(b) : static_cast<std::size_t>(lenB));
    // NORM_IGNORECASE is the one flag looked at; the others have no effect.
    const int r = qrv::LocaleCompareWide(locale, sa, sb, (flags & NORM_IGNORECASE) == 0);
    return r < 0 ? CSTR_LESS_THAN : r == 0 ? CSTR_EQUAL : CSTR_GREATER_THAN;
}

namespace qrv {

LANGID ComparisonLanguage(LCID locale) { return ResolveLangId(locale); }

int LocaleCompareWide(LCID locale, std::u16string_view a, std::u16string_view b, bool caseSensitive) {
    return CompareWith(CollatorFor(ResolveLangId(locale), caseSensitive), a, b);
}

LCID GetComparisonLocale() { return g_comparisonLocale.load(); }

void SetComparisonLocale(LCID locale) {
    const unsigned primary = locale & 0x3FF;
    // Replaced before the lower bound is applied. A bare primary id such as 7 passes this test and
    // is then raised to 1024, which is LOCALE_USER_DEFAULT, so it ends up meaning the user's
    // language.
    if (primary == 118 || primary > 146) locale = kEnglishUS;
    if (locale < 1024) locale = 1024;
    g_comparisonLocale.store(locale);
}

WideString LocaleUpperCase(LCID locale, std::u16string_view text) { return MapCase(locale, text, true); }

WideString LocaleLowerCase(LCID locale, std::u16string_view text) { return MapCase(locale, text, false); }

WideChar DecomposedBase(WideChar c) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    if (U_FAILURE(status) || nfd == nullptr) return c;
    icu::UnicodeString decomposed;
    // The decomposition is a full one, so a letter with two accents (U+1EBE) also comes down to
    // its plain "E".
    if (!nfd->getDecomposition(static_cast<UChar32>(c), decomposed) || decomposed.length() == 0) return c;
    return static_cast<WideChar>(decomposed.charAt(0));
}

// HookCompare serves single comparisons; HookOrder supplies a comparer that looks up the collator
// once for a whole series, such as a sort.
void InitTextLayer() { SetLocaleCompare(&HookCompare, &HookOrder); }

}  // namespace qrv
