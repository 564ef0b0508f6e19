#pragma once
// The picture of a cursor made from an image, read back: what the mouse
// shows for a program cursor, for a test to compare with the screen.

#include <cstdint>
#include <vector>

#include "platform/gui/WinTypes.h"

// Its size, hot spot and pixels row by row (0xAARRGGBB, the opacity in
// the top byte).
struct TCursorPicture {
    int Width = 0, Height = 0;
    POINT HotSpot;
    std::vector<std::uint32_t> Pixels;
};

// False for a system cursor, whose picture the desktop has, and for a
// handle that is no cursor.
bool GetCursorPicture(HCURSOR cursor, TCursorPicture& picture);
