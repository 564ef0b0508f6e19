#pragma once
// The mouse cursor the virtual display shows, as the X server has it (the
// XFixes extension): the name of the desktop's cursor shape the program
// set ("left_ptr", "pointer", "col-resize" ...; empty for a picture of the
// program's own), and its size and hot spot.

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <cstdlib>
#include <string>

#include "tests/shell/ProgramTestSupport.h"

namespace qrv::test {

struct TShownCursor {
    std::string Name;
    int Width = 0, Height = 0;
    int HotX = 0, HotY = 0;
};

// The cursor shown now; an empty record when the display cannot tell.
inline TShownCursor ShownCursor() {
    TShownCursor shown;
    xcb_connection_t* link = DisplayLink();
    if (link == nullptr) return shown;
    // The extension answers only a client that told its version first.
    std::free(xcb_xfixes_query_version_reply(link, xcb_xfixes_query_version(link, 4, 0), nullptr));
    xcb_xfixes_get_cursor_image_and_name_reply_t* image =
        xcb_xfixes_get_cursor_image_and_name_reply(link, xcb_xfixes_get_cursor_image_and_name(link), nullptr);
    if (image == nullptr) return shown;
    shown.Name.assign(xcb_xfixes_get_cursor_image_and_name_name(image),
                      static_cast<std::size_t>(xcb_xfixes_get_cursor_image_and_name_name_length(image)));
    shown.Width = image->width;
    shown.Height = image->height;
    shown.HotX = image->xhot;
    shown.HotY = image->yhot;
    std::free(image);
    return shown;
}

// Moves the mouse to the point of the window until the cursor shown there
// has that name (20 s at most); the name last shown.
inline std::string CursorNameAt(const std::string& window, int x, int y, const std::string& want) {
    std::string name;
    WaitUntil(
        [&] {
            Xdo("mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y));
            name = ShownCursor().Name;
            return name == want;
        },
        std::chrono::seconds(20));
    return name;
}

}  // namespace qrv::test
