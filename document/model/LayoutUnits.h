#pragma once
// Layout units: the layout keeps positions in sixteenths of a pixel. While
// a document measures text for another scale (its zoomed-measuring flag, set
// by the line layout around a re-measurement), the conversions scale by the
// document's zoom percent (X, used for font sizes and other vertical
// quantities) or its horizontal layout scale percent (Y, used for widths,
// tab stops and spacing) instead of by 16.
//
// Rounding is half up; a negative value v converts as 1 - (the conversion
// of 1 - v), so that rounding is symmetric around the pixel grid.

#include "platform/rtl/SysTypes.h"

class TDoc;

// doc may be nullptr (no scaling).
Integer ToLayoutUnitsX(Integer pixels, const TDoc* doc);
Integer FromLayoutUnitsX(Integer units, const TDoc* doc);
Integer ToLayoutUnitsY(Integer pixels, const TDoc* doc);
Integer FromLayoutUnitsY(Integer units, const TDoc* doc);
// Sixteenths to whole units, rounded as FromLayoutUnitsX without a
// document.
Integer SixteenthsToPixels(Integer value);
