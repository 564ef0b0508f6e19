#pragma once
// Metafiles made from bitmaps: an enhanced metafile (EMF) or a placeable
// Windows metafile (WMF) that draws the bitmap stretched over the given
// size, so that other programs place it at that size; and enhanced
// metafiles drawn into bitmaps.

#include <memory>
#include <vector>

#include "platform/gui/Bitmap.h"
#include "platform/rtl/SysTypes.h"

// An enhanced metafile of three records (header, one stretched device-
// independent bitmap, end) whose frame is widthTwips x heightTwips (at
// least one twip each) and whose bounds are the bitmap's pixels.
std::vector<Byte> BitmapToMetafile(TBitmap& bitmap, Integer widthTwips, Integer heightTwips);

// The enhanced metafile drawn on white in its bounds (device pixels, at
// most 4000 each way). nullptr for a Windows metafile, for bounds too
// large, and for a metafile that draws nothing (damaged records end the
// drawing where they stand).
std::unique_ptr<TBitmap> MetafileToBitmap(const std::vector<Byte>& bytes);

// A placeable Windows metafile (the 22-byte placeable header, then the
// metafile header, window origin and extent, one stretched bitmap record
// and the end record) whose box is widthTwips x heightTwips. The box is
// kept in 16-bit units: above 32767 twips the units per inch shrink so
// that it fits. Raises Exception when the bitmap is wider or higher than
// 32767 pixels, which the records cannot hold.
std::vector<Byte> BitmapToWinMetafile(TBitmap& bitmap, Integer widthTwips, Integer heightTwips);
