// The document's context menu on a virtual display, driven through the X
// server by xdotool: a right click inside the selection opens the popup
// and its access key C runs Copy (pasted at the end, the text doubles); a
// right click on a word and Esc closes the popup with nothing run, the
// typing going on where the click put the caret; Shift+F10 on a selected
// word opens the menu at the caret and U runs Cut. The saved file shows
// each step.

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "document/model/Document.h"
#include "tests/common/Sandbox.h"
#include "tests/formats/import/LoadTestSupport.h"
#include "tests/shell/ProgramTestSupport.h"

using namespace qrv::test;
using qrv::test::MainText;

namespace {

int Count(const std::string& text, const std::string& word) {
    int n = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + word.size())) ++n;
    return n;
}

// The window's size, once two looks a moment apart agree (the window
// has settled after showing).
std::string SettledGeometry(const std::string& window) {
    std::string last;
    for (int i = 0; i < 100; ++i) {
        const std::string now = Xdo("getwindowgeometry " + window);
        if (!now.empty() && now == last) return now;
        last = now;
        std::this_thread::sleep_for(200ms);
    }
    return last;
}

TEST_F(TProgramFixture, TheContextMenuPopsUpAndRunsTheChosenCommand) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    // Large words fill the page, so wherever the mouse is on it, it is on
    // a word.
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\fs72 ";
    for (int i = 0; i < 60; ++i) rtf += "word ";
    rtf += "\\par}";
    const std::string file = TextFile("words.rtf", rtf);

    const pid_t running = Spawn({ZqvPath(), file});
    const std::string window = WaitForWindow("Quorvane Word Processor");
    ASSERT_FALSE(window.empty()) << "the main window did not show";
    ASSERT_FALSE(SettledGeometry(window).empty());
    Xdo("windowfocus --sync " + window);
    const std::string at = "mousemove --window " + window + " 420 330 ";
    // Everything selected, the right button inside the selection, C: Copy.
    // Pasted at the end, the text is there twice.
    Xdo(at + "click 1");
    Xdo("key --delay 100 ctrl+a");
    Xdo(at + "click 3");
    Xdo("key --delay 100 c ctrl+End ctrl+v");
    // A right click on a word outside any selection, then Esc: nothing
    // runs, and what is typed next goes where the click put the caret.
    Xdo(at + "click 3");
    Xdo("key --delay 100 Escape");
    Xdo("type --delay 100 Q");
    // A word selected from the keyboard, Shift+F10, U: Cut.
    Xdo("key --delay 100 ctrl+End ctrl+shift+Left shift+F10 u");
    Xdo("key --delay 100 ctrl+s");
    Xdo("key --delay 100 alt+F4");
    ASSERT_EQ(WaitFor(running, 60s), 0);

    TDoc doc(true);
    TRecordedPrompts prompts;
    ASSERT_TRUE(LoadFile(doc, file, prompts));
    const std::string text = MainText(doc);
    // 60 words copied and pasted, one of them cut again.
    EXPECT_EQ(Count(text, "word"), 119) << text;
    EXPECT_EQ(Count(text, "Q"), 1) << text;
    // Typed where the right click put the caret, not at the end.
    EXPECT_LT(text.find("Q"), text.rfind("word")) << text;
}

}  // namespace
