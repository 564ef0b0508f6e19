#pragma once
// Integer and floating-point numbers as text and back. Numbers are written
// and read with the separators of FormatSettings (by default "." and ",")
// and never depend on the C library's locale.

#include <concepts>
#include <string>
#include <type_traits>

#include "platform/rtl/SysTypes.h"

struct TFormatSettings {
    char DecimalSeparator = '.';
    char ThousandSeparator = ',';
};

// The separators that number texts use program-wide.
extern TFormatSettings FormatSettings;

template <std::integral T>
AnsiString IntToStr(T value) {
    return std::to_string(value);
}

// Upper-case hexadecimal digits, at least `digits` of them. A negative
// value shows its two's complement in the width of its type.
AnsiString IntToHex(UInt64 value, Integer digits);
template <std::integral T>
AnsiString IntToHex(T value, Integer digits) {
    return IntToHex(static_cast<UInt64>(static_cast<std::make_unsigned_t<T>>(value)), digits);
}

// Decimal with an optional sign, or hexadecimal after "$", "0x" or "0X";
// blanks before the number are skipped, nothing may follow it. A 32-bit
// hexadecimal value above 0x7FFFFFFF wraps to a negative number.
bool TryStrToInt(const AnsiString& s, Integer& value);
bool TryStrToInt64(const AnsiString& s, Int64& value);
// Raise EConvertError ("'x' is not a valid integer value").
Integer StrToInt(const AnsiString& s);
Int64 StrToInt64(const AnsiString& s);
Integer StrToIntDef(const AnsiString& s, Integer defaultValue);
Int64 StrToInt64Def(const AnsiString& s, Int64 defaultValue);

enum TFloatFormat {
    ffGeneral,  // the shortest of fixed and scientific, trailing zeros dropped
    ffFixed,    // "-ddd.dd" with `digits` decimals
    ffNumber,   // as ffFixed with thousands separators
};

// `precision` significant digits (at most 15) are kept. General format
// switches to scientific ("1.5E-7", "1E20") below 0.0001 and when the whole
// part has more than `precision` digits; fixed and number formats do so
// only for the latter. The last kept digit is rounded half away from zero.
AnsiString FloatToStrF(double value, TFloatFormat format, Integer precision, Integer digits,
                       const TFormatSettings& settings = FormatSettings);
// General format with 15 digits.
AnsiString FloatToStr(double value, const TFormatSettings& settings = FormatSettings);

// Blanks around the number are allowed; the decimal separator is the one
// of the settings; an exponent ("E-5") may follow. No thousands separators.
bool TryStrToFloat(const AnsiString& s, double& value, const TFormatSettings& settings = FormatSettings);
// Raises EConvertError ("'x' is not a valid floating point value").
double StrToFloat(const AnsiString& s, const TFormatSettings& settings = FormatSettings);
double StrToFloatDef(const AnsiString& s, double defaultValue, const TFormatSettings& settings = FormatSettings);
