// The status bar on a virtual display, used as a person does: the zoom
// slider's thumb double-clicked opens the Zoom dialog; a right click on the
// caret's place lists the bookmarks, and the one typed is gone to.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/model/Document.h"
#include "tests/formats/import/LoadTestSupport.h"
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

// In the list the right click opens, "g" picks "gamma" (the list is the
// string-list popup of Show Bookmarks, not a menu); Enter goes there, and
// the text typed next lands in that bookmark's paragraph.
TEST_F(TProgramFixture, ARightClickOnTheCaretsPlaceListsTheBookmarksToGoTo) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = TextFile(
        "marks.rtf", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 "
                     "{\\*\\bkmkstart alpha}first{\\*\\bkmkend alpha}\\par "
                     "{\\*\\bkmkstart beta}second{\\*\\bkmkend beta}\\par "
                     "{\\*\\bkmkstart gamma}third{\\*\\bkmkend gamma}\\par}");
    pid_t running = -1;
    const std::string main = StartProgramOnKeys(file, running);
    ASSERT_FALSE(main.empty());
    const TWindowGeometry g = WindowGeometry(main);
    TThumb thumb;
    ASSERT_TRUE(WaitForScreen([&](const QImage& screen) {
        thumb = FindThumb(screen, g);
        return thumb.X >= 0;
    })) << "the status bar shows no zoom slider";

    // The caret's page and line stand at the bar's left end.
    std::string list;
    WaitUntil([&] {
        Xdo("mousemove --window " + main + " 40 " + std::to_string(thumb.Y) + " click 3");
        list = WaitForWindow("^Bookmarks$", 3s);
        return !list.empty();
    });
    ASSERT_FALSE(list.empty()) << "the right click showed no list of the bookmarks";
    Xdo("type --delay 80 \"g\"");
    Xdo("key --delay 120 Return");
    ASSERT_TRUE(WaitForWindowGone(list)) << "Enter did not close the list";
    Xdo("windowfocus --sync " + main);
    Xdo("type --delay 80 \"Here \"");
    ASSERT_TRUE(SaveWithCtrlS(file)) << "the document was not saved";
    Xdo("key --delay 120 alt+F4");
    EXPECT_EQ(WaitFor(running, 90s), 0);

    TDoc doc(true);
    TRecordedPrompts prompts;
    ASSERT_TRUE(LoadFile(doc, file, prompts));
    const std::vector<std::u16string> pars = MainParagraphs(doc);
    ASSERT_GE(pars.size(), 3u);
    EXPECT_EQ(pars[0], u"first");
    EXPECT_EQ(pars[2], u"Here third");
}

}  // namespace
