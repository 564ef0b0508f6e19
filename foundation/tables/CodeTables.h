#pragma once
// Small code tables of the document readers, writers and dialogs: the basic
// colours (the colour numbering of Word documents), the Word underline codes
// the program can draw, and the French names of the built-in styles.

#include "platform/rtl/SysTypes.h"

constexpr Integer BasicColorCount = 17;
// 0 automatic (0xFF000000), then black, blue, cyan, green, magenta, red,
// yellow, white, dark blue, teal, dark green, violet, dark red, dark yellow,
// grey 50% and grey 25%, as 0x00BBGGRR.
extern const LongWord BasicColors[BasicColorCount];

// 0 for the automatic colour; else the index (1..16) of the basic colour
// nearest by the sum of the red, green and blue differences, the first
// among equals. The excluded colour is never the answer, unless the colour
// is the excluded colour itself.
Integer FindNearestBasicColor(LongWord color, LongWord excludedColor);
// True when the colour is not exactly the basic colour nearest to it.
bool IsNotBasicColor(LongWord color);

constexpr Integer SupportedUnderlineCount = 18;
// 0, 1, 2, 3, 4, 6, 7, 9, 10, 11, 20, 23, 25, 26, 27, 39, 43, 55.
extern const Integer SupportedUnderlineTypes[SupportedUnderlineCount];
// The index of the Word underline code in SupportedUnderlineTypes; -1 when
// the program cannot draw it.
Integer IndexOfUnderlineType(Integer code);

// The 92 French built-in style names (code page 1252), by built-in id.
extern const char* const FrenchBuiltInStyleNames[92];
// The stored built-in style name of the French name (case ignored, code
// page 1252); empty when the name is no French built-in name.
void FrenchToStoredStyleName(const AnsiString& name, AnsiString& out);
