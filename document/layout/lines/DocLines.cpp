// The document's line-start formats and the font selection of line layout.

#include <cstring>

#include "document/layout/lines/Line.h"
#include "document/model/Document.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/fonts/Kerning.h"
#include "document/model/LayoutUnits.h"
#include "foundation/graphics/ScreenScaling.h"
#include "platform/fonts/InfoContext.h"

namespace {

constexpr Integer FormatBytes = static_cast<Integer>(sizeof(TCharFormat));

}  // namespace

namespace qrv {

TInfoContext& MeasuringContext() {
    static TInfoContext dc(ScreenPixelsPerInch(), ScreenPixelsPerInch());
    return dc;
}

}  // namespace qrv

// Returns the byte offset of the format in LineStartFormats, appending it when no stored one
// matches. Searching from the newest entry back finds a repeat at once. Entries must keep their
// place, since lines hold these offsets as StartFormat.
Integer TDoc::FindOrAddCharFormat(const TCharFormat& format) {
    // Lines of one paragraph mostly repeat the last format stored.
    for (Integer offset = LineStartFormats.Size() - FormatBytes; offset >= 0; offset -= FormatBytes) {
        if (std::memcmp(LineStartFormats.Data() + offset, &format, sizeof format) == 0) return offset;
    }
    const Integer offset = LineStartFormats.Size();
    LineStartFormats.AppendData(&format, FormatBytes);
    return offset;
}

// An offset outside the store gives DefaultCharFormat as it is. A stored format holds its size and
// kerning in layout units and is converted back here, so UpdateZoomWidths has to convert both
// again before it measures.
void TDoc::GetLineCharFormat(Integer offset, TCharFormat& out) const {
    if (offset < 0 || offset + FormatBytes > LineStartFormats.Size()) {
        out = DefaultCharFormat;
        return;
    }
    std::memcpy(&out, LineStartFormats.Data() + offset, sizeof out);
    out[csSize] = FromLayoutUnitsX(out[csSize], this);
    if (out[csKerning] > 0) out[csKerning] = FromLayoutUnitsX(out[csKerning], this);
}

TSharedFont* TDoc::SelectFormatFont(const TCharFormat& format, Byte flags) {
    if (FontManager == nullptr) return nullptr;
    TInfoContext& dc = qrv::MeasuringContext();
    const bool smallCaps = (flags & sffSmallCaps) != 0 && format[csSmallCaps] != 0;
    // Small capitals take 80 percent, rounded down: size 24 becomes 19.
    const Integer size = smallCaps ? format[csSize] * 80 / 100 : format[csSize];
    auto height = [&](Integer s) {
        return (flags & sffZoomedHeight) != 0 ? HalfPointsToFontHeight(s) : ::HalfPointsToFontHeight(s);
    };
    TSharedFont* font = FontManager->SelectFont(format.Slot, height(size), false, true, dc);
    // The kerning threshold is compared with the full size, even when small capitals pick the
    // pairs at the reduced height.
    if ((flags & sffKerning) != 0 && KerningManager != nullptr && format[csKerning] > 0 &&
        format[csSize] >= format[csKerning]) {
        KerningManager->SelectPairs(format.Slot, height(size), dc);
    }
    if ((flags & sffScriptFont) != 0 && format[csScript] != 0) {
        // Super- and subscript text is measured with a smaller font; the
        // line keeps the metrics of the full-size one.
        const Integer scriptSize = smallCaps ? format[csSize] * 5200 / 10000 : format[csSize] * 65 / 100;
        // The font this call returns is dropped on purpose; the caller gets the full-size one from
        // the first call. Size 24 is measured at 15 here, or at 12 in small capitals.
        FontManager->SelectFont(format.Slot, height(scriptSize), false, true, dc);
    }
    return font;
}
