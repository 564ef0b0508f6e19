// The status bar's instances panel on a virtual display, used as a person
// does: a word selected with the keyboard that the document holds three
// times brings the framed panel up in the status bar; a click on its close
// link takes it away again.

#include <gtest/gtest.h>

#include <string>

#include "tests/shell/ProgramTestSupport.h"
#include "tests/shell/ScreenTestSupport.h"

using namespace qrv::test;

namespace {

// The panel's frame (0x8080D0 as the program stores colours, blue high).
constexpr int FrameColor = 0xD08080;

// The frame on the status bar: the ends of its top and bottom edges and
// their rows; Left is -1 when the bar shows no panel.
struct TFrame {
    int Left = -1;
    int Right = -1;
    int Top = -1;
    int Bottom = -1;
};

TFrame FindFrame(const QImage& screen, const TWindowGeometry& g) {
    TFrame frame;
    for (int y = g.Height - 40; y < g.Height; ++y) {
        int left = -1, right = -1;
        for (int x = 0; x < g.Width; ++x) {
            if (ColorAt(screen, g, x, y) != FrameColor) continue;
            if (left < 0) left = x;
            right = x;
        }
        // A long run is the top or bottom edge; the sides are single pixels.
        if (left < 0 || right - left < 100) continue;
        if (frame.Top < 0) frame = TFrame{left, right, y, y};
        frame.Bottom = y;
    }
    return frame;
}

TEST_F(TProgramFixture, AWordSelectedThatOccursThreeTimesShowsTheInstancesPanelAndItsCloseLinkEndsIt) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = TextFile("cats.rtf", "{\\rtf1\\ansi A cat, a dog, a cat and a cat.\\par}");
    pid_t running = -1;
    const std::string main = StartProgramOnKeys(file, running);
    ASSERT_FALSE(main.empty());
    const TWindowGeometry g = WindowGeometry(main);
    EXPECT_LT(FindFrame(GrabScreen(), g).Left, 0) << "a panel shows before anything is selected";

    // "cat" selected: the panel comes up on the bar.
    Xdo("key --delay 60 ctrl+Home Right Right shift+Right shift+Right shift+Right");
    TFrame frame;
    EXPECT_TRUE(WaitForScreen([&](const QImage& screen) {
        frame = FindFrame(screen, g);
        return frame.Left >= 0 && frame.Bottom > frame.Top;
    })) << "the selected word's instances brought no panel";
    ASSERT_GE(frame.Left, 0);

    // The close link "[X]" ends the text, inside the box's margin.
    const int x = frame.Right - 8 - 6;
    const int y = (frame.Top + frame.Bottom) / 2;
    Xdo("mousemove --window " + main + " " + std::to_string(x) + " " + std::to_string(y) + " click 1");
    EXPECT_TRUE(WaitForScreen([&](const QImage& screen) { return FindFrame(screen, g).Left < 0; }))
        << "the close link left the panel up";

    Xdo("mousemove --window " + main + " 400 300");
    Xdo("key alt+F4");
    EXPECT_EQ(WaitFor(running, 90s), 0);
}

}  // namespace
