#pragma once
// TPCDImage: reads the base image (768 x 512 pixels) of a Photo CD image
// pack into a 24-bit bitmap, turned upright for portrait pictures.

#include "platform/gui/Bitmap.h"
#include "platform/rtl/Stream.h"

class TPCDImage : public TBitmap {
public:
    // Replaces the picture by the base image of the pack at the stream's
    // position. The pack is not validated: bytes the stream does not hold
    // read as zero.
    void LoadFromStream(TStream& stream);
};
