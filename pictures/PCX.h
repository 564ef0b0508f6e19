#pragma once
// TPCXImage: reads PC Paintbrush pictures (run-length coded planes of 1, 4
// or 8 bits) into 4-, 8- or 24-bit bitmaps.

#include "platform/gui/Bitmap.h"
#include "platform/rtl/Stream.h"

class TPCXImage : public TBitmap {
public:
    // Replaces the picture by the PCX file at the stream's position. Raises
    // EAbort for a header this reader does not take (manufacturer, version,
    // plane count, bits per pixel, empty or oversized picture); picture data
    // the stream does not hold reads as zero.
    void LoadFromStream(TStream& stream);
};
