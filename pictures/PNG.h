#pragma once
// TPNGImage: a bitmap that reads and writes PNG streams. After loading it is
// an ordinary 1-, 4-, 8- or 24-bit bitmap (a palette below 24 bits); colour
// with alpha is blended over the background, 16-bit samples keep their high
// byte.

#include "platform/gui/Bitmap.h"
#include "platform/rtl/Stream.h"

class TPNGImage : public TBitmap {
public:
    // What partly and wholly transparent pixels are blended over when the
    // picture is loaded.
    COLORREF Background = RGB(255, 255, 255);

    // Replaces the picture by the PNG at the stream's position. Raises
    // EAbort when the bytes are not a readable PNG (wrong signature, missing
    // or misplaced header, unknown colour type or interlace, bad filter,
    // missing palette, damaged image data) and EReadError when the stream
    // ends inside a chunk. After a failure the picture's content is undefined.
    void LoadFromStream(TStream& stream);
    // Writes the picture as PNG at the stream's position: 1-, 4- and 8-bit
    // pictures as palette images, everything else as 8-bit RGB, which first
    // converts the picture itself to 24 bits.
    void SaveToStream(TStream& stream);
};

// Writes any bitmap as PNG at the stream's position, in its own pixel
// format (1-, 4- and 8-bit pictures with their palette); the bitmap is not
// changed.
void WritePng(TBitmap& bitmap, TStream& stream);
