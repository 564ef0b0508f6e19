#pragma once
// OpenDocument values: lengths with their units, colours and the number
// formats of page numbers and lists.

#include "platform/rtl/SysTypes.h"

enum : Integer {
    ouNone = 0,
    ouPoint = 1,
    ouInch = 2,
    ouCentimetre = 3,
    ouPercent = 4,
};

struct TOdfLength {
    Integer Unit = ouNone;  // an unknown unit ("mm") is ouNone
    double Number = 0;
};

// An attribute's or element's text as UTF-8.
AnsiString OdfUtf8(const WideString& text);

// The longest prefix of digits, "-" and "." as a number (0 when it is
// none), and the unit after it.
TOdfLength ParseOdfLength(const AnsiString& text);
// Twips of a length in points, inches or centimetres; any other unit
// gives the number itself, rounded. Limited to +-31680 * 4.
Integer OdfLengthToTwips(const AnsiString& text);
// "#RRGGBB" as 0x00BBGGRR; anything else the automatic colour.
Integer OdfColorToColorRef(const AnsiString& text);
// By the first character: "a" 1, "A" 2, "i" 3, "I" 4, else 0.
Integer OdfNumFormatCode(const WideString& text);
