#pragma once
// The mouse cursor the virtual display shows, as the X server has it (the
// XFixes extension): the name of the desktop's cursor shape the program
// set ("left_ptr", "pointer", "size_hor" ...; empty for a picture of the
// program's own), its size, hot spot and pixels.

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gui/CursorPicture.h"
#include "platform/gui/User.h"
#include "tests/shell/ProgramTestSupport.h"

namespace qrv::test {

struct TShownCursor {
    std::string Name;
    int Width = 0, Height = 0;
    int HotX = 0, HotY = 0;
    // Row by row, 0xAARRGGBB with the colours multiplied by the opacity.
    std::vector<std::uint32_t> Pixels;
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
    const std::uint32_t* pixels = xcb_xfixes_get_cursor_image_and_name_cursor_image(image);
    shown.Pixels.assign(pixels, pixels + xcb_xfixes_get_cursor_image_and_name_cursor_image_length(image));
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

// The picture the program draws for its cursor of that name, as the
// display holds it (colours multiplied by the opacity); empty when the
// window layer has none.
inline TShownCursor ProgramCursorPicture(const char* name) {
    TShownCursor want;
    TCursorPicture picture;
    if (!GetCursorPicture(LoadCursorResource(name), picture)) return want;
    want.Width = picture.Width;
    want.Height = picture.Height;
    want.HotX = picture.HotSpot.x;
    want.HotY = picture.HotSpot.y;
    for (std::uint32_t argb : picture.Pixels) {
        const std::uint32_t a = argb >> 24;
        const auto times = [&](int shift) { return (((argb >> shift) & 0xFF) * a / 255) << shift; };
        want.Pixels.push_back((a << 24) | times(16) | times(8) | times(0));
    }
    return want;
}

inline bool SamePicture(const TShownCursor& a, const TShownCursor& b) {
    return a.Name == b.Name && a.Width == b.Width && a.Height == b.Height && a.HotX == b.HotX && a.HotY == b.HotY &&
           a.Pixels == b.Pixels;
}

// Moves the mouse to the point of the window until the display shows the
// program's own cursor of that name there (20 s at most); whether it did.
inline bool ShowsProgramCursorAt(const std::string& window, int x, int y, const char* name) {
    const TShownCursor want = ProgramCursorPicture(name);
    if (want.Pixels.empty()) return false;
    return WaitUntil(
        [&] {
            Xdo("mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y));
            return SamePicture(ShownCursor(), want);
        },
        std::chrono::seconds(20));
}

}  // namespace qrv::test
