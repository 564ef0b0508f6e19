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

}  // namespace
