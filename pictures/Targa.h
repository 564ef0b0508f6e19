#pragma once
// TTargaImage: reads Truevision TGA pictures (colour-mapped, true-colour and
// black-and-white, plain or run-length coded) into 1-, 8- or 24-bit bitmaps.

#include "platform/gui/Bitmap.h"
#include "platform/rtl/Stream.h"

class TTargaImage : public TBitmap {
public:
    // Replaces the picture by the TGA file at the stream's position. Raises
    // EAbort for an image type or pixel depth this reader does not take, an
    // oversized picture, or one larger than the data that follows could
    // describe; picture data a short stream lacks reads as zero.
    void LoadFromStream(TStream& stream);
};
