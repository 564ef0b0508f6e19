// The Control Board on a long book, driven on a virtual display as a person
// does it: the board shows the book's headings beside the document; a click
// on a heading moves the document there (and the board's highlight with the
// caret); a double click folds the heading's text away and back; F6 hides
// and shows the board; the Reveal formatting page changes as the caret
// moves; typing on the Bookmarks page finds a bookmark, Enter goes there
// and Delete removes it from the saved document; a click on a link of the Sections page's
// report changes the margins of one section; the bar of page commands
// renames a bookmark; the Reveal formatting page's links preview and
// select a tab and open the font dialog on one fragment; a style chosen by typing on the Styles page and
// Enter is the saved paragraph's style; the Find/Replace page lists the matches of what is
// typed in its Find box and Replace All replaces them in the saved
// document; a heading dragged on the map moves with its text or changes
// its level, and a heading too long for it shows whole in a hint; and the
// board keeps being hidden, the width it was dragged
// to and the side it was moved to across a restart.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "document/model/Document.h"
#include "platform/registry/Registry.h"
#include "tests/formats/import/LoadTestSupport.h"
#include "tests/common/Sandbox.h"
#include "tests/shell/ProgramTestSupport.h"
#include "tests/shell/ScreenTestSupport.h"

using namespace qrv::test;

namespace {

constexpr int BoardFaceColor = 0xD4D0C8;
// The interface's selection colour on the light toolbars.
constexpr int HighlightColor = 0x2A90FF;
// A point of the board's title row clear of the title and its buttons (the
// board is at least 200 pixels wide: seven toolbar buttons of 26 pixels
// with their spacing), in main-window coordinates.
constexpr int BoardProbeX = 120;
// The row of the board's title and the document's caption, under the menu
// bar: the board's tests run without the toolbars.
constexpr int CaptionRowY = 27;

bool BoardShows(const QImage& screen, const TWindowGeometry& g, int x = BoardProbeX) {
    return ColorAt(screen, g, x, CaptionRowY) == BoardFaceColor;
}

bool DocumentCaptionAt(const QImage& screen, const TWindowGeometry& g, int x) {
    return ColorAt(screen, g, x, CaptionRowY) == ActiveCaptionColor;
}

// The highlighted heading row of the map: its top and bottom, found in the
// board's left part below the title row (the selector's pictures and its
// pressed button have none of the highlight's colour); top -1 when none
// shows.
struct TRow {
    int Top = -1, Bottom = -1;
};
TRow HighlightedRow(const QImage& screen, const TWindowGeometry& g) {
    TRow row;
    for (int y = 60; y < g.Height - 60 && row.Bottom < 0; ++y) {
        bool lit = false;
        for (int x = 8; x < 160 && !lit; ++x) lit = ColorAt(screen, g, x, y) == HighlightColor;
        if (lit && row.Top < 0) row.Top = y;
        if (!lit && row.Top >= 0) row.Bottom = y;
    }
    return row;
}

// What the document shows: a strip of its text area.
QImage DocumentStrip(const QImage& screen, const TWindowGeometry& g) {
    return screen.copy(g.X + 300, g.Y + 120, 500, 400);
}

QImage SettledScreen() {
    QImage before = GrabScreen();
    WaitUntil([&] {
        const QImage now = GrabScreen();
        const bool same = now == before;
        before = now;
        return same;
    });
    return before;
}

std::string Book() { return SourcePath("../shared/bench-docs/book.docx"); }

bool HaveBook() {
    struct stat st {};
    return ::stat(Book().c_str(), &st) == 0;
}

TEST_F(TProgramFixture, TheBoardShowsTheHeadingsOfABookAndGoesToAndFoldsThem) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    if (!HaveBook()) GTEST_SKIP() << "the book is missing";
    SetControlBoardShown(true);
    SetToolbarsShown(false);
    // The document before the fold and after it are compared: no spelling
    // marks may come in between.
    SetSpellingAsYouType(false);
    const pid_t running = Spawn({ZqvPath(), Book()});
    const std::string main = WaitForWindow("Quorvane Word Processor");
    ASSERT_FALSE(main.empty()) << "the main window did not show";
    ASSERT_TRUE(WaitForDocumentWindow(main)) << "the document did not show";
    const TWindowGeometry g = WindowGeometry(main);
    ASSERT_TRUE(WaitForScreen([&](const QImage& s) { return BoardShows(s, g) && HighlightedRow(s, g).Top >= 0; }))
        << "no Control Board with a highlighted heading beside the document";

    // A click five rows further down: the document goes there and the
    // board's highlight follows the caret to that heading.
    QImage screen = SettledScreen();
    const TRow first = HighlightedRow(screen, g);
    const int rowHeight = first.Bottom - first.Top;
    ASSERT_GT(rowHeight, 5);
    const QImage before = DocumentStrip(screen, g);
    const int target = first.Top + 5 * rowHeight + rowHeight / 2;
    Xdo("mousemove --window " + main + " 70 " + std::to_string(target) + " click 1");
    EXPECT_TRUE(WaitForScreen([&](const QImage& s) {
        const TRow now = HighlightedRow(s, g);
        return now.Top <= target && now.Bottom > target;
    })) << "the clicked heading is not the current one";
    EXPECT_TRUE(WaitForScreen([&](const QImage& s) { return DocumentStrip(s, g) != before; }))
        << "the document did not move to the heading";

    // A double click on it folds its text away: the document changes; a
    // second one brings the text back as it was.
    screen = SettledScreen();
    const QImage unfolded = DocumentStrip(screen, g);
    Xdo("mousemove --window " + main + " 70 " + std::to_string(target) + " click --repeat 2 --delay 80 1");
    EXPECT_TRUE(WaitForScreen([&](const QImage& s) { return DocumentStrip(s, g) != unfolded; }))
        << "folding the heading changed nothing in the document";
    SettledScreen();
    Xdo("mousemove --window " + main + " 70 " + std::to_string(target) + " click --repeat 2 --delay 80 1");
    EXPECT_TRUE(WaitForScreen([&](const QImage& s) { return DocumentStrip(s, g) == unfolded; }))
        << "unfolding did not bring the text back";

    // F6 hides the board, the document takes its place; F6 shows it again.
    Xdo("windowfocus --sync " + main);
    Xdo("key F6");
    EXPECT_TRUE(WaitForScreen([&](const QImage& s) { return DocumentCaptionAt(s, g, BoardProbeX); }))
        << "F6 did not hide the board";
    Xdo("key F6");
    EXPECT_TRUE(WaitForScreen([&](const QImage& s) { return BoardShows(s, g); })) << "F6 did not show the board";

    // The folding changed the book: the session's end closes it without
    // questions.
    kill(running, SIGTERM);
    EXPECT_EQ(WaitFor(running, 90s), 0);
}

// The board's page area below the page selector (two rows of picture
// buttons).
QImage BoardPageStrip(const QImage& screen, const TWindowGeometry& g) {
    return screen.copy(g.X + 4, g.Y + 100, 170, 470);
}

TEST_F(TProgramFixture, TheRevealPageDescribesTheFormatAtTheCaretAndFollowsIt) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = TextFile("two.rtf",
                                      "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Sans;}}\\f0"
                                      "\\pard\\qc\\b\\fs48 Loud words\\par"
                                      "\\pard\\plain\\fs20 quiet words\\par}");
    SetControlBoardShown(true);
    SetToolbarsShown(false);
    {
        // The board opens on Reveal formatting (stored id 9), reporting on
        // the caret (the default flags without the whole-document bit).
        TRegistry registry;
        if (registry.OpenKey("\\Software\\Quorvane Word Processor\\View", true))
            registry.WriteInteger("ControlBoardTab", 9);
        registry.CloseKey();
        if (registry.OpenKey("\\Software\\Quorvane Word Processor\\Internal", true))
            registry.WriteInteger("Flags", 0x139F0 & ~0x20);
    }
    const pid_t running = Spawn({ZqvPath(), file});
    const std::string main = WaitForWindow("Quorvane Word Processor");
    ASSERT_FALSE(main.empty()) << "the main window did not show";
    const TWindowGeometry g = WindowGeometry(main);
    // (The document's caption is looked at past its short title.)
    ASSERT_TRUE(WaitForScreen([&](const QImage& s) { return DocumentCaptionAt(s, g, 400); }))
        << "the document did not show";
    ASSERT_TRUE(WaitForScreen([&](const QImage& s) { return BoardShows(s, g); })) << "no Control Board";

    const QImage atLoud = BoardPageStrip(SettledScreen(), g);
    Xdo("windowfocus --sync " + main);
    Xdo("key ctrl+End");
    EXPECT_TRUE(WaitForScreen([&](const QImage& s) { return BoardPageStrip(s, g) != atLoud; }))
        << "the report did not change when the caret went to the plain paragraph";
    SettledScreen();
    Xdo("key ctrl+Home");
    EXPECT_TRUE(WaitForScreen([&](const QImage& s) { return BoardPageStrip(s, g) == atLoud; }))
        << "back at the start the report is not what it was";

    Xdo("key alt+F4");
    EXPECT_EQ(WaitFor(running, 90s), 0);
}

// Two bookmarks, "zeta" before "alpha" in the text.
const char* MarksRtf =
    "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Sans;}}\\f0"
    "\\pard First {\\*\\bkmkstart zeta}place{\\*\\bkmkend zeta} here.\\par"
    "\\pard Third {\\*\\bkmkstart alpha}spot{\\*\\bkmkend alpha}.\\par}";

// The program on the file with the board open on the Bookmarks page
// (stored id 1), the names in text order, and the list holding the keys
// (a click below its rows, above the bar of page commands).
pid_t StartOnTheBookmarksPage(const std::string& file, std::string& main) {
    SetControlBoardShown(true);
    SetToolbarsShown(false);
    TRegistry registry;
    if (registry.OpenKey("\\Software\\Quorvane Word Processor\\View", true))
        registry.WriteInteger("ControlBoardTab", 1);
    registry.CloseKey();
    if (registry.OpenKey("\\Software\\Quorvane Word Processor\\Internal", true))
        registry.WriteInteger("Flags", 0x139F0 & ~0x20000);
    registry.CloseKey();
    const pid_t running = Spawn({ZqvPath(), file});
    main = WaitForWindow("Quorvane Word Processor");
    if (main.empty()) return running;
    const TWindowGeometry g = WindowGeometry(main);
    EXPECT_TRUE(WaitForScreen([&](const QImage& s) { return DocumentCaptionAt(s, g, 400) && BoardShows(s, g); }))
        << "no document beside the Control Board";
    SettledScreen();
    Xdo("mousemove --window " + main + " 70 " + std::to_string(g.Height / 2) + " click 1");
    return running;
}

std::string WholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Has(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

TEST_F(TProgramFixture, TypingOnTheBookmarksPageFindsABookmarkAndDeleteRemovesIt) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = TextFile("marks.rtf", MarksRtf);
    std::string main;
    const pid_t running = StartOnTheBookmarksPage(file, main);
    ASSERT_FALSE(main.empty()) << "the main window did not show";
    const TWindowGeometry g = WindowGeometry(main);

    // "a" finds "alpha", Delete takes it away.
    const QImage before = BoardPageStrip(SettledScreen(), g);
    Xdo("key --delay 120 a");
    EXPECT_TRUE(WaitForScreen([&](const QImage& s) { return BoardPageStrip(s, g) != before; }))
        << "typing did not change the list";
    const QImage found = BoardPageStrip(SettledScreen(), g);
    Xdo("key --delay 120 Delete");
    EXPECT_TRUE(WaitForScreen([&](const QImage& s) { return BoardPageStrip(s, g) != found; }))
        << "Delete did not change the list";
    // Ctrl+S on the board saves the document.
    ASSERT_TRUE(SaveWithCtrlS(file)) << "the document was not saved";
    const std::string saved = WholeFile(file);
    EXPECT_FALSE(Has(saved, "bkmkstart alpha")) << "the typed-for bookmark is still saved";
    EXPECT_TRUE(Has(saved, "bkmkstart zeta")) << "the other bookmark went too";

    Xdo("windowfocus --sync " + main);
    Xdo("key alt+F4");
    EXPECT_EQ(WaitFor(running, 90s), 0);
}

// Three bookmarks in text order.
const char* ThreeMarksRtf =
    "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Sans;}}\\f0"
    "\\pard First {\\*\\bkmkstart zeta}place{\\*\\bkmkend zeta} here.\\par"
    "\\pard Second {\\*\\bkmkstart mid}line{\\*\\bkmkend mid}.\\par"
    "\\pard Third {\\*\\bkmkstart alpha}spot{\\*\\bkmkend alpha}.\\par}";

// Whether a row of the Bookmarks page shows highlighted: its middle line.
bool RowLit(const QImage& screen, const TWindowGeometry& g, int middle) {
    for (int x = 8; x < 160; ++x) {
        if (ColorAt(screen, g, x, middle) == HighlightColor) return true;
    }
    return false;
}

// A click on the second bookmark and a Ctrl+click on the third highlight
// both; Delete takes both away, from the list at once (the mouse resting
// on a row previews it meanwhile) and from the saved file.
TEST_F(TProgramFixture, CtrlClickingTwoBookmarksAndDeleteRemovesBoth) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = TextFile("marks.rtf", ThreeMarksRtf);
    std::string main;
    const pid_t running = StartOnTheBookmarksPage(file, main);
    ASSERT_FALSE(main.empty()) << "the main window did not show";
    const TWindowGeometry g = WindowGeometry(main);

    // The first bookmark is current: its row shows where the rows are.
    const TRow first = HighlightedRow(SettledScreen(), g);
    ASSERT_GE(first.Top, 0) << "no current bookmark shows";
    const int height = first.Bottom - first.Top;
    const auto middle = [&](int row) { return first.Top + row * height + height / 2; };
    Xdo("mousemove --window " + main + " 40 " + std::to_string(middle(1)) + " click 1");
    Xdo("mousemove --window " + main + " 40 " + std::to_string(middle(2)));
    Xdo("keydown ctrl click 1 keyup ctrl");
    ASSERT_TRUE(WaitForScreen([&](const QImage& s) {
        return !RowLit(s, g, middle(0)) && RowLit(s, g, middle(1)) && RowLit(s, g, middle(2));
    })) << "the two bookmarks did not show selected";

    Xdo("key --delay 120 Delete");
    // Only the first bookmark is left, highlighted as the current one.
    EXPECT_TRUE(WaitForScreen([&](const QImage& s) {
        return RowLit(s, g, middle(0)) && !RowLit(s, g, middle(1)) && !RowLit(s, g, middle(2));
    })) << "the deleted rows still show selected";
    ASSERT_TRUE(SaveWithCtrlS(file)) << "the document was not saved";
    const std::string saved = WholeFile(file);
    EXPECT_FALSE(Has(saved, "bkmkstart mid")) << "the second bookmark is still saved";
    EXPECT_FALSE(Has(saved, "bkmkstart alpha")) << "the third bookmark is still saved";
    EXPECT_TRUE(Has(saved, "bkmkstart zeta")) << "the bookmark not chosen went too";

    Xdo("windowfocus --sync " + main);
    Xdo("key alt+F4");
    EXPECT_EQ(WaitFor(running, 90s), 0);
}

// "a" and Enter on the Bookmarks page go to "alpha" in the document: what
// is typed next lands there.
TEST_F(TProgramFixture, EnterOnTheBookmarksPageGoesToTheBookmark) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = TextFile("marks.rtf", MarksRtf);
    std::string main;
    const pid_t running = StartOnTheBookmarksPage(file, main);
    ASSERT_FALSE(main.empty()) << "the main window did not show";
    const TWindowGeometry g = WindowGeometry(main);
    const QImage before = DocumentStrip(SettledScreen(), g);
    Xdo("key --delay 120 a Return");
    // The document shows the caret or the selection at the bookmark.
    EXPECT_TRUE(WaitForScreen([&](const QImage& s) { return DocumentStrip(s, g) != before; }))
        << "the document did not go to the bookmark";
    SettledScreen();
    Xdo("key --delay 120 X");
    ASSERT_TRUE(SaveWithCtrlS(file, main)) << "the document was not saved";
    const std::string saved = WholeFile(file);
    EXPECT_TRUE(Has(saved, "Third X") || Has(saved, "Third {\\*\\bkmkstart alpha}X")) << saved;
    EXPECT_TRUE(Has(saved, "First ")) << "the first paragraph changed";
    EXPECT_FALSE(Has(saved, "First X"));

    Xdo("windowfocus --sync " + main);
    Xdo("key alt+F4");
    EXPECT_EQ(WaitFor(running, 90s), 0);
}

constexpr int WindowColor = 0xFFFFFF;
constexpr int LineColor = 0x808080;

// The runs of white down a column of the board (boxes, lists), top first.
struct TRun {
    int Top = 0, Bottom = 0;
    int Height() const { return Bottom - Top; }
};
std::vector<TRun> WhiteRuns(const QImage& screen, const TWindowGeometry& g, int x) {
    std::vector<TRun> runs;
    int top = -1;
    for (int y = CaptionRowY; y < g.Height; ++y) {
        const bool white = ColorAt(screen, g, x, y) == WindowColor;
        if (white && top < 0) top = y;
        if (!white && top >= 0) {
            runs.push_back({top, y});
            top = -1;
        }
    }
    return runs;
}

TRun Tallest(const std::vector<TRun>& runs) {
    TRun tallest;
    for (const TRun& r : runs)
        if (r.Height() > tallest.Height()) tallest = r;
    return tallest;
}

// The line above the board's bar of page commands: the first grey row
// across the board (from its edge, left of the page) below the point.
int LineBelow(const QImage& screen, const TWindowGeometry& g, int y) {
    for (; y < g.Height; ++y) {
        if (ColorAt(screen, g, 1, y) == LineColor && ColorAt(screen, g, BoardProbeX, y) == LineColor) return y;
    }
    return -1;
}

TEST_F(TProgramFixture, TheBarOfPageCommandsRenamesTheChosenBookmark) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = TextFile("marks.rtf", MarksRtf);
    std::string main;
    // The program shows its dialogs to the keys (not to queued answers).
    unsetenv("QRV_TEST_MODE");
    const pid_t running = StartOnTheBookmarksPage(file, main);
    setenv("QRV_TEST_MODE", "1", 1);
    ASSERT_FALSE(main.empty()) << "the main window did not show";
    const TWindowGeometry g = WindowGeometry(main);

    // The list is the page's tall white run; the bar lies under the line
    // below it. "zeta" is the chosen row: the caret lies before every
    // bookmark.
    const QImage screen = SettledScreen();
    const TRun list = Tallest(WhiteRuns(screen, g, 70));
    ASSERT_GT(list.Height(), 30) << "no list";
    const int line = LineBelow(screen, g, list.Bottom);
    ASSERT_GT(line, 0) << "no bar of page commands under the list";
    // The second button is Rename bookmark.
    Xdo("mousemove --window " + main + " 43 " + std::to_string(line + 16) + " click 1");
    const std::string rename = WaitForWindow("Rename bookmark", 30s);
    ASSERT_FALSE(rename.empty()) << "the button did not ask for the new name";
    Xdo("key --delay 60 ctrl+a o m e g a Return");
    ASSERT_TRUE(WaitForWindowGone(rename));
    ASSERT_TRUE(SaveWithCtrlS(file, main)) << "the document was not saved";
    const std::string saved = WholeFile(file);
    EXPECT_TRUE(Has(saved, "bkmkstart omega")) << "the bookmark was not renamed";
    EXPECT_FALSE(Has(saved, "bkmkstart zeta"));
    EXPECT_TRUE(Has(saved, "bkmkstart alpha")) << "the other bookmark changed too";

    Xdo("windowfocus --sync " + main);
    Xdo("key alt+F4");
    EXPECT_EQ(WaitFor(running, 90s), 0);
}

TEST_F(TProgramFixture, TheFindPageListsTheMatchesOfWhatIsTypedAndReplaceAllReplacesThem) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = TextFile("cats.rtf",
                                      "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Sans;}}\\f0"
                                      "\\pard The cat sat on the mat.\\par\\pard No animal here.\\par"
                                      "\\pard A cat and a catalogue.\\par}");
    SetControlBoardShown(true);
    SetToolbarsShown(false);
    TRegistry registry;
    if (registry.OpenKey("\\Software\\Quorvane Word Processor\\View", true))
        registry.WriteInteger("ControlBoardTab", 10);  // the Find/Replace page's stored id
    registry.CloseKey();
    // The more state, in which the page shows its Replace box.
    if (registry.OpenKey("\\Software\\Quorvane Word Processor\\Internal\\FindReplace", true))
        registry.WriteInteger("Size", 1);
    registry.CloseKey();
    const pid_t running = Spawn({ZqvPath(), file});
    const std::string main = WaitForWindow("Quorvane Word Processor");
    ASSERT_FALSE(main.empty()) << "the main window did not show";
    const TWindowGeometry g = WindowGeometry(main);
    ASSERT_TRUE(WaitForScreen([&](const QImage& s) { return DocumentCaptionAt(s, g, 400) && BoardShows(s, g); }))
        << "no document beside the Control Board";

    // The Find and Replace boxes are the last two short white runs above
    // the list of matches, the tallest.
    const QImage before = SettledScreen();
    const TRun list = Tallest(WhiteRuns(before, g, 60));
    std::vector<TRun> boxes;
    for (const TRun& r : WhiteRuns(before, g, 60))
        if (r.Height() >= 12 && r.Height() <= 30 && r.Bottom <= list.Top) boxes.push_back(r);
    ASSERT_GE(boxes.size(), 2u) << "no Find and Replace boxes";
    const TRun findBox = boxes[boxes.size() - 2];
    const TRun replaceBox = boxes.back();
    auto clickAt = [&](int x, int y) { Xdo("mousemove --window " + main + " " + std::to_string(x) + " " + std::to_string(y) + " click 1"); };
    clickAt(60, (findBox.Top + findBox.Bottom) / 2);
    Xdo("key --delay 80 c a t");
    // The matches come a second after the last keystroke.
    const auto listTop = [&](const QImage& s) { return s.copy(g.X + 4, g.Y + list.Top + 1, 170, std::min(60, list.Height() - 2)); };
    EXPECT_TRUE(WaitForScreen([&](const QImage& s) { return listTop(s) != listTop(before); }))
        << "typing listed no matches";
    const QImage found = SettledScreen();
    ASSERT_GT(list.Height(), 30) << "no list of matches";
    clickAt(60, (replaceBox.Top + replaceBox.Bottom) / 2);
    Xdo("key --delay 80 d o g");
    SettledScreen();
    // Replace All is the right one of the two buttons under the list: its
    // middle lies half a button below its top edge, the first line below
    // the list's frame that is not the board's face.
    int right = 60;
    while (ColorAt(found, g, right, (findBox.Top + findBox.Bottom) / 2) == WindowColor) ++right;
    int buttonTop = list.Bottom + 1;
    while (buttonTop < g.Height && ColorAt(found, g, right - 25, buttonTop) != BoardFaceColor) ++buttonTop;
    while (buttonTop < g.Height && ColorAt(found, g, right - 25, buttonTop) == BoardFaceColor) ++buttonTop;
    clickAt(right - 25, buttonTop + 10);
    ASSERT_TRUE(SaveWithCtrlS(file, main)) << "the document was not saved";
    const std::string saved = WholeFile(file);
    EXPECT_TRUE(Has(saved, "The dog sat")) << "the first cat stayed";
    EXPECT_TRUE(Has(saved, "A dog and a dogalogue")) << "the other cats stayed";
    EXPECT_FALSE(Has(saved, "cat"));

    Xdo("windowfocus --sync " + main);
    Xdo("key alt+F4");
    EXPECT_EQ(WaitFor(running, 90s), 0);
}

// With the settings a new user has (Find/Replace sent to the Control Board),
// Ctrl+F shows the board on its Find/Replace page instead of the
// Find/Replace window: the typed word replaces the one at the caret in the
// page's Find box, Enter selects its first match in the document, Esc
// gives the keys back to the document and "X" replaces the found word.
TEST_F(TProgramFixture, CtrlFWithTheDefaultSettingsSearchesFromTheBoardsFindPage) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    TurnOffTypingAids();
    const std::string file = TextFile("pets.rtf",
                                      "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Sans;}}\\f0"
                                      "\\pard one cat two dog three dog\\par}");
    SetControlBoardShown(false);
    SetToolbarsShown(false);
    const pid_t running = Spawn({ZqvPath(), file});
    const std::string main = WaitForWindow("Quorvane Word Processor");
    ASSERT_FALSE(main.empty()) << "the main window did not show";
    const TWindowGeometry g = WindowGeometry(main);
    ASSERT_TRUE(WaitForScreen([&](const QImage& s) { return DocumentCaptionAt(s, g, 400); }))
        << "no document";
    // Ctrl+F is pressed until the document has taken the keys and the
    // board shows.
    ASSERT_TRUE(WaitUntil([&] {
        Xdo("windowfocus --sync " + main);
        Xdo("mousemove --window " + main + " 400 300 click 1");
        Xdo("key --delay 80 ctrl+Home ctrl+f");
        return WaitUntil([&] { return BoardShows(GrabScreen(), g); }, 3s);
    })) << "Ctrl+F did not show the board";
    EXPECT_TRUE(VisibleWindows("Find/Replace").empty()) << "the Find/Replace window opened";
    Xdo("type --delay 80 dog");
    Xdo("key --delay 80 Return Escape");
    Xdo("type --delay 80 X");
    ASSERT_TRUE(SaveWithCtrlS(file, main)) << "the document was not saved";
    const std::string saved = WholeFile(file);
    EXPECT_TRUE(Has(saved, "one cat two X three dog")) << saved;

    Xdo("windowfocus --sync " + main);
    Xdo("key alt+F4");
    EXPECT_EQ(WaitFor(running, 90s), 0);
}

TEST_F(TProgramFixture, TheBoardKeepsItsWidthAndBeingHiddenAcrossARestart) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = TextFile("note.rtf", "{\\rtf1\\ansi A short note.\\par}");
    SetControlBoardShown(true);
    SetToolbarsShown(false);
    auto start = [&](std::string& main, TWindowGeometry& g) {
        const pid_t pid = Spawn({ZqvPath(), file});
        main = WaitForWindow("Quorvane Word Processor");
        g = WindowGeometry(main);
        return pid;
    };
    std::string main;
    TWindowGeometry g;
    pid_t running = start(main, g);
    ASSERT_FALSE(main.empty());
    ASSERT_TRUE(WaitForScreen([&](const QImage& s) { return BoardShows(s, g); }));

    // The board's edge towards the document dragged 100 pixels wider.
    const int wider = 220;
    ASSERT_FALSE(BoardShows(GrabScreen(), g, wider)) << "the board is wider than it should start";
    Xdo("mousemove --window " + main + " 198 300 mousedown 1 mousemove --window " + main + " 248 300 mousemove --window " +
        main + " 298 300 mouseup 1");
    ASSERT_TRUE(WaitForScreen([&](const QImage& s) { return BoardShows(s, g, wider); })) << "the drag did not widen the board";
    Xdo("windowfocus --sync " + main);
    Xdo("key alt+F4");
    ASSERT_EQ(WaitFor(running, 90s), 0);

    running = start(main, g);
    ASSERT_FALSE(main.empty());
    EXPECT_TRUE(WaitForScreen([&](const QImage& s) { return BoardShows(s, g, wider); }))
        << "the board is not as wide as it was left";
    Xdo("windowfocus --sync " + main);
    Xdo("key F6");
    ASSERT_TRUE(WaitForScreen([&](const QImage& s) { return DocumentCaptionAt(s, g, BoardProbeX); }));
    Xdo("key alt+F4");
    ASSERT_EQ(WaitFor(running, 90s), 0);

    running = start(main, g);
    ASSERT_FALSE(main.empty());
    EXPECT_TRUE(WaitForScreen([&](const QImage& s) { return DocumentCaptionAt(s, g, BoardProbeX); }))
        << "the board came back although it was hidden";
    Xdo("windowfocus --sync " + main);
    Xdo("key alt+F4");
    EXPECT_EQ(WaitFor(running, 90s), 0);
}

// View > Control Board > Position > Right moves the board to the window's
// right edge, and it is there again after a restart.
TEST_F(TProgramFixture, TheBoardMovedToTheRightIsThereAfterARestart) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = TextFile("note.rtf", "{\\rtf1\\ansi A short note.\\par}");
    SetControlBoardShown(true);
    SetToolbarsShown(false);
    // The board's title row between its title and its buttons, as at the
    // left.
    const auto onTheRight = [](const QImage& s, const TWindowGeometry& g) {
        return DocumentCaptionAt(s, g, BoardProbeX) && BoardShows(s, g, g.Width - 70);
    };
    pid_t running = Spawn({ZqvPath(), file});
    std::string main = WaitForWindow("Quorvane Word Processor");
    ASSERT_FALSE(main.empty());
    TWindowGeometry g = WindowGeometry(main);
    ASSERT_TRUE(WaitForScreen([&](const QImage& s) { return BoardShows(s, g); })) << "no board at the left";
    Xdo("windowfocus --sync " + main);
    Xdo("key --delay 150 alt+v a p r");
    ASSERT_TRUE(WaitForScreen([&](const QImage& s) { return onTheRight(s, g); })) << "the board did not move right";
    Xdo("key alt+F4");
    ASSERT_EQ(WaitFor(running, 90s), 0);

    running = Spawn({ZqvPath(), file});
    main = WaitForWindow("Quorvane Word Processor");
    ASSERT_FALSE(main.empty());
    g = WindowGeometry(main);
    EXPECT_TRUE(WaitForScreen([&](const QImage& s) { return onTheRight(s, g); })) << "the board is not at the right";
    Xdo("windowfocus --sync " + main);
    Xdo("key alt+F4");
    EXPECT_EQ(WaitFor(running, 90s), 0);
}

// The rows of the board's report box that show link text (blue), grouped
// into runs of adjacent rows: the links of one line each.
struct TLinkRun {
    int Top = 0, Bottom = 0, Left = 0, Right = 0;
};
std::vector<TLinkRun> LinkRuns(const QImage& screen, const TWindowGeometry& g, int boardRight) {
    const auto linkBlue = [](int c) { return c >= 0 && (c & 0xFF) > 180 && (c >> 8 & 0xFF) < 100 && (c >> 16) < 100; };
    std::vector<TLinkRun> runs;
    bool inRun = false;
    for (int y = 60; y < g.Height - 30; ++y) {
        int left = -1, right = -1;
        for (int x = 4; x < boardRight; ++x) {
            if (!linkBlue(ColorAt(screen, g, x, y))) continue;
            if (left < 0) left = x;
            right = x;
        }
        if (left >= 0 && !inRun) runs.push_back({y, y, left, right});
        if (left >= 0) {
            runs.back().Bottom = y;
            runs.back().Left = std::min(runs.back().Left, left);
            runs.back().Right = std::max(runs.back().Right, right);
        }
        inRun = left >= 0;
    }
    return runs;
}


// The Sections page of a two-section letter, the caret in the second
// section: a click on the margins' "Change..." of its report opens Page
// Settings for that section alone, and the left margin typed there reaches
// the saved file for the second section only.
TEST_F(TProgramFixture, TheSectionsPageChangesTheMarginsOfOneSection) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = TextFile("sections.rtf",
                                      "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Sans;}}\\f0"
                                      "\\margl1440\\margr1440\\pard First part.\\par\\sect"
                                      "\\sectd\\sbkpage\\pard Second part.\\par}");
    SetControlBoardShown(true);
    SetToolbarsShown(false);
    {
        // The board opens on the Sections page (stored id 2), its report
        // with only the page settings unfolded, in centimetres.
        TRegistry registry;
        if (registry.OpenKey("\\Software\\Quorvane Word Processor\\View", true))
            registry.WriteInteger("ControlBoardTab", 2);
        registry.CloseKey();
        if (registry.OpenKey("\\Software\\Quorvane Word Processor\\Internal", true))
            registry.WriteInteger("SectMan_PropCategories", 2);
        registry.CloseKey();
        if (registry.OpenKey("\\Software\\Quorvane Word Processor\\General", true))
            registry.WriteInteger("Measurements", 0);
        registry.CloseKey();
    }
    // Its dialogs take the person's keys, not queued answers.
    unsetenv("QRV_TEST_MODE");
    const pid_t running = Spawn({ZqvPath(), file});
    setenv("QRV_TEST_MODE", "1", 1);
    const std::string main = WaitForWindow("Quorvane Word Processor");
    ASSERT_FALSE(main.empty()) << "the main window did not show";
    const TWindowGeometry g = WindowGeometry(main);
    ASSERT_TRUE(WaitForScreen([&](const QImage& s) { return DocumentCaptionAt(s, g, 400) && BoardShows(s, g); }))
        << "no document beside the Control Board";
    Xdo("windowfocus --sync " + main);
    const QImage first = SettledScreen();
    Xdo("key ctrl+End");
    // The report follows the caret into the second section.
    ASSERT_TRUE(WaitForScreen([&](const QImage& s) { return BoardPageStrip(s, g) != BoardPageStrip(first, g); }))
        << "the report did not follow the caret";
    const std::vector<TLinkRun> runs = LinkRuns(SettledScreen(), g, 300);
    ASSERT_GE(runs.size(), 2u) << "no paper and margins links in the report";
    const TLinkRun& margins = runs[1];
    Xdo("mousemove --window " + main + " " + std::to_string((margins.Left + margins.Right) / 2) + " " +
        std::to_string((margins.Top + margins.Bottom) / 2) + " click 1");
    const std::string dialog = WaitForWindow("Page Settings");
    ASSERT_FALSE(dialog.empty()) << "the margins link opened no Page Settings";
    Xdo("key --delay 80 alt+l End shift+Home");
    Xdo("type --delay 80 \"3\"");
    Xdo("key --delay 80 Return");
    ASSERT_TRUE(WaitForWindowGone(dialog)) << "Enter did not close the dialog";
    ASSERT_TRUE(SaveWithCtrlS(file, main)) << "the document was not saved";
    Xdo("key --delay 120 alt+F4");
    EXPECT_EQ(WaitFor(running, 90s), 0);

    const std::string saved = WholeFile(file);
    const std::size_t second = saved.find("\\sect");
    ASSERT_NE(second, std::string::npos) << saved;
    EXPECT_NE(saved.find("marglsxn1701", second), std::string::npos) << "the second section has 3 cm: " << saved;
    EXPECT_EQ(saved.find("1701"), saved.find("marglsxn1701", second) + 8) << "and only the second: " << saved;
}

// The program on the file with the board open on Reveal formatting (stored
// id 9), in the report's modes ("Internal" "Flags" 0x20 the whole document,
// 0x40 only direct formatting) with only the categories given unfolded,
// hover previews on,
// spelling as you type off (the previews are looked at in the document's
// picture).
pid_t StartOnTheRevealPage(const std::string& file, Integer categories, std::string& main, Integer modes = 0x20) {
    SetControlBoardShown(true);
    SetToolbarsShown(false);
    SetSpellingAsYouType(false);
    TRegistry registry;
    if (registry.OpenKey("\\Software\\Quorvane Word Processor\\View", true)) {
        registry.WriteInteger("ControlBoardTab", 9);
        const Integer view = registry.ReadInteger("Flags").value_or(FindOptionKey("View", "Flags")->Default);
        registry.WriteInteger("Flags", view | 0x200);
    }
    registry.CloseKey();
    if (registry.OpenKey("\\Software\\Quorvane Word Processor\\Internal", true)) {
        const Integer flags = registry.ReadInteger("Flags").value_or(FindOptionKey("Internal", "Flags")->Default);
        registry.WriteInteger("Flags", (flags & ~0x60) | modes);
        registry.WriteInteger("RevealCategories", categories);
    }
    registry.CloseKey();
    // The font dialog takes the person's keys, not queued answers.
    unsetenv("QRV_TEST_MODE");
    const pid_t running = Spawn({ZqvPath(), file});
    setenv("QRV_TEST_MODE", "1", 1);
    main = WaitForWindow("Quorvane Word Processor");
    if (main.empty()) return running;
    const TWindowGeometry g = WindowGeometry(main);
    EXPECT_TRUE(WaitForScreen([&](const QImage& s) { return DocumentCaptionAt(s, g, 400) && BoardShows(s, g); }))
        << "no document beside the Control Board";
    return running;
}

std::string Middle(const std::string& main, const TLinkRun& run, int x) {
    return "mousemove --window " + main + " " + std::to_string(x) + " " + std::to_string((run.Top + run.Bottom) / 2);
}

// The report on a line with a tab ends with "tab characters: 1": pointing
// at it shows the tab in the document, moving away takes that back, a
// click selects the tab, and what is typed then replaces it in the saved
// file.
TEST_F(TProgramFixture, TheRevealPagesTabLinkShowsAndSelectsTheTabThatTypingReplaces) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = TextFile("tabbed.rtf",
                                      "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Sans;}}\\f0"
                                      "\\pard One\\tab two\\par}");
    std::string main;
    const pid_t running = StartOnTheRevealPage(file, 1 << 4, main);
    ASSERT_FALSE(main.empty()) << "the main window did not show";
    const TWindowGeometry g = WindowGeometry(main);
    const QImage screen = SettledScreen();
    const std::vector<TLinkRun> runs = LinkRuns(screen, g, 300);
    ASSERT_FALSE(runs.empty()) << "no links in the report";
    const TLinkRun& tabs = runs.back();
    const int x = (tabs.Left + tabs.Right) / 2;
    const QImage plain = DocumentStrip(screen, g);

    Xdo(Middle(main, tabs, x - 3));
    Xdo(Middle(main, tabs, x));
    EXPECT_TRUE(WaitForScreen([&](const QImage& s) { return DocumentStrip(s, g) != plain; }))
        << "pointing at the link showed nothing in the document";
    Xdo(Middle(main, tabs, x) + " mousemove_relative 0 60");
    EXPECT_TRUE(WaitForScreen([&](const QImage& s) { return DocumentStrip(s, g) == plain; }))
        << "the preview stayed after the pointer left the link";

    Xdo(Middle(main, tabs, x) + " click 1");
    SettledScreen();
    Xdo("type --delay 80 \"+\"");
    ASSERT_TRUE(SaveWithCtrlS(file, main)) << "the document was not saved";
    Xdo("key --delay 120 alt+F4");
    EXPECT_EQ(WaitFor(running, 90s), 0);
    const std::string saved = WholeFile(file);
    EXPECT_TRUE(Has(saved, "One+two")) << "the tab was not replaced: " << saved;
}

// A bold word in a plain line: the report's last line is "1 fragment
// formatted with bold"; a click on "bold" opens the Font Format dialog on
// that word, and italic chosen there reaches the saved file for it alone.
TEST_F(TProgramFixture, TheFontLinkOfAFragmentOnTheRevealPageChangesThatFragmentAlone) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = TextFile("bold.rtf",
                                      "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Sans;}}\\f0"
                                      "\\pard alpha {\\b beta} gamma\\par}");
    std::string main;
    const pid_t running = StartOnTheRevealPage(file, 1 << 0, main);
    ASSERT_FALSE(main.empty()) << "the main window did not show";
    const TWindowGeometry g = WindowGeometry(main);
    const std::vector<TLinkRun> runs = LinkRuns(SettledScreen(), g, 300);
    ASSERT_FALSE(runs.empty()) << "no links in the report";
    const TLinkRun& bold = runs.back();
    Xdo(Middle(main, bold, bold.Right - 3) + " click 1");
    const std::string dialog = WaitForWindow("Font Format");
    ASSERT_FALSE(dialog.empty()) << "the fragment's font link opened no Font Format dialog";
    Xdo("windowfocus --sync " + dialog);
    Xdo("key --delay 80 alt+i Return");
    ASSERT_TRUE(WaitForWindowGone(dialog)) << "Enter did not close the dialog";
    ASSERT_TRUE(SaveWithCtrlS(file, main)) << "the document was not saved";
    Xdo("key --delay 120 alt+F4");
    EXPECT_EQ(WaitFor(running, 90s), 0);

    const std::string copy = TextFile("saved.rtf", WholeFile(file));
    TDoc doc(true);
    TRecordedPrompts prompts;
    ASSERT_TRUE(LoadFile(doc, copy, prompts));
    ASSERT_EQ(MainParagraphs(doc).front(), u"alpha beta gamma");
    TCharFormat f;
    doc.GetCharFormatAtPos(0, 8, f);
    EXPECT_EQ(f[csItalic], 1) << "\"beta\" is not italic";
    EXPECT_EQ(f[csBold], 1);
    doc.GetCharFormatAtPos(0, 2, f);
    EXPECT_NE(f[csItalic], 1) << "\"alpha\" became italic too";
    doc.GetCharFormatAtPos(0, 14, f);
    EXPECT_NE(f[csItalic], 1) << "\"gamma\" became italic too";
}

// Reporting only direct formatting, the bold word of a plain line is the
// report's last line, followed by the picture link that removes it; a
// click there leaves the word plain in the saved file.
TEST_F(TProgramFixture, TheRevealPagesRemoveLinkTakesTheDirectFormattingAway) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = TextFile("direct.rtf",
                                      "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Sans;}}\\f0"
                                      "\\pard alpha {\\b beta} gamma\\par}");
    std::string main;
    const pid_t running = StartOnTheRevealPage(file, 1 << 0, main, 0x60);
    ASSERT_FALSE(main.empty()) << "the main window did not show";
    const TWindowGeometry g = WindowGeometry(main);
    const QImage screen = SettledScreen();
    const std::vector<TLinkRun> runs = LinkRuns(screen, g, 300);
    ASSERT_FALSE(runs.empty()) << "no links in the report";
    const TLinkRun& bold = runs.back();
    // The picture: the first pixel past the link text that is not the
    // line's background (or, drawn in the link's colour, the run's end).
    const int y = (bold.Top + bold.Bottom) / 2;
    const int background = ColorAt(screen, g, bold.Left - 2, y);
    int picture = -1;
    for (int x = bold.Right + 2; x < bold.Right + 40 && picture < 0; ++x)
        for (int dy = -6; dy <= 6 && picture < 0; ++dy)
            if (ColorAt(screen, g, x, y + dy) != background) picture = x;
    const int x = picture >= 0 ? picture + 6 : bold.Right - 6;
    Xdo("mousemove --window " + main + " " + std::to_string(x) + " " + std::to_string(y) + " click 1");
    ASSERT_TRUE(WaitForScreen([&](const QImage& s) { return LinkRuns(s, g, 300).size() < runs.size(); }))
        << "the report still lists the bold word";
    ASSERT_TRUE(SaveWithCtrlS(file, main)) << "the document was not saved";
    Xdo("key --delay 120 alt+F4");
    EXPECT_EQ(WaitFor(running, 90s), 0);

    const std::string copy = TextFile("saved.rtf", WholeFile(file));
    TDoc doc(true);
    TRecordedPrompts prompts;
    ASSERT_TRUE(LoadFile(doc, copy, prompts));
    ASSERT_EQ(MainParagraphs(doc).front(), u"alpha beta gamma");
    TCharFormat f;
    doc.GetCharFormatAtPos(0, 8, f);
    EXPECT_NE(f[csBold], 1) << "\"beta\" is still bold";
}

// At the caret the report names the paragraph's style as a link: a click
// opens Edit Style on it, and the name typed there is the saved style's.
TEST_F(TProgramFixture, TheRevealPagesStyleLinkEditsTheStyleAtTheCaret) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = TextFile("memo.rtf",
                                      "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Sans;}}"
                                      "{\\stylesheet{\\s0 Normal;}{\\s1\\b Memo;}}\\f0"
                                      "\\pard\\s1\\b Remember the milk.\\par}");
    std::string main;
    const pid_t running = StartOnTheRevealPage(file, 1 << 2, main, 0);
    ASSERT_FALSE(main.empty()) << "the main window did not show";
    const TWindowGeometry g = WindowGeometry(main);
    const std::vector<TLinkRun> runs = LinkRuns(SettledScreen(), g, 300);
    ASSERT_FALSE(runs.empty()) << "no links in the report";
    const TLinkRun& style = runs.back();
    Xdo(Middle(main, style, (style.Left + style.Right) / 2) + " click 1");
    const std::string dialog = WaitForWindow("Edit Style");
    ASSERT_FALSE(dialog.empty()) << "the style link opened no Edit Style dialog";
    Xdo("windowfocus --sync " + dialog);
    Xdo("key --delay 80 alt+n End shift+Home");
    Xdo("type --delay 80 \"Note\"");
    Xdo("key --delay 80 Return");
    ASSERT_TRUE(WaitForWindowGone(dialog)) << "Enter did not close the dialog";
    ASSERT_TRUE(SaveWithCtrlS(file, main)) << "the document was not saved";
    Xdo("key --delay 120 alt+F4");
    EXPECT_EQ(WaitFor(running, 90s), 0);
    const std::string saved = WholeFile(file);
    EXPECT_TRUE(Has(saved, "Note;")) << saved;
    EXPECT_FALSE(Has(saved, "Memo;")) << saved;
}

}  // namespace

// The number the saved RTF gives the style of that name in its style sheet,
// -1 when it has none.
int SavedStyleNumber(const std::string& rtf, const std::string& name) {
    std::smatch m;
    const std::regex entry("\\{\\\\s([0-9]+)[^0-9;][^;]*" + name + ";\\}");
    return std::regex_search(rtf, m, entry) ? std::stoi(m[1]) : -1;
}

// The paragraph properties before the text of the paragraph holding it.
std::string ParagraphHead(const std::string& rtf, const std::string& text) {
    const std::size_t at = rtf.find(text);
    if (at == std::string::npos) return {};
    const std::size_t pard = rtf.rfind("\\pard", at);
    return pard == std::string::npos ? std::string() : rtf.substr(pard, at - pard);
}

TEST_F(TProgramFixture, AStyleTypedOnTheStylesPageAndEnteredIsTheSavedParagraphsStyle) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = TextFile("styled.rtf",
                                      "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Sans;}}"
                                      "{\\stylesheet{\\s0 Normal;}{\\s1\\i Quote;}}\\f0"
                                      "\\pard Plain words\\par"
                                      "\\pard More words\\par}");
    SetControlBoardShown(true);
    SetToolbarsShown(false);
    {
        // The board opens on the Styles page (stored id 3).
        TRegistry registry;
        if (registry.OpenKey("\\Software\\Quorvane Word Processor\\View", true))
            registry.WriteInteger("ControlBoardTab", 3);
        registry.CloseKey();
    }
    unsetenv("QRV_TEST_MODE");
    const pid_t running = Spawn({ZqvPath(), file});
    setenv("QRV_TEST_MODE", "1", 1);
    const std::string main = WaitForWindow("Quorvane Word Processor");
    ASSERT_FALSE(main.empty()) << "the main window did not show";
    const TWindowGeometry g = WindowGeometry(main);
    ASSERT_TRUE(WaitForScreen([&](const QImage& s) { return DocumentCaptionAt(s, g, 400) && BoardShows(s, g); }))
        << "no document beside the Control Board";

    // A click into the style list below its rows, "q" finds Quote and
    // Enter applies it to the caret's paragraph, the first.
    const QImage before = BoardPageStrip(SettledScreen(), g);
    Xdo("mousemove --window " + main + " 70 " + std::to_string(g.Height / 2) + " click 1");
    Xdo("key --delay 120 q");
    EXPECT_TRUE(WaitForScreen([&](const QImage& s) { return BoardPageStrip(s, g) != before; }))
        << "typing did not choose a style";
    const QImage plain = DocumentStrip(SettledScreen(), g);
    Xdo("key --delay 120 Return");
    EXPECT_TRUE(WaitForScreen([&](const QImage& s) { return DocumentStrip(s, g) != plain; }))
        << "the paragraph did not take the italic style";
    ASSERT_TRUE(SaveWithCtrlS(file, main)) << "the document was not saved";
    const std::string saved = WholeFile(file);
    const int quote = SavedStyleNumber(saved, "Quote");
    ASSERT_GT(quote, 0) << "no Quote style saved";
    const std::regex quoted("\\\\s" + std::to_string(quote) + "(?![0-9])");
    EXPECT_TRUE(std::regex_search(ParagraphHead(saved, "Plain words"), quoted)) << "the first paragraph is not a Quote";
    EXPECT_FALSE(std::regex_search(ParagraphHead(saved, "More words"), quoted)) << "the second changed too";

    Xdo("windowfocus --sync " + main);
    Xdo("key alt+F4");
    EXPECT_EQ(WaitFor(running, 90s), 0);
}

// Headings of two levels with body text; the caret's heading, "One", is the
// highlighted row of the map.
const char* OutlineRtf =
    "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Sans;}}\\f0"
    "\\pard\\outlinelevel0 One\\par\\pard Body of one.\\par"
    "\\pard\\outlinelevel1 One point one\\par\\pard Body of one point one.\\par"
    "\\pard\\outlinelevel0 Two\\par\\pard Body of two.\\par}";

// The leftmost highlighted pixel of a row: where its heading's text starts.
int HighlightLeft(const QImage& screen, const TWindowGeometry& g, const TRow& row) {
    const int y = (row.Top + row.Bottom) / 2;
    for (int x = 4; x < 180; ++x)
        if (ColorAt(screen, g, x, y) == HighlightColor) return x;
    return -1;
}

// "Two" dragged with the mouse above "One" on the map: the saved document
// has it, with its text, first; a sideways drag of "One point one" makes
// it a level 1 heading.
TEST_F(TProgramFixture, AHeadingDraggedOnTheMapMovesWithItsTextInTheSavedDocument) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = TextFile("outline.rtf", OutlineRtf);
    SetControlBoardShown(true);
    SetToolbarsShown(false);
    {
        TRegistry registry;
        if (registry.OpenKey("\\Software\\Quorvane Word Processor\\View", true))
            registry.WriteInteger("ControlBoardTab", 0);  // Headings
        registry.CloseKey();
    }
    const pid_t running = Spawn({ZqvPath(), file});
    const std::string main = WaitForWindow("Quorvane Word Processor");
    ASSERT_FALSE(main.empty()) << "the main window did not show";
    ASSERT_TRUE(WaitForDocumentWindow(main)) << "the document did not show";
    const TWindowGeometry g = WindowGeometry(main);
    ASSERT_TRUE(WaitForScreen([&](const QImage& s) { return BoardShows(s, g) && HighlightedRow(s, g).Top >= 0; }))
        << "no map with the caret's heading highlighted";
    const QImage screen = SettledScreen();
    const TRow first = HighlightedRow(screen, g);
    const int rowHeight = first.Bottom - first.Top;
    ASSERT_GT(rowHeight, 5);
    const int x = HighlightLeft(screen, g, first) + 6;
    ASSERT_GT(x, 6);
    const auto at = [&](int px, int py) { return " --window " + main + " " + std::to_string(px) + " " + std::to_string(py); };

    // "Two" is the third row; its drop line goes above the first.
    const int two = first.Top + 2 * rowHeight + rowHeight / 2;
    const QImage before = DocumentStrip(screen, g);
    Xdo("mousemove" + at(x, two) + " mousedown 1 mousemove" + at(x, two - 8) + " mousemove" + at(x, first.Top + 1) +
        " mouseup 1");
    EXPECT_TRUE(WaitForScreen([&](const QImage& s) { return DocumentStrip(s, g) != before; }))
        << "the drop changed nothing in the document";

    // "One point one", the third row now, one indent to the left.
    SettledScreen();
    const int point = first.Top + 2 * rowHeight + rowHeight / 2;
    const int indent = 22;
    Xdo("mousemove" + at(x + indent + 10, point) + " mousedown 1 mousemove" + at(x + indent, point) + " mousemove" +
        at(x + 5, point) + " mousemove" + at(x + 10 - indent / 2 + 2, point) + " mouseup 1");
    SettledScreen();
    ASSERT_TRUE(SaveWithCtrlS(file, main)) << "the document was not saved";
    const std::string saved = WholeFile(file);
    const std::size_t bodyOfTwo = saved.find("Body of two.");
    const std::size_t bodyOfOne = saved.find("Body of one.");
    ASSERT_NE(bodyOfTwo, std::string::npos);
    ASSERT_NE(bodyOfOne, std::string::npos);
    EXPECT_LT(bodyOfTwo, bodyOfOne) << "\"Two\" and its text are not first";
    EXPECT_LT(saved.find("Two"), bodyOfTwo);
    const std::string head = ParagraphHead(saved, "One point one");
    EXPECT_NE(head.find("\\outlinelevel0"), std::string::npos) << "\"One point one\" is not level 1: " << head;

    Xdo("windowfocus --sync " + main);
    Xdo("key alt+F4");
    EXPECT_EQ(WaitFor(running, 90s), 0);
}

// Pointing at a heading too long for the map shows its whole text in a
// hint laid over it, reaching past the board into the document.
TEST_F(TProgramFixture, ALongHeadingPointedAtOnTheMapShowsWholeInAHint) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = TextFile("long.rtf",
                                      "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Sans;}}\\f0"
                                      "\\pard\\outlinelevel0 Short\\par"
                                      "\\pard\\outlinelevel0 A heading far too long to be shown whole beside the "
                                      "document\\par}");
    SetControlBoardShown(true);
    SetToolbarsShown(false);
    {
        TRegistry registry;
        if (registry.OpenKey("\\Software\\Quorvane Word Processor\\View", true))
            registry.WriteInteger("ControlBoardTab", 0);  // Headings
        registry.CloseKey();
    }
    const pid_t running = Spawn({ZqvPath(), file});
    const std::string main = WaitForWindow("Quorvane Word Processor");
    ASSERT_FALSE(main.empty()) << "the main window did not show";
    ASSERT_TRUE(WaitForDocumentWindow(main)) << "the document did not show";
    const TWindowGeometry g = WindowGeometry(main);
    ASSERT_TRUE(WaitForScreen([&](const QImage& s) { return BoardShows(s, g) && HighlightedRow(s, g).Top >= 0; }))
        << "no map with the caret's heading highlighted";
    const QImage screen = SettledScreen();
    const TRow first = HighlightedRow(screen, g);
    const int rowHeight = first.Bottom - first.Top;
    const int x = HighlightLeft(screen, g, first) + 10;
    const int y = first.Top + rowHeight + rowHeight / 2;
    Xdo("mousemove --window " + main + " " + std::to_string(x) + " " + std::to_string(y));
    Xdo("mousemove --window " + main + " " + std::to_string(x + 3) + " " + std::to_string(y));
    constexpr int HintColor = 0xFFFFE1;
    EXPECT_TRUE(WaitForScreen([&](const QImage& s) {
        for (int px = 200; px < 320; ++px)
            if (ColorAt(s, g, px, y) == HintColor) return true;
        return false;
    })) << "no hint past the board's edge";

    Xdo("windowfocus --sync " + main);
    Xdo("key alt+F4");
    EXPECT_EQ(WaitFor(running, 90s), 0);
}
