// The program on a virtual display, driven through the X server (xdotool):
// a small RTF document is opened, Ctrl+H opens the Find/Replace window, a
// pattern and its replacement are typed, Replace All replaces every match,
// and the saved file holds the replaced text.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "document/model/Document.h"
#include "tests/common/Sandbox.h"
#include "tests/formats/import/LoadTestSupport.h"
#include "tests/shell/ProgramTestSupport.h"

using namespace qrv::test;

namespace {

std::string WaitForWindow(const std::string& name) {
    std::string window;
    for (int i = 0; i < 300 && window.empty(); ++i) {
        window = Xdo("search --onlyvisible --name \"" + name + "\"");
        if (window.empty()) std::this_thread::sleep_for(100ms);
    }
    return window.substr(0, window.find('\n'));
}

TEST_F(TProgramFixture, CtrlHReplaceAllAndSaveWritesTheReplacedText) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = TextFile("pets.rtf", "{\\rtf1\\ansi cat and dog and cat\\par a cat\\par}");

    // Replace All reports its count in a message box the user answers: the
    // program runs as a user runs it, not in the test mode that answers
    // message boxes from a queue.
    unsetenv("QRV_TEST_MODE");
    const pid_t running = Spawn({ZqvPath(), file});
    setenv("QRV_TEST_MODE", "1", 1);
    const std::string main = WaitForWindow("Quorvane Word Processor");
    ASSERT_FALSE(main.empty()) << "the main window did not show";
    std::this_thread::sleep_for(3000ms);
    Xdo("windowfocus --sync " + main);
    Xdo("mousemove --window " + main + " 400 300 click 1");
    std::this_thread::sleep_for(300ms);
    Xdo("key --delay 120 ctrl+Home ctrl+h");
    const std::string dialog = WaitForWindow("Find/Replace");
    ASSERT_FALSE(dialog.empty()) << "Ctrl+H did not open the Find/Replace window";
    std::this_thread::sleep_for(500ms);
    // The Find box has the focus, holding the word at the caret: emptied,
    // the pattern typed; the Replace box clicked into and the replacement typed;
    // Replace All clicked. The window is laid out in design pixels scaled
    // by its width.
    std::string geometry = Xdo("getwindowgeometry " + dialog);
    const std::size_t at = geometry.find("Geometry: ");
    ASSERT_NE(at, std::string::npos) << geometry;
    const int width = std::stoi(geometry.substr(at + 10));
    const auto place = [&](int x, int y) {
        return std::to_string(x * width / 470) + " " + std::to_string(y * width / 470);
    };
    Xdo("key --delay 60 End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace");
    Xdo("type --delay 120 cat");
    // A click on a box opens its list and a second one closes it.
    Xdo("mousemove --window " + dialog + " " + place(210, 62) + " click --repeat 2 --delay 300 1");
    std::this_thread::sleep_for(300ms);
    Xdo("type --delay 120 lion");
    Xdo("mousemove --window " + dialog + " " + place(395, 97) + " click 1");
    std::this_thread::sleep_for(1000ms);
    // The count of replacements, then the window closed with Esc.
    Xdo("key --delay 120 Return");
    std::this_thread::sleep_for(300ms);
    Xdo("key --delay 120 Escape");
    std::this_thread::sleep_for(300ms);
    Xdo("windowfocus --sync " + main);
    Xdo("key --delay 120 ctrl+s");
    std::this_thread::sleep_for(1000ms);
    Xdo("key --delay 120 alt+F4");
    EXPECT_EQ(WaitFor(running, 60s), 0);

    TDoc doc(true);
    TRecordedPrompts prompts;
    ASSERT_TRUE(LoadFile(doc, file, prompts));
    ASSERT_GE(doc.StoryCounts[stMain], 2);
    std::vector<std::u16string> pars;
    for (Integer i = 0; i < 2; ++i) {
        TDocRange range;
        MakeDocRange(i, 0, i, doc.GetParLength(i) - 1, range);
        pars.push_back(doc.GetRangeTextW(range, 0));
    }
    EXPECT_EQ(pars, (std::vector<std::u16string>{u"lion and dog and lion", u"a lion"}));
}

}  // namespace
