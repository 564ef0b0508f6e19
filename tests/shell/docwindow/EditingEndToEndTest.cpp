// The program on a virtual display, driven by a person's input through the
// X server (xdotool), for editing beyond typing: a word double-clicked and
// dragged with the mouse to just past the end of its line goes to the end
// of the paragraph (saved as RTF and as text, the document is the one
// paragraph "beta gamma alpha", and after an undo "alpha beta gamma"
// again); a new document typed and saved as RTF (F12) with the default
// options, which other programs read word for word; and the keys around the
// Find window: the Find box's text typed over (in a script the 8-bit code
// page lacks, too), edited with the editing keys that never reach the
// document, Esc handing the found text back to the document, the main
// menu's hot keys acting on the document again, the Find history and
// options kept from one run to the next, and a search of the bench book
// that would take minutes stopped by Esc in well under a second, the
// program taking keys again at once, and a Replace All over the book
// stopped the same way, keeping what it replaced as one step that one undo
// takes back; the "not found" message shown over
// the stay-on-top Find window, which stays and takes the keys after it;
// with "&Find word at cursor" off, a Find box left empty by Ctrl+F; three quick Ctrl releases opening Fast Navigation, whose digit marks a
// place that Ctrl and the digit go back to; the text after an updated field
// keeping its look, and undo bringing the old result back; Enter at the
// start of a heading leaving it a heading; two words selected with a
// double click and a Ctrl+double click both typed over, a typo typed over
// them corrected in both, and one undo giving both back.

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "document/model/Document.h"
#include "document/model/Par.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/styles/Style.h"
#include "foundation/styles/StyleList.h"
#include "foundation/text/StringHelpers.h"
#include "platform/registry/Registry.h"
#include "platform/text/CharSets.h"
#include "platform/text/CodePage.h"
#include "tests/common/Sandbox.h"
#include "tests/document/layout/PrintTestSupport.h"
#include "tests/formats/export/RtfTestSupport.h"
#include "tests/formats/import/LoadTestSupport.h"
#include "tests/formats/import/PackageTestSupport.h"
#include "tests/shell/ProgramTestSupport.h"
#include "tests/shell/ScreenTestSupport.h"

using namespace qrv::test;

namespace {

// Whether every window of that name is hidden within 30 s.
bool WaitForNoWindow(const std::string& name) {
    const auto end = std::chrono::steady_clock::now() + 30s;
    while (!VisibleWindows(name).empty()) {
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
    // Not in test mode: a message box shows as it does for a person.
    unsetenv("QRV_TEST_MODE");
    running = Spawn({ZqvPath(), file});
    setenv("QRV_TEST_MODE", "1", 1);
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


// A line of words that appeared in the window: the first band of rows,
// from the top, whose pixels differ from those of the blank window and that
// holds that many words (column spans parted by at least 3 unchanged
// columns).
struct TTextLine {
    int Top = 0, Bottom = 0;
    std::vector<std::pair<int, int>> Words;
    int Y() const { return (Top + Bottom) / 2; }
    int Right() const { return Words.back().second; }
};

bool FindTextLine(const QImage& blank, const QImage& now, TTextLine& line, std::size_t words = 3) {
    if (blank.isNull() || now.isNull() || blank.size() != now.size()) return false;
    const auto changed = [&](int x, int y) { return blank.pixel(x, y) != now.pixel(x, y); };
    const auto rowChanged = [&](int y) {
        for (int x = 0; x < now.width(); ++x)
            if (changed(x, y)) return true;
        return false;
    };
    for (int y = 0; y < now.height(); ++y) {
        if (!rowChanged(y)) continue;
        int bottom = y;
        while (bottom + 1 < now.height() && rowChanged(bottom + 1)) ++bottom;
        TTextLine band{y, bottom, {}};
        int gap = 3;
        for (int x = 0; x < now.width(); ++x) {
            bool ink = false;
            for (int r = y; r <= bottom && !ink; ++r) ink = changed(x, r);
            if (!ink) {
                ++gap;
                continue;
            }
            if (gap >= 3) band.Words.push_back({x, x});
            band.Words.back().second = x;
            gap = 0;
        }
        if (bottom - y >= 5 && band.Words.size() == words) {
            line = band;
            return true;
        }
        y = bottom;
    }
    return false;
}

// The share of the pixels in the box that differ between the two images.
double ChangedShare(const QImage& a, const QImage& b, int left, int top, int right, int bottom) {
    if (a.size() != b.size()) return 0;
    int changed = 0, all = 0;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x, ++all) changed += a.pixel(x, y) != b.pixel(x, y);
    return all > 0 ? double(changed) / all : 0;
}

TEST_F(TProgramFixture, AWordDraggedPastTheEndOfItsLineGoesToTheEndOfTheParagraph) {
    TurnOffTypingAids();
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    struct TCase {
        const char* File;
        const char* Content;
    } cases[] = {
        {"dragged.rtf", "{\\rtf1\\ansi }"},
        {"dragged.txt", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.File);
        const std::string file = TextFile(c.File, c.Content);
        const std::string created = FileStamp(file);
        const pid_t running = Spawn({ZqvPath(), file});
        const std::string window = WaitForWindow("Quorvane Word Processor");
        ASSERT_FALSE(window.empty()) << "the main window did not show";
        Xdo("windowfocus --sync " + window);
        Xdo("mousemove --window " + window + " 400 300 click 1");
        // The empty window once two grabs in a row agree.
        QImage blank;
        const QImage settled = WaitForPixels(window, [&](const QImage& now) {
            const bool same = now == blank;
            blank = now;
            return same;
        });
        ASSERT_FALSE(settled.isNull()) << "the window does not settle";

        // The line typed; its three words found on the screen once the last
        // one stays as wide as it was.
        Xdo("type --delay 60 \"alpha beta gamma\"");
        TTextLine line;
        int right = -1;
        const QImage typed = WaitForPixels(window, [&](const QImage& now) {
            if (!FindTextLine(blank, now, line)) return false;
            const bool same = std::abs(line.Right() - right) <= 3;
            right = line.Right();
            return same;
        });
        ASSERT_FALSE(typed.isNull()) << "the typed line does not show";

        // "alpha" double-clicked: it shows selected.
        const auto [alphaLeft, alphaRight] = line.Words[0];
        const int alpha = (alphaLeft + alphaRight) / 2;
        const int y = line.Y();
        const auto at = [&](int x) {
            return "mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y) + " ";
        };
        Xdo(at(alpha) + "click --repeat 2 --delay 80 1");
        const QImage selected = WaitForPixels(window, [&](const QImage& now) {
            return ChangedShare(typed, now, alphaLeft, line.Top, alphaRight, line.Bottom) > 0.25;
        });
        ASSERT_FALSE(selected.isNull()) << "the double click selected nothing";

        // Pressed on the selection after the hand moved off and back (no
        // third click), dragged in steps to just past the end of the line,
        // let go.
        Xdo(at(alpha + 12));
        Xdo(at(alpha) + "mousedown 1");
        const int past = line.Right() + 40;
        for (int step = 1; step <= 8; ++step) Xdo(at(alpha + (past - alpha) * step / 8));
        Xdo(at(past) + "mouseup 1");

        // Saved with Ctrl+S (the window answers its keys after the drop);
        // the drop undone with Ctrl+Z and saved again; closed.
        std::string stamp = created;
        const auto saves = [&](const std::string& want) {
            SCOPED_TRACE(want);
            Xdo("key --delay 120 ctrl+s");
            ASSERT_TRUE(WaitForFileWritten(file, stamp)) << "the document was not saved";
            stamp = FileStamp(file);
            std::ifstream in(file, std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            if (std::string(c.File).ends_with(".txt")) {
                // The text, with no line break: one paragraph.
                EXPECT_EQ(bytes.str(), want);
            } else {
                // Read from a copy: the program keeps its file open.
                const std::string copy = TextFile("saved.rtf", bytes.str());
                TDoc doc(true);
                TRecordedPrompts prompts;
                ASSERT_TRUE(LoadFile(doc, copy, prompts));
                EXPECT_EQ(MainParagraphs(doc), std::vector<std::u16string>{std::u16string(want.begin(), want.end())});
            }
        };
        saves("beta gamma alpha");
        Xdo("key --delay 120 ctrl+z");
        saves("alpha beta gamma");
        Xdo("key --delay 120 alt+F4");
        EXPECT_EQ(WaitFor(running, 60s), 0);
    }
}

// The words three other programs read from an RTF file: the converter's
// plain text, unrtf's text (Latin-1, after its header of comments and
// document information) and, where it is installed, the office suite's
// (UTF-8 with a byte-order mark).
struct TOtherReadings {
    std::vector<std::u16string> Converter, Unrtf, OfficeSuite;
    bool HasOfficeSuite = false;
};

TOtherReadings ReadWithOtherPrograms(const std::string& rtf) {
    TOtherReadings out;
    out.Converter = Words(RunAndRead("pandoc -f rtf -t plain --wrap=none " + Quote(rtf) + " 2>&1"));
    const std::string unrtf = RunAndRead("unrtf --text --nopict " + Quote(rtf) + " 2>/dev/null");
    const std::string rule = "-----------------\n";
    const std::size_t body = unrtf.find(rule);
    out.Unrtf = Words(qrv::FromWide(qrv::ToWide(body == std::string::npos ? unrtf : unrtf.substr(body + rule.size()), 1252),
                                    CP_UTF8));
    out.HasOfficeSuite = std::system("command -v soffice >/dev/null 2>&1") == 0;
    if (out.HasOfficeSuite) {
        const std::string folder = SandboxFile("office");
        RunAndRead("soffice -env:UserInstallation=file://" + SandboxFile("office-profile") +
                   " --headless --convert-to txt:Text --outdir " + Quote(folder) + " " + Quote(rtf) + " 2>&1");
        std::string text = FileBytes(folder + "/" + std::filesystem::path(rtf).stem().string() + ".txt");
        if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
        out.OfficeSuite = Words(text);
    }
    return out;
}

TEST_F(TProgramFixture, ANewDocumentSavedAsRtfFromTheWindowIsReadWordForWordByOtherPrograms) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = SandboxFile("typed.rtf");
    // The Save As dialog is the toolkit's own, answered by the keyboard:
    // not the test mode's queued answers.
    unsetenv("QRV_TEST_MODE");
    const pid_t running = Spawn({ZqvPath()});
    setenv("QRV_TEST_MODE", "1", 1);
    const std::string main = WaitForWindow("Quorvane Word Processor");
    ASSERT_FALSE(main.empty()) << "the main window did not show";
    Xdo("windowfocus --sync " + main);
    // Enter ends the paragraph once the completion list the last word may
    // have opened is closed.
    Xdo("type --delay 60 \"First paragraph here\"");
    Xdo("key --delay 60 Escape Return");
    Xdo("type --delay 60 \"Second one follows\"");
    Xdo("key --delay 60 Escape Return");
    TypeText("Third and caf\xC3\xA9", 60);
    Xdo("key --delay 60 F12");
    const std::string dialog = WaitForWindow("Save Document As");
    ASSERT_FALSE(dialog.empty()) << "F12 did not open the Save As dialog";
    Xdo("windowfocus --sync " + dialog);
    Xdo("key --delay 60 ctrl+a");
    Xdo("type --delay 30 " + Quote(file));
    Xdo("key --delay 60 Return");
    // Save As creates the file empty first; the document replaces it
    // complete (written to a temporary file and renamed).
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    std::string rtf;
    while ((rtf = FileBytes(file)).empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(100ms);
    ASSERT_FALSE(rtf.empty()) << "the document was not saved";
    Xdo("windowfocus --sync " + main);
    Xdo("key --delay 60 alt+F4");
    EXPECT_EQ(WaitFor(running, 60s), 0);

    // No 8-bit byte and no backslash-CR (or LF) paragraph end, which other
    // programs misread.
    EXPECT_NE(rtf.find("Third and caf\\'e9\\par"), std::string::npos) << rtf;
    for (std::size_t i = 0; i < rtf.size(); ++i) {
        EXPECT_LT(static_cast<unsigned char>(rtf[i]), 128u) << "raw byte at " << i;
        const bool backslashReturn = rtf[i] == '\\' && i + 1 < rtf.size() && (rtf[i + 1] == '\r' || rtf[i + 1] == '\n');
        EXPECT_FALSE(backslashReturn) << "backslash-CR at " << i;
    }
    const std::vector<std::u16string> typed = Words("First paragraph here Second one follows Third and caf\xC3\xA9");
    const TOtherReadings other = ReadWithOtherPrograms(file);
    EXPECT_EQ(other.Converter, typed) << "pandoc";
    EXPECT_EQ(other.Unrtf, typed) << "unrtf";
    if (other.HasOfficeSuite) {
        EXPECT_EQ(other.OfficeSuite, typed) << "the office suite";
    }
}

TEST_F(TProgramFixture, EscClosesTheFindWindowAndTheNextKeyReplacesTheFoundWord) {
    TurnOffTypingAids();
    KeepFindInItsWindow();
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
    const std::vector<std::u16string> pars = MainParagraphs(doc);
    ASSERT_FALSE(pars.empty());
    EXPECT_EQ(pars[0], u"alpha X gamma");
}

// "&Find word at cursor" (Options > Edit) unticked, as the options editor
// stores it.
void DoNotFindTheWordAtTheCursor() {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Software\\Quorvane Word Processor\\Edit", true));
    constexpr Integer findWordAtCursor = 0x08;
    reg.WriteInteger("Flags", reg.ReadInteger("Flags").value_or(0x2095BF) & ~findWordAtCursor);
}

// With "&Find word at cursor" off Ctrl+F leaves the Find box empty: Enter
// asks for a text to find instead of finding the word at the caret, and
// the caret has not moved. (The box was always filled.)
TEST_F(TProgramFixture, WithoutFindWordAtCursorTheFindBoxStaysEmpty) {
    TurnOffTypingAids();
    KeepFindInItsWindow();
    DoNotFindTheWordAtTheCursor();
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = TextFile("nothing.rtf", "{\\rtf1\\ansi\\par}");
    pid_t running = -1;
    ASSERT_FALSE(StartOnDocument(file, running).empty()) << "the document did not take the keys";
    Xdo("type --delay 60 \"alpha beta gamma\"");
    Xdo("key --delay 60 ctrl+Home ctrl+f");
    const std::string dialog = WaitForWindow("Find/Replace");
    ASSERT_FALSE(dialog.empty()) << "Ctrl+F did not open the Find/Replace window";
    Xdo("windowfocus --sync " + dialog);
    Xdo("key --delay 60 Return");
    const std::string message = WaitForWindow("Information", 30s);
    ASSERT_FALSE(message.empty()) << "Enter found something: the Find box was filled from the document";
    Xdo("key --delay 60 Return");
    ASSERT_TRUE(WaitForWindowGone(message)) << "Enter did not answer the message";
    Xdo("windowfocus --sync " + dialog);
    Xdo("key --delay 60 Escape");
    EXPECT_TRUE(WaitForNoWindow("Find/Replace")) << "Esc did not close the window";
    Xdo("type --delay 60 X");
    TDoc doc(true);
    SaveAndClose(file, running, doc);
    const std::vector<std::u16string> pars = MainParagraphs(doc);
    ASSERT_FALSE(pars.empty());
    EXPECT_EQ(pars[0], u"Xalpha beta gamma");
}

TEST_F(TProgramFixture, TheNotFoundMessageShowsOverTheFindWindowWhichStaysAndTakesTheKeysAfterIt) {
    TurnOffTypingAids();
    KeepFindInItsWindow();
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = TextFile("missing.rtf", "{\\rtf1\\ansi\\par}");
    pid_t running = -1;
    ASSERT_FALSE(StartOnDocument(file, running).empty()) << "the document did not take the keys";
    Xdo("type --delay 60 \"alpha beta gamma\"");
    Xdo("key --delay 60 ctrl+Home ctrl+f");
    const std::string dialog = WaitForWindow("Find/Replace");
    ASSERT_FALSE(dialog.empty()) << "Ctrl+F did not open the Find/Replace window";
    Xdo("windowfocus --sync " + dialog);
    // The stay-on-top window asks its message over itself: the message
    // shows while the window stays, and Enter answers it.
    Xdo("type --delay 60 zeta");
    Xdo("key --delay 60 Return");
    const std::string message = WaitForWindow("Information", 30s);
    ASSERT_FALSE(message.empty()) << "a word not in the document showed no message";
    EXPECT_FALSE(VisibleWindows("Find/Replace").empty()) << "the Find/Replace window vanished under its message";
    Xdo("key --delay 60 Return");
    ASSERT_TRUE(WaitForWindowGone(message)) << "Enter did not answer the message";
    EXPECT_FALSE(VisibleWindows("Find/Replace").empty()) << "the Find/Replace window went with its message";
    // The window takes the keys again: a word typed over the Find box is
    // found, Esc gives the found word to the document and "X" replaces it.
    Xdo("key --delay 60 ctrl+a");
    Xdo("type --delay 60 beta");
    Xdo("key --delay 60 Return Escape");
    EXPECT_TRUE(WaitForNoWindow("Find/Replace")) << "Esc did not close the window";
    Xdo("type --delay 60 X");
    TDoc doc(true);
    SaveAndClose(file, running, doc);
    const std::vector<std::u16string> pars = MainParagraphs(doc);
    ASSERT_FALSE(pars.empty());
    EXPECT_EQ(pars[0], u"alpha X gamma");
}

TEST_F(TProgramFixture, AWordOfAnotherScriptTypedIntoTheFindBoxIsFound) {
    TurnOffTypingAids();
    KeepFindInItsWindow();
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = TextFile("script.rtf", "{\\rtf1\\ansi\\par}");
    pid_t running = -1;
    ASSERT_FALSE(StartOnDocument(file, running).empty()) << "the document did not take the keys";
    // Cyrillic, which the program's 8-bit code page lacks.
    TypeText("\xD0\xB6\xD1\x83\xD0\xBA \xD0\xB8 \xD0\xBA\xD0\xBE\xD1\x82", 60);
    Xdo("key --delay 60 ctrl+Home ctrl+f");
    ASSERT_FALSE(WaitForWindow("Find/Replace").empty()) << "Ctrl+F did not open the Find/Replace window";
    TypeText("\xD0\xBA\xD0\xBE\xD1\x82", 60);
    Xdo("key --delay 60 Return Escape");
    EXPECT_TRUE(WaitForNoWindow("Find/Replace")) << "Esc did not close the window";
    Xdo("type --delay 60 X");
    // The file keeps the Cyrillic in a font of its character set: reading
    // it back takes a font manager.
    const TFontManagerInUse fonts;
    TDoc doc(true);
    SaveAndClose(file, running, doc);
    const std::vector<std::u16string> pars = MainParagraphs(doc);
    ASSERT_FALSE(pars.empty());
    EXPECT_EQ(pars[0], u"\u0436\u0443\u043A \u0438 X");
}

TEST_F(TProgramFixture, TheFindBoxTakesTheEditingKeysAndFindsWhatIsTypedOverItsText) {
    TurnOffTypingAids();
    KeepFindInItsWindow();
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
    const std::vector<std::u16string> pars = MainParagraphs(doc);
    ASSERT_FALSE(pars.empty());
    EXPECT_EQ(pars[0], u"alpha beta X");
}

TEST_F(TProgramFixture, TheMainMenusHotKeysActOnTheDocumentThatHasTheFocus) {
    TurnOffTypingAids();
    KeepFindInItsWindow();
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
    const std::vector<std::u16string> pars = MainParagraphs(doc);
    ASSERT_FALSE(pars.empty());
    EXPECT_EQ(pars[0], u"alpha alpha");
    for (Integer at : {0, 10}) {
        TCharFormat format;
        doc.GetCharFormatAtPos(0, at, format);
        EXPECT_NE(format[csBold], 0) << at;
    }
}

TEST_F(TProgramFixture, ThreeQuickCtrlReleasesMarkAPlaceThatCtrlAndItsDigitGoBackTo) {
    TurnOffTypingAids();
    KeepFindInItsWindow();
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = TextFile("fastnav.rtf", "{\\rtf1\\ansi\\par}");
    pid_t running = -1;
    ASSERT_FALSE(StartOnDocument(file, running).empty()) << "the document did not take the keys";
    Xdo("type --delay 60 \"alpha beta\"");
    Xdo("key --delay 60 Home");
    // With Shift held the releases count for nothing.
    Xdo("key --delay 80 shift+ctrl shift+ctrl shift+ctrl");
    EXPECT_TRUE(WaitForWindow("Fast Navigation", 2s).empty()) << "Ctrl released with Shift opened Fast Navigation";
    // Three quick releases of Ctrl alone open it; a digit marks the caret's
    // place and closes it.
    Xdo("key --delay 80 ctrl ctrl ctrl");
    ASSERT_FALSE(WaitForWindow("Fast Navigation").empty()) << "three Ctrl releases did not open Fast Navigation";
    Xdo("key --delay 60 2");
    EXPECT_TRUE(WaitForNoWindow("Fast Navigation")) << "the digit did not close Fast Navigation";
    // A marked digit pressed again frees its slot and the dialog stays;
    // the next press marks it again.
    Xdo("key --delay 80 ctrl ctrl ctrl");
    ASSERT_FALSE(WaitForWindow("Fast Navigation").empty());
    Xdo("key --delay 60 2");
    std::this_thread::sleep_for(1s);
    EXPECT_FALSE(VisibleWindows("Fast Navigation").empty()) << "a marked slot's digit closed the dialog";
    Xdo("key --delay 60 2");
    EXPECT_TRUE(WaitForNoWindow("Fast Navigation"));
    // Ctrl+2 goes back to the marked place from the end of the text.
    Xdo("key --delay 60 End");
    Xdo("type --delay 60 \" gamma\"");
    Xdo("key --delay 60 ctrl+2");
    Xdo("type --delay 60 X");
    TDoc doc(true);
    SaveAndClose(file, running, doc);
    const std::vector<std::u16string> pars = MainParagraphs(doc);
    ASSERT_FALSE(pars.empty());
    EXPECT_EQ(pars[0], u"Xalpha beta gamma");
}

// The key of a command that cannot run says why, in a message the user can
// silence: Ctrl+C with nothing selected names Copy and its reason; with
// "Do not show this message again" ticked the key stays silent, and the
// keys typed after it reach the document.
TEST_F(TProgramFixture, TheKeyOfAnUnavailableCommandSaysWhyUntilTheMessageIsSilenced) {
    TurnOffTypingAids();
    KeepFindInItsWindow();
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = TextFile("unavailable.rtf", "{\\rtf1\\ansi\\par}");
    pid_t running = -1;
    ASSERT_FALSE(StartOnDocument(file, running).empty()) << "the document did not take the keys";
    Xdo("type --delay 60 alpha");
    Xdo("key --delay 60 ctrl+c");
    const std::string message = WaitForWindow("^Information$", 30s);
    ASSERT_FALSE(message.empty()) << "Ctrl+C with nothing selected said nothing";
    // Tick the box by its access key, then OK: a note over the message
    // tells how to bring it back, and Enter closes both.
    Xdo("key --delay 120 alt+s Return");
    const auto boxes = [] {
        std::istringstream ids(VisibleWindows("^Information$"));
        int count = 0;
        for (std::string id; ids >> id;) ++count;
        return count;
    };
    const auto end = std::chrono::steady_clock::now() + 30s;
    while (boxes() == 1 && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(100ms);
    ASSERT_EQ(boxes(), 2) << "silencing the message was not explained over it";
    Xdo("key --delay 120 Return");
    ASSERT_TRUE(WaitForNoWindow("^Information$")) << "Enter did not close the note and the message";
    Xdo("key --delay 60 ctrl+c");
    EXPECT_TRUE(WaitForWindow("^Information$", 3s).empty()) << "the silenced message showed again";
    Xdo("type --delay 60 X");
    TDoc doc(true);
    SaveAndClose(file, running, doc);
    const std::vector<std::u16string> pars = MainParagraphs(doc);
    ASSERT_FALSE(pars.empty());
    EXPECT_EQ(pars[0], u"alphaX");
}

// The settings the Find/Replace window keeps between runs.
const char* const kFindReplaceKey = "\\Software\\Quorvane Word Processor\\Internal\\FindReplace";

TEST_F(TProgramFixture, TheFindHistoryAndOptionsAreKeptFromOneRunToTheNext) {
    TurnOffTypingAids();
    KeepFindInItsWindow();
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    // An earlier run left one text to find and the exact-match option.
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(kFindReplaceKey, true));
        registry.WriteInteger("StringsToFindW", 1);
        registry.WriteString("Find_A", WideStrToHex(u"\u00e9arlier"));
        registry.WriteInteger("FindTextFlags", 1);
    }
    const std::string file = TextFile("kept.rtf", "{\\rtf1\\ansi alpha beta gamma\\par}");
    pid_t running = -1;
    ASSERT_FALSE(StartOnDocument(file, running).empty()) << "the document did not take the keys";
    Xdo("key --delay 60 ctrl+Home ctrl+f");
    const std::string dialog = WaitForWindow("Find/Replace");
    ASSERT_FALSE(dialog.empty()) << "Ctrl+F did not open the Find/Replace window";
    Xdo("windowfocus --sync " + dialog);
    Xdo("type --delay 60 gamma");
    Xdo("key --delay 60 Return Escape");
    ASSERT_TRUE(WaitForNoWindow("Find/Replace")) << "Esc did not close the window";
    Xdo("key alt+F4");
    ASSERT_EQ(WaitFor(running, 60s), 0);

    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(kFindReplaceKey, false));
    EXPECT_EQ(registry.ReadInteger("StringsToFindW"), 2);
    EXPECT_EQ(registry.ReadString("Find_A"), WideStrToHex(u"gamma")) << "the text just found comes first";
    EXPECT_EQ(registry.ReadString("Find_B"), WideStrToHex(u"\u00e9arlier"));
    EXPECT_EQ(registry.ReadInteger("FindTextFlags"), 1);
    const std::optional<Integer> x = registry.ReadInteger("x");
    ASSERT_TRUE(x.has_value());
    EXPECT_NE(*x, static_cast<Integer>(0x80000000u)) << "the shown window's place is kept";
}

}  // namespace

// Whether the status bar's left end shows the progress bar: its frame is
// a line of 100 pixels or more in one colour other than the colour most of
// its row has; the panel texts shown there otherwise make no such line.
bool ProgressBarShown(const QImage& statusBar) {
    const int width = std::min(statusBar.width(), 200);
    for (int y = 0; y < statusBar.height(); ++y) {
        std::map<QRgb, int> counts;
        for (int x = 0; x < statusBar.width(); ++x) ++counts[statusBar.pixel(x, y)];
        const QRgb background =
            std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
        int run = 0;
        for (int x = 1; x < width; ++x) {
            const QRgb c = statusBar.pixel(x, y);
            run = c != background && c == statusBar.pixel(x - 1, y) ? run + 1 : 0;
            if (run >= 100) return true;
        }
    }
    return false;
}

TEST_F(TProgramFixture, EscStopsALongSearchOfTheBook) {
    TurnOffTypingAids();
    KeepFindInItsWindow();
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string book = SourcePath("../shared/bench-docs/book.docx");
    if (!std::filesystem::exists(book)) GTEST_SKIP() << "no bench book";
    // Wildcards on: a run of characters before a word the book does not
    // have takes minutes to rule out.
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(kFindReplaceKey, true));
        registry.WriteInteger("FindTextFlags", 8);
    }
    const std::string file = SandboxFile("book.docx");
    std::filesystem::copy_file(book, file);
    pid_t running = -1;
    const std::string main = StartOnDocument(file, running);
    ASSERT_FALSE(main.empty()) << "the document did not take the keys";
    const TWindowGeometry g = WindowGeometry(main);
    // The status bar: the window's lowest 16 rows.
    const auto statusBar = [&] { return GrabScreen().copy(g.X, g.Y + g.Height - 16, g.Width, 16); };
    Xdo("key --delay 60 ctrl+Home ctrl+f");
    const std::string dialog = WaitForWindow("Find/Replace");
    ASSERT_FALSE(dialog.empty()) << "Ctrl+F did not open the Find/Replace window";
    Xdo("windowfocus --sync " + dialog);
    Xdo("type --delay 60 \"(?)@QZXJ\"");
    // Find & Select All shows its progress while it runs.
    Xdo("key alt+s");
    ASSERT_TRUE(WaitUntil([&] { return ProgressBarShown(statusBar()); }, 30s)) << "no search under way";
    const auto pressed = std::chrono::steady_clock::now();
    Xdo("key Escape");
    ASSERT_TRUE(WaitUntil([&] { return !ProgressBarShown(statusBar()); }, 30s)) << "Esc did not stop the search";
    const auto stopped = std::chrono::steady_clock::now() - pressed;
    // The search alone would run for minutes: ending well within that shows
    // Esc ended it. How soon is a figure of the machine, not a pass mark (a
    // busy machine with two cores took 1.2 s once).
    EXPECT_LT(stopped, 10s) << std::chrono::duration_cast<std::chrono::milliseconds>(stopped).count() << " ms";
    std::printf("Esc stopped the search after %lld ms\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(stopped).count()));
    // The Esc stopped the search and reached no window: the program goes
    // on taking keys, and the caret is back where the search began.
    Xdo("key --delay 60 Escape");
    ASSERT_TRUE(WaitForNoWindow("Find/Replace"));
    Xdo("windowfocus --sync " + main);
    Xdo("type --delay 60 X");
    TDoc doc(true);
    SaveAndClose(file, running, doc);
    const std::vector<std::u16string> pars = MainParagraphs(doc);
    ASSERT_FALSE(pars.empty());
    EXPECT_EQ(pars[0].rfind(u"XChapter 1", 0), 0u) << "the X went to the start of the book";
}

namespace {

// Ctrl+S, and the saved document read back from a copy (the program still
// has it open).
void SaveAndRead(const std::string& file, TDoc& doc) {
    ASSERT_TRUE(SaveWithCtrlS(file)) << "the document was not saved";
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string copy = SandboxFile("read-" + std::filesystem::path(file).filename().string());
    std::ofstream(copy, std::ios::binary) << bytes.str();
    TRecordedPrompts prompts;
    ASSERT_TRUE(LoadFile(doc, copy, prompts));
}

}  // namespace

// Replace All of every "e" of the book, stopped with Esc as it runs: what
// was replaced stays, as one step that one Ctrl+Z takes back, the caret is
// back where the search began, and no count is reported.
TEST_F(TProgramFixture, EscStopsAReplaceAllOverTheBookAndOneUndoTakesItBack) {
    TurnOffTypingAids();
    KeepFindInItsWindow();
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string book = SourcePath("../shared/bench-docs/book.docx");
    if (!std::filesystem::exists(book)) GTEST_SKIP() << "no bench book";
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(kFindReplaceKey, true));
        registry.WriteInteger("FindTextFlags", 0);
    }
    const std::string file = SandboxFile("book.docx");
    std::filesystem::copy_file(book, file);
    pid_t running = -1;
    const std::string main = StartOnDocument(file, running);
    ASSERT_FALSE(main.empty()) << "the document did not take the keys";
    const TWindowGeometry g = WindowGeometry(main);
    const auto statusBar = [&] { return GrabScreen().copy(g.X, g.Y + g.Height - 16, g.Width, 16); };
    Xdo("key --delay 60 ctrl+Home ctrl+h");
    const std::string dialog = WaitForWindow("Find/Replace");
    ASSERT_FALSE(dialog.empty()) << "Ctrl+H did not open the Find/Replace window";
    Xdo("windowfocus --sync " + dialog);
    // The Find box holds the word at the caret: emptied, "e" typed; the
    // Replace box clicked into and "E" typed; Replace All clicked (the
    // window is laid out in design pixels scaled by its width).
    const int width = WindowGeometry(dialog).Width;
    ASSERT_GT(width, 0);
    const auto place = [&](int x, int y) {
        return std::to_string(x * width / 470) + " " + std::to_string(y * width / 470);
    };
    Xdo("key --delay 60 End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace");
    Xdo("type --delay 100 e");
    Xdo("mousemove --window " + dialog + " " + place(210, 62) + " click --repeat 2 --delay 300 1");
    Xdo("type --delay 100 E");
    Xdo("mousemove --window " + dialog + " " + place(395, 97) + " click 1");
    ASSERT_TRUE(WaitUntil([&] { return ProgressBarShown(statusBar()); }, 30s)) << "no Replace All under way";
    Xdo("key Escape");
    ASSERT_TRUE(WaitUntil([&] { return !ProgressBarShown(statusBar()); }, 30s)) << "Esc did not stop Replace All";
    EXPECT_TRUE(WaitForWindow("^Information$", 3s).empty()) << "a stopped Replace All reported a count";
    Xdo("key --delay 60 Escape");
    ASSERT_TRUE(WaitForNoWindow("Find/Replace"));
    Xdo("windowfocus --sync " + main);
    TDoc stopped(true);
    SaveAndRead(file, stopped);
    std::vector<std::u16string> pars = MainParagraphs(stopped);
    ASSERT_GT(pars.size(), 100u);
    EXPECT_EQ(pars[0].rfind(u"ChaptEr 1", 0), 0u) << "the start of the book was not replaced";
    EXPECT_NE(pars.back().find(u'e'), std::u16string::npos) << "the run was not stopped before the end";
    // One Ctrl+Z takes back every replacement; the caret is at the start.
    Xdo("key --delay 100 ctrl+z");
    Xdo("type --delay 60 X");
    TDoc undone(true);
    SaveAndClose(file, running, undone);
    pars = MainParagraphs(undone);
    ASSERT_FALSE(pars.empty());
    EXPECT_EQ(pars[0].rfind(u"XChapter 1", 0), 0u) << "the X went elsewhere or the replacements stayed";
    TDoc original(true);
    TRecordedPrompts prompts;
    ASSERT_TRUE(LoadFile(original, book, prompts));
    EXPECT_EQ(MainParagraphs(original).back(), pars.back());
}

// A field whose result grows, updated from the Insert menu (Alt+I, U) with
// the caret in bold text: the saved text after the field keeps its size,
// scale, language and plain look; after Ctrl+Z the old result is back and
// that text still looks as it did.
TEST_F(TProgramFixture, TextAfterAnUpdatedFieldKeepsItsLookAndUndoGivesTheOldResultBack) {
    TurnOffTypingAids();
    KeepFindInItsWindow();
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    TFontManagerInUse fonts;
    const std::string file =
        TextFile("field.rtf",
                 "{\\rtf1\\ansi{\\fonttbl{\\f0 Times New Roman;}}{\\info{\\title TheTitle}}\\f0\\fs24\\lang1033 {\\b A} "
                 "{\\field{\\*\\fldinst TITLE}{\\fldrslt X}} after the field\\par}");
    pid_t running = -1;
    ASSERT_FALSE(StartOnDocument(file, running).empty()) << "the document did not take the keys";
    Xdo("key --delay 120 ctrl+Home Right");
    Xdo("key --delay 200 alt+i u");
    const auto expectTextAfter = [](TDoc& doc, const std::u16string& paragraph) {
        const std::vector<std::u16string> pars = MainParagraphs(doc);
        ASSERT_FALSE(pars.empty());
        EXPECT_EQ(pars[0], paragraph);
        const std::size_t at = pars[0].find(u" after the field");
        ASSERT_NE(at, std::u16string::npos);
        for (std::size_t i = at; i < pars[0].size(); ++i) {
            TCharFormat f;
            doc.GetCharFormatAtPos(0, static_cast<Integer>(i) + 1, f);
            EXPECT_EQ(f[csSize], 24) << "character " << i;
            EXPECT_EQ(f[csBold], 0) << "character " << i;
            EXPECT_EQ(f[csScale], 100) << "character " << i;
            EXPECT_EQ(f[csLanguage], 1033) << "character " << i;
        }
    };
    {
        TDoc doc(true);
        SaveAndRead(file, doc);
        expectTextAfter(doc, u"A TheTitle after the field");
    }
    Xdo("key --delay 120 ctrl+z");
    {
        TDoc doc(true);
        SaveAndRead(file, doc);
        expectTextAfter(doc, u"A X after the field");
    }
    Xdo("key --delay 120 alt+F4");
    EXPECT_EQ(WaitFor(running, 60s), 0);
}

// Enter at the start of a heading that is the document's first paragraph
// (Ctrl+Home, Enter): the heading stays a heading, and the new empty
// paragraph above it takes the heading's next style.
TEST_F(TProgramFixture, EnterAtTheStartOfAHeadingLeavesItAHeading) {
    TurnOffTypingAids();
    KeepFindInItsWindow();
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file =
        TextFile("heading.rtf",
                 "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}"
                 "{\\stylesheet{\\s0\\snext0\\fs24 Normal;}{\\s1\\snext0\\b\\fs32 heading 1;}}"
                 "\\pard\\plain\\s1\\b\\fs32 Curriculum Vitae\\par"
                 "\\pard\\plain\\s0\\fs24 Born in a small town.\\par}");
    pid_t running = -1;
    ASSERT_FALSE(StartOnDocument(file, running).empty()) << "the document did not take the keys";
    Xdo("key --delay 120 ctrl+Home Return");
    TDoc doc(true);
    SaveAndClose(file, running, doc);
    EXPECT_EQ(MainParagraphs(doc), (std::vector<std::u16string>{u"", u"Curriculum Vitae", u"Born in a small town."}));
    ASSERT_GE(doc.ParCount(), 3);
    const auto styleName = [&](Integer par) {
        const Integer style = doc.Par(par)->Format[psStyle];
        return style >= 0 && style < doc.Styles->Count() ? doc.Styles->Get(style)->StoredName : AnsiString("?");
    };
    EXPECT_EQ(styleName(1), "heading 1");
    EXPECT_EQ(styleName(0), "Normal");
    EXPECT_EQ(styleName(2), "Normal");
}

namespace {

// Starts the program on the file, types "alpha beta gamma delta" and
// selects "beta" with a double click and "gamma" with a Ctrl+double click;
// the main window, or empty (with the failure added) when a step did not
// show on the screen.
std::string TypeFourWordsAndSelectTheMiddleTwo(const std::string& file, pid_t& running) {
    running = Spawn({ZqvPath(), file});
    const std::string window = WaitForWindow("Quorvane Word Processor");
    if (window.empty()) {
        ADD_FAILURE() << "the main window did not show";
        return std::string();
    }
    Xdo("windowfocus --sync " + window);
    Xdo("mousemove --window " + window + " 400 300 click 1");
    QImage blank;
    const QImage settled = WaitForPixels(window, [&](const QImage& now) {
        const bool same = now == blank;
        blank = now;
        return same;
    });
    if (settled.isNull()) {
        ADD_FAILURE() << "the window does not settle";
        return std::string();
    }
    Xdo("type --delay 60 \"alpha beta gamma delta\"");
    TTextLine line;
    int right = -1;
    const QImage typed = WaitForPixels(window, [&](const QImage& now) {
        if (!FindTextLine(blank, now, line, 4)) return false;
        const bool same = std::abs(line.Right() - right) <= 3;
        right = line.Right();
        return same;
    });
    if (typed.isNull()) {
        ADD_FAILURE() << "the typed line does not show";
        return std::string();
    }
    const auto at = [&](int word) {
        const int x = (line.Words[word].first + line.Words[word].second) / 2;
        return "mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(line.Y()) + " ";
    };
    // "beta" double-clicked; "gamma" added with Ctrl held.
    Xdo(at(1) + "click --repeat 2 --delay 80 1");
    const QImage first = WaitForPixels(window, [&](const QImage& now) {
        return ChangedShare(typed, now, line.Words[1].first, line.Top, line.Words[1].second, line.Bottom) > 0.25;
    });
    if (first.isNull()) {
        ADD_FAILURE() << "the double click selected nothing";
        return std::string();
    }
    Xdo(at(2) + "keydown ctrl click --repeat 2 --delay 80 1 keyup ctrl");
    const QImage both = WaitForPixels(window, [&](const QImage& now) {
        return ChangedShare(first, now, line.Words[2].first, line.Top, line.Words[2].second, line.Bottom) > 0.25;
    });
    if (both.isNull()) {
        ADD_FAILURE() << "the Ctrl+double click added nothing";
        return std::string();
    }
    return window;
}

// Saves with Ctrl+S and checks that the file holds the one paragraph and
// no placeholder; stamp is the file's stamp before, and after.
void ExpectSavedRanges(const std::string& file, std::string& stamp, const std::u16string& want) {
    Xdo("key --delay 120 ctrl+s");
    ASSERT_TRUE(WaitForFileWritten(file, stamp)) << "the document was not saved";
    stamp = FileStamp(file);
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    EXPECT_EQ(bytes.str().find("bkmkstart"), std::string::npos) << "a placeholder was written";
    const std::string copy = TProgramFixture::TextFile("ranges-saved.rtf", bytes.str());
    TDoc doc(true);
    TRecordedPrompts prompts;
    ASSERT_TRUE(LoadFile(doc, copy, prompts));
    EXPECT_EQ(MainParagraphs(doc), std::vector<std::u16string>{want});
}

}  // namespace

// Typing over two words selected with a double click and a Ctrl+double
// click: the typed letters replace both, and one Ctrl+Z gives both back.
TEST_F(TProgramFixture, TypingOverTwoSelectedWordsReplacesBothInOneUndoStep) {
    TurnOffTypingAids();
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = TextFile("ranges.rtf", "{\\rtf1\\ansi }");
    std::string stamp = FileStamp(file);
    pid_t running = -1;
    const std::string window = TypeFourWordsAndSelectTheMiddleTwo(file, running);
    ASSERT_FALSE(window.empty());
    Xdo("type --delay 120 ZY");
    ExpectSavedRanges(file, stamp, u"alpha ZY ZY delta");
    Xdo("key --delay 120 ctrl+z");
    ExpectSavedRanges(file, stamp, u"alpha beta gamma delta");
    Xdo("key --delay 120 alt+F4");
    EXPECT_EQ(WaitFor(running, 60s), 0);
}

// With the typing aids on, a listed typo typed over the two words is
// corrected in both when the space ends it, and one Ctrl+Z takes back the
// corrections with the typing.
TEST_F(TProgramFixture, ATypoTypedOverTwoSelectedWordsIsCorrectedInBoth) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = TextFile("ranges-corrected.rtf", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}}"
                                                             "\\pard\\plain\\f0\\fs24\\lang1033 \\par}");
    std::string stamp = FileStamp(file);
    pid_t running = -1;
    const std::string window = TypeFourWordsAndSelectTheMiddleTwo(file, running);
    ASSERT_FALSE(window.empty());
    Xdo("type --delay 120 \"teh \"");
    // The sentence's first word got its capital as it was typed.
    ExpectSavedRanges(file, stamp, u"Alpha the  the  delta");
    Xdo("key --delay 120 ctrl+z");
    ExpectSavedRanges(file, stamp, u"Alpha beta gamma delta");
    Xdo("key --delay 120 alt+F4");
    EXPECT_EQ(WaitFor(running, 60s), 0);
}
