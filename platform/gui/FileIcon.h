#pragma once
// The desktop's small picture of a file's type, as its file manager shows
// it beside the file's name. The picture goes by the file's name (its
// extension), so a file that does not exist yet has the one of its kind;
// each type is asked of the desktop once.

#include "platform/gui/WinTypes.h"
#include "platform/rtl/SysTypes.h"

// Draws the picture of the file's type size x size pixels with its top
// left corner at x, y; false when the desktop has none.
bool DrawFileTypeIcon(HDC dc, const AnsiString& fileName, int x, int y, int size);
