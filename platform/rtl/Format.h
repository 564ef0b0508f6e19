#pragma once
// Format: fills a format string with arguments, in the classic form
// "%[index:][-][width][.precision]type". Types:
//   d  decimal integer (precision: at least that many digits)
//   u  unsigned decimal (a negative 32-bit argument counts as unsigned)
//   x  upper-case hexadecimal (precision: at least that many digits)
//   f  fixed decimals (default 2), g general (default 15 digits),
//   n  fixed with thousands separators (default 2 decimals); f, g and n
//      take floating-point or integer arguments
//   s  string (precision: at most that many characters); a char is a
//      one-character string
//   %% a percent sign
// Width and precision may be "*", taken from the next argument. A format
// that does not match its arguments raises EConvertError.

#include <concepts>
#include <cstddef>
#include <string_view>
#include <type_traits>

#include "platform/rtl/NumberText.h"

namespace qrv {

struct FormatArg {
    enum Kind { kSigned, kUnsigned, kFloat, kString };
    Kind kind = kSigned;
    bool wide = false;  // a 64-bit integer (else 32 bits or fewer)
    Int64 i = 0;
    UInt64 u = 0;
    double f = 0;
    std::string_view s;
    bool isChar = false;  // a char argument, kept in ch
    char ch = 0;
};

template <typename T>
FormatArg MakeFormatArg(const T& value) {
    FormatArg a;
    if constexpr (std::is_same_v<T, char>) {
        a.kind = FormatArg::kString;
        a.isChar = true;
        a.ch = value;
    } else if constexpr (std::is_same_v<T, bool>) {
        static_assert(!std::is_same_v<T, bool>, "Format takes no Boolean arguments");
    } else if constexpr (std::is_enum_v<T>) {
        a = MakeFormatArg(static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (std::signed_integral<T>) {
        a.kind = FormatArg::kSigned;
        a.wide = sizeof(T) > 4;
        a.i = value;
    } else if constexpr (std::unsigned_integral<T>) {
        a.kind = FormatArg::kUnsigned;
        a.wide = sizeof(T) > 4;
        a.u = value;
    } else if constexpr (std::floating_point<T>) {
        a.kind = FormatArg::kFloat;
        a.f = static_cast<double>(value);
    } else {
        static_assert(std::is_convertible_v<const T&, std::string_view>, "Format takes numbers, chars and strings");
        a.kind = FormatArg::kString;
        if constexpr (std::is_pointer_v<T>) {
            if (value != nullptr) a.s = std::string_view(value);
        } else {
            a.s = std::string_view(value);
        }
    }
    return a;
}

AnsiString FormatArgs(const TFormatSettings& settings, std::string_view format, FormatArg* args, std::size_t count);

}  // namespace qrv

template <typename... Args>
AnsiString Format(const TFormatSettings& settings, std::string_view format, const Args&... args) {
    qrv::FormatArg packed[sizeof...(Args) + 1] = {qrv::MakeFormatArg(args)...};
    return qrv::FormatArgs(settings, format, packed, sizeof...(Args));
}

template <typename... Args>
AnsiString Format(std::string_view format, const Args&... args) {
    return Format(FormatSettings, format, args...);
}
