#pragma once
// TTargaImage: reads Truevision TGA pictures (colour-mapped, true-colour and
// black-and-white, plain or run-length coded) into 1-, 8- or 24-bit bitmaps.

#include "platform/gui/Bitmap.h"
#include "platform/rtl/Stream.h"

class TTargaImage : public TBitmap {
public:
    // Replaces the picture by the TGA file at the stream's position. Raises
    // EAbort for an image type or pixel depth this reader does not take, or
    // an oversized picture; picture data the stream does not hold reads as
    // zero.
    void LoadFromStream(TStream& stream);
};
