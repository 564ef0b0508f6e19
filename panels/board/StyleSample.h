#pragma once
// A row of the Styles page: the style's name (and its hot key in
// brackets) laid out and painted by the document's own code as the first
// line of a paragraph in the style: its character format (4 to 14 points)
// and its first-line and left indents, tabs and list level with the
// level's label; the rest of the paragraph format is the default one. The
// line is centred in the row, and moved left so that its text never starts
// further right than 80 % of the row. The row is framed in blue when
// selected.

#include "platform/gui/WinTypes.h"

class TDoc;
class TStyle;

// The rows' height the samples are made for, at 96 dots per inch.
constexpr int StyleSampleRowHeight = 34;

// Paints the sample of the style of doc into the item's rectangle.
void DrawStyleSample(HDC dc, const RECT& item, const TDoc& doc, const TStyle& style, bool selected);
