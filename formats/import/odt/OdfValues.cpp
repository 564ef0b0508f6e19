// OpenDocument lengths, colours and number formats.

#include "formats/import/odt/OdfValues.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "foundation/styles/FormatRecords.h"
#include "formats/import/ImportHelpers.h"
#include "platform/text/CodePage.h"

// Turns the text of OpenDocument attributes into the integers the document model stores.
// ParseOdfLength splits a number from its unit, and OdfLengthToTwips builds on it to get a limited
// twip count; the colour and number format functions stand alone. Malformed text gives a neutral
// value, never an exception.
TOdfLength ParseOdfLength(const AnsiString& text) {
    std::size_t end = 0;
    while (end < text.size() && ((text[end] >= '0' && text[end] <= '9') || text[end] == '-' || text[end] == '.')) ++end;
    TOdfLength length;
    // "1.25cm" splits into "1.25" and "cm"; "auto" gives an empty number and so 0.
    const AnsiString number = text.substr(0, end);
    char* stop = nullptr;
    const double value = std::strtod(number.c_str(), &stop);
    // The limit keeps later products and casts to Integer in range.
    length.Number = stop == number.c_str() || !std::isfinite(value) ? 0 : std::clamp(value, -1e7, 1e7);
    const AnsiString unit = text.substr(end);
    if (unit == "pt") length.Unit = ouPoint;
    else if (unit == "in") length.Unit = ouInch;
    else if (unit == "cm") length.Unit = ouCentimetre;
    else if (unit == "%") length.Unit = ouPercent;
    return length;
}

Integer OdfLengthToTwips(const AnsiString& text) {
    const TOdfLength length = ParseOdfLength(text);
    // Lengths are first rounded to two decimals: "2.54cm" becomes 254 and then 254 * 1440 / 254 =
    // 1440 twips, and "12pt" becomes 1200 and then 240.
    const double hundredths = std::nearbyint(length.Number * 100);
    double twips = 0;
    switch (length.Unit) {
        case ouPoint: twips = hundredths * 20 / 100; break;
        case ouInch: twips = hundredths * 1440 / 100; break;
        case ouCentimetre: twips = hundredths * 1440 / 254; break;
        default: twips = std::nearbyint(length.Number); break;
    }
    return static_cast<Integer>(std::clamp<double>(std::round(twips), -MaxReadTwips, MaxReadTwips));
}

AnsiString OdfUtf8(const WideString& text) { return qrv::FromWide(text, CP_UTF8); }

Integer OdfColorToColorRef(const AnsiString& text) {
    if (text.size() != 7 || text[0] != '#') return AutoColor;
    char* end = nullptr;
    const unsigned long rgb = std::strtoul(text.c_str() + 1, &end, 16);
    // Parsing has to reach the end of the text, so a stray letter as in "#12G456" gives the
    // automatic colour.
    if (*end != '\0') return AutoColor;
    // Swaps the outer bytes: "#FF8000" is read as 0xFF8000 and returned as 0x0080FF.
    return static_cast<Integer>(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF));
}

Integer OdfNumFormatCode(const WideString& text) {
    if (text.empty()) return 0;
    switch (text[0]) {
        case u'a': return 1;
        case u'A': return 2;
        case u'i': return 3;
        case u'I': return 4;
        default: return 0;
    }
}
