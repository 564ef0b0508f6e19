#pragma once
// A row of a Control Board list that shows a name in a format (the
// Styles and Format Palette pages): the name in the character format's
// font, size (4 to 14 points), weight, slant, underline, strike-out and
// colour, indented and centred in the row; the row's selected colours when
// selected.

#include "foundation/styles/FormatRecords.h"
#include "platform/gui/WinTypes.h"
#include "platform/rtl/Strings.h"

class TStyle;

// The rows' height the samples are made for, at 96 dots per inch.
constexpr int FormatSampleRowHeight = 28;
// Where a sample's text starts in its rectangle, at 96 dots per inch.
constexpr int FormatSampleIndent = 10;

void DrawFormatSample(HDC dc, const RECT& rect, const TCharFormat& format, const AnsiString& name, bool selected);
// The width a sample's name takes with its indent on both sides.
int FormatSampleWidth(HDC dc, const TCharFormat& format, const AnsiString& name);
// " (Ctrl+Alt+Q)" after the name of a style with a hot key, else nothing.
AnsiString StyleHotKeySuffix(const TStyle& style);
// Three red frames round the sample of the format the Format Brush carries.
void FrameBrushFormat(HDC dc, const RECT& rect);
