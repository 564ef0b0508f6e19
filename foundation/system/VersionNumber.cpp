/*
 * Weighs each dot-separated part of a version text and adds the products. The sums sort as
 * versions do for up to four parts, none negative, with the second and third below 100 and the
 * fourth below 1000.
 */
#include "foundation/system/VersionNumber.h"

namespace {

// A decimal integer with an optional sign and nothing else; 0 otherwise.
Int64 PartValue(const AnsiString& text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    if (i == text.size()) return 0;
    Int64 value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return 0;
        value = value * 10 + (text[i] - '0');
        if (value > 0x7FFFFFFF) return 0;  // not a 32-bit integer
    }
    return negative ? -value : value;
}

}  // namespace

Int64 VersionToNumber(const AnsiString& version) {
    Int64 result = 0;
    Int64 multiplier = 10000000;
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = version.find('.', start);
        const AnsiString part = version.substr(start, dot == AnsiString::npos ? AnsiString::npos : dot - start);
        result += PartValue(part) * multiplier;
        multiplier = multiplier > 1000 ? multiplier / 100 : 1;
        if (dot == AnsiString::npos) break;
        start = dot + 1;
    }
    return result;
}
