/*
 * Expands a format string in one left-to-right pass, copying plain text and replacing each
 * specifier with a converted argument. Two cursors drive it: i walks the format and next walks the
 * arguments, and both are shared with the small lambdas that read numbers and take arguments. Each
 * specifier is parsed as index, alignment, width, precision and type, then converted to text,
 * padded and appended. A missing argument, a wrong kind or an unknown type throws, so no partial
 * result is returned.
 */
#include "platform/rtl/Format.h"

#include "platform/rtl/Exceptions.h"

namespace qrv {
namespace {

[[noreturn]] void Invalid(std::string_view format) {
    throw EConvertError("Format '" + AnsiString(format) + "' invalid or incompatible with argument");
}

// The minimum applies to the digits alone and the sign goes in front afterwards: -5 with minDigits
// 3 gives -005.
AnsiString Decimal(UInt64 magnitude, bool negative, int minDigits) {
    AnsiString digits = std::to_string(magnitude);
    if (static_cast<int>(digits.size()) < minDigits) digits.insert(0, static_cast<std::size_t>(minDigits) - digits.size(), '0');
    return negative ? "-" + digits : digits;
}

}  // namespace

AnsiString FormatArgs(const TFormatSettings& settings, std::string_view format, FormatArg* args, std::size_t count) {
    for (std::size_t k = 0; k < count; ++k) {
        // The view points at the ch inside this very array element, so it is set here and not when
        // the argument is made: a view made earlier would still point into the old object after a
        // copy. From here on a char is handled as a string of length 1.
        if (args[k].isChar) args[k].s = std::string_view(&args[k].ch, 1);
    }
    AnsiString out;
    std::size_t next = 0;
    std::size_t i = 0;
    const std::size_t n = format.size();
    auto takeArg = [&]() -> const FormatArg& {
        if (next >= count) Invalid(format);
        return args[next++];
    };
    // A number in the specifier, or "*" for the next argument; -1 if none.
    auto readNumber = [&]() -> int {
        if (i < n && format[i] == '*') {
            ++i;
            const FormatArg& a = takeArg();
            if (a.kind == FormatArg::kSigned) return static_cast<int>(a.i);
            if (a.kind == FormatArg::kUnsigned) return static_cast<int>(a.u);
            Invalid(format);
        }
        if (i >= n || format[i] < '0' || format[i] > '9') return -1;
        int value = 0;
        while (i < n && format[i] >= '0' && format[i] <= '9') {
            // The cap of 1048576 keeps the next value * 10 + 9 well inside int, however many
            // digits the format holds.
            value = std::min(value * 10 + (format[i] - '0'), 1 << 20);
            ++i;
        }
        return value;
    };
    while (i < n) {
        const char c = format[i++];
        if (c != '%') {
            out += c;
            continue;
        }
        if (i < n && format[i] == '%') {
            out += '%';
            ++i;
            continue;
        }
        // Optional argument index "n:".
        std::size_t digitsEnd = i;
        while (digitsEnd < n && format[digitsEnd] >= '0' && format[digitsEnd] <= '9') ++digitsEnd;
        // Digits are an index only if a colon follows; otherwise i has not moved and they are read
        // again as the width. The index moves the cursor for later specifiers too: "%1:s %s"
        // prints the second argument and then the third.
        if (digitsEnd > i && digitsEnd < n && format[digitsEnd] == ':') {
            next = static_cast<std::size_t>(readNumber());
            ++i;
        }
        bool left = false;
        if (i < n && format[i] == '-') {
            left = true;
            ++i;
        }
        // Stars consume arguments in reading order, so "%*.*f" takes width, precision and then the
        // value. A missing width is -1, and that or a negative star value adds no padding.
        int width = readNumber();
        int precision = -1;
        if (i < n && format[i] == '.') {
            ++i;
            precision = readNumber();
            // A point with no number after it means precision 0, not the default, so "%.f" shows
            // no decimals. A negative star value ends up here as well.
            if (precision < 0) precision = 0;
        }
        if (i >= n) Invalid(format);
        // Setting bit 0x20 turns an upper-case letter into its lower-case form, so "%D" and "%d"
        // are the same type.
        const char type = static_cast<char>(format[i] | 0x20);
        ++i;
        const FormatArg& a = takeArg();
        AnsiString text;
        switch (type) {
            case 'd':
                if (a.kind == FormatArg::kSigned) {
                    // Negating in unsigned arithmetic also works for the lowest Int64, whose
                    // magnitude does not fit the signed type.
                    const UInt64 magnitude = a.i < 0 ? 0 - static_cast<UInt64>(a.i) : static_cast<UInt64>(a.i);
                    text = Decimal(magnitude, a.i < 0, precision);
                } else if (a.kind == FormatArg::kUnsigned) {
                    text = Decimal(a.u, false, precision);
                } else {
                    Invalid(format);
                }
                break;
            case 'u':
            case 'x': {
                UInt64 value = 0;
                if (a.kind == FormatArg::kSigned) {
                    // Narrow arguments were widened to 64 bits with their sign, so they are cut
                    // back to 32 first: an Integer -1 prints as FFFFFFFF, while an Int64 -1 prints
                    // sixteen F digits.
                    value = a.wide ? static_cast<UInt64>(a.i) : static_cast<LongWord>(a.i);
                } else if (a.kind == FormatArg::kUnsigned) {
                    value = a.u;
                } else {
                    Invalid(format);
                }
                text = type == 'u' ? Decimal(value, false, precision) : IntToHex(value, precision);
                break;
            }
            case 'f':
            case 'g':
            case 'n': {
                double value = 0;
                if (a.kind == FormatArg::kFloat) {
                    value = a.f;
                } else if (a.kind == FormatArg::kSigned) {
                    value = static_cast<double>(a.i);
                } else if (a.kind == FormatArg::kUnsigned) {
                    value = static_cast<double>(a.u);
                } else {
                    Invalid(format);
                }
                if (type == 'g') {
                    // For g the precision counts significant digits; for f and n below it counts
                    // decimals, with the significant digits held at 15.
                    text = FloatToStrF(value, ffGeneral, precision < 0 ? 15 : precision, 0, settings);
                } else {
                    text = FloatToStrF(value, type == 'f' ? ffFixed : ffNumber, 15, precision < 0 ? 2 : precision,
                                       settings);
                }
                break;
            }
            case 's':
                if (a.kind != FormatArg::kString) Invalid(format);
                text = AnsiString(precision >= 0 ? a.s.substr(0, static_cast<std::size_t>(precision)) : a.s);
                break;
            default:
                Invalid(format);
        }
        // Width only ever adds spaces; text that is already longer is kept whole. It is counted in
        // bytes, so a multi-byte UTF-8 character uses up more than one place.
        if (width > static_cast<int>(text.size())) {
            const std::size_t pad = static_cast<std::size_t>(width) - text.size();
            if (left) {
                text.append(pad, ' ');
            } else {
                text.insert(0, pad, ' ');
            }
        }
        out += text;
    }
    return out;
}

}  // namespace qrv
