// The open dialog's preview read with the keys, tried as a person would
// on a virtual display (xdotool): a long document under the cursor, the
// page layout preview chosen in the panel's list with the mouse: Page Down
// then scrolls the preview (its scroll bar has the keys), the list keeping
// its choice.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <QImage>
#include <QRect>

#include "tests/document/layout/PrintTestSupport.h"
#include "tests/shell/ProgramTestSupport.h"
#include "tests/shell/ScreenTestSupport.h"

using namespace qrv::test;

namespace {

TEST_F(TProgramFixture, ChoosingThePageLayoutPreviewGivesItsScrollBarTheKeys) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs28 ";
    for (int i = 1; i <= 150; ++i) rtf += "line " + std::to_string(i) + " of the long document\\par ";
    const std::string file = TextFile("long.rtf", rtf + "}");
    unsetenv("QRV_TEST_MODE");
    const pid_t running = Spawn({ZqvPath()});
    setenv("QRV_TEST_MODE", "1", 1);
    const std::string main = WaitForWindow("Quorvane Word Processor");
    ASSERT_FALSE(main.empty()) << "the main window did not show";
    const std::string open = KeysUntilWindow("ctrl+o", "Open Document", main);
    ASSERT_FALSE(open.empty()) << "Ctrl+O showed no open dialog";
    Xdo("key --delay 60 ctrl+a");
    Xdo("type --delay 20 " + Quote(file.substr(0, file.rfind('/') + 1)));
    Xdo("key --delay 60 Return");
    // Back to the list, the document chosen; the keys again until the
    // panel shows its text.
    Xdo("key --delay 100 shift+Tab");
    const TWindowGeometry dialog = WindowGeometry(open);
    const QRect panel(dialog.Width * 3 / 4, 70, dialog.Width / 4 - 24, dialog.Height / 2);
    const QRect list(dialog.Width * 3 / 4, 12, dialog.Width / 4 - 24, 30);
    const auto ink = [&](const QImage& shown) {
        int dark = 0;
        for (int y = panel.top(); y < panel.bottom(); ++y)
            for (int x = panel.left(); x < panel.right(); ++x) dark += qGray(shown.pixel(x, y)) < 100;
        return dark;
    };
    QImage readable;
    ASSERT_TRUE(WaitUntil([&] {
        Xdo("key --delay 100 End");
        return WaitUntil(
            [&] {
                readable = GrabWindow(open);
                return !readable.isNull() && ink(readable) > 200;
            },
            5s);
    })) << "the panel shows no text of the document";

    // The page layout preview chosen with the mouse in the panel's list.
    Xdo("mousemove --sync " + std::to_string(dialog.X + list.center().x()) + " " +
        std::to_string(dialog.Y + list.center().y()));
    // The keys go to the list's drop-down once it shows over the gap below
    // the list: on a closed list Down would choose at once, and the late
    // drop-down would then take Page Down. The page layout shows once the
    // drop-down is gone again (while open it covers the panel).
    const QRect gap(list.left(), list.bottom() + 2, list.width(), 20);
    const QImage closed = GrabWindow(open);
    Xdo("click 1");
    ASSERT_FALSE(WaitForPixels(open, [&](const QImage& now) { return now.copy(gap) != closed.copy(gap); }).isNull())
        << "the list did not drop down";
    Xdo("key --delay 200 Down Return");
    QImage pageLayout, last;
    ASSERT_FALSE((pageLayout = WaitForPixels(open, [&](const QImage& now) {
                      const bool settled = now == last;
                      last = now;
                      return settled && now.copy(gap) == closed.copy(gap) && now.copy(panel) != readable.copy(panel);
                  })).isNull())
        << "the panel did not change to the page layout preview";

    // Page Down: the preview scrolls, the list keeps its choice.
    Xdo("key --delay 100 Next");
    QImage scrolled;
    ASSERT_FALSE((scrolled = WaitForPixels(open, [&](const QImage& now) {
                      return now.copy(panel) != pageLayout.copy(panel);
                  })).isNull())
        << "Page Down did not scroll the preview";
    EXPECT_EQ(scrolled.copy(list), pageLayout.copy(list)) << "the mode list took the key";
    Xdo("windowfocus --sync " + open);
    Xdo("key --delay 60 Escape");
    EXPECT_TRUE(WaitForWindowGone(open));
    Xdo("windowfocus --sync " + main);
    Xdo("key --delay 60 alt+F4");
    EXPECT_EQ(WaitFor(running, 60s), 0);
}

}  // namespace
