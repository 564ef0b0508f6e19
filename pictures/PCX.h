#pragma once
// TPCXImage: reads PC Paintbrush pictures (run-length coded planes of 1, 4
// or 8 bits) into 4-, 8- or 24-bit bitmaps.

#include "platform/gui/Bitmap.h"
#include "platform/rtl/Stream.h"

class TPCXImage : public TBitmap {
public:
    // Replaces the picture by the PCX file at the stream's position. Raises
    // EAbort for a header this reader does not take (manufacturer, version,
    // plane count, bits per pixel, plane rows shorter than the width, empty
    // or oversized picture) and for a picture larger than the data that
    // follows could describe; picture data a short stream lacks reads as
    // zero.
    void LoadFromStream(TStream& stream);

private:
    // Expands the data after the 128-byte header h into the picture.
    void Decode(TStream& stream, const Byte* h, int width, int height, int bpp, int planes, int bytesPerLine,
                TPixelFormat format);
};
