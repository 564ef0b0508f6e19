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
// them corrected in both, and one undo giving both back. The Find window,
// never placed before, first shows centred at the main window's bottom.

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
#include "tests/shell/PersonDriver.h"

using namespace qrv::test;

namespace {

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The program started on the file (not in test mode: a message box shows
// as it does for a person), its document clicked into and ready for keys:
// Ctrl+F, a hot key of the document, is pressed until the Find/Replace
// window shows, which Esc closes again. False when the document never took
// the keys.
bool StartOnDocument(TPerson& person, const std::string& file) {
    if (!person.Start(file, {.ClickInto = std::nullopt})) return false;
    const bool found = WaitUntil(
        [&] {
            person.Click(person.Main(), 400, 300);
            person.Keys("ctrl+f", 12);
            return !WaitForWindow("Find/Replace", 1s).empty();
        },
        60s);
    if (!found) return false;
    person.Keys("Escape", 12);
    return person.SeesNo("Find/Replace");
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

// "&Find word at cursor" (Options > Edit) unticked, as the options editor
// stores it.
void DoNotFindTheWordAtTheCursor() {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Software\\Quorvane Word Processor\\Edit", true));
    constexpr Integer findWordAtCursor = 0x08;
    reg.WriteInteger("Flags", reg.ReadInteger("Flags").value_or(0x2095BF) & ~findWordAtCursor);
}

// The program started on the file with the typing aids off and Find in its
// own window (and "&Find word at cursor" off where asked), the text typed
// and the Find/Replace window opened at the start with Ctrl+Home Ctrl+F;
// the window, where the program puts the keyboard, or empty (with the
// failure added) when a step did not show.
std::string TypeAndFind(TPerson& person, const std::string& file, const std::string& text,
                        bool findWordAtCursor = true) {
    TurnOffTypingAids();
    KeepFindInItsWindow();
    if (!findWordAtCursor) DoNotFindTheWordAtTheCursor();
    if (!StartOnDocument(person, file)) {
        ADD_FAILURE() << "the document did not take the keys";
        return std::string();
    }
    if (!text.empty()) person.Type(text, 60);
    const std::string dialog = person.Shows("ctrl+Home ctrl+f", "Find/Replace");
    if (dialog.empty()) ADD_FAILURE() << "Ctrl+F did not open the Find/Replace window";
    return dialog;
}

// An empty RTF document of one paragraph.
constexpr const char* kOneParagraph = "{\\rtf1\\ansi\\par}";

// The line typed into the window (Settled), its words found on the screen
// once the last one stays as wide as it was; the window's picture then,
// null when the line does not show.
QImage TypeALine(const TPerson& person, const QImage& blank, const std::string& text, TTextLine& line,
                 std::size_t words) {
    person.Type(text, 60);
    int right = -1;
    return WaitForPixels(person.Main(), [&](const QImage& now) {
        if (!FindTextLine(blank, now, line, words)) return false;
        const bool same = std::abs(line.Right() - right) <= 3;
        right = line.Right();
        return same;
    });
}

// The word of the line double-clicked (with the modifier keys held) in the
// picture `before`; the picture once it shows selected, null when it does
// not.
QImage SelectWord(const TPerson& person, const QImage& before, const TTextLine& line, std::size_t word,
                  const std::string& held = std::string()) {
    const auto [left, right] = line.Words[word];
    person.DoubleClick(person.Main(), (left + right) / 2, line.Y(), held);
    return WaitForPixels(person.Main(), [&](const QImage& now) {
        return ChangedShare(before, now, left, line.Top, right, line.Bottom) > 0.25;
    });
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
        TPerson person;
        ASSERT_TRUE(person.Start(file, {.TestMode = true})) << "the main window did not show";
        const std::string window = person.Main();
        // The empty window once two grabs in a row agree.
        const QImage blank = person.Settled(window);
        ASSERT_FALSE(blank.isNull()) << "the window does not settle";
        TTextLine line;
        const QImage typed = TypeALine(person, blank, "alpha beta gamma", line, 3);
        ASSERT_FALSE(typed.isNull()) << "the typed line does not show";
        // "alpha" double-clicked: it shows selected.
        ASSERT_FALSE(SelectWord(person, typed, line, 0).isNull()) << "the double click selected nothing";
        const int alpha = (line.Words[0].first + line.Words[0].second) / 2;
        const int y = line.Y();

        // Pressed on the selection after the hand moved off and back (no
        // third click), dragged in steps to just past the end of the line,
        // let go.
        person.MoveTo(window, alpha + 12, y);
        person.Press(window, alpha, y);
        const int past = line.Right() + 40;
        for (int step = 1; step <= 8; ++step) person.MoveTo(window, alpha + (past - alpha) * step / 8, y);
        person.Release(window, past, y);

        // Saved with Ctrl+S (the window answers its keys after the drop);
        // the drop undone with Ctrl+Z and saved again; closed.
        const auto saves = [&](const std::string& want) {
            SCOPED_TRACE(want);
            ASSERT_TRUE(person.SaveHere()) << "the document was not saved";
            if (std::string(c.File).ends_with(".txt")) {
                // The text, with no line break: one paragraph.
                EXPECT_EQ(person.SavedBytes(), want);
            } else {
                // Read from a copy: the program keeps its file open.
                TDoc doc(true);
                ASSERT_TRUE(person.ReadBack(doc));
                EXPECT_EQ(MainParagraphs(doc), std::vector<std::u16string>{std::u16string(want.begin(), want.end())});
            }
        };
        saves("beta gamma alpha");
        person.Keys("ctrl+z", 120);
        saves("alpha beta gamma");
        EXPECT_EQ(person.Quit(60s), 0);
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
    TPerson person;
    ASSERT_TRUE(person.Start("", {.ClickInto = std::nullopt})) << "the main window did not show";
    // Enter ends the paragraph once the completion list the last word may
    // have opened is closed.
    person.Type("First paragraph here", 60);
    person.Keys("Escape Return", 60);
    person.Type("Second one follows", 60);
    person.Keys("Escape Return", 60);
    person.Type("Third and caf\xC3\xA9", 60);
    const std::string dialog = person.Shows("F12", "Save Document As");
    ASSERT_FALSE(dialog.empty()) << "F12 did not open the Save As dialog";
    person.Focus(dialog);
    person.Keys("ctrl+a", 60);
    person.Type(file, 30);
    person.Keys("Return", 60);
    // Save As creates the file empty first; the document replaces it
    // complete (written to a temporary file and renamed).
    std::string rtf;
    WaitUntil([&] { return !(rtf = FileBytes(file)).empty(); }, 60s);
    ASSERT_FALSE(rtf.empty()) << "the document was not saved";
    person.Focus();
    EXPECT_EQ(person.Quit(60s), 0);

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

// Without a place of its own the Find window first shows centred on the
// main window, its bottom just above the status bar (16 pixels high at the
// main window's bottom), which stays in sight.
TEST_F(TProgramFixture, TheFindWindowFirstShowsCentredAtTheMainWindowsBottom) {
    TurnOffTypingAids();
    KeepFindInItsWindow();
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    TPerson person;
    ASSERT_TRUE(StartOnDocument(person, TextFile("placed.rtf", "{\\rtf1\\ansi Placed\\par}")))
        << "the document did not take the keys";
    person.Keys("ctrl+f", 60);
    const std::string dialog = person.Sees("Find/Replace");
    ASSERT_FALSE(dialog.empty()) << "Ctrl+F did not open the Find/Replace window";
    const TWindowGeometry main = WindowGeometry(person.Main());
    const TWindowGeometry find = WindowGeometry(dialog);
    EXPECT_NEAR(find.X + find.Width / 2, main.X + main.Width / 2, 2) << "not centred on the main window";
    EXPECT_LE(find.Y + find.Height, main.Y + main.Height - 16) << "the Find window covers the status bar";
    EXPECT_GE(find.Y + find.Height, main.Y + main.Height - 40) << "not at the main window's bottom";
    person.Keys("Escape", 60);
    ASSERT_TRUE(person.SeesNo("Find/Replace"));
    person.Focus();
    EXPECT_EQ(person.Quit(), 0);
}

TEST_F(TProgramFixture, EscClosesTheFindWindowAndTheNextKeyReplacesTheFoundWord) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    TPerson person;
    const std::string dialog = TypeAndFind(person, TextFile("found.rtf", kOneParagraph), "alpha beta gamma");
    ASSERT_FALSE(dialog.empty());
    // The window gets the desktop's keyboard, as a window manager gives it
    // to a new window, and the mouse rests on no window of the program:
    // the keys after Esc reach the document only if the program hands the
    // keyboard back.
    person.Focus(dialog);
    Xdo("mousemove 1270 1010");
    // The Find box holds the word at the caret, selected: "beta" replaces
    // it, Enter finds it in the document, Esc closes the window and "X"
    // replaces the found word there.
    person.Type("beta", 60);
    person.Keys("Return Escape", 60);
    EXPECT_TRUE(person.SeesNo("Find/Replace")) << "Esc did not close the window";
    person.Type("X", 60);
    EXPECT_EQ(person.SavesQuitsAndReadsFirstParagraph(), u"alpha X gamma");
}

// With "&Find word at cursor" off Ctrl+F leaves the Find box empty: Enter
// asks for a text to find instead of finding the word at the caret, and
// the caret has not moved. (The box was always filled.)
TEST_F(TProgramFixture, WithoutFindWordAtCursorTheFindBoxStaysEmpty) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    TPerson person;
    const std::string dialog = TypeAndFind(person, TextFile("nothing.rtf", kOneParagraph), "alpha beta gamma", false);
    ASSERT_FALSE(dialog.empty());
    person.Focus(dialog);
    const std::string message = person.Shows("Return", "Information");
    ASSERT_FALSE(message.empty()) << "Enter found something: the Find box was filled from the document";
    person.Keys("Return", 60);
    ASSERT_TRUE(person.Closes(message)) << "Enter did not answer the message";
    person.Focus(dialog);
    person.Keys("Escape", 60);
    EXPECT_TRUE(person.SeesNo("Find/Replace")) << "Esc did not close the window";
    person.Type("X", 60);
    EXPECT_EQ(person.SavesQuitsAndReadsFirstParagraph(), u"Xalpha beta gamma");
}

TEST_F(TProgramFixture, TheNotFoundMessageShowsOverTheFindWindowWhichStaysAndTakesTheKeysAfterIt) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    TPerson person;
    const std::string dialog = TypeAndFind(person, TextFile("missing.rtf", kOneParagraph), "alpha beta gamma");
    ASSERT_FALSE(dialog.empty());
    person.Focus(dialog);
    // The stay-on-top window asks its message over itself: the message
    // shows while the window stays, and Enter answers it.
    person.Type("zeta", 60);
    const std::string message = person.Shows("Return", "Information");
    ASSERT_FALSE(message.empty()) << "a word not in the document showed no message";
    EXPECT_FALSE(VisibleWindows("Find/Replace").empty()) << "the Find/Replace window vanished under its message";
    person.Keys("Return", 60);
    ASSERT_TRUE(person.Closes(message)) << "Enter did not answer the message";
    EXPECT_FALSE(VisibleWindows("Find/Replace").empty()) << "the Find/Replace window went with its message";
    // The window takes the keys again: a word typed over the Find box is
    // found, Esc gives the found word to the document and "X" replaces it.
    person.Keys("ctrl+a", 60);
    person.Type("beta", 60);
    person.Keys("Return Escape", 60);
    EXPECT_TRUE(person.SeesNo("Find/Replace")) << "Esc did not close the window";
    person.Type("X", 60);
    EXPECT_EQ(person.SavesQuitsAndReadsFirstParagraph(), u"alpha X gamma");
}

TEST_F(TProgramFixture, AWordOfAnotherScriptTypedIntoTheFindBoxIsFound) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    TPerson person;
    // Cyrillic, which the program's 8-bit code page lacks.
    ASSERT_FALSE(TypeAndFind(person, TextFile("script.rtf", kOneParagraph),
                             "\xD0\xB6\xD1\x83\xD0\xBA \xD0\xB8 \xD0\xBA\xD0\xBE\xD1\x82")
                     .empty());
    person.Type("\xD0\xBA\xD0\xBE\xD1\x82", 60);
    person.Keys("Return Escape", 60);
    EXPECT_TRUE(person.SeesNo("Find/Replace")) << "Esc did not close the window";
    person.Type("X", 60);
    // The file keeps the Cyrillic in a font of its character set: reading
    // it back takes a font manager.
    const TFontManagerInUse fonts;
    EXPECT_EQ(person.SavesQuitsAndReadsFirstParagraph(), u"\u0436\u0443\u043A \u0438 X");
}

TEST_F(TProgramFixture, TheFindBoxTakesTheEditingKeysAndFindsWhatIsTypedOverItsText) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    TPerson person;
    // Typed, so that the document has a change that Ctrl+Z could take back.
    ASSERT_FALSE(TypeAndFind(person, TextFile("edited.rtf", kOneParagraph), "alpha beta gamma").empty());
    // In the box holding "alpha": End, then Ctrl+A selects it again and
    // "gamma" replaces it. The editing keys then change the box alone:
    // cut and pasted twice, the second copy selected with Shift+Left and
    // deleted, the deletion taken back and brought back, the first letter
    // deleted and taken back, the last one rubbed out and typed again.
    person.Keys("End ctrl+a", 60);
    person.Type("gamma", 60);
    person.Keys("ctrl+a ctrl+x ctrl+v ctrl+v shift+Left shift+Left shift+Left shift+Left shift+Left "
                "Delete ctrl+z ctrl+z Home Delete ctrl+z End BackSpace",
                60);
    person.Type("a", 60);
    person.Keys("ctrl+c Return Escape", 60);
    EXPECT_TRUE(person.SeesNo("Find/Replace")) << "Esc did not close the window";
    person.Type("X", 60);
    EXPECT_EQ(person.SavesQuitsAndReadsFirstParagraph(), u"alpha beta X");
}

TEST_F(TProgramFixture, TheMainMenusHotKeysActOnTheDocumentThatHasTheFocus) {
    TurnOffTypingAids();
    KeepFindInItsWindow();
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = TextFile("hotkeys.rtf", "{\\rtf1\\ansi\\par}");
    TPerson person;
    // The Find window has been shown and closed on the way.
    ASSERT_TRUE(StartOnDocument(person, file)) << "the document did not take the keys";
    // Select All and Copy, Paste at the end (a pasted word keeps a space
    // from the one before it), Select All and Bold.
    person.Type("alpha", 60);
    person.Keys("ctrl+a ctrl+c End ctrl+v ctrl+a ctrl+b", 60);
    TDoc doc(true);
    ASSERT_TRUE(person.SavesQuitsAndReadsBack(doc));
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
    TPerson person;
    ASSERT_TRUE(StartOnDocument(person, file)) << "the document did not take the keys";
    person.Type("alpha beta", 60);
    person.Keys("Home", 60);
    // With Shift held the releases count for nothing.
    person.Keys("shift+ctrl shift+ctrl shift+ctrl");
    EXPECT_TRUE(WaitForWindow("Fast Navigation", 2s).empty()) << "Ctrl released with Shift opened Fast Navigation";
    // Three quick releases of Ctrl alone open it; a digit marks the caret's
    // place and closes it.
    person.Keys("ctrl ctrl ctrl");
    ASSERT_FALSE(WaitForWindow("Fast Navigation").empty()) << "three Ctrl releases did not open Fast Navigation";
    person.Keys("2", 60);
    EXPECT_TRUE(person.SeesNo("Fast Navigation")) << "the digit did not close Fast Navigation";
    // A marked digit pressed again frees its slot and the dialog stays;
    // the next press marks it again.
    // (Its button turns from the marked slot's colour to the free one's.)
    person.Keys("ctrl ctrl ctrl");
    const std::string fastNav = person.Sees("Fast Navigation");
    ASSERT_FALSE(fastNav.empty());
    const QImage marked = person.Settled(fastNav);
    person.Keys("2", 60);
    EXPECT_FALSE(WaitForPixels(fastNav, [&](const QImage& now) { return now != marked; }).isNull())
        << "the digit changed nothing";
    EXPECT_FALSE(VisibleWindows("Fast Navigation").empty()) << "a marked slot's digit closed the dialog";
    person.Keys("2", 60);
    EXPECT_TRUE(person.SeesNo("Fast Navigation"));
    // Ctrl+2 goes back to the marked place from the end of the text.
    person.Keys("End", 60);
    person.Type(" gamma", 60);
    person.Keys("ctrl+2", 60);
    person.Type("X", 60);
    EXPECT_EQ(person.SavesQuitsAndReadsFirstParagraph(), u"Xalpha beta gamma");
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
    TPerson person;
    ASSERT_TRUE(StartOnDocument(person, file)) << "the document did not take the keys";
    person.Type("alpha", 60);
    const std::string message = person.Shows("ctrl+c", "^Information$");
    ASSERT_FALSE(message.empty()) << "Ctrl+C with nothing selected said nothing";
    // Tick the box by its access key, then OK: a note over the message
    // tells how to bring it back, and Enter closes both.
    person.Keys("alt+s Return", 120);
    const auto boxes = [] {
        std::istringstream ids(VisibleWindows("^Information$"));
        int count = 0;
        for (std::string id; ids >> id;) ++count;
        return count;
    };
    WaitUntil([&] { return boxes() != 1; }, 30s);
    ASSERT_EQ(boxes(), 2) << "silencing the message was not explained over it";
    person.Keys("Return", 120);
    ASSERT_TRUE(person.SeesNo("^Information$")) << "Enter did not close the note and the message";
    person.Keys("ctrl+c", 60);
    EXPECT_TRUE(WaitForWindow("^Information$", 3s).empty()) << "the silenced message showed again";
    person.Type("X", 60);
    EXPECT_EQ(person.SavesQuitsAndReadsFirstParagraph(), u"alphaX");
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
    TPerson person;
    const std::string dialog = TypeAndFind(person, TextFile("kept.rtf", "{\\rtf1\\ansi alpha beta gamma\\par}"), "");
    ASSERT_FALSE(dialog.empty());
    person.Focus(dialog);
    person.Type("gamma", 60);
    person.Keys("Return Escape", 60);
    ASSERT_TRUE(person.SeesNo("Find/Replace")) << "Esc did not close the window";
    ASSERT_EQ(person.Quit(60s), 0);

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

namespace {

// The bench book.
std::string BenchBook() { return SourcePath("../shared/bench-docs/book.docx"); }

// A copy of the bench book in the sandbox, the program started on it with
// the typing aids off and Find in its window, the Find options `flags` kept
// from an earlier run, and the Find/Replace window opened at the start of
// the book with Ctrl+Home and the keys; the window, or empty (with the
// failure added) when a step did not show.
std::string OpenFindOnTheBook(TPerson& person, Integer flags, const std::string& keys) {
    TurnOffTypingAids();
    KeepFindInItsWindow();
    {
        TRegistry registry;
        if (!registry.OpenKey(kFindReplaceKey, true)) ADD_FAILURE() << "no settings";
        registry.WriteInteger("FindTextFlags", flags);
    }
    const std::string file = SandboxFile("book.docx");
    std::filesystem::copy_file(BenchBook(), file);
    if (!StartOnDocument(person, file)) {
        ADD_FAILURE() << "the document did not take the keys";
        return std::string();
    }
    const std::string dialog = person.Shows("ctrl+Home " + keys, "Find/Replace");
    if (dialog.empty()) ADD_FAILURE() << keys << " did not open the Find/Replace window";
    else person.Focus(dialog);
    return dialog;
}

// Whether the main window's status bar (its lowest 16 rows) comes to show
// the progress bar, or with `shown` false comes to show none.
bool WaitForProgress(const TPerson& person, bool shown) {
    const TWindowGeometry g = WindowGeometry(person.Main());
    return WaitUntil(
        [&] { return ProgressBarShown(GrabScreen().copy(g.X, g.Y + g.Height - 16, g.Width, 16)) == shown; }, 30s);
}

}  // namespace

TEST_F(TProgramFixture, EscStopsALongSearchOfTheBook) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    if (!std::filesystem::exists(BenchBook())) GTEST_SKIP() << "no bench book";
    // Wildcards on: a run of characters before a word the book does not
    // have takes minutes to rule out.
    TPerson person;
    ASSERT_FALSE(OpenFindOnTheBook(person, 8, "ctrl+f").empty());
    person.Type("(?)@QZXJ", 60);
    // Find & Select All shows its progress while it runs.
    person.Keys("alt+s", 12);
    ASSERT_TRUE(WaitForProgress(person, true)) << "no search under way";
    const auto pressed = std::chrono::steady_clock::now();
    person.Keys("Escape", 12);
    ASSERT_TRUE(WaitForProgress(person, false)) << "Esc did not stop the search";
    const auto stopped = std::chrono::steady_clock::now() - pressed;
    // The search alone would run for minutes: ending well within that shows
    // Esc ended it. How soon is a figure of the machine, not a pass mark (a
    // busy machine with two cores took 1.2 s once).
    EXPECT_LT(stopped, 10s) << std::chrono::duration_cast<std::chrono::milliseconds>(stopped).count() << " ms";
    std::printf("Esc stopped the search after %lld ms\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(stopped).count()));
    // The Esc stopped the search and reached no window: the program goes
    // on taking keys, and the caret is back where the search began.
    person.Keys("Escape", 60);
    ASSERT_TRUE(person.SeesNo("Find/Replace"));
    person.Focus();
    person.Type("X", 60);
    EXPECT_EQ(person.SavesQuitsAndReadsFirstParagraph().rfind(u"XChapter 1", 0), 0u)
        << "the X went to the start of the book";
}

// Replace All of every "e" of the book, stopped with Esc as it runs: what
// was replaced stays, as one step that one Ctrl+Z takes back, the caret is
// back where the search began, and no count is reported.
TEST_F(TProgramFixture, EscStopsAReplaceAllOverTheBookAndOneUndoTakesItBack) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string book = BenchBook();
    if (!std::filesystem::exists(book)) GTEST_SKIP() << "no bench book";
    TPerson person;
    const std::string dialog = OpenFindOnTheBook(person, 0, "ctrl+h");
    ASSERT_FALSE(dialog.empty());
    // The Find box holds the word at the caret: emptied, "e" typed; the
    // Replace box clicked into and "E" typed; Replace All clicked (the
    // window is laid out in design pixels scaled by its width).
    const int width = WindowGeometry(dialog).Width;
    ASSERT_GT(width, 0);
    const auto scaled = [&](int designed) { return designed * width / 470; };
    person.Keys("End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace", 60);
    person.Type("e", 100);
    person.DoubleClick(dialog, scaled(210), scaled(62), "", 300);
    person.Type("E", 100);
    person.Click(dialog, scaled(395), scaled(97));
    ASSERT_TRUE(WaitForProgress(person, true)) << "no Replace All under way";
    person.Keys("Escape", 12);
    ASSERT_TRUE(WaitForProgress(person, false)) << "Esc did not stop Replace All";
    EXPECT_TRUE(WaitForWindow("^Information$", 3s).empty()) << "a stopped Replace All reported a count";
    person.Keys("Escape", 60);
    ASSERT_TRUE(person.SeesNo("Find/Replace"));
    person.Focus();
    TDoc stopped(true);
    ASSERT_TRUE(person.SavesAndReadsBack(stopped));
    std::vector<std::u16string> pars = MainParagraphs(stopped);
    ASSERT_GT(pars.size(), 100u);
    EXPECT_EQ(pars[0].rfind(u"ChaptEr 1", 0), 0u) << "the start of the book was not replaced";
    EXPECT_NE(pars.back().find(u'e'), std::u16string::npos) << "the run was not stopped before the end";
    // One Ctrl+Z takes back every replacement; the caret is at the start.
    person.Keys("ctrl+z", 100);
    person.Type("X", 60);
    TDoc undone(true);
    ASSERT_TRUE(person.SavesQuitsAndReadsBack(undone));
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
    TPerson person;
    ASSERT_TRUE(StartOnDocument(person, file)) << "the document did not take the keys";
    person.Keys("ctrl+Home Right", 120);
    person.Keys("alt+i u", 200);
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
        ASSERT_TRUE(person.SavesAndReadsBack(doc));
        expectTextAfter(doc, u"A TheTitle after the field");
    }
    person.Keys("ctrl+z", 120);
    {
        TDoc doc(true);
        ASSERT_TRUE(person.SavesAndReadsBack(doc));
        expectTextAfter(doc, u"A X after the field");
    }
    EXPECT_EQ(person.Quit(60s), 0);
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
    TPerson person;
    ASSERT_TRUE(StartOnDocument(person, file)) << "the document did not take the keys";
    person.Keys("ctrl+Home Return", 120);
    TDoc doc(true);
    ASSERT_TRUE(person.SavesQuitsAndReadsBack(doc));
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
std::string TypeFourWordsAndSelectTheMiddleTwo(TPerson& person, const std::string& file) {
    if (!person.Start(file, {.TestMode = true})) return std::string();
    const auto fail = [](const char* why) {
        ADD_FAILURE() << why;
        return std::string();
    };
    const QImage blank = person.Settled(person.Main());
    if (blank.isNull()) return fail("the window does not settle");
    TTextLine line;
    const QImage typed = TypeALine(person, blank, "alpha beta gamma delta", line, 4);
    if (typed.isNull()) return fail("the typed line does not show");
    // "beta" double-clicked; "gamma" added with Ctrl held.
    const QImage first = SelectWord(person, typed, line, 1);
    if (first.isNull()) return fail("the double click selected nothing");
    if (SelectWord(person, first, line, 2, "ctrl").isNull()) return fail("the Ctrl+double click added nothing");
    return person.Main();
}

// Saves with Ctrl+S and checks that the file holds the one paragraph and
// no placeholder.
void ExpectSavedRanges(const TPerson& person, const std::u16string& want) {
    TDoc doc(true);
    ASSERT_TRUE(person.SavesAndReadsBack(doc));
    EXPECT_EQ(person.SavedBytes().find("bkmkstart"), std::string::npos) << "a placeholder was written";
    EXPECT_EQ(MainParagraphs(doc), std::vector<std::u16string>{want});
}

}  // namespace

// Typing over two words selected with a double click and a Ctrl+double
// click: the typed letters replace both, and one Ctrl+Z gives both back.
TEST_F(TProgramFixture, TypingOverTwoSelectedWordsReplacesBothInOneUndoStep) {
    TurnOffTypingAids();
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = TextFile("ranges.rtf", "{\\rtf1\\ansi }");
    TPerson person;
    const std::string window = TypeFourWordsAndSelectTheMiddleTwo(person, file);
    ASSERT_FALSE(window.empty());
    person.Type("ZY", 120);
    ExpectSavedRanges(person, u"alpha ZY ZY delta");
    person.Keys("ctrl+z", 120);
    ExpectSavedRanges(person, u"alpha beta gamma delta");
    EXPECT_EQ(person.Quit(60s), 0);
}

// With the typing aids on, a listed typo typed over the two words is
// corrected in both when the space ends it, and one Ctrl+Z takes back the
// corrections with the typing.
TEST_F(TProgramFixture, ATypoTypedOverTwoSelectedWordsIsCorrectedInBoth) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = TextFile("ranges-corrected.rtf", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}}"
                                                             "\\pard\\plain\\f0\\fs24\\lang1033 \\par}");
    TPerson person;
    const std::string window = TypeFourWordsAndSelectTheMiddleTwo(person, file);
    ASSERT_FALSE(window.empty());
    person.Type("teh ", 120);
    // The sentence's first word got its capital as it was typed.
    ExpectSavedRanges(person, u"Alpha the  the  delta");
    person.Keys("ctrl+z", 120);
    ExpectSavedRanges(person, u"Alpha beta gamma delta");
    EXPECT_EQ(person.Quit(60s), 0);
}

namespace {

// Paragraphs sorted with Edit > Sort in Ascending Order that come out with
// repeats next to each other: the program asks whether to select the
// repeats, Yes selects each one whole, and Delete then leaves each text
// once.
TEST_F(TProgramFixture, ASortThatBringsRepeatsTogetherOffersToSelectThem) {
    TurnOffTypingAids();
    KeepFindInItsWindow();
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file =
        TextFile("repeats.rtf", "{\\rtf1\\ansi pear\\par apple\\par pear\\par plum\\par pear\\par}");
    TPerson person;
    ASSERT_TRUE(StartOnDocument(person, file)) << "the document did not take the keys";
    person.Keys("ctrl+Home ctrl+shift+End shift+Left", 60);
    const std::string question = person.Open("alt+e i", "^Confirm$");
    ASSERT_FALSE(question.empty()) << "the sort asked nothing about its repeats";
    person.Keys("y", 60);
    ASSERT_TRUE(person.Closes(question));
    person.Keys("Delete", 60);
    TDoc doc(true);
    ASSERT_TRUE(person.SavesQuitsAndReadsBack(doc));
    std::vector<std::u16string> pars = MainParagraphs(doc);
    while (!pars.empty() && pars.back().empty()) pars.pop_back();
    EXPECT_EQ(pars, (std::vector<std::u16string>{u"apple", u"pear", u"plum"}));
}

}  // namespace
