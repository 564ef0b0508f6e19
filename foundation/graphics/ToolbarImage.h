#pragma once
// Where the dialogs, panels and windows below the toolbars get a picture of
// the toolbar image strip: the picture of a command or of one of the
// strip's own picture ids (1000000000 and up), at a size in pixels. The
// command layer, which keeps the strips, sets the service at start-up;
// unset, no picture is had.

#include "platform/rtl/SysTypes.h"

class TBitmap;
class TButton;

// Puts the picture, size x size pixels laid on white, into a 32-bit bitmap;
// false (the bitmap untouched) when the strip has no picture of that id.
using TToolbarImageService = bool (*)(Integer id, int size, TBitmap& picture);
extern TToolbarImageService ToolbarImageService;

// The service's answer, false while it is unset.
bool GetToolbarImage(Integer id, int size, TBitmap& picture);

// The size of the toolbar pictures in use when it is at most `most`
// pixels, else the largest size at most `most` that the pictures are drawn
// at (so that a picture of that size is sharp); set with the picture
// service.
using TToolbarImageSizeService = int (*)(int most);
extern TToolbarImageSizeService ToolbarImageSizeService;

// The service's answer, 0 while it is unset.
int ToolbarImageSizeAtMost(int most);

// Gives the button the picture, side x side pixels, for its face; false
// (the button as it was) when there is none.
bool SetButtonToolbarImage(TButton& button, Integer id, int side);
