// What the document window shows of the page beyond its text, tried as a
// person would on a virtual display (xdotool): View > Page Margin Borders
// and Table > Gridlines switch their dotted lines off and on again; Print
// Preview shows the page without the spelling marks, which no printed page
// has.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/shell/ProgramTestSupport.h"
#include "tests/shell/ScreenTestSupport.h"

using namespace qrv::test;

namespace {

// How many pixels of the document window's text area (below its caption
// strip, above the status bar, left of the scroll bar: the toolbars and the
// status bar have colours of their own) show exactly the colour.
int TextAreaPixels(const std::string& main, const QImage& screen, int colour) {
    const TWindowGeometry g = WindowGeometry(main);
    const int caption = DocumentCaptionY(screen, g);
    int count = 0;
    for (int y = std::max(caption, 0) + 20; y < g.Height - 60; ++y)
        for (int x = 0; x < g.Width - 30; ++x) count += ColorAt(screen, g, x, y) == colour ? 1 : 0;
    return count;
}

// The red of the spelling marks.
constexpr int MarkRed = 0xFF0000;

// The page margin borders: the colour scheme's grey for them.
constexpr int MarginBorderGrey = 0xB0B0B0;

// View > Page Margin Borders (Alt+V, M) takes the dotted lines round the
// text area away and brings them back. (The command flipped the view
// option, the painting did not read it.)
TEST_F(TProgramFixture, PageMarginBordersGoAndComeBackWithTheViewCommand) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = TextFile("margins.rtf", "{\\rtf1\\ansi \\par}");
    pid_t running = -1;
    const std::string main = StartProgramOnKeys(file, running);
    ASSERT_FALSE(main.empty()) << "the document did not show";
    const auto borders = [&] { return TextAreaPixels(main, GrabScreen(), MarginBorderGrey); };
    // A new user's view shows them.
    ASSERT_TRUE(WaitUntil([&] { return borders() > 200; })) << "no margin borders: " << borders();
    Xdo("key --delay 100 alt+v m");
    EXPECT_TRUE(WaitUntil([&] { return borders() < 20; })) << "View > Page Margin Borders left them: " << borders();
    Xdo("key --delay 100 alt+v m");
    EXPECT_TRUE(WaitUntil([&] { return borders() > 200; })) << "they did not come back: " << borders();
    Xdo("key --delay 120 alt+F4");
    EXPECT_EQ(WaitFor(running, 60s), 0);
}

// The gridlines of cells without borders: dotted grey.
constexpr int GridlineGrey = 0x808080;

// Table > Gridlines (the table's context menu, Shift+F10) takes the dotted
// lines of a table without borders away and brings them back. (The
// command flipped the view option, the painting did not read it.)
TEST_F(TProgramFixture, TableGridlinesGoAndComeBackWithTheTableCommand) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = TextFile("table.rtf",
                                      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\fs24\\trowd\\cellx3000\\cellx6000"
                                      "\\intbl alpha\\cell beta\\cell\\row\\pard after\\par}");
    pid_t running = -1;
    const std::string main = StartProgramOnKeys(file, running);
    ASSERT_FALSE(main.empty()) << "the document did not show";
    const auto gridlines = [&] { return TextAreaPixels(main, GrabScreen(), GridlineGrey); };
    ASSERT_TRUE(WaitUntil([&] { return gridlines() > 200; })) << "no gridlines: " << gridlines();
    // The menu's last item is Table Properties; nine enabled items up,
    // Gridlines (Merge Cells is grey for one cell).
    const char* toggle = "key --delay 100 ctrl+Home shift+F10 End Up Up Up Up Up Up Up Up Up Return";
    Xdo(toggle);
    EXPECT_TRUE(WaitUntil([&] { return gridlines() < 60; })) << "Table > Gridlines left them: " << gridlines();
    Xdo(toggle);
    EXPECT_TRUE(WaitUntil([&] { return gridlines() > 200; })) << "they did not come back: " << gridlines();
    Xdo("key --delay 120 Escape alt+F4");
    kill(running, SIGKILL);
    WaitFor(running, 30s);
}

// Print Preview shows the page as it prints: the red marks of the
// misspelt words the document window shows are not drawn on it. (They
// were.)
TEST_F(TProgramFixture, PrintPreviewShowsNoSpellingMarks) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = TextFile(
        "preview.rtf", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\fs32\\lang1033 Thsi is a tset of speling.\\par}");
    pid_t running = -1;
    const std::string main = StartProgramOnKeys(file, running);
    ASSERT_FALSE(main.empty()) << "the document did not show";
    ASSERT_TRUE(WaitUntil([&] { return TextAreaPixels(main, GrabScreen(), MarkRed) > 20; })) << "the misspelt words are not marked";
    const QImage editing = GrabScreen();
    Xdo("key --delay 100 ctrl+F2");
    // The preview once it shows and stays as it is.
    QImage last;
    QImage preview;
    ASSERT_TRUE(WaitUntil([&] {
        preview = GrabScreen();
        const bool settled = !preview.isNull() && preview != editing && preview == last;
        last = preview;
        return settled;
    })) << "Ctrl+F2 showed no preview";
    EXPECT_EQ(TextAreaPixels(main, preview, MarkRed), 0) << "the preview shows spelling marks";
    kill(running, SIGKILL);
    WaitFor(running, 30s);
}

}  // namespace


