#pragma once
// What the virtual display shows, for the window tests: a picture of the
// whole screen or of a window, read from the display, the colour at a point
// of a window, and waits for what a person would see there.

#include <QImage>
#include <QString>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/gui/WinTypes.h"
#include "platform/registry/Registry.h"
#include "tests/common/Sandbox.h"
#include "tests/shell/ProgramTestSupport.h"

namespace qrv::test {

// The window (an X window id; "0" is the whole screen) as it shows now, in
// 32-bit RGB: the screen's pixels over the window's rectangle, windows above
// it included; a null image when it cannot be taken. It is read through the
// display link rather than the toolkit: the toolkit takes its display once
// per process, and a test that printed in this process has left it on a
// display that is gone.
inline QImage GrabWindow(const std::string& window) {
    xcb_connection_t* link = DisplayLink();
    if (link == nullptr) return QImage();
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(link)).data;
    if (screen == nullptr || screen->root_depth != 24) return QImage();
    const xcb_window_t id = static_cast<xcb_window_t>(std::stoul(window));
    int x = 0, y = 0, width = screen->width_in_pixels, height = screen->height_in_pixels;
    if (id != 0 && id != screen->root) {
        xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(link, xcb_get_geometry(link, id), nullptr);
        xcb_translate_coordinates_reply_t* place =
            xcb_translate_coordinates_reply(link, xcb_translate_coordinates(link, id, screen->root, 0, 0), nullptr);
        const bool found = geometry != nullptr && place != nullptr;
        if (found) {
            x = place->dst_x;
            y = place->dst_y;
            width = geometry->width;
            height = geometry->height;
        }
        std::free(geometry);
        std::free(place);
        if (!found) return QImage();
    }
    // The part of the window on the screen.
    const int left = std::max(x, 0), top = std::max(y, 0);
    const int right = std::min<int>(x + width, screen->width_in_pixels);
    const int bottom = std::min<int>(y + height, screen->height_in_pixels);
    if (right <= left || bottom <= top) return QImage();
    xcb_get_image_reply_t* image = xcb_get_image_reply(
        link,
        xcb_get_image(link, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, static_cast<int16_t>(left),
                      static_cast<int16_t>(top), static_cast<uint16_t>(right - left),
                      static_cast<uint16_t>(bottom - top), ~0u),
        nullptr);
    if (image == nullptr) return QImage();
    // Depth 24 at 32 bits a pixel, blue first: the layout of Format_RGB32.
    const int rowBytes = (right - left) * 4;
    QImage shown;
    if (xcb_get_image_data_length(image) >= rowBytes * (bottom - top)) {
        shown = QImage(width, height, QImage::Format_RGB32);
        shown.fill(0);
        const uint8_t* data = xcb_get_image_data(image);
        for (int row = top; row < bottom; ++row)
            std::memcpy(shown.scanLine(row - y) + (left - x) * 4, data + (row - top) * rowBytes, rowBytes);
    }
    std::free(image);
    return shown;
}

// The whole screen as it shows now.
inline QImage GrabScreen() { return GrabWindow("0"); }

// The colour (0xRRGGBB) at a point of the window, on a picture of the
// screen; -1 outside the picture.
inline int ColorAt(const QImage& screen, const TWindowGeometry& window, int x, int y) {
    const int sx = window.X + x, sy = window.Y + y;
    if (screen.isNull() || sx < 0 || sy < 0 || sx >= screen.width() || sy >= screen.height()) return -1;
    return static_cast<int>(screen.pixel(sx, sy) & 0xFFFFFF);
}

// Whether the screen comes to show what the test asks in time.
template <typename Shows>
bool WaitForScreen(Shows shows, std::chrono::milliseconds limit = std::chrono::seconds(90)) {
    return WaitUntil([&] { return shows(GrabScreen()); }, limit);
}

// Grabs the window until fit accepts what it shows, as long as WaitUntil
// waits; a null image when it never does.
template <class Fit>
QImage WaitForPixels(const std::string& window, Fit fit) {
    QImage shown;
    bool fits = false;
    WaitUntil([&] {
        if (!fits) {
            shown = GrabWindow(window);
            fits = !shown.isNull() && fit(shown);
        }
        return fits;
    });
    return fits ? shown : QImage();
}

// The colour of the caption strip of the active document window.
constexpr int ActiveCaptionColor = 0x0A246A;
// How far below the main window's top the active document window's
// caption strip lies (under the menu bar and the toolbars, when they
// show), looked for 60 pixels left of the window's right edge (clear of a
// Control Board on the left); -1 when no caption strip shows.
inline int DocumentCaptionY(const QImage& screen, const TWindowGeometry& window) {
    for (int y = 15; y < 400; ++y)
        if (ColorAt(screen, window, window.Width - 60, y) == ActiveCaptionColor) return y;
    return -1;
}

// How far the document window lies lower than under the menu bar alone
// (the toolbars' height when they show), for clicks at places of the
// document measured without toolbars; 0 when no caption strip shows.
inline int DocumentShift(const std::string& main) {
    const int y = DocumentCaptionY(GrabScreen(), WindowGeometry(main));
    return y < 0 ? 0 : y - 27;
}

// Whether the active document window shows in the main window, its
// caption strip painted: the document is open and laid out.
inline bool WaitForDocumentWindow(const std::string& main) {
    return WaitForScreen([&](const QImage& screen) { return DocumentCaptionY(screen, WindowGeometry(main)) >= 0; });
}

// An integer of the program's settings in the user's store (a section
// below the program's key), absent when not stored.
inline std::optional<Integer> StoredInteger(const char* section, const char* name) {
    TRegistry reg;
    if (!reg.OpenKey(std::string("\\Software\\Quorvane Word Processor\\") + section, false)) return std::nullopt;
    return reg.ReadInteger(name);
}

// How a test starts the program: the user's locale (a language id, which
// sets the units and formats the dialogs show), whether its dialogs take
// the test mode's queued answers instead of the person's keys, and where
// the text is clicked into once the document shows (none: the main window
// is only focused).
struct TStartAs {
    const char* Language = "1033";
    bool TestMode = false;
    std::optional<POINT> ClickInto = POINT{400, 300};
};

// Starts the program on the files (none: on a new document) in the user's
// language and the test mode `as` gives, and its process; the environment
// the tests run in is put back at once.
inline pid_t SpawnProgram(const std::vector<std::string>& files, const TStartAs& as) {
    if (!as.TestMode) unsetenv("QRV_TEST_MODE");
    setenv("QRV_USER_LANGID", as.Language, 1);
    std::vector<std::string> args{ZqvPath()};
    args.insert(args.end(), files.begin(), files.end());
    const pid_t running = Spawn(args);
    setenv("QRV_USER_LANGID", "1033", 1);
    setenv("QRV_TEST_MODE", "1", 1);
    return running;
}

// Starts the program on the file (an empty name: on a new document) as
// `as` says and waits until the document shows, then focuses the main window and clicks into the text where asked,
// so that the document takes the keys; the main window's id, empty (and a
// failure saying why) when the document does not show.
inline std::string StartProgram(const std::string& file, pid_t& running, const TStartAs& as = {}) {
    running = SpawnProgram(file.empty() ? std::vector<std::string>() : std::vector<std::string>{file}, as);
    const std::string main = WaitForWindow("Quorvane Word Processor");
    if (main.empty() || !WaitForDocumentWindow(main)) {
        ADD_FAILURE() << StartFailure(running);
        return std::string();
    }
    Xdo("windowfocus --sync " + main);
    if (as.ClickInto)
        Xdo("mousemove --window " + main + " " + std::to_string(as.ClickInto->x) + " " +
            std::to_string(as.ClickInto->y) + " click 1");
    return main;
}

// Starts the program on the file as a person runs it, in the given language
// (the user's locale): its dialogs take the person's keys, not the test
// mode's queued answers; the document clicked into.
inline std::string StartProgramOnKeys(const std::string& file, pid_t& running, const char* language = "1033") {
    return StartProgram(file, running, TStartAs{language});
}

}  // namespace qrv::test
