/*
 * Converts integers and floating-point numbers to and from text. Integer parsing reads a sign, a
 * base and an unsigned magnitude in one shared routine, and each caller then applies its own
 * range. Floating-point output first turns the value into decimal digits with an exponent, rounds
 * those digits as text, and lays them out in positional or scientific form. Floating-point input
 * is checked and rewritten into C form before the library parses it. The throwing and defaulting
 * conversions are thin wrappers over the ones that report success.
 */
#include "platform/rtl/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "platform/rtl/Exceptions.h"

// The shared settings that Format uses when its caller passes none.
TFormatSettings FormatSettings;

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Parses into a 64-bit magnitude; `hex` tells which base was used.
bool ParseInteger(const AnsiString& s, bool& negative, bool& hex, UInt64& magnitude) {
    // Blanks are skipped only in front; a trailing blank fails the digit test below and rejects
    // the text.
    std::size_t i = 0;
    while (i < s.size() && IsBlank(s[i])) ++i;
    negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    hex = false;
    if (i < s.size() && s[i] == '$') {
        hex = true;
        ++i;
    } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    // A sign or base prefix with no digits after it, such as "-" or "$", is not a number.
    if (i == s.size()) return false;
    magnitude = 0;
    const UInt64 base = hex ? 16 : 10;
    for (; i < s.size(); ++i) {
        const int d = hex ? HexDigit(s[i]) : (s[i] >= '0' && s[i] <= '9' ? s[i] - '0' : -1);
        if (d < 0) return false;
        // Tests for overflow before it can happen: magnitude * base + d fits exactly when
        // magnitude is no larger than (max - d) / base, rounded down.
        if (magnitude > (std::numeric_limits<UInt64>::max() - static_cast<UInt64>(d)) / base) return false;
        magnitude = magnitude * base + static_cast<UInt64>(d);
    }
    return true;
}

[[noreturn]] void NotAnInteger(const AnsiString& s) {
    throw EConvertError("'" + s + "' is not a valid integer value");
}

// The decimal digits of a finite, non-zero magnitude: `digits` holds up to
// 15 significant digits (no trailing zeros) and the first of them stands
// for 10^exponent.
struct Decimal {
    AnsiString digits;
    int exponent = 0;
};

Decimal ToDecimal(double magnitude) {
    char buffer[40];
    // Fourteen places after the point plus the digit before it make 15 significant digits.
    // to_chars writes a point whatever the C locale is, so the fixed offsets below hold.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, 14);
    const AnsiString text(buffer, result.ptr);  // d.ddddddddddddddde[+-]xx
    Decimal d;
    const auto e = text.find('e');
    // For 1234.5 the text is 1.23450000000000e+03, which gives digits 12345 once the zeros are
    // trimmed, and exponent 3.
    d.digits = text.substr(0, 1) + text.substr(2, e - 2);
    d.exponent = std::stoi(text.substr(e + 1));
    while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
    return d;
}

// Keeps the first `keep` digits, rounding half away from zero; keep may be
// 0 (the value rounds to 0 or to one unit above its first digit) or
// negative (it rounds to 0, left as empty digits).
void RoundTo(Decimal& d, int keep) {
    if (keep >= static_cast<int>(d.digits.size())) return;
    if (keep < 0) {
        d.digits.clear();
        return;
    }
    // The first dropped digit alone decides. Digits 995 with keep 2 round up: both nines turn to
    // 0, a 1 goes in front and the exponent rises by one, leaving just 1 after the zeros are
    // trimmed.
    const bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
    d.digits.resize(static_cast<std::size_t>(keep));
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') d.digits[static_cast<std::size_t>(i--)] = '0';
        if (i >= 0) {
            ++d.digits[static_cast<std::size_t>(i)];
        } else {
            d.digits.insert(d.digits.begin(), '1');
            ++d.exponent;
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
}

// Needs at least one digit, so callers pass only non-zero values. The exponent has no plus sign
// and no padding: 1.5E20.
AnsiString Scientific(const Decimal& d, char decimalSeparator) {
    AnsiString text(1, d.digits[0]);
    if (d.digits.size() > 1) {
        text += decimalSeparator;
        text += d.digits.substr(1);
    }
    text += 'E';
    text += std::to_string(d.exponent);
    return text;
}

// The digit at 10^position, '0' outside the digits.
char DigitAt(const Decimal& d, int position) {
    // With digits 12345 and exponent 3, position 0 is index 3, the digit 4, and position -1 is
    // index 4, the digit 5.
    const int index = d.exponent - position;
    if (d.digits.empty() || index < 0 || index >= static_cast<int>(d.digits.size())) return '0';
    return d.digits[static_cast<std::size_t>(index)];
}

AnsiString Positional(const Decimal& d, int decimals, char decimalSeparator, char thousandSeparator) {
    AnsiString text;
    // Starting no lower than position 0 gives values below one their leading zero, as in 0.05.
    const int top = d.digits.empty() ? 0 : std::max(d.exponent, 0);
    for (int p = top; p >= 0; --p) {
        text += DigitAt(d, p);
        // A separator follows each position that is a multiple of three, except the units: 1234567
        // is split after positions 6 and 3.
        if (thousandSeparator != '\0' && p > 0 && p % 3 == 0) text += thousandSeparator;
    }
    if (decimals > 0) {
        text += decimalSeparator;
        for (int p = -1; p >= -decimals; --p) text += DigitAt(d, p);
    }
    return text;
}

}  // namespace

AnsiString IntToHex(UInt64 value, Integer digits) {
    static const char kHex[] = "0123456789ABCDEF";
    AnsiString text;
    // The body runs at least once, so 0 gives "0" and not an empty text.
    do {
        text.insert(text.begin(), kHex[value & 15]);
        value >>= 4;
    } while (value != 0);
    if (static_cast<Integer>(text.size()) < digits) text.insert(0, static_cast<std::size_t>(digits) - text.size(), '0');
    return text;
}

bool TryStrToInt64(const AnsiString& s, Int64& value) {
    bool negative = false, hex = false;
    UInt64 magnitude = 0;
    if (!ParseInteger(s, negative, hex, magnitude)) return false;
    // Unsigned hexadecimal text is taken as a bit pattern, so "$FFFFFFFFFFFFFFFF" is -1. With a
    // minus sign it is a magnitude and obeys the signed limits below.
    if (hex && !negative) {
        value = static_cast<Int64>(magnitude);
        return true;
    }
    // The negative side reaches one further than the positive, which lets the lowest Int64 be
    // read.
    const UInt64 limit = negative ? UInt64{1} << 63 : (UInt64{1} << 63) - 1;
    if (magnitude > limit) return false;
    value = negative ? static_cast<Int64>(0 - magnitude) : static_cast<Int64>(magnitude);
    return true;
}

bool TryStrToInt(const AnsiString& s, Integer& value) {
    bool negative = false, hex = false;
    UInt64 magnitude = 0;
    if (!ParseInteger(s, negative, hex, magnitude)) return false;
    if (hex && !negative) {
        // The bit pattern rule at 32 bits: "$FFFFFFFF" is -1, and anything needing more bits is
        // refused.
        if (magnitude > 0xFFFFFFFFu) return false;
        value = static_cast<Integer>(static_cast<LongWord>(magnitude));
        return true;
    }
    const UInt64 limit = negative ? UInt64{0x80000000u} : UInt64{0x7FFFFFFFu};
    if (magnitude > limit) return false;
    // Negated in 64 bits, because the magnitude 2147483648 has no positive Integer form.
    value = static_cast<Integer>(negative ? -static_cast<Int64>(magnitude) : static_cast<Int64>(magnitude));
    return true;
}

Integer StrToInt(const AnsiString& s) {
    Integer value = 0;
    if (!TryStrToInt(s, value)) NotAnInteger(s);
    return value;
}

Int64 StrToInt64(const AnsiString& s) {
    Int64 value = 0;
    if (!TryStrToInt64(s, value)) NotAnInteger(s);
    return value;
}

Integer StrToIntDef(const AnsiString& s, Integer defaultValue) {
    Integer value = 0;
    return TryStrToInt(s, value) ? value : defaultValue;
}

Int64 StrToInt64Def(const AnsiString& s, Int64 defaultValue) {
    Int64 value = 0;
    return TryStrToInt64(s, value) ? value : defaultValue;
}

AnsiString FloatToStrF(double value, TFloatFormat format, Integer precision, Integer digits,
                       const TFormatSettings& settings) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    // ToDecimal supplies at most 15 digits, so a higher precision could add nothing.
    precision = std::clamp(precision, 1, 15);
    digits = std::clamp(digits, 0, 18);
    // Negative zero counts as unsigned.
    const bool negative = std::signbit(value) && value != 0;
    Decimal d;
    if (value != 0) {
        d = ToDecimal(std::fabs(value));
        RoundTo(d, precision);
    }
    AnsiString text;
    if (format == ffGeneral) {
        if (d.digits.empty()) return "0";
        // The exponent is tested after rounding because a carry can raise it: 9.99 at precision 1
        // becomes digit 1 with exponent 1 and prints as 1E1.
        if (d.exponent >= precision || d.exponent < -4) {
            text = Scientific(d, settings.DecimalSeparator);
        } else {
            // Just enough decimals to show the remaining digits: 12345 with exponent 3 needs 5 - 1
            // - 3 = 1 and gives 1234.5.
            const int decimals = std::max(0, static_cast<int>(d.digits.size()) - 1 - d.exponent);
            text = Positional(d, decimals, settings.DecimalSeparator, '\0');
        }
    } else if (!d.digits.empty() && d.exponent >= precision) {
        // A whole part longer than the precision would have to be filled up with zeros that are
        // not known digits, so fixed and number formats turn to scientific here.
        text = Scientific(d, settings.DecimalSeparator);
    } else {
        // The whole part has exponent + 1 digits, to which the decimals are added. For 1234.5678
        // with 2 decimals, 6 digits are kept and the text is 1234.57.
        RoundTo(d, d.exponent + 1 + digits);
        text = Positional(d, digits, settings.DecimalSeparator,
                          format == ffNumber ? settings.ThousandSeparator : '\0');
    }
    // A value that rounded to zero shows no sign.
    if (negative && !d.digits.empty()) text.insert(text.begin(), '-');
    return text;
}

AnsiString FloatToStr(double value, const TFormatSettings& settings) {
    return FloatToStrF(value, ffGeneral, 15, 0, settings);
}

// Blanks are allowed on both sides, but thousands separators are not accepted. On failure value
// keeps what it held.
bool TryStrToFloat(const AnsiString& s, double& value, const TFormatSettings& settings) {
    std::size_t begin = 0, end = s.size();
    while (begin < end && IsBlank(s[begin])) ++begin;
    while (end > begin && IsBlank(s[end - 1])) --end;
    // Check the form and build the C form of the number.
    AnsiString text;
    std::size_t i = begin;
    if (i < end && (s[i] == '+' || s[i] == '-')) {
        // A leading plus is dropped because from_chars does not accept one; in the exponent it
        // does.
        if (s[i] == '-') text += '-';
        ++i;
    }
    int mantissaDigits = 0;
    while (i < end && s[i] >= '0' && s[i] <= '9') text += s[i++], ++mantissaDigits;
    if (i < end && s[i] == settings.DecimalSeparator) {
        text += '.';
        ++i;
        while (i < end && s[i] >= '0' && s[i] <= '9') text += s[i++], ++mantissaDigits;
    }
    // Digits may stand on either side of the separator, but one is required, which also rules out
    // words such as "inf" and "nan".
    if (mantissaDigits == 0) return false;
    if (i < end && (s[i] == 'e' || s[i] == 'E')) {
        text += 'e';
        ++i;
        if (i < end && (s[i] == '+' || s[i] == '-')) text += s[i++];
        int exponentDigits = 0;
        while (i < end && s[i] >= '0' && s[i] <= '9') text += s[i++], ++exponentDigits;
        if (exponentDigits == 0) return false;
    }
    if (i != end) return false;
    double parsed = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // A number too large or too small for a double is a failure here, not an infinity or zero.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return false;
    value = parsed;
    return true;
}

double StrToFloat(const AnsiString& s, const TFormatSettings& settings) {
    double value = 0;
    if (!TryStrToFloat(s, value, settings)) throw EConvertError("'" + s + "' is not a valid floating point value");
    return value;
}

double StrToFloatDef(const AnsiString& s, double defaultValue, const TFormatSettings& settings) {
    double value = 0;
    return TryStrToFloat(s, value, settings) ? value : defaultValue;
}
