#pragma once
// TJPEGImage: a bitmap read from a baseline or progressive JPEG stream;
// WriteJpeg encodes any bitmap as a baseline JPEG.
// Grey pictures and colour pictures both come out as 24-bit bitmaps; CMYK
// and other colour spaces are converted to RGB by the decoder.

#include "platform/gui/Bitmap.h"
#include "platform/rtl/Stream.h"

class TJPEGImage : public TBitmap {
public:
    // Replaces the picture by the JPEG at the stream's position (the rest
    // of the stream). Raises EAbort when the bytes are not a decodable
    // JPEG, the picture is larger than 1 GiB decoded or larger than its data
    // could describe; the picture is then left empty.
    void LoadFromStream(TStream& stream);
};

// The quality WriteJpeg uses unless told otherwise (0 to 100).
constexpr int DefaultJpegQuality = 90;

// Writes the bitmap (any pixel format; the bitmap is not changed) as a
// baseline colour JPEG at the stream's position. Raises EAbort when the
// encoder fails and EWriteError when the stream takes less.
void WriteJpeg(TBitmap& bitmap, TStream& stream, int quality = DefaultJpegQuality);
