#pragma once
// Windows icon files (ICO): a directory of pictures of one icon at several
// sizes, each a PNG or a device-independent bitmap (1-, 4-, 8-, 24- or
// 32-bit colours over a 1-bit mask of the transparent pixels).

#include <memory>
#include <vector>

#include "platform/gui/Bitmap.h"
#include "platform/gui/WinTypes.h"
#include "platform/rtl/SysTypes.h"

// The icon's picture that suits a square of the size best (the smallest at
// least that large, else the largest; of equal sizes the one with the most
// colours), as a 24-bit bitmap of its own size: transparent pixels take
// the background colour, partly transparent ones are blended over it. A
// picture that cannot be read gives way to the next best. Raises EAbort
// when the bytes are no icon file or none of its pictures can be read;
// never reads outside the bytes.
std::unique_ptr<TBitmap> ReadIco(const std::vector<Byte>& bytes, int size, COLORREF background);
