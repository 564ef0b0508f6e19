// The Overused Words window tried as a person would, on a virtual display
// through the X server (xdotool): Tools > Overused Words opened by its
// keys (the menu has two items on "v": Enter takes the first), Enter
// pressing Next, which selects both places of the repeated word; Esc
// closes the window, Delete removes the selection and the replacement is
// typed where the first place was; Ctrl+S saves it. The saved file lacks
// both places of the repetition and holds the typed word at the first.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/model/Document.h"
#include "tests/formats/import/LoadTestSupport.h"
#include "tests/shell/ProgramTestSupport.h"
#include "tests/shell/ScreenTestSupport.h"

using namespace qrv::test;

namespace {

TEST_F(TProgramFixture, OverusedWordsNextSelectsBothPlacesOfTheRepeatedWord) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    TurnOffTypingAids();
    const std::string file =
        TextFile("repeated.rtf", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard\\plain\\f0\\fs24\\lang1033 "
                                 "The river runs fast and the river bends.\\par}");
    const std::string stamp = FileStamp(file);
    pid_t running = -1;
    const std::string main = StartProgramOnKeys(file, running);
    ASSERT_FALSE(main.empty()) << "the main window did not show";
    Xdo("key --delay 100 ctrl+Home");
    const std::string window = KeysUntilWindow("alt+t v Return", "^Overused Words$");
    ASSERT_FALSE(window.empty()) << "Tools > Overused Words showed no window";
    Xdo("key --delay 120 Return");
    Xdo("key --delay 120 Escape");
    ASSERT_TRUE(WaitForWindowGone(window)) << "Esc did not close the window";
    Xdo("windowfocus --sync " + main);
    Xdo("key --delay 120 Delete");
    Xdo("type --delay 100 \"stream \"");
    Xdo("key --delay 120 ctrl+s");
    ASSERT_TRUE(WaitForFileWritten(file, stamp)) << "the document was not saved";
    Xdo("key --delay 120 alt+F4");
    EXPECT_EQ(WaitFor(running, 60s), 0);

    TDoc doc(true);
    TRecordedPrompts prompts;
    ASSERT_TRUE(LoadFile(doc, file, prompts));
    const std::vector<std::u16string> pars = MainParagraphs(doc);
    ASSERT_FALSE(pars.empty());
    EXPECT_EQ(pars.front(), u"The stream runs fast and the bends.");
}

}  // namespace
