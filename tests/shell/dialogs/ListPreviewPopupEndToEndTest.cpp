// The "Full preview" button of the list dialogs tried as a person would,
// on a virtual display through the X server (xdotool): with the pointer on
// a List Gallery item too small to read, the button shows in the item's
// corner and stays while the pointer moves onto it; its click opens the
// item at full size. Where a preview goes near the work area's edges is
// tried on its own.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "shell/mainwindow/FullListPreviewForm.h"
#include "tests/shell/ProgramTestSupport.h"
#include "tests/shell/ScreenTestSupport.h"

using namespace qrv::test;

namespace {

// The button and the full preview both carry this window name; the button
// is the small one.
struct TPreviewWindows {
    std::string Button, Preview;
    TWindowGeometry ButtonPlace, PreviewPlace;
};

TPreviewWindows ShownPreviewWindows() {
    TPreviewWindows shown;
    std::istringstream lines(VisibleWindows("^Full preview$"));
    for (std::string id; std::getline(lines, id);) {
        if (id.empty()) continue;
        const TWindowGeometry g = WindowGeometry(id);
        if (g.Width <= 40 && g.Height <= 40) {
            shown.Button = id;
            shown.ButtonPlace = g;
        } else {
            shown.Preview = id;
            shown.PreviewPlace = g;
        }
    }
    return shown;
}

// The gallery's four columns of items, in the dialog's client area.
constexpr int kGalleryLeft = 10, kGalleryTop = 328, kColumnWidth = 122, kItemHeight = 172;

// Moves the pointer over the gallery's items from the first column on
// until the button shows beside one; the column, or -1.
int PointAtCrampedItem(const std::string& dialog) {
    for (int column = 0; column < 4; ++column) {
        Xdo("mousemove --window " + dialog + " " + std::to_string(kGalleryLeft + column * kColumnWidth + 40) + " " +
            std::to_string(kGalleryTop + kItemHeight / 2));
        if (WaitUntil([] { return !ShownPreviewWindows().Button.empty(); }, 3s)) return column;
    }
    return -1;
}

// The pointer onto the shown button, which stays, and its click: the full
// preview's place, or an empty one when none opened.
TWindowGeometry ClickFullPreviewButton(const TPreviewWindows& shown) {
    Xdo("mousemove " + std::to_string(shown.ButtonPlace.X + shown.ButtonPlace.Width / 2) + " " +
        std::to_string(shown.ButtonPlace.Y + shown.ButtonPlace.Height / 2));
    EXPECT_FALSE(WaitUntil([] { return ShownPreviewWindows().Button.empty(); }, 2s))
        << "the button hid when the pointer came onto it";
    Xdo("click 1");
    if (!WaitUntil([] { return !ShownPreviewWindows().Preview.empty(); }, 10s)) return {};
    return ShownPreviewWindows().PreviewPlace;
}

TEST_F(TProgramFixture, TheFullPreviewButtonOfACrampedGalleryItemOpensItAtFullSizeUntilAKey) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file =
        TextFile("list.rtf", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 alpha\\par beta\\par}");
    pid_t running = -1;
    const std::string main = StartProgramOnKeys(file, running);
    ASSERT_FALSE(main.empty()) << "the main window did not show";
    const std::string dialog =
        KeysUntilWindow("ctrl+Home alt+o l", "^Bullets and Numbering$", std::string(), "Escape Escape");
    ASSERT_FALSE(dialog.empty()) << "Format > List showed no Bullets and Numbering dialog";
    // The outline lists: each shows fewer levels than it has.
    Xdo("key --delay 80 alt+o");

    const int column = PointAtCrampedItem(dialog);
    ASSERT_GE(column, 0) << "no gallery item showed the Full preview button";
    const TPreviewWindows first = ShownPreviewWindows();
    const TWindowGeometry place = WindowGeometry(dialog);
    EXPECT_GE(first.ButtonPlace.X, place.X + kGalleryLeft + column * kColumnWidth) << "the button is by the item";
    EXPECT_LE(first.ButtonPlace.X + first.ButtonPlace.Width, place.X + kGalleryLeft + (column + 1) * kColumnWidth);

    // Onto the button: it stays, and its click opens the preview, at
    // least as wide as the item (whose bars reach its right edge).
    const TWindowGeometry full = ClickFullPreviewButton(first);
    ASSERT_GT(full.Width, 0) << "the click opened no full preview";
    EXPECT_GT(full.X + full.Width, first.ButtonPlace.X + first.ButtonPlace.Width) << "narrower than the item it shows";
    EXPECT_GT(full.Height, kItemHeight) << "all levels show";
    EXPECT_FALSE(WaitUntil([] { return ShownPreviewWindows().Preview.empty(); }, 2s))
        << "the full preview closed by itself";
    Xdo("key --delay 80 space");
    EXPECT_TRUE(WaitUntil([] { return ShownPreviewWindows().Preview.empty(); }, 10s)) << "a key left the preview open";
    Xdo("windowfocus --sync " + dialog);
    Xdo("key --delay 80 Escape");
    ASSERT_TRUE(WaitForWindowGone(dialog)) << "Esc did not close the dialog";
    Xdo("windowfocus --sync " + main);
    Xdo("key --delay 120 alt+F4");
    EXPECT_EQ(WaitFor(running, 60s), 0);
}

// The dialog's large preview of an outline list shows fewer levels than
// the list has: it offers the full preview too, with all nine levels.
TEST_F(TProgramFixture, TheListDialogsLargePreviewOfAnOutlineListOpensAtFullSize) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file =
        TextFile("list.rtf", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 alpha\\par beta\\par}");
    pid_t running = -1;
    const std::string main = StartProgramOnKeys(file, running);
    ASSERT_FALSE(main.empty()) << "the main window did not show";
    const std::string dialog =
        KeysUntilWindow("ctrl+Home alt+o l", "^Bullets and Numbering$", std::string(), "Escape Escape");
    ASSERT_FALSE(dialog.empty()) << "Format > List showed no Bullets and Numbering dialog";
    Xdo("key --delay 80 alt+o");

    // The large preview at (10, 26), 170 x 226 in the client area.
    constexpr int previewLeft = 10, previewTop = 26, previewWidth = 170, previewHeight = 226;
    Xdo("mousemove --window " + dialog + " " + std::to_string(previewLeft + previewWidth / 2) + " " +
        std::to_string(previewTop + previewHeight / 2));
    ASSERT_TRUE(WaitUntil([] { return !ShownPreviewWindows().Button.empty(); }, 5s))
        << "the large preview showed no Full preview button";
    const TPreviewWindows shown = ShownPreviewWindows();
    const TWindowGeometry place = WindowGeometry(dialog);
    EXPECT_GE(shown.ButtonPlace.X, place.X + previewLeft + previewWidth / 2) << "in the preview's top right corner";
    EXPECT_LE(shown.ButtonPlace.X + shown.ButtonPlace.Width, place.X + previewLeft + previewWidth);
    EXPECT_LE(shown.ButtonPlace.Y, place.Y + previewTop + previewHeight / 4);

    const TWindowGeometry full = ClickFullPreviewButton(shown);
    ASSERT_GT(full.Width, 0) << "the click opened no full preview";
    EXPECT_GT(full.X + full.Width, shown.ButtonPlace.X + shown.ButtonPlace.Width) << "narrower than the preview";
    EXPECT_GT(full.Height, previewHeight) << "the nine levels need more than the preview's height";
    Xdo("key --delay 80 space");
    EXPECT_TRUE(WaitUntil([] { return ShownPreviewWindows().Preview.empty(); }, 10s)) << "a key left the preview open";
    Xdo("windowfocus --sync " + dialog);
    Xdo("key --delay 80 Escape");
    ASSERT_TRUE(WaitForWindowGone(dialog)) << "Esc did not close the dialog";
    Xdo("windowfocus --sync " + main);
    Xdo("key --delay 120 alt+F4");
    EXPECT_EQ(WaitFor(running, 60s), 0);
}

// Where a preview goes in a 1000 x 700 work area from (0, 20).
TEST(TFullListPreviewFormTest, APreviewIsKeptInsideTheWorkArea) {
    const RECT work{0, 20, 1000, 720};
    struct TCase {
        const char* what;
        RECT bounds, expected;
    };
    const std::vector<TCase> cases{
        {"inside stays", {100, 100, 300, 400}, {100, 100, 300, 400}},
        {"past the right edge moves left", {900, 100, 1100, 400}, {800, 100, 1000, 400}},
        {"past the bottom moves up", {100, 600, 300, 900}, {100, 420, 300, 720}},
        {"above the top moves down", {100, 0, 300, 300}, {100, 20, 300, 320}},
        {"wider than the area is aligned left", {500, 100, 1700, 400}, {0, 100, 1200, 400}},
        {"higher than the area is aligned at the top", {100, 300, 300, 1300}, {100, 20, 300, 1020}},
    };
    for (const TCase& c : cases) {
        const RECT r = TFullListPreviewForm::KeepInside(c.bounds, work);
        EXPECT_EQ(r.left, c.expected.left) << c.what;
        EXPECT_EQ(r.top, c.expected.top) << c.what;
        EXPECT_EQ(r.right, c.expected.right) << c.what;
        EXPECT_EQ(r.bottom, c.expected.bottom) << c.what;
    }
}

}  // namespace
