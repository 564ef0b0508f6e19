// The clip library tried on a virtual display as a person does it: a clip
// typed by name after an asterisk goes in with Enter in place of what was
// typed, and one undo gives the typed name back; a selection added to the
// library from the context menu goes into another document by name; the
// Control Board's Clip Library page lists the library's folders and the
// clips of the recent clip's folder after a start; a double click on a clip
// inserts it into the document with its formats, as does a clip dragged
// into the text (its start and its drop heard), and a damaged clip beside
// it does not keep the library from showing; a double click on a format
// of the Control Board's Format Palette page lays it on the selection; the
// special folders and the chosen clip are still there after a
// restart; the preview pane's bar scrolls a long clip.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/system/AppDataFolders.h"
#include "platform/gui/User.h"
#include "platform/registry/Registry.h"
#include "platform/sys/ShellOpen.h"
#include "platform/sys/Files.h"
#include "tests/common/Sandbox.h"
#include "tests/common/SoundSamples.h"
#include "tests/document/model/PictureTestSupport.h"
#include "tests/shell/PersonDriver.h"
#include "tests/shell/clips/ClipLibraryPageSupport.h"

using namespace qrv::test;

namespace {

const char* const ClipRtf =
    "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}"
    "\\pard\\plain\\f0\\fs24{\\b\\i\\cf1 Warm greetings}\\par}";
const char* const TargetRtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\plain\\f0\\fs24 Dear reader\\par}";

void WriteClipTestFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Starts the program on the file with the board on its Clip Library page
// (WaitForTheClipLibraryPage); false when the page does not show.
bool StartsOnTheClipLibraryPage(TPerson& person, const std::string& file, std::size_t highlighted = 2) {
    ShowTheClipLibraryPageNext();
    return person.Launch({file}) && WaitForTheClipLibraryPage(person.Main(), highlighted);
}

// Ctrl+S, again and again until the saved document holds the text (what
// the step before put in may still be coming); whether it came in time.
bool SavesUntilItHolds(const TPerson& person, const std::string& text) {
    return WaitUntil([&] { return person.Save() && person.SavedBytes().find(text) != std::string::npos; }, 60s);
}

TEST_F(TProgramFixture, AClipDoubleClickedOnTheClipLibraryPageGoesInWithItsFormats) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string library = GetAppFolder(4) + "Clip Library/";
    for (const char* folder : {"", "Images", "Symbols", "Tables", "Letters"}) CreateFolderPath(library + folder);
    const std::string clip = library + "Letters/Greeting.rtf";
    WriteClipTestFile(clip, ClipRtf);
    // A clip cut short beside it: the library still lists the folder.
    WriteClipTestFile(library + "Letters/Broken.doc", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + "cut");
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey("\\Software\\Quorvane Word Processor\\ClipLib", true));
        registry.WriteString("RecentClip", clip);
    }
    const std::string file = SandboxFile("letter.rtf");
    WriteClipTestFile(file, TargetRtf);

    TPerson person;
    ASSERT_TRUE(StartsOnTheClipLibraryPage(person, file));
    const TWindowGeometry g = WindowGeometry(person.Main());
    std::vector<TLitRow> rows = HighlightedRows(SettledClipScreen(), g);
    ASSERT_GE(rows.size(), 2u);
    const TLitRow greeting = rows.back();
    const int rowHeight = greeting.Bottom - greeting.Top;
    ASSERT_GT(rowHeight, 5);

    // The good one goes in at the caret with bold, italic and red.
    person.DoubleClick(person.Main(), 60, greeting.Top + rowHeight / 2);
    ASSERT_TRUE(SavesUntilItHolds(person, "Warm greetings")) << "the clip did not go into the saved document";
    const std::string saved = person.SavedBytes();
    const std::size_t at = saved.find("Warm greetings");
    const std::size_t par = saved.rfind("\\pard", at);
    const std::string before = saved.substr(par == std::string::npos ? 0 : par, at - (par == std::string::npos ? 0 : par));
    EXPECT_NE(before.find("\\b"), std::string::npos) << saved;
    EXPECT_NE(before.find("\\i"), std::string::npos) << saved;
    EXPECT_NE(before.find("\\cf"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("cut"), std::string::npos) << "something of the damaged clip went in";

    person.Focus();
    EXPECT_EQ(person.Quit(), 0);

    // After a restart the folders are there and the same clip is chosen.
    for (const char* folder : {"Images", "Symbols", "Tables"}) EXPECT_TRUE(DirectoryExists(library + folder)) << folder;
    ASSERT_TRUE(StartsOnTheClipLibraryPage(person, file));
    rows = HighlightedRows(SettledClipScreen(), g);
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows.back().Top, greeting.Top) << "another clip is chosen after the restart";
    person.Focus();
    EXPECT_EQ(person.Quit(), 0);
}

TEST_F(TProgramFixture, AClipDraggedFromTheClipLibraryPageIntoTheTextGoesInWithItsFormats) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string library = GetAppFolder(4) + "Clip Library/";
    CreateFolderPath(library + "Letters");
    const std::string clip = library + "Letters/Greeting.rtf";
    WriteClipTestFile(clip, ClipRtf);
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey("\\Software\\Quorvane Word Processor\\ClipLib", true));
        registry.WriteString("RecentClip", clip);
    }
    // A scheme with the drag's sounds: the sandbox writes each one heard to
    // the shell log.
    const std::string scheme = SandboxFile("drag.qsn");
    WriteClipTestFile(scheme, SchemeFileBytes({{"STARTDRAG", SilentWave(1)}, {"DRAGDROP", SilentWave(1)}}));
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey("\\Software\\Quorvane Word Processor\\Sounds\\General Settings", true));
        registry.WriteString("SoundScheme", scheme);
    }
    const std::string file = SandboxFile("letter.rtf");
    WriteClipTestFile(file, TargetRtf);
    TPerson person;
    ASSERT_TRUE(StartsOnTheClipLibraryPage(person, file));
    const std::string main = person.Main();
    const TWindowGeometry g = WindowGeometry(main);
    const std::vector<TLitRow> rows = HighlightedRows(SettledClipScreen(), g);
    ASSERT_GE(rows.size(), 2u);
    const int y = (rows.back().Top + rows.back().Bottom) / 2;
    // Pressed on the clip, moved a little, carried into the text, let go.
    // The carrying goes on once the drag has begun (its start heard), and
    // the save waits for the drop to be heard: on a loaded machine the
    // moves can otherwise run ahead of the drag.
    const auto heard = [](const char* line) {
        const std::vector<AnsiString> log = ReadShellLog();
        return std::find(log.begin(), log.end(), line) != log.end();
    };
    // The drag begins on a move of a few pixels from the press; the hand
    // carries on once it has (the list sees only the last of several
    // quick moves, and a long one starts no drag).
    person.Press(main, 60, y);
    person.MoveTo(main, 63, y + 2);
    ASSERT_TRUE(WaitUntil([&] { return heard("sound event 10000"); }, 60s)) << "the drag did not begin";
    for (int x : {200, 320, 440, 560}) person.MoveTo(main, x, 300);
    person.Release(main, 565, 302);
    EXPECT_TRUE(WaitUntil([&] { return heard("sound event 10020"); }, 60s)) << "no drop heard";
    ASSERT_TRUE(SavesUntilItHolds(person, "Warm greetings")) << "the dragged clip did not go into the saved document";
    const std::string saved = person.SavedBytes();
    const std::size_t at = saved.find("Warm greetings");
    const std::size_t group = saved.rfind('{', at);
    ASSERT_NE(group, std::string::npos);
    const std::string run = saved.substr(group, at - group);
    EXPECT_NE(run.find("\\b"), std::string::npos) << saved;
    EXPECT_NE(run.find("\\i"), std::string::npos) << saved;
    EXPECT_NE(saved.find("Dear reader"), std::string::npos) << saved;
    // The drag's start was heard once, before its drop.
    const std::vector<AnsiString> log = ReadShellLog();
    const auto start = std::find(log.begin(), log.end(), "sound event 10000");
    EXPECT_EQ(std::count(log.begin(), log.end(), "sound event 10000"), 1);
    EXPECT_NE(std::find(start, log.end(), "sound event 10020"), log.end()) << "no drop heard after the drag's start";
    person.Focus();
    EXPECT_EQ(person.Quit(), 0);
}

// Whether the screen shows a popup in the tooltip colour.
bool PopupShows(const QImage& screen) {
    int lit = 0;
    for (int y = 0; y < screen.height(); y += 2)
        for (int x = 0; x < screen.width(); x += 2) lit += (screen.pixel(x, y) & 0xFFFFFF) == 0xFFFFE1;
    return lit > 200;
}

TEST_F(TProgramFixture, AClipTypedByNameAfterAnAsteriskGoesInWithEnterAndUndoesInOneStep) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    TurnOffTypingAids();
    const std::string library = GetAppFolder(4) + "Clip Library/";
    CreateFolderPath(library + "Letters");
    WriteClipTestFile(library + "Letters/Greeting.rtf", ClipRtf);
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey("\\Software\\Quorvane Word Processor\\ClipLib", true));
        registry.WriteInteger("Flags", 7);  // replace clip names as you type
    }
    SetToolbarsShown(false);
    const std::string file = SandboxFile("letter.rtf");
    WriteClipTestFile(file, TargetRtf);
    TPerson person;
    ASSERT_TRUE(person.Launch({file}));
    person.Focus();
    person.Keys("ctrl+End", 100);
    person.Type(" *gree", 120);
    ASSERT_TRUE(WaitForScreen([](const QImage& s) { return PopupShows(s); })) << "no clip offered for *gree";
    person.Keys("Return", 120);
    EXPECT_TRUE(WaitForScreen([](const QImage& s) { return !PopupShows(s); })) << "the popup stays after Enter";
    ASSERT_TRUE(person.Save());
    std::string saved = person.SavedBytes();
    const std::size_t at = saved.find("Warm greetings");
    ASSERT_NE(at, std::string::npos) << saved;
    const std::size_t group = saved.rfind('{', at);
    ASSERT_NE(group, std::string::npos);
    const std::string run = saved.substr(group, at - group);
    EXPECT_NE(run.find("\\b"), std::string::npos) << saved;
    EXPECT_NE(run.find("\\i"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("*gree"), std::string::npos) << "the typed name stayed";

    person.Keys("ctrl+z", 120);
    ASSERT_TRUE(person.Save());
    saved = person.SavedBytes();
    EXPECT_EQ(saved.find("Warm greetings"), std::string::npos) << "one undo left the clip";
    EXPECT_NE(saved.find("*gree"), std::string::npos) << "one undo did not bring the typed name back";
    person.Focus();
    EXPECT_EQ(person.Quit(), 0);
}

// The screen rectangle the popup in the tooltip colour covers.
QRect PopupRect(const QImage& screen) {
    QRect found;
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x)
            if ((screen.pixel(x, y) & 0xFFFFFF) == 0xFFFFE1) found |= QRect(x, y, 1, 1);
    return found;
}

// The popup's Preview button, pressed with the mouse, shows the highlighted
// clip large while the popup stays; after Esc closes the preview the keys
// still go to the document and its popup (Down and Enter put the second
// clip in), and a double click on a clip puts it in as Enter does.
TEST_F(TProgramFixture, TheClipNamePopupsPreviewButtonShowsTheClipLargeAndADoubleClickInsertsIt) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    TurnOffTypingAids();
    const std::string library = GetAppFolder(4) + "Clip Library/";
    CreateFolderPath(library + "Letters");
    WriteClipTestFile(library + "Letters/Greeting.rtf", ClipRtf);
    WriteClipTestFile(library + "Letters/Greetings again.rtf", "{\\rtf1\\ansi Kind regards\\par}");
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey("\\Software\\Quorvane Word Processor\\ClipLib", true));
        registry.WriteInteger("Flags", 7);  // replace clip names as you type
    }
    SetToolbarsShown(false);
    const std::string file = SandboxFile("letter.rtf");
    WriteClipTestFile(file, TargetRtf);
    // Out of the test mode: the large preview is a window of its own.
    TPerson person;
    ASSERT_TRUE(person.Start(file));
    person.Keys("ctrl+End", 100);
    person.Type(" *gree", 120);
    ASSERT_TRUE(WaitForScreen([](const QImage& s) { return PopupShows(s); })) << "no clip offered for *gree";
    const QRect popup = PopupRect(SettledClipScreen());
    ASSERT_GT(popup.width(), 60);
    // The button stands at the popup's top right.
    person.MoveOnScreen(popup.right() - 18, popup.top() + 14);
    person.ClickHere();
    const std::string preview = person.Sees("^Preview \\(zoom", 30s);
    ASSERT_FALSE(preview.empty()) << "the Preview button showed no large preview";
    ASSERT_TRUE(person.ClosesWith(preview, "Escape", 100)) << "Esc left the preview";
    ASSERT_TRUE(WaitForScreen([](const QImage& s) { return PopupShows(s); })) << "the popup went with the preview";
    person.Keys("Down Return", 120);
    EXPECT_TRUE(WaitForScreen([](const QImage& s) { return !PopupShows(s); })) << "the popup stays after Enter";

    // Offered again: a double click on the first row, "Greeting", puts it in.
    person.Type(" *gree", 120);
    ASSERT_TRUE(WaitForScreen([](const QImage& s) { return PopupShows(s); })) << "no clip offered the second time";
    const QRect again = PopupRect(SettledClipScreen());
    person.MoveOnScreen(again.left() + 20, again.bottom() - 10 - again.height() / 3);
    person.ClickHere(2);
    EXPECT_TRUE(WaitForScreen([](const QImage& s) { return !PopupShows(s); })) << "the popup stays after the double click";
    ASSERT_TRUE(SavesUntilItHolds(person, "Warm greetings")) << person.SavedBytes();
    const std::string saved = person.SavedBytes();
    EXPECT_NE(saved.find("Kind regards"), std::string::npos) << "Down and Enter after the preview put nothing in: " << saved;
    EXPECT_EQ(saved.find("*gree"), std::string::npos) << "a typed name stayed: " << saved;
    person.Focus();
    EXPECT_EQ(person.Quit(), 0);
}

// A selection saved with the context menu's "Add to Clip Library..." goes
// into another document, after a restart, by its name typed after an
// asterisk, bold, italic and red as it was.
TEST_F(TProgramFixture, ASelectionAddedToTheClipLibraryGoesIntoAnotherDocumentByNameWithItsFormats) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    TurnOffTypingAids();
    const std::string library = GetAppFolder(4) + "Clip Library/";
    CreateFolderPath(library);
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey("\\Software\\Quorvane Word Processor\\ClipLib", true));
        registry.WriteInteger("Flags", 7);  // replace clip names as you type
    }
    SetToolbarsShown(false);
    const std::string source = SandboxFile("greeting.rtf");
    WriteClipTestFile(source, ClipRtf);
    TPerson person;
    ASSERT_TRUE(person.Start(source));
    const std::string dialog = person.Open("ctrl+a shift+F10 a", "Add To Clip Library", person.Main(), "Escape Escape");
    ASSERT_FALSE(dialog.empty()) << "the context menu's Add to Clip Library showed no dialog";
    person.Keys("Return", 120);
    const std::string clip = library + "Warm greetings.rtf";
    ASSERT_TRUE(WaitUntil([&] { return FileExists(clip); }, 30s)) << "no clip named after the selection";
    person.Focus();
    ASSERT_EQ(person.Quit(), 0);

    const std::string file = SandboxFile("letter.rtf");
    WriteClipTestFile(file, TargetRtf);
    ASSERT_TRUE(person.Start(file));
    person.Keys("ctrl+End", 100);
    person.Type(" *warm", 120);
    ASSERT_TRUE(WaitForScreen([](const QImage& s) { return PopupShows(s); })) << "no clip offered for *warm";
    person.Keys("Return", 120);
    ASSERT_TRUE(SavesUntilItHolds(person, "Warm greetings")) << person.SavedBytes();
    const std::string saved = person.SavedBytes();
    const std::size_t at = saved.find("Warm greetings");
    const std::size_t par = saved.rfind("\\par", at);
    const std::string before = saved.substr(par == std::string::npos ? 0 : par, at - (par == std::string::npos ? 0 : par));
    EXPECT_NE(before.find("\\b"), std::string::npos) << saved;
    EXPECT_NE(before.find("\\i"), std::string::npos) << saved;
    EXPECT_NE(before.find("\\cf"), std::string::npos) << saved;
    EXPECT_NE(saved.find("Dear reader"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("*warm"), std::string::npos) << "the typed name stayed";
    person.Focus();
    EXPECT_EQ(person.Quit(), 0);
}

// Whether the RTF holds the control word (not only a longer one that
// begins with it, as "\\blue" begins with "\\b").
bool HasControlWord(const std::string& rtf, const std::string& word) {
    for (std::size_t at = rtf.find(word); at != std::string::npos; at = rtf.find(word, at + 1)) {
        const char next = at + word.size() < rtf.size() ? rtf[at + word.size()] : ' ';
        if (!std::isalpha(static_cast<unsigned char>(next))) return true;
    }
    return false;
}

// Whether the board (the left part of the main window) shows red.
bool BoardShowsRed(const QImage& screen, const TWindowGeometry& g) {
    for (int y = 80; y < g.Height - 20; ++y)
        for (int x = 8; x < 180; ++x)
            if (ColorAt(screen, g, x, y) == 0xFF0000) return true;
    return false;
}

TEST_F(TProgramFixture, ThePicturesOfTheImagesFolderShowAsPreviewsAgainAfterARestart) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string library = GetAppFolder(4) + "Clip Library/";
    CreateFolderPath(library + "Images");
    const std::vector<Byte> red = PngBytes(60, 30, [](int, int) { return 0xFF0000u; });
    const std::string clip = library + "Images/Red.png";
    WriteClipTestFile(clip, std::string(red.begin(), red.end()));
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey("\\Software\\Quorvane Word Processor\\ClipLib", true));
        registry.WriteString("RecentClip", clip);
        registry.WriteInteger("Flags", 3);  // thumbnails and the preview pane
    }
    const std::string file = SandboxFile("letter.rtf");
    WriteClipTestFile(file, TargetRtf);
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "first start" : "after a restart");
        TPerson person;
        ASSERT_TRUE(StartsOnTheClipLibraryPage(person, file, 1));
        const TWindowGeometry g = WindowGeometry(person.Main());
        EXPECT_TRUE(WaitForScreen([&](const QImage& s) { return BoardShowsRed(s, g); })) << "no preview of the picture";
        person.Focus();
        EXPECT_EQ(person.Quit(), 0);
    }
}

// The preview pane's picture, inside the pane's grey frame under the
// clip list, left of the bar beside it; not found while the pane shows
// nothing there.
struct TPaneImage {
    int Left = -1, Top = -1, Right = -1, Bottom = -1;
    bool Found() const { return Left >= 0 && Right - Left > 20 && Bottom - Top > 20; }
};
constexpr int ClipPaneFrame = 0x808080;
TPaneImage PreviewPaneImage(const QImage& screen, const TWindowGeometry& g, int listBottom) {
    constexpr int x = 20;
    TPaneImage pane;
    int y = listBottom;
    while (y < g.Height && ColorAt(screen, g, x, y) != ClipBoardFaceColor) ++y;
    while (y < g.Height && ColorAt(screen, g, x, y) != ClipPaneFrame) ++y;
    const int top = y + 1;
    for (y = top; y < g.Height && ColorAt(screen, g, x, y) != ClipPaneFrame; ++y) {}
    // The picture's rows end where the pane's frame does; a table's lines
    // are grey too, so the frame is the grey that runs across the pane.
    while (y < g.Height && !(ColorAt(screen, g, x, y) == ClipPaneFrame && ColorAt(screen, g, x + 60, y) == ClipPaneFrame)) ++y;
    if (y >= g.Height) return pane;
    pane.Top = top;
    pane.Bottom = y;
    const int row = (pane.Top + pane.Bottom) / 2;
    int left = x, right = x;
    while (left > 0 && ColorAt(screen, g, left - 1, row) != ClipPaneFrame) --left;
    while (right < g.Width && ColorAt(screen, g, right, row) != ClipBoardFaceColor) ++right;
    pane.Left = left;
    pane.Right = right;
    return pane;
}

// The marked pixels of each row of the pane's picture, top to bottom.
std::vector<int> MarkedRows(const QImage& screen, const TWindowGeometry& g, const TPaneImage& pane) {
    std::vector<int> rows;
    for (int y = pane.Top; y < pane.Bottom; ++y) {
        int marked = 0;
        for (int x = pane.Left; x < pane.Right; ++x) marked += ColorAt(screen, g, x, y) != 0xFFFFFF;
        rows.push_back(marked);
    }
    return rows;
}

// A long Tables clip in the preview pane: a click in the track of the bar
// beside it scrolls the table on, and the pane then shows other rows.
TEST_F(TProgramFixture, TheClipPreviewPanesBarScrollsALongTable) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string library = GetAppFolder(4) + "Clip Library/";
    for (const char* folder : {"", "Images", "Symbols", "Tables"}) CreateFolderPath(library + folder);
    std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 ";
    for (int i = 1; i <= 40; ++i)
        rtf += "\\trowd\\cellx1500\\cellx3000\\intbl Row " + std::to_string(i) + "\\cell Cell\\cell\\row ";
    const std::string clip = library + "Tables/Long.rtf";
    WriteClipTestFile(clip, rtf + "\\pard\\par}");
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey("\\Software\\Quorvane Word Processor\\ClipLib", true));
        registry.WriteString("RecentClip", clip);
        registry.WriteInteger("Flags", 3);
    }
    const std::string file = SandboxFile("letter.rtf");
    WriteClipTestFile(file, TargetRtf);
    TPerson person;
    ASSERT_TRUE(StartsOnTheClipLibraryPage(person, file));
    const TWindowGeometry g = WindowGeometry(person.Main());
    const std::vector<TLitRow> lit = HighlightedRows(SettledClipScreen(), g);
    ASSERT_GE(lit.size(), 2u);
    const int listBottom = lit.back().Bottom;
    TPaneImage pane;
    std::vector<int> shown;
    ASSERT_TRUE(WaitForScreen([&](const QImage& s) {
        pane = PreviewPaneImage(s, g, listBottom);
        if (pane.Found()) shown = MarkedRows(s, g, pane);
        return pane.Found() && *std::max_element(shown.begin(), shown.end()) > 0;
    })) << "no table in the preview pane";
    // The bar stands right of the picture: a click in its track above the
    // down arrow scrolls a page on.
    const int bar = GetSystemMetrics(SM_CXVSCROLL);
    const int x = pane.Right + bar / 2, y = pane.Bottom - bar * 3 / 2;
    person.Click(person.Main(), x, y);
    EXPECT_TRUE(WaitForScreen([&](const QImage& s) { return MarkedRows(s, g, pane) != shown; }))
        << "the click in the bar did not scroll the table";
    person.Focus();
    EXPECT_EQ(person.Quit(), 0);
}

TEST_F(TProgramFixture, ADoubleClickOnTheFormatPaletteMakesTheSelectionBold) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    SetControlBoardShown(true);
    SetToolbarsShown(false);
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey("\\Software\\Quorvane Word Processor\\View", true));
        registry.WriteInteger("ControlBoardTab", 5);  // the stored id of the Format Palette page
    }
    const std::string file = SandboxFile("letter.rtf");
    WriteClipTestFile(file, TargetRtf);
    TPerson person;
    ASSERT_TRUE(person.Launch({file}));
    const TWindowGeometry g = WindowGeometry(person.Main());
    ASSERT_TRUE(WaitForScreen([&](const QImage& s) { return !HighlightedRows(s, g).empty(); }))
        << "no highlighted format on the Format Palette page";
    const TLitRow first = HighlightedRows(SettledClipScreen(), g).front();
    const int rowHeight = first.Bottom - first.Top;
    ASSERT_GT(rowHeight, 10);
    person.Focus();
    person.Keys("ctrl+a", 100);
    // The second row is "Bold".
    person.DoubleClick(person.Main(), 60, first.Top + rowHeight + rowHeight / 2);
    ASSERT_TRUE(WaitUntil([&] { return person.Save() && HasControlWord(person.SavedBytes(), "\\b"); }, 60s))
        << person.SavedBytes();
    const std::string saved = person.SavedBytes();
    EXPECT_NE(saved.find("Dear reader"), std::string::npos);
    EXPECT_FALSE(HasControlWord(saved, "\\i")) << "more than Bold was applied: " << saved;
    person.Focus();
    EXPECT_EQ(person.Quit(), 0);
}

}  // namespace
