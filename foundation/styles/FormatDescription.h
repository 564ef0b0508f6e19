#pragma once
// A character and a paragraph format described in words ("font: Arial",
// "bold", "left indent: 0.5\"" ...), as the style pages, the formatting
// report and the style tips show them. Undefined slots (0x80000000) are not
// described; lengths are in the user's measurement unit.

#include "foundation/styles/FormatRecords.h"
#include "platform/rtl/SysTypes.h"

class TListFacts;

// DescribeFormatting flags.
enum : Integer {
    dfDefaultFontAndSize = 1,  // an undefined font or size: the default format's
    dfNegativePhrases = 2,     // also "not strike", "not double strike", "no tab stops"
    dfColorSwatches = 4,       // "\x13<colour value>\x13 " before colour names
    dfNonBreakingSpaces = 8,   // U+00A0 inside font names, measurements and units
};

// The phrases, in slot order, joined by the separator. The paragraph's list
// (slot 18) is looked up in `lists`, the lists of the format's document
// (its object table); without them the list is not described.
void DescribeFormatting(const TCharFormat& charFormat, const TParFormat& parFormat,
                        const AnsiString& separator, AnsiString& out, Integer flags,
                        const TListFacts* lists = nullptr);
