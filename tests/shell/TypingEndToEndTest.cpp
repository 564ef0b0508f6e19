// The program on a virtual display, driven by a person's input through the
// X server (xdotool): a copy of a real RTF document is opened, a sentence
// with accents and an emoji typed, a word made bold, the file saved and the
// program closed with Alt+F4. The saved file, read again, holds the
// sentence, the bold word and everything the file held before. And a small
// document's words replaced through the Find/Replace window (Ctrl+H) and
// saved.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "document/model/Document.h"
#include "document/model/Par.h"
#include "tests/common/Sandbox.h"
#include "tests/formats/import/LoadTestSupport.h"
#include "tests/shell/ProgramTestSupport.h"

using namespace qrv::test;

namespace {

// The document's paragraphs of the main text as UTF-16.
std::vector<std::u16string> Paragraphs(const TDoc& doc) {
    std::vector<std::u16string> out;
    for (Integer i = 0; i < doc.StoryCounts[stMain]; ++i) {
        TDocRange range;
        MakeDocRange(i, 0, i, doc.GetParLength(i) - 1, range);
        out.push_back(doc.GetRangeTextW(range, 0));
    }
    return out;
}

TEST_F(TProgramFixture, TypingABoldWordAndSavingThroughTheKeyboardKeepsTheDocument) {
    if (!CorpusAvailable()) GTEST_SKIP() << "no corpus";
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string copy = SandboxFile("typed.rtf");
    std::filesystem::copy_file(CorpusPath("rtf/tika__testRTF.rtf"), copy);

    std::vector<std::u16string> before;
    {
        TDoc doc(true);
        TRecordedPrompts prompts;
        ASSERT_TRUE(LoadFile(doc, copy, prompts));
        before = Paragraphs(doc);
    }

    const pid_t running = Spawn({ZqvPath(), copy});
    const std::string window = WaitForWindow("Quorvane Word Processor");
    ASSERT_FALSE(window.empty()) << "the main window did not show";
    std::this_thread::sleep_for(3000ms);
    // Into the text, to its start; the sentence, Enter; the last word of the
    // sentence selected and made bold; saved; closed.
    Xdo("windowfocus --sync " + window);
    Xdo("mousemove --window " + window + " 400 300 click 1");
    std::this_thread::sleep_for(300ms);
    Xdo("key --delay 120 ctrl+Home");
    Xdo("type --delay 120 \"Caf\xC3\xA9 d\xC3\xA9j\xC3\xA0 vu \xF0\x9F\x98\x80 na\xC3\xAFve w\xC3\xB6rd\"");
    Xdo("key --delay 120 Return Left shift+ctrl+Left ctrl+b");
    std::this_thread::sleep_for(300ms);
    Xdo("key --delay 120 ctrl+s");
    std::this_thread::sleep_for(1000ms);
    Xdo("key --delay 120 alt+F4");
    EXPECT_EQ(WaitFor(running, 60s), 0);

    TDoc doc(true);
    TRecordedPrompts prompts;
    ASSERT_TRUE(LoadFile(doc, copy, prompts));
    const std::vector<std::u16string> after = Paragraphs(doc);
    ASSERT_FALSE(after.empty());
    const std::u16string sentence = u"Caf\u00E9 d\u00E9j\u00E0 vu \U0001F600 na\u00EFve w\u00F6rd";
    EXPECT_EQ(after[0], sentence);
    // The last word is bold, the rest of the sentence is not.
    TCharFormat format;
    doc.GetCharFormatAtPos(0, static_cast<Integer>(sentence.size()) - 2, format);
    EXPECT_NE(format[csBold], 0);
    doc.GetCharFormatAtPos(0, 1, format);
    EXPECT_EQ(format[csBold], 0);
    // Everything the file held follows, paragraph by paragraph.
    ASSERT_EQ(after.size(), before.size() + 1);
    for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(after[i + 1], before[i]) << i;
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
    const std::vector<std::u16string> pars = Paragraphs(doc);
    ASSERT_GE(pars.size(), 2u);
    EXPECT_EQ(std::vector<std::u16string>(pars.begin(), pars.begin() + 2),
              (std::vector<std::u16string>{u"lion and dog and lion", u"a lion"}));
}

}  // namespace
