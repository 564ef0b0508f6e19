#pragma once
// Colour reduction and bitmap utilities: lossless conversion of bitmaps with
// few colours to palette bitmaps, reduction to 2 to 256 colours (most used
// colours for small palettes, an octree quantizer with error diffusion for
// large ones), the list of a bitmap's colours, colour distance, quarter
// turns and lightening.
//
// Colours read from 24-bit rows (bytes blue, green, red) are the numbers
// blue + green x 256 + red x 65536; ColorDistance, SwapRedBlue and
// LightenColor take Windows colour values (red in the low byte).

#include <memory>
#include <vector>

#include "platform/gui/Bitmap.h"
#include "platform/gui/WinTypes.h"

// Appends every colour of the bitmap (read as 24-bit rows, the bitmap is
// not changed) that is not yet in the list, scanning from the last row to
// the first and each row left to right; stops after the row during which
// the list passed 256 colours.
void ListBitmapColors(TBitmap& bitmap, std::vector<LongWord>& list);

// Replaces the bitmap by an exact 1-, 4- or 8-bit palette bitmap (colours in
// ascending numeric order) when it has at most 256 colours; otherwise it is
// left converted to 24 bits.
void ConvertToPalettedBitmap(TBitmap& bitmap);

// A new 8-bit bitmap with 2^(n + 1) palette entries (n from 0 to 7): the most
// used colours for n below 4, else the octree quantizer. The source is
// converted to 24 bits in place. n = 0 always gives black and white.
std::unique_ptr<TBitmap> ReduceBitmapColors(TBitmap& bitmap, int n);

// A new 8-bit bitmap with 2^(n + 1) palette entries made by the octree
// quantizer, dithered from 64 colours (n = 5) on. The source is converted to
// 24 bits in place.
std::unique_ptr<TBitmap> QuantizeBitmap(TBitmap& bitmap, int n);

// The sum of the absolute red, green and blue differences.
Integer ColorDistance(COLORREF a, COLORREF b);

// Replaces the bitmap by a copy turned a quarter turn counter-clockwise
// (pixels are carried for 8- and 24-bit bitmaps).
void RotateBitmap90(std::unique_ptr<TBitmap>& bitmap);

// The colour with its red and blue bytes exchanged.
COLORREF SwapRedBlue(COLORREF color);

// Each channel c becomes c + 7 x (255 - c) / 10.
COLORREF LightenColor(COLORREF color);

// Converts the bitmap to 24 bits and lightens every byte c of every pixel to
// c + factor x (255 - c) / 10.
void LightenBitmap(TBitmap& bitmap, int factor);
