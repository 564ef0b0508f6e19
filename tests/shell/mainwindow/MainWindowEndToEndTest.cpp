// The main window on a virtual display, sized and switched to full screen
// through the X server (xdotool) as a desktop or a person does it: what the
// screen shows afterwards is the window laid out again to its new size,
// in full screen without the bars.

#include <gtest/gtest.h>

#include <string>

#include "tests/shell/ProgramTestSupport.h"
#include "tests/shell/ScreenTestSupport.h"

using namespace qrv::test;

namespace {

// The colour of the status bar's face.
constexpr int StatusBarColor = 0xBEBBB4;

// The window's layout fills the size: the document window's caption strip
// reaches its right edge and the status bar lies along its bottom.
bool LaidOutTo(const QImage& screen, const TWindowGeometry& g) {
    return ColorAt(screen, g, g.Width - 60, DocumentCaptionY(screen, g)) == ActiveCaptionColor &&
           ColorAt(screen, g, g.Width / 2, g.Height - 5) == StatusBarColor;
}

// Full screen as the settings have it by default: no menu, toolbars or
// status bar; the document window's caption strip is the screen's top
// row and the text reaches its bottom.
bool BarsHiddenOn(const QImage& screen, const TWindowGeometry& g) {
    return ColorAt(screen, g, g.Width - 60, 1) == ActiveCaptionColor &&
           ColorAt(screen, g, g.Width / 2, g.Height - 5) != StatusBarColor;
}

TEST_F(TProgramFixture, ResizingAndFullScreenLayTheWindowOutAgainAndEscLeavesFullScreen) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = TextFile("note.rtf", "{\\rtf1\\ansi A short note.\\par}");
    const pid_t running = Spawn({ZqvPath(), file});
    const std::string main = WaitForWindow("Quorvane Word Processor");
    ASSERT_FALSE(main.empty()) << "the main window did not show";
    ASSERT_TRUE(WaitForDocumentWindow(main)) << "the document did not show";
    const TWindowGeometry before = WindowGeometry(main);
    ASSERT_TRUE(LaidOutTo(GrabScreen(), before));

    // Made larger from outside, as a desktop does.
    const TWindowGeometry larger{before.X, before.Y, before.Width + 240, before.Height + 200};
    Xdo("windowsize " + main + " " + std::to_string(larger.Width) + " " + std::to_string(larger.Height));
    EXPECT_TRUE(WaitUntil([&] { return WindowGeometry(main) == larger; }));
    EXPECT_TRUE(WaitForScreen([&](const QImage& screen) { return LaidOutTo(screen, larger); }))
        << "the window was not laid out again";

    // F9: the whole screen, laid out to it without the bars; Esc: the
    // window as it was, bars and all.
    Xdo("windowfocus --sync " + main);
    Xdo("key F9");
    const QImage now = GrabScreen();
    const TWindowGeometry screen{0, 0, now.width(), now.height()};
    EXPECT_TRUE(WaitUntil([&] { return WindowGeometry(main) == screen; })) << "full screen does not fill the screen";
    EXPECT_TRUE(WaitForScreen([&](const QImage& shown) { return BarsHiddenOn(shown, screen); }))
        << "full screen shows the bars its settings hide";
    Xdo("key Escape");
    EXPECT_TRUE(WaitUntil([&] { return WindowGeometry(main) == larger; })) << "Esc did not leave full screen";
    EXPECT_TRUE(WaitForScreen([&](const QImage& shown) { return LaidOutTo(shown, larger); }));

    Xdo("key alt+F4");
    EXPECT_EQ(WaitFor(running, 90s), 0);
}

// With the last document closed the main window has the keys: Ctrl+N
// gives a new document and Ctrl+W closes it again, without a click first.
TEST_F(TProgramFixture, WithNoDocumentOpenTheHotKeysStillWork) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = TextFile("note.rtf", "{\\rtf1\\ansi A short note.\\par}");
    const pid_t running = Spawn({ZqvPath(), file});
    const std::string main = WaitForWindow("Quorvane Word Processor");
    ASSERT_FALSE(main.empty()) << "the main window did not show";
    ASSERT_TRUE(WaitForDocumentWindow(main)) << "the document did not show";
    const TWindowGeometry g = WindowGeometry(main);
    const auto documentShown = [&](const QImage& screen) { return DocumentCaptionY(screen, g) >= 0; };
    Xdo("windowfocus --sync " + main);
    for (int round = 0; round < 2; ++round) {
        // Ctrl+W again while the document shows: a key pressed as the window
        // first takes the keyboard may reach it before it is ready, and with
        // no document open a second Ctrl+W does nothing.
        ASSERT_TRUE(WaitUntil([&] {
            Xdo("key --delay 120 ctrl+w");
            return WaitForScreen([&](const QImage& s) { return !documentShown(s); }, 15s);
        })) << "the document stayed open";
        Xdo("key --delay 120 ctrl+n");
        ASSERT_TRUE(WaitForScreen(documentShown)) << "Ctrl+N with no document open gave none";
    }
    Xdo("key alt+F4");
    EXPECT_EQ(WaitFor(running, 90s), 0);
}

// The floating Go To window has nothing to go to once the last document
// closed: it goes with it.
TEST_F(TProgramFixture, ClosingTheLastDocumentHidesTheGoToWindow) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = TextFile("note.rtf", "{\\rtf1\\ansi A short note.\\par}");
    const pid_t running = Spawn({ZqvPath(), file});
    const std::string main = WaitForWindow("Quorvane Word Processor");
    ASSERT_FALSE(main.empty()) << "the main window did not show";
    ASSERT_TRUE(WaitForDocumentWindow(main)) << "the document did not show";
    const std::string goTo = KeysUntilWindow("ctrl+g", "^Go To$", main);
    ASSERT_FALSE(goTo.empty()) << "Ctrl+G showed no Go To window";
    // Back in the text with a click, as a person goes back to it.
    const TWindowGeometry g = WindowGeometry(main);
    Xdo("mousemove --window " + main + " " + std::to_string(g.Width / 2) + " " + std::to_string(g.Height / 3) +
        " click 1");
    Xdo("sleep 0.3 key --delay 120 ctrl+w");
    ASSERT_TRUE(WaitForScreen([&](const QImage& s) { return DocumentCaptionY(s, g) < 0; }))
        << "the document stayed open";
    EXPECT_TRUE(WaitForWindowGone(goTo)) << "the Go To window stayed with no document open";
    Xdo("key alt+F4");
    EXPECT_EQ(WaitFor(running, 90s), 0);
}

}  // namespace
