// The open dialog's preview panel, tried as a person would on a virtual
// display (xdotool): Ctrl+O, the folder of some documents, a file chosen
// by the keyboard: the panel at the dialog's right shows its first page,
// another file shows another picture, and a double-click on the picture
// shows the document in a window of its own.

#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <string>

#include "tests/document/layout/PrintTestSupport.h"
#include "tests/formats/import/LoadTestSupport.h"
#include "tests/shell/ProgramTestSupport.h"
#include "tests/shell/ScreenTestSupport.h"

using namespace qrv::test;

namespace {

// The dark pixels of the dialog's right part under the mode list, where
// the panel shows its picture.
int PanelInk(const QImage& dialog) {
    int ink = 0;
    for (int y = 60; y < dialog.height() * 5 / 6; ++y)
        for (int x = dialog.width() * 2 / 3; x < dialog.width() - 8; ++x) ink += qGray(dialog.pixel(x, y)) < 100;
    return ink;
}

TEST_F(TProgramFixture, TheOpenDialogPreviewsTheFileUnderTheCursor) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string big = TextFile("a-big.rtf", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs96\\b WWWW MMMM\\par WWWW\\par}");
    TextFile("b-small.rtf", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 small words\\par}");
    TextFile("c-notes.txt", "notes");
    unsetenv("QRV_TEST_MODE");
    const pid_t running = Spawn({ZqvPath()});
    setenv("QRV_TEST_MODE", "1", 1);
    const std::string main = WaitForWindow("Quorvane Word Processor");
    ASSERT_FALSE(main.empty()) << "the main window did not show";
    const std::string open = KeysUntilWindow("ctrl+o", "Open Document", main);
    ASSERT_FALSE(open.empty()) << "Ctrl+O showed no open dialog";
    // The folder, then the first file by its name.
    Xdo("key --delay 60 ctrl+a");
    Xdo("type --delay 20 " + Quote(big.substr(0, big.rfind('/') + 1)));
    Xdo("key --delay 60 Return");
    // Back from the name box to the list; from its last file one up is the
    // small document, two up the big one. The keys are pressed again until
    // the list has been filled and the panel shows what they chose.
    Xdo("key --delay 100 shift+Tab");
    const auto keysUntilPanel = [&](const std::string& keys, const std::function<bool(int)>& fit) {
        QImage shown;
        const auto fits = [&] {
            shown = GrabWindow(open);
            return !shown.isNull() && fit(PanelInk(shown));
        };
        const bool found = WaitUntil([&] {
            Xdo("key --delay 100 " + keys);
            return WaitUntil(fits, 5s);
        });
        return found ? shown : QImage();
    };
    const QImage small = keysUntilPanel("End Up", [](int ink) { return ink > 20; });
    ASSERT_FALSE(small.isNull()) << "the panel shows no page of the small document";
    const int smallInk = PanelInk(small);
    const QImage first = keysUntilPanel("End Up Up", [&](int ink) { return ink > 5 * smallInk; });
    ASSERT_FALSE(first.isNull()) << "the panel did not change to the big letters (" << smallInk << " dark pixels)";

    // A double-click on the picture: the document in a window of its own,
    // which Esc closes.
    const TWindowGeometry dialog = WindowGeometry(open);
    Xdo("mousemove --sync " + std::to_string(dialog.X + dialog.Width - 120) + " " +
        std::to_string(dialog.Y + dialog.Height / 3));
    Xdo("click --repeat 2 --delay 80 1");
    const std::string large = WaitForWindow("Preview");
    ASSERT_FALSE(large.empty()) << "the double-click showed no preview window";
    EXPECT_FALSE(WaitForPixels(large, [](const QImage& shown) {
                     int ink = 0;
                     for (int y = 0; y < shown.height(); y += 2)
                         for (int x = 0; x < shown.width(); x += 2) ink += qGray(shown.pixel(x, y)) < 100;
                     return ink > 500;
                 }).isNull())
        << "the preview window shows no letters";
    // Without a window manager the new window is given the keys by hand.
    Xdo("windowfocus --sync " + large);
    Xdo("key --delay 60 Escape");
    ASSERT_TRUE(WaitForWindowGone(large));
    Xdo("key --delay 60 Escape");
    EXPECT_TRUE(WaitForWindowGone(open));
    Xdo("windowfocus --sync " + main);
    Xdo("key --delay 60 alt+F4");
    EXPECT_EQ(WaitFor(running, 60s), 0);
}

}  // namespace
