// The status bar on a virtual display, used as a person does: the zoom
// slider's thumb double-clicked opens the Zoom dialog.

#include <gtest/gtest.h>

#include <string>

#include "tests/shell/ProgramTestSupport.h"
#include "tests/shell/ScreenTestSupport.h"

using namespace qrv::test;

namespace {

// The zoom slider's thumb on the status bar: the middle of the black bar
// that stands across the slider's track, the longest black line in the
// bar; X is -1 while none shows.
struct TThumb {
    int X = -1;
    int Y = -1;
};

TThumb FindThumb(const QImage& screen, const TWindowGeometry& g) {
    constexpr int Black = 0x000000;
    int trackY = -1, trackLeft = -1, trackRight = -1;
    for (int y = g.Height - 40; y < g.Height; ++y) {
        for (int x = 0; x < g.Width;) {
            if (ColorAt(screen, g, x, y) != Black) {
                ++x;
                continue;
            }
            int end = x;
            while (end + 1 < g.Width && ColorAt(screen, g, end + 1, y) == Black) ++end;
            if (end - x > trackRight - trackLeft) {
                trackY = y;
                trackLeft = x;
                trackRight = end;
            }
            x = end + 1;
        }
    }
    if (trackY < 0 || trackRight - trackLeft < 40) return TThumb{};
    // The thumb reaches above and below the track.
    for (int x = trackLeft; x <= trackRight; ++x) {
        if (ColorAt(screen, g, x, trackY - 3) == Black && ColorAt(screen, g, x, trackY + 3) == Black)
            return TThumb{x + 1, trackY};
    }
    return TThumb{};
}

TEST_F(TProgramFixture, TheZoomSlidersThumbDoubleClickedOpensTheZoomDialog) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = TextFile("zoom.rtf", "{\\rtf1\\ansi Some text to look at.\\par}");
    pid_t running = -1;
    const std::string main = StartProgramOnKeys(file, running);
    ASSERT_FALSE(main.empty());
    const TWindowGeometry g = WindowGeometry(main);
    TThumb thumb;
    EXPECT_TRUE(WaitForScreen([&](const QImage& screen) {
        thumb = FindThumb(screen, g);
        return thumb.X >= 0;
    })) << "the status bar shows no zoom slider";
    ASSERT_GE(thumb.X, 0);

    Xdo("mousemove --window " + main + " " + std::to_string(thumb.X) + " " + std::to_string(thumb.Y) +
        " click --repeat 2 --delay 80 1");
    const std::string zoom = WaitForWindow("^Zoom$");
    EXPECT_FALSE(zoom.empty()) << "the double click on the thumb opened no Zoom dialog";
    if (!zoom.empty()) {
        Xdo("windowfocus --sync " + zoom);
        Xdo("key Escape");
        EXPECT_TRUE(WaitForWindowGone(zoom));
    }

    Xdo("mousemove --window " + main + " 400 300");
    Xdo("key alt+F4");
    EXPECT_EQ(WaitFor(running, 90s), 0);
}

}  // namespace
