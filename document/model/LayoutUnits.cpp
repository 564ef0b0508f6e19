#include "document/model/LayoutUnits.h"

#include <algorithm>
#include <limits>

#include "document/model/Document.h"

namespace {

// The percent the document scales by while it measures zoomed; 0 when it
// does not, and for a scale that is not above 0 (which would divide by
// zero on the way back).
Integer Scale(const TDoc* doc, Integer percent) {
    return doc != nullptr && doc->ZoomedMeasuring && percent > 0 ? percent : 0;
}
Integer ZoomedPercentX(const TDoc* doc) { return doc != nullptr ? Scale(doc, doc->ZoomPercent) : 0; }
Integer ZoomedPercentY(const TDoc* doc) { return doc != nullptr ? Scale(doc, doc->LayoutZoom) : 0; }

// Values past the integer range (an unbounded width, say) stay at its end.
Integer Saturated(Int64 v) {
    return static_cast<Integer>(std::clamp<Int64>(v, std::numeric_limits<Integer>::min(), std::numeric_limits<Integer>::max()));
}

Integer ToUnits(Integer v, Integer percent) {
    if (v < 0) return 1 - ToUnits(1 - v, percent);
    if (percent == 0) return Saturated(static_cast<Int64>(v) * 16);
    const Int64 product = static_cast<Int64>(v) * percent;
    return Saturated(product / 100 + (product % 100 >= 50 ? 1 : 0));
}

Integer FromUnits(Integer v, Integer percent) {
    if (v < 0) return 1 - FromUnits(1 - v, percent);
    if (percent == 0) return v / 16 + ((v & 8) != 0 ? 1 : 0);
    const Int64 product = static_cast<Int64>(v) * 100;
    return static_cast<Integer>(product / percent + (2 * (product % percent) >= percent ? 1 : 0));
}

}  // namespace

Integer ToLayoutUnitsX(Integer pixels, const TDoc* doc) { return ToUnits(pixels, ZoomedPercentX(doc)); }

Integer FromLayoutUnitsX(Integer units, const TDoc* doc) { return FromUnits(units, ZoomedPercentX(doc)); }

Integer ToLayoutUnitsY(Integer pixels, const TDoc* doc) { return ToUnits(pixels, ZoomedPercentY(doc)); }

Integer FromLayoutUnitsY(Integer units, const TDoc* doc) { return FromUnits(units, ZoomedPercentY(doc)); }

Integer SixteenthsToPixels(Integer value) { return FromUnits(value, 0); }
