/*
 * Holds small text conversions: replacing, trimming, grouping digits, hex in both directions, and
 * upper-casing and comparing by language. The language functions go through the language's code
 * page to wide text and back. They share one piece of state, the autocorrect options query, which
 * is asked when French text is upper-cased; comparison builds on upper-casing, so its answer for
 * French can change with that option.
 */
#include "foundation/text/StringHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "foundation/text/CharClasses.h"
#include "foundation/text/CodePages.h"

namespace {

// Stands in until a query is set: no option bits, so accents on capitals are kept.
Byte NoAutocorrectOptions(LANGID) { return 0; }

// Never null, as SetAutocorrectOptionsQuery puts the default in place of null; callers use it
// without a check.
TAutocorrectOptionsQuery g_autocorrectOptions = &NoAutocorrectOptions;

constexpr Byte kIgnoreCapitalAccents = 0x4;

// The two tables run in parallel: the position found in AccentedCapitals picks the letter in
// PlainCapitals, so they must be changed together. Source and dest may be the same buffer, which
// UpperCaseForLanguage relies on.
template <typename Ch>
void FoldAccents(const Ch* source, Ch* dest, int count) {
    // AccentedCapitals is sorted by code, so a binary search finds a letter.
    const auto* first = reinterpret_cast<const unsigned char*>(AccentedCapitals);
    const auto* last = first + std::strlen(AccentedCapitals);
    for (int i = 0; i < count; ++i) {
        // A plain char may be signed, and byte 0xC9 would then turn into a huge unsigned value and
        // miss the table; going through the unsigned type keeps it at 201.
        const unsigned c = static_cast<std::make_unsigned_t<Ch>>(source[i]);
        Ch out = source[i];
        if (c >= *first && c <= *(last - 1)) {
            const auto* it = std::lower_bound(first, last, c);
            if (it != last && *it == c) out = static_cast<Ch>(PlainCapitals[it - first]);
        }
        dest[i] = out;
    }
}

unsigned CodePageOfLanguage(LANGID lang) {
    const int cp = GetLangAnsiCodePage(lang);
    return static_cast<unsigned>(cp != 0 ? cp : GetDefaultAnsiCodePage());
}

}  // namespace

// The pattern must not be empty, because the position moves on by its length after a match.
AnsiString ReplaceAll(const AnsiString& s, std::string_view from, std::string_view to) {
    // The replacement never forms the pattern again, so one pass from the
    // left gives the same text as searching again from the start.
    AnsiString out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        // Matches are taken from the left: replacing "||" in "a|||b" uses the first two pipes and
        // leaves the third.
        const std::size_t k = s.find(from, i);
        if (k == AnsiString::npos) break;
        out.append(s, i, k - i);
        out.append(to);
        i = k + from.size();
    }
    out.append(s, i, AnsiString::npos);
    return out;
}

AnsiString FormatNumberSpaceGrouped(double value) {
    char buf[400];
    // Halves are rounded away from zero first, so 2.5 gives 3. The largest double has 309 digits,
    // which the buffer holds.
    std::snprintf(buf, sizeof buf, "%.0f", std::round(value));
    std::string digits(buf);
    std::string sign;
    // The sign is set aside so that it does not count as a digit; otherwise -123 would come out as
    // "- 123".
    if (!digits.empty() && digits[0] == '-') {
        sign = "-";
        digits.erase(0, 1);
    }
    // -0.4 rounds to negative zero and prints as "-0"; it is shown as "0".
    if (digits == "0") sign.clear();
    std::string out;
    const std::size_t n = digits.size();
    for (std::size_t i = 0; i < n; ++i) {
        // A space goes where the number of digits left is a multiple of three: 1234567 has 7
        // digits, so before positions 1 and 4, giving "1 234 567".
        if (i > 0 && (n - i) % 3 == 0) out.push_back(' ');
        out.push_back(digits[i]);
    }
    return sign + out;
}

WideString TrimBlanks(const WideString& text) {
    // The no-break space counts as a blank, line breaks do not.
    const auto blank = [](WideChar c) { return c == u' ' || c == u'\t' || c == 0xA0; };
    std::size_t first = 0, last = text.size();
    while (first < last && blank(text[first])) ++first;
    while (last > first && blank(text[last - 1])) --last;
    return text.substr(first, last - first);
}

AnsiString ReplaceChar(const AnsiString& s, char a, char b) {
    AnsiString out = s;
    std::replace(out.begin(), out.end(), a, b);
    return out;
}

AnsiString PipesToLineBreaks(const AnsiString& s) { return ReplaceAll(s, "||", "\r\n"); }

// PipesToLineBreaks undoes this only for texts without "||" of their own, as those pairs would
// come back as line breaks.
AnsiString LineBreaksToPipes(const AnsiString& s) { return ReplaceAll(s, "\r\n", "||"); }

AnsiString Quoted(const AnsiString& text) { return "\"" + text + "\""; }

AnsiString WideStrToHex(const WideString& s) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    AnsiString out;
    out.reserve(s.size() * 4);
    for (char16_t w : s) {
        // The low byte comes first, so "A" (0x0041) becomes "4100"; HexToWideStr expects the same
        // order.
        for (unsigned byte : {static_cast<unsigned>(w & 0xFF), static_cast<unsigned>(w >> 8)}) {
            out.push_back(kDigits[byte >> 4]);
            out.push_back(kDigits[byte & 0xF]);
        }
    }
    return out;
}

WideString HexToWideStr(const AnsiString& hex) {
    WideString out;
    // One to three digits left over at the end are ignored.
    const std::size_t units = hex.size() / 4;
    out.reserve(units);
    for (std::size_t u = 0; u < units; ++u) {
        unsigned value = 0;
        for (std::size_t pair = 0; pair < 2; ++pair) {
            const Byte hi = HexDigitValues[static_cast<Byte>(hex[u * 4 + pair * 2])];
            const Byte lo = HexDigitValues[static_cast<Byte>(hex[u * 4 + pair * 2 + 1])];
            // 255 marks a character that is no hex digit. The units read up to there are returned.
            if (hi == 255 || lo == 255) return out;
            value |= static_cast<unsigned>((hi << 4) | lo) << (pair * 8);
        }
        out.push_back(static_cast<char16_t>(value));
    }
    return out;
}

Integer HexStrToInt(const AnsiString& hex) {
    // Lies outside the valid results, which run from 0 to 0x7FFFFFFF, so callers can tell it from
    // a number.
    constexpr auto kInvalid = static_cast<Integer>(0x80000000u);
    if (hex.empty()) return kInvalid;
    std::uint64_t value = 0;
    for (char c : hex) {
        const Byte d = HexDigitValues[static_cast<Byte>(c)];
        if (d == 255) return kInvalid;
        value = value * 16 + d;
        // Checked after each digit, so that even a very long text cannot overflow the 64-bit
        // value.
        if (value > 0x7FFFFFFF) return kInvalid;
    }
    return static_cast<Integer>(value);
}

void FoldCapitalAccents(const char* source, char* dest, int count) { FoldAccents(source, dest, count); }

void FoldCapitalAccentsW(const WideChar* source, WideChar* dest, int count) { FoldAccents(source, dest, count); }

AnsiString UpperCaseForLanguage(LANGID lang, const AnsiString& text) {
    const unsigned cp = CodePageOfLanguage(lang);
    AnsiString out = qrv::FromWide(qrv::LocaleUpperCase(lang, qrv::ToWide(text, cp)), cp);
    // Primary language 12 is French. Folding follows upper-casing because the table holds
    // capitals: a small accented letter has to become a capital before it can be found.
    if (PRIMARYLANGID(lang) == 12 && (g_autocorrectOptions(lang) & kIgnoreCapitalAccents) != 0)
        FoldCapitalAccents(out.data(), out.data(), static_cast<int>(out.size()));
    return out;
}

// The lengths are byte counts and the texts need no terminating zero. Different lengths are
// unequal without any conversion.
bool SameTextForLanguage(LANGID lang, const char* a, const char* b, int lengthA, int lengthB) {
    if (lengthA != lengthB) return false;
    const AnsiString ua = UpperCaseForLanguage(lang, AnsiString(a, static_cast<std::size_t>(lengthA)));
    const AnsiString ub = UpperCaseForLanguage(lang, AnsiString(b, static_cast<std::size_t>(lengthB)));
    return ua.compare(0, static_cast<std::size_t>(lengthA), ub, 0, static_cast<std::size_t>(lengthA)) == 0;
}

void SetAutocorrectOptionsQuery(TAutocorrectOptionsQuery query) {
    g_autocorrectOptions = query != nullptr ? query : &NoAutocorrectOptions;
}
