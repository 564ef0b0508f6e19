// The Font Format dialog's colour box worked from the keys as a person
// would, on a virtual display through the X server (xdotool): a word
// selected, Ctrl+D, Alt+N to the font colour box, Alt+Down drops the
// colour palette, the arrows walk to Red and Enter picks it, Enter closes
// the dialog, Ctrl+S: the saved RTF file holds the word in red and the
// rest in the automatic colour.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "document/model/Document.h"
#include "tests/formats/import/LoadTestSupport.h"
#include "tests/shell/ProgramTestSupport.h"
#include "tests/shell/ScreenTestSupport.h"

using namespace qrv::test;

namespace {

TEST_F(TProgramFixture, TheFontColourPaletteDropsAndPicksAColourFromTheKeys) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file =
        TextFile("colour.rtf", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 alpha beta gamma\\par}");
    const std::string stamp = FileStamp(file);
    pid_t running = -1;
    const std::string main = StartProgramOnKeys(file, running);
    ASSERT_FALSE(main.empty()) << "the main window did not show";
    std::string dialog;
    ASSERT_TRUE(WaitUntil([&] {
        Xdo("key --delay 60 ctrl+Home ctrl+shift+Right ctrl+d");
        dialog = WaitForWindow("Font Format", 10s);
        return !dialog.empty();
    })) << "Ctrl+D showed no Font Format dialog";
    Xdo("windowfocus --sync " + dialog);
    // The access key reaches the font colour box; Alt+Down drops the
    // palette, its keys starting at "Auto", the box's colour.
    const std::string palette = KeysUntilWindow("alt+n alt+Down", "Color palette");
    ASSERT_FALSE(palette.empty()) << "Alt+Down dropped no colour palette";
    // Down under the middle of "Auto" (the fifth swatch), Left to the
    // fourth column, five rows down to Red.
    Xdo("key --delay 80 Down Left Down Down Down Down Down Return");
    ASSERT_TRUE(WaitForWindowGone(palette)) << "Enter in the palette did not pick and close it";
    Xdo("windowfocus --sync " + dialog);
    Xdo("key --delay 80 Return");
    ASSERT_TRUE(WaitForWindowGone(dialog)) << "Enter did not close the dialog";
    Xdo("key --delay 120 ctrl+s");
    ASSERT_TRUE(WaitForFileWritten(file, stamp)) << "the document was not saved";
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    // Read from a copy: the program keeps its file open.
    const std::string copy = TextFile("saved.rtf", bytes.str());
    TDoc doc(true);
    TRecordedPrompts prompts;
    ASSERT_TRUE(LoadFile(doc, copy, prompts));
    ASSERT_EQ(MainParagraphs(doc).front(), u"alpha beta gamma");
    TCharFormat f;
    doc.GetCharFormatAtPos(0, 2, f);
    EXPECT_EQ(f[csColor], 0x0000FF) << "the word is red";
    doc.GetCharFormatAtPos(0, 13, f);
    EXPECT_EQ(f[csColor], static_cast<Integer>(0xFF000000u)) << "the other words keep the automatic colour";
    Xdo("key --delay 120 alt+F4");
    EXPECT_EQ(WaitFor(running, 60s), 0);
}

// Under a window manager the palette drops without taking the desktop's
// keyboard: the Font Format dialog stays the active window with its title
// bar drawn as before (read back from the screen), while the keys, which
// still reach the palette, pick red; a click in the palette does not
// change that. (The click handed the palette the desktop's keyboard, and
// the dialog lost its active title bar.)
TEST_F(TProgramFixture, TheDroppedPaletteLeavesItsDialogsTitleBarActive) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    if (access("/usr/bin/openbox", X_OK) != 0) GTEST_SKIP() << "openbox is not installed";
    const TWindowManager manager;
    ASSERT_TRUE(manager.Running()) << "the window manager did not start";
    const std::string file =
        TextFile("lit.rtf", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 alpha beta gamma\\par}");
    const std::string stamp = FileStamp(file);
    pid_t running = -1;
    const std::string main = StartProgramOnKeys(file, running);
    ASSERT_FALSE(main.empty()) << "the main window did not show";
    const std::string dialog = KeysUntilWindow("ctrl+Home ctrl+shift+Right ctrl+d", "Font Format", main);
    ASSERT_FALSE(dialog.empty()) << "Ctrl+D showed no Font Format dialog";
    const auto active = [] {
        std::string id = Xdo("getactivewindow");
        while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
        return id;
    };
    ASSERT_TRUE(WaitUntil([&] { return active() == dialog; })) << "the dialog is not the active window";
    // The frame's title bar: a row of pixels above the dialog's client.
    const TWindowGeometry place = WindowGeometry(dialog);
    const auto titleBar = [&] {
        const QImage screen = GrabScreen();
        std::vector<int> row;
        for (int x = 20; x < place.Width - 20; x += 4) row.push_back(ColorAt(screen, place, x, -6));
        return row;
    };
    std::vector<int> lit;
    // The title bar as it stays: two readings alike.
    ASSERT_TRUE(WaitUntil([&] {
        const std::vector<int> first = titleBar();
        lit = titleBar();
        return first == lit && !lit.empty() && lit.front() >= 0;
    }));
    Xdo("key --delay 80 alt+n alt+Down");
    const std::string palette = WaitForWindow("^Color palette$", 10s);
    ASSERT_FALSE(palette.empty()) << "Alt+Down dropped no colour palette";
    // The palette is drawn (its swatches are not all one colour).
    ASSERT_TRUE(WaitUntil([&] {
        const QImage shown = GrabWindow(palette);
        return !shown.isNull() && shown.pixel(shown.width() / 2, shown.height() / 2) !=
                                      shown.pixel(shown.width() / 4, shown.height() * 3 / 4);
    }));
    EXPECT_EQ(active(), dialog) << "the palette took the desktop's keyboard";
    EXPECT_EQ(titleBar(), lit) << "the dialog's title bar changed";
    // A click on the palette's corner, where no swatch is, leaves it open,
    // and the desktop does not hand it the keyboard for it either; Down
    // then moves the palette's highlight from "Auto", which shows once the
    // click was dealt with.
    const QImage unclicked = GrabWindow(palette);
    Xdo("mousemove --window " + palette + " 1 1 click 1");
    Xdo("key Down");
    ASSERT_TRUE(WaitUntil([&] { return GrabWindow(palette) != unclicked; })) << "Down did not reach the palette";
    EXPECT_EQ(active(), dialog) << "a click in the palette took the desktop's keyboard";
    EXPECT_EQ(titleBar(), lit) << "a click in the palette changed the dialog's title bar";
    // As above: from under the middle of "Auto", Left to the fourth
    // column, five rows down to Red.
    Xdo("key --delay 80 Left Down Down Down Down Down Return");
    ASSERT_TRUE(WaitForWindowGone(palette)) << "Enter in the palette did not pick and close it";
    EXPECT_EQ(active(), dialog);
    Xdo("key --delay 80 Return");
    ASSERT_TRUE(WaitForWindowGone(dialog)) << "Enter did not close the dialog";
    Xdo("key --delay 120 ctrl+s");
    ASSERT_TRUE(WaitForFileWritten(file, stamp)) << "the document was not saved";
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string copy = TextFile("lit-saved.rtf", bytes.str());
    TDoc doc(true);
    TRecordedPrompts prompts;
    ASSERT_TRUE(LoadFile(doc, copy, prompts));
    TCharFormat f;
    doc.GetCharFormatAtPos(0, 2, f);
    EXPECT_EQ(f[csColor], 0x0000FF) << "the palette's keys picked red";
    Xdo("key --delay 120 alt+F4");
    EXPECT_EQ(WaitFor(running, 60s), 0);
}

}  // namespace
