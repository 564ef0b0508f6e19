#pragma once
// A row of the Styles page: the style's name (and its hot key in
// brackets) laid out and painted by the document's own code as the first
// line of a paragraph in the style: its character format (4 to 14 points)
// and its first-line and left indents, tabs and list level with the
// level's label; the rest of the paragraph format is the default one. The
// line is centred in the row, and moved left so that its text never starts
// further right than 80 % of the row. The row is framed in blue when
// selected.

#include <memory>

#include "platform/gui/WinTypes.h"
#include "platform/rtl/SysTypes.h"

class TDoc;
class TStyle;

// The rows' height the samples are made for, at 96 dots per inch.
constexpr int StyleSampleRowHeight = 34;

// Paints the sample of the style of doc into the item's rectangle.
void DrawStyleSample(HDC dc, const RECT& item, const TDoc& doc, const TStyle& style, bool selected);

// The same sample laid out alone (the style box's preview uses it too): a
// window-less document whose one paragraph is the style's name and hot
// key in the style, its size kept within smallest and largest
// (half-points).
std::unique_ptr<TDoc> StyleSampleDocument(const TDoc& doc, const TStyle& style, Integer smallest, Integer largest);
// The sample's first line in pixels, as painted at x 0: where its text
// starts (its label's start when it shows one), where it ends, and its
// height; false when nothing was laid out.
struct TStyleSampleLine {
    Integer TextLeft = 0;
    Integer TextRight = 0;
    Integer Height = 0;
};
bool MeasureStyleSample(TDoc& sample, TStyleSampleLine& line);
// Paints the sample's line moved right by x, vertically centred between
// top and bottom, on whatever the rectangle holds.
void PaintStyleSample(HDC dc, TDoc& sample, Integer x, Integer top, Integer bottom);
