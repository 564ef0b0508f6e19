#pragma once
// TTiffImage: TIFF pictures. Reading takes either byte order, strips and
// tiles, chunky and planar layouts, no compression, PackBits, LZW (with
// horizontal differencing), Deflate, CCITT (modified Huffman, Group 3 one-
// and two-dimensional, Group 4, either bit order) and JPEG (with shared
// tables), bilevel, grey (4, 8, 16 bits), palette (1 to 8 bits), RGB
// (8 or 16 bits a sample, a fourth sample ignored; 5-5-5 in one 16-bit
// sample), CMYK inks and CIELab (8 or 16 bits a sample, Lab through XYZ
// to sRGB), into a 1-bit bitmap (bilevel) or a 24-bit one. Writing stores any bitmap as a little-endian
// TIFF of one LZW strip of 24-bit RGB with differencing.

#include "platform/gui/Bitmap.h"
#include "platform/rtl/Stream.h"

class TTiffImage : public TBitmap {
public:
    // Replaces the picture by the last image of the TIFF file at the
    // stream's position (offsets count from there). Raises EAbort for no
    // TIFF header, an empty or oversized picture (above 1 GiB of bitmap,
    // or larger than its bytes could describe), samples of differing
    // sizes, no strip or tile offsets, a coding this reader lacks (old-style
    // JPEG among them), CCITT for more than one bit a pixel and damaged LZW
    // data. Other colour models and planes narrower than a byte leave the
    // picture blank; strips the file lacks stay zero, CCITT rows after
    // damaged data white and JPEG strips that do not decode black.
    void LoadFromStream(TStream& stream);
    // Writes the picture (as 24 bits) at the stream's position.
    void SaveToStream(TStream& stream);
};
