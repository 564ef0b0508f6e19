#pragma once
// The part of a rendered page picture that is not blank page colour, used
// to crop thumbnails to their content.

#include "platform/gui/WinTypes.h"

class TBitmap;

// The rectangle around everything that is not the current colour scheme's
// page colour, with a margin of 5 pixels. A bitmap that is not 24 bits per
// pixel gives the whole bitmap.
RECT FindBitmapContentRect(TBitmap& bitmap);
