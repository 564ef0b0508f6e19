// The program on a virtual display, driven by a person's input through the
// X server (xdotool): a copy of a real RTF document is opened, a sentence
// with accents and an emoji typed, a word made bold, the file saved and the
// program closed with Alt+F4. The saved file, read again, holds the
// sentence, the bold word and everything the file held before. A small
// document's words replaced through the Find/Replace window (Ctrl+H) and
// saved. And the keys around the Find window: the Find box's text typed
// over (in a script the 8-bit code page lacks, too), edited with the editing keys that never reach the document, Esc
// handing the found text back to the document, and the main menu's hot
// keys acting on the document again.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "document/model/Document.h"
#include "document/model/Par.h"
#include "foundation/fonts/FontManager.h"
#include "platform/text/CharSets.h"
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

// The first visible window of that name, waited for up to the limit;
// empty if none shows.
std::string WaitForWindow(const std::string& name, std::chrono::milliseconds limit = 30s) {
    std::string window;
    const auto end = std::chrono::steady_clock::now() + limit;
    while (window.empty()) {
        window = Xdo("search --onlyvisible --name \"" + name + "\"");
        if (!window.empty() || std::chrono::steady_clock::now() > end) break;
        std::this_thread::sleep_for(100ms);
    }
    return window.substr(0, window.find('\n'));
}

// Whether every window of that name is hidden within 30 s.
bool WaitForNoWindow(const std::string& name) {
    const auto end = std::chrono::steady_clock::now() + 30s;
    while (!Xdo("search --onlyvisible --name \"" + name + "\"").empty()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(100ms);
    }
    return true;
}

// A font manager for the documents this process reads, while it lives.
struct TFontManagerInUse {
    TFontManagerInUse() { FontManager = &Fonts; }
    ~TFontManagerInUse() { FontManager = nullptr; }
    TFontManager Fonts{ANSI_CHARSET};
};

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The program started on the file, its document clicked into and ready for
// keys: Ctrl+F, a hot key of the document, is pressed until the
// Find/Replace window shows, which Esc closes again. The main window, or
// empty when the document never took the keys.
std::string StartOnDocument(const std::string& file, pid_t& running) {
    running = Spawn({ZqvPath(), file});
    const std::string main = WaitForWindow("Quorvane Word Processor");
    if (main.empty()) return main;
    Xdo("windowfocus --sync " + main);
    const auto end = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < end) {
        Xdo("mousemove --window " + main + " 400 300 click 1");
        Xdo("key ctrl+f");
        if (!WaitForWindow("Find/Replace", 1s).empty()) {
            Xdo("key Escape");
            return WaitForNoWindow("Find/Replace") ? main : std::string();
        }
    }
    return std::string();
}

// Ctrl+S, the file waited for until it changes (up to 60 s), Alt+F4; the
// saved document's paragraphs read back into the document.
void SaveAndClose(const std::string& file, pid_t running, TDoc& doc) {
    const std::string before = FileBytes(file);
    Xdo("key ctrl+s");
    const auto end = std::chrono::steady_clock::now() + 60s;
    while (FileBytes(file) == before && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(100ms);
    Xdo("key alt+F4");
    EXPECT_EQ(WaitFor(running, 60s), 0);
    TRecordedPrompts prompts;
    ASSERT_TRUE(LoadFile(doc, file, prompts));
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

TEST_F(TProgramFixture, EscClosesTheFindWindowAndTheNextKeyReplacesTheFoundWord) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = TextFile("found.rtf", "{\\rtf1\\ansi\\par}");
    pid_t running = -1;
    ASSERT_FALSE(StartOnDocument(file, running).empty()) << "the document did not take the keys";
    Xdo("type --delay 60 \"alpha beta gamma\"");
    Xdo("key --delay 60 ctrl+Home ctrl+f");
    const std::string dialog = WaitForWindow("Find/Replace");
    ASSERT_FALSE(dialog.empty()) << "Ctrl+F did not open the Find/Replace window";
    // The window gets the desktop's keyboard, as a window manager gives it
    // to a new window, and the mouse rests on no window of the program:
    // the keys after Esc reach the document only if the program hands the
    // keyboard back.
    Xdo("windowfocus --sync " + dialog);
    Xdo("mousemove 1270 1010");
    // The Find box holds the word at the caret, selected: "beta" replaces
    // it, Enter finds it in the document, Esc closes the window and "X"
    // replaces the found word there.
    Xdo("type --delay 60 beta");
    Xdo("key --delay 60 Return Escape");
    EXPECT_TRUE(WaitForNoWindow("Find/Replace")) << "Esc did not close the window";
    Xdo("type --delay 60 X");
    TDoc doc(true);
    SaveAndClose(file, running, doc);
    const std::vector<std::u16string> pars = Paragraphs(doc);
    ASSERT_FALSE(pars.empty());
    EXPECT_EQ(pars[0], u"alpha X gamma");
}

TEST_F(TProgramFixture, AWordOfAnotherScriptTypedIntoTheFindBoxIsFound) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = TextFile("script.rtf", "{\\rtf1\\ansi\\par}");
    pid_t running = -1;
    ASSERT_FALSE(StartOnDocument(file, running).empty()) << "the document did not take the keys";
    // Cyrillic, which the program's 8-bit code page lacks.
    Xdo("type --delay 60 \"\xD0\xB6\xD1\x83\xD0\xBA \xD0\xB8 \xD0\xBA\xD0\xBE\xD1\x82\"");
    Xdo("key --delay 60 ctrl+Home ctrl+f");
    ASSERT_FALSE(WaitForWindow("Find/Replace").empty()) << "Ctrl+F did not open the Find/Replace window";
    Xdo("type --delay 60 \"\xD0\xBA\xD0\xBE\xD1\x82\"");
    Xdo("key --delay 60 Return Escape");
    EXPECT_TRUE(WaitForNoWindow("Find/Replace")) << "Esc did not close the window";
    Xdo("type --delay 60 X");
    // The file keeps the Cyrillic in a font of its character set: reading
    // it back takes a font manager.
    const TFontManagerInUse fonts;
    TDoc doc(true);
    SaveAndClose(file, running, doc);
    const std::vector<std::u16string> pars = Paragraphs(doc);
    ASSERT_FALSE(pars.empty());
    EXPECT_EQ(pars[0], u"\u0436\u0443\u043A \u0438 X");
}

TEST_F(TProgramFixture, TheFindBoxTakesTheEditingKeysAndFindsWhatIsTypedOverItsText) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = TextFile("edited.rtf", "{\\rtf1\\ansi\\par}");
    pid_t running = -1;
    ASSERT_FALSE(StartOnDocument(file, running).empty()) << "the document did not take the keys";
    // Typed, so that the document has a change that Ctrl+Z could take back.
    Xdo("type --delay 60 \"alpha beta gamma\"");
    Xdo("key --delay 60 ctrl+Home ctrl+f");
    ASSERT_FALSE(WaitForWindow("Find/Replace").empty()) << "Ctrl+F did not open the Find/Replace window";
    // In the box holding "alpha": End, then Ctrl+A selects it again and
    // "gamma" replaces it. The editing keys then change the box alone:
    // cut and pasted twice, the second copy selected with Shift+Left and
    // deleted, the deletion taken back and brought back, the first letter
    // deleted and taken back, the last one rubbed out and typed again.
    Xdo("key --delay 60 End ctrl+a");
    Xdo("type --delay 60 gamma");
    Xdo("key --delay 60 ctrl+a ctrl+x ctrl+v ctrl+v shift+Left shift+Left shift+Left shift+Left shift+Left "
        "Delete ctrl+z ctrl+z Home Delete ctrl+z End BackSpace");
    Xdo("type --delay 60 a");
    Xdo("key --delay 60 ctrl+c Return Escape");
    EXPECT_TRUE(WaitForNoWindow("Find/Replace")) << "Esc did not close the window";
    Xdo("type --delay 60 X");
    TDoc doc(true);
    SaveAndClose(file, running, doc);
    const std::vector<std::u16string> pars = Paragraphs(doc);
    ASSERT_FALSE(pars.empty());
    EXPECT_EQ(pars[0], u"alpha beta X");
}

TEST_F(TProgramFixture, TheMainMenusHotKeysActOnTheDocumentThatHasTheFocus) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = TextFile("hotkeys.rtf", "{\\rtf1\\ansi\\par}");
    pid_t running = -1;
    // The Find window has been shown and closed on the way.
    ASSERT_FALSE(StartOnDocument(file, running).empty()) << "the document did not take the keys";
    // Select All and Copy, Paste at the end (a pasted word keeps a space
    // from the one before it), Select All and Bold.
    Xdo("type --delay 60 alpha");
    Xdo("key --delay 60 ctrl+a ctrl+c End ctrl+v ctrl+a ctrl+b");
    TDoc doc(true);
    SaveAndClose(file, running, doc);
    const std::vector<std::u16string> pars = Paragraphs(doc);
    ASSERT_FALSE(pars.empty());
    EXPECT_EQ(pars[0], u"alpha alpha");
    for (Integer at : {0, 10}) {
        TCharFormat format;
        doc.GetCharFormatAtPos(0, at, format);
        EXPECT_NE(format[csBold], 0) << at;
    }
}

}  // namespace
