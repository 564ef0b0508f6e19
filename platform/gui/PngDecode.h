#pragma once
// Decoding of PNG bytes into a 32-bit bitmap (alpha kept in the fourth byte).

#include <cstddef>

#include "platform/gui/Bitmap.h"

// False (bitmap untouched) when the bytes are not a readable PNG picture.
bool DecodePngToBitmap(const void* data, std::size_t size, TBitmap& bitmap);
