#pragma once
// Windows bitmap files (BMP): uncompressed 1-, 4-, 8-, 24- and 32-bit
// pictures with a 40-byte information header.

#include <memory>
#include <vector>

#include "platform/gui/Bitmap.h"
#include "platform/rtl/Stream.h"
#include "platform/rtl/SysTypes.h"

// A bitmap read from the bytes of an uncompressed Windows bitmap file
// (rows bottom-up or top-down, 32-bit pictures also with bit-field masks).
// Raises EAbort for anything else, damaged headers, or data too short for
// the picture its header describes.
std::unique_ptr<TBitmap> ReadBmp(const std::vector<Byte>& bytes);

// The bitmap information header, colour table and rows of the bitmap as a
// packed device-independent bitmap (what a BMP file holds after its
// 14-byte file header, and what metafiles embed).
std::vector<Byte> PackedDib(TBitmap& bitmap);

// Writes the bitmap as a BMP file at the stream's position, in its own
// pixel format (EWriteError when the stream takes less).
void WriteBmp(TBitmap& bitmap, TStream& stream);
