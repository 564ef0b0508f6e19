/*
 * Refreshes the shared pixel sizes that drawing code reads.
 */
#include "document/model/LayoutMetrics.h"

#include "document/model/shapes/Shape.h"
#include "foundation/controls/HyperBox.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/graphics/ServiceBitmap.h"

void ScaleLayoutMetrics() {
    const Integer ppi = ScreenPixelsPerInch();
    // Multiplying before dividing keeps the fraction until the end, where it is cut off: a design
    // size of 5 at 144 gives 720 / 96 = 7.
    const auto scaled = [ppi](Integer design) { return static_cast<int>(design * ppi / 96); };
    SizingHandleSize = scaled(DesignSizingHandleSize);
    THyperBox::LeftMargin = scaled(THyperBox::DesignLeftMargin);
    THyperBox::Indent1Width = scaled(THyperBox::DesignIndent1Width);
    THyperBox::CheckBoxSize = scaled(THyperBox::DesignCheckBoxSize);
    PatternLineWidth = scaled(DesignPatternLineWidth);
}
