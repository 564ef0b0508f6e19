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
#include "tests/shell/PersonDriver.h"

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

// The program's next start shows the board on the page of that stored id
// (0 Headings, 1 Bookmarks, 2 Sections, 3 Styles, 9 Reveal formatting, 10
// Find/Replace) and no toolbars.
void ShowTheBoardOnPage(Integer page) {
    SetControlBoardShown(true);
    SetToolbarsShown(false);
    TRegistry registry;
    if (registry.OpenKey("\\Software\\Quorvane Word Processor\\View", true))
        registry.WriteInteger("ControlBoardTab", page);
}

// Starts the program on the file (its dialogs on the person's keys when
// `onKeys`) and waits until its document shows beside the board; false,
// with the failure added, when that does not show.
bool StartBesideTheBoard(TPerson& person, const std::string& file, bool onKeys = false) {
    if (!person.Launch({file}, onKeys)) return false;
    const TWindowGeometry g = WindowGeometry(person.Main());
    // (The document's caption is looked at past its short title.)
    const bool shown = WaitForScreen([&](const QImage& s) { return DocumentCaptionAt(s, g, 400) && BoardShows(s, g); });
    EXPECT_TRUE(shown) << "no document beside the Control Board";
    return shown;
}


TEST_F(TProgramFixture, TheBoardShowsTheHeadingsOfABookAndGoesToAndFoldsThem) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    if (!HaveBook()) GTEST_SKIP() << "the book is missing";
    SetControlBoardShown(true);
    SetToolbarsShown(false);
    // The document before the fold and after it are compared: no spelling
    // marks may come in between.
    SetSpellingAsYouType(false);
    TPerson person;
    ASSERT_TRUE(person.Launch({Book()})) << "the main window did not show";
    const std::string main = person.Main();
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
    person.Click(main, 70, target);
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
    person.DoubleClick(main, 70, target);
    EXPECT_TRUE(WaitForScreen([&](const QImage& s) { return DocumentStrip(s, g) != unfolded; }))
        << "folding the heading changed nothing in the document";
    SettledScreen();
    person.DoubleClick(main, 70, target);
    EXPECT_TRUE(WaitForScreen([&](const QImage& s) { return DocumentStrip(s, g) == unfolded; }))
        << "unfolding did not bring the text back";

    // F6 hides the board, the document takes its place; F6 shows it again.
    person.Focus();
    person.Keys("F6");
    EXPECT_TRUE(WaitForScreen([&](const QImage& s) { return DocumentCaptionAt(s, g, BoardProbeX); }))
        << "F6 did not hide the board";
    person.Keys("F6");
    EXPECT_TRUE(WaitForScreen([&](const QImage& s) { return BoardShows(s, g); })) << "F6 did not show the board";

    // The folding changed the book: the session's end closes it without
    // questions.
    EXPECT_EQ(person.SessionEnds(), 0);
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
    // The board opens on Reveal formatting, reporting on the caret (the
    // default flags without the whole-document bit).
    ShowTheBoardOnPage(9);
    {
        TRegistry registry;
        if (registry.OpenKey("\\Software\\Quorvane Word Processor\\Internal", true))
            registry.WriteInteger("Flags", 0x139F0 & ~0x20);
    }
    TPerson person;
    ASSERT_TRUE(StartBesideTheBoard(person, file));
    const TWindowGeometry g = WindowGeometry(person.Main());

    const QImage atLoud = BoardPageStrip(SettledScreen(), g);
    person.Focus();
    person.Keys("ctrl+End");
    EXPECT_TRUE(WaitForScreen([&](const QImage& s) { return BoardPageStrip(s, g) != atLoud; }))
        << "the report did not change when the caret went to the plain paragraph";
    SettledScreen();
    person.Keys("ctrl+Home");
    EXPECT_TRUE(WaitForScreen([&](const QImage& s) { return BoardPageStrip(s, g) == atLoud; }))
        << "back at the start the report is not what it was";

    EXPECT_EQ(person.Quit(), 0);
}

// Two bookmarks, "zeta" before "alpha" in the text.
const char* MarksRtf =
    "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Sans;}}\\f0"
    "\\pard First {\\*\\bkmkstart zeta}place{\\*\\bkmkend zeta} here.\\par"
    "\\pard Third {\\*\\bkmkstart alpha}spot{\\*\\bkmkend alpha}.\\par}";

// The program on the file with the board open on the Bookmarks page, the
// names in text order, and the list holding the keys (a click below its
// rows, above the bar of page commands); false when the board does not
// show beside the document.
bool StartOnTheBookmarksPage(TPerson& person, const std::string& file, bool onKeys = false) {
    ShowTheBoardOnPage(1);
    TRegistry registry;
    if (registry.OpenKey("\\Software\\Quorvane Word Processor\\Internal", true))
        registry.WriteInteger("Flags", 0x139F0 & ~0x20000);
    registry.CloseKey();
    if (!StartBesideTheBoard(person, file, onKeys)) return false;
    SettledScreen();
    person.Click(person.Main(), 70, WindowGeometry(person.Main()).Height / 2);
    return true;
}

bool Has(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

TEST_F(TProgramFixture, TypingOnTheBookmarksPageFindsABookmarkAndDeleteRemovesIt) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = TextFile("marks.rtf", MarksRtf);
    TPerson person;
    ASSERT_TRUE(StartOnTheBookmarksPage(person, file));
    const std::string main = person.Main();
    const TWindowGeometry g = WindowGeometry(main);

    // "a" finds "alpha", Delete takes it away.
    const QImage before = BoardPageStrip(SettledScreen(), g);
    person.Keys("a", 120);
    EXPECT_TRUE(WaitForScreen([&](const QImage& s) { return BoardPageStrip(s, g) != before; }))
        << "typing did not change the list";
    const QImage found = BoardPageStrip(SettledScreen(), g);
    person.Keys("Delete", 120);
    EXPECT_TRUE(WaitForScreen([&](const QImage& s) { return BoardPageStrip(s, g) != found; }))
        << "Delete did not change the list";
    // Ctrl+S on the board saves the document.
    ASSERT_TRUE(person.SaveHere()) << "the document was not saved";
    const std::string saved = person.SavedBytes();
    EXPECT_FALSE(Has(saved, "bkmkstart alpha")) << "the typed-for bookmark is still saved";
    EXPECT_TRUE(Has(saved, "bkmkstart zeta")) << "the other bookmark went too";

    person.Focus();
    EXPECT_EQ(person.Quit(), 0);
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
    TPerson person;
    ASSERT_TRUE(StartOnTheBookmarksPage(person, file));
    const std::string main = person.Main();
    const TWindowGeometry g = WindowGeometry(main);

    // The first bookmark is current: its row shows where the rows are.
    const TRow first = HighlightedRow(SettledScreen(), g);
    ASSERT_GE(first.Top, 0) << "no current bookmark shows";
    const int height = first.Bottom - first.Top;
    const auto middle = [&](int row) { return first.Top + row * height + height / 2; };
    person.Click(main, 40, middle(1));
    person.MoveTo(main, 40, middle(2));
    person.HoldDown("ctrl");
    person.ClickHere();
    person.LetGo("ctrl");
    ASSERT_TRUE(WaitForScreen([&](const QImage& s) {
        return !RowLit(s, g, middle(0)) && RowLit(s, g, middle(1)) && RowLit(s, g, middle(2));
    })) << "the two bookmarks did not show selected";

    person.Keys("Delete", 120);
    // Only the first bookmark is left, highlighted as the current one.
    EXPECT_TRUE(WaitForScreen([&](const QImage& s) {
        return RowLit(s, g, middle(0)) && !RowLit(s, g, middle(1)) && !RowLit(s, g, middle(2));
    })) << "the deleted rows still show selected";
    ASSERT_TRUE(person.SaveHere()) << "the document was not saved";
    const std::string saved = person.SavedBytes();
    EXPECT_FALSE(Has(saved, "bkmkstart mid")) << "the second bookmark is still saved";
    EXPECT_FALSE(Has(saved, "bkmkstart alpha")) << "the third bookmark is still saved";
    EXPECT_TRUE(Has(saved, "bkmkstart zeta")) << "the bookmark not chosen went too";

    person.Focus();
    EXPECT_EQ(person.Quit(), 0);
}

// "a" and Enter on the Bookmarks page go to "alpha" in the document: what
// is typed next lands there.
TEST_F(TProgramFixture, EnterOnTheBookmarksPageGoesToTheBookmark) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = TextFile("marks.rtf", MarksRtf);
    TPerson person;
    ASSERT_TRUE(StartOnTheBookmarksPage(person, file));
    const std::string main = person.Main();
    const TWindowGeometry g = WindowGeometry(main);
    const QImage before = DocumentStrip(SettledScreen(), g);
    person.Keys("a Return", 120);
    // The document shows the caret or the selection at the bookmark.
    EXPECT_TRUE(WaitForScreen([&](const QImage& s) { return DocumentStrip(s, g) != before; }))
        << "the document did not go to the bookmark";
    SettledScreen();
    person.Keys("X", 120);
    ASSERT_TRUE(person.Save()) << "the document was not saved";
    const std::string saved = person.SavedBytes();
    EXPECT_TRUE(Has(saved, "Third X") || Has(saved, "Third {\\*\\bkmkstart alpha}X")) << saved;
    EXPECT_TRUE(Has(saved, "First ")) << "the first paragraph changed";
    EXPECT_FALSE(Has(saved, "First X"));

    person.Focus();
    EXPECT_EQ(person.Quit(), 0);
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
    // The program shows its dialogs to the keys (not to queued answers).
    TPerson person;
    ASSERT_TRUE(StartOnTheBookmarksPage(person, file, true));
    const std::string main = person.Main();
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
    person.Click(main, 43, line + 16);
    const std::string rename = person.Sees("Rename bookmark", 30s);
    ASSERT_FALSE(rename.empty()) << "the button did not ask for the new name";
    person.Keys("ctrl+a o m e g a Return", 60);
    ASSERT_TRUE(person.Closes(rename));
    ASSERT_TRUE(person.Save()) << "the document was not saved";
    const std::string saved = person.SavedBytes();
    EXPECT_TRUE(Has(saved, "bkmkstart omega")) << "the bookmark was not renamed";
    EXPECT_FALSE(Has(saved, "bkmkstart zeta"));
    EXPECT_TRUE(Has(saved, "bkmkstart alpha")) << "the other bookmark changed too";

    person.Focus();
    EXPECT_EQ(person.Quit(), 0);
}

TEST_F(TProgramFixture, TheFindPageListsTheMatchesOfWhatIsTypedAndReplaceAllReplacesThem) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = TextFile("cats.rtf",
                                      "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Sans;}}\\f0"
                                      "\\pard The cat sat on the mat.\\par\\pard No animal here.\\par"
                                      "\\pard A cat and a catalogue.\\par}");
    ShowTheBoardOnPage(10);
    TRegistry registry;
    // The more state, in which the page shows its Replace box.
    if (registry.OpenKey("\\Software\\Quorvane Word Processor\\Internal\\FindReplace", true))
        registry.WriteInteger("Size", 1);
    registry.CloseKey();
    TPerson person;
    ASSERT_TRUE(StartBesideTheBoard(person, file));
    const TWindowGeometry g = WindowGeometry(person.Main());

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
    const auto clickAt = [&](int x, int y) { person.Click(person.Main(), x, y); };
    clickAt(60, (findBox.Top + findBox.Bottom) / 2);
    person.Keys("c a t", 80);
    // The matches come a second after the last keystroke.
    const auto listTop = [&](const QImage& s) { return s.copy(g.X + 4, g.Y + list.Top + 1, 170, std::min(60, list.Height() - 2)); };
    EXPECT_TRUE(WaitForScreen([&](const QImage& s) { return listTop(s) != listTop(before); }))
        << "typing listed no matches";
    const QImage found = SettledScreen();
    ASSERT_GT(list.Height(), 30) << "no list of matches";
    clickAt(60, (replaceBox.Top + replaceBox.Bottom) / 2);
    person.Keys("d o g", 80);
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
    ASSERT_TRUE(person.Save()) << "the document was not saved";
    const std::string saved = person.SavedBytes();
    EXPECT_TRUE(Has(saved, "The dog sat")) << "the first cat stayed";
    EXPECT_TRUE(Has(saved, "A dog and a dogalogue")) << "the other cats stayed";
    EXPECT_FALSE(Has(saved, "cat"));

    person.Focus();
    EXPECT_EQ(person.Quit(), 0);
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
    TPerson person;
    ASSERT_TRUE(person.Launch({file})) << "the main window did not show";
    const TWindowGeometry g = WindowGeometry(person.Main());
    ASSERT_TRUE(WaitForScreen([&](const QImage& s) { return DocumentCaptionAt(s, g, 400); }))
        << "no document";
    // Ctrl+F is pressed until the document has taken the keys and the
    // board shows.
    ASSERT_TRUE(WaitUntil([&] {
        person.Focus();
        person.Click(person.Main(), 400, 300);
        person.Keys("ctrl+Home ctrl+f");
        return WaitUntil([&] { return BoardShows(GrabScreen(), g); }, 3s);
    })) << "Ctrl+F did not show the board";
    EXPECT_TRUE(VisibleWindows("Find/Replace").empty()) << "the Find/Replace window opened";
    person.Type("dog");
    person.Keys("Return Escape", 80);
    person.Type("X");
    ASSERT_TRUE(person.Save()) << "the document was not saved";
    const std::string saved = person.SavedBytes();
    EXPECT_TRUE(Has(saved, "one cat two X three dog")) << saved;

    person.Focus();
    EXPECT_EQ(person.Quit(), 0);
}

TEST_F(TProgramFixture, TheBoardKeepsItsWidthAndBeingHiddenAcrossARestart) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = TextFile("note.rtf", "{\\rtf1\\ansi A short note.\\par}");
    SetControlBoardShown(true);
    SetToolbarsShown(false);
    TPerson person;
    ASSERT_TRUE(person.Launch({file}));
    const TWindowGeometry g = WindowGeometry(person.Main());
    ASSERT_TRUE(WaitForScreen([&](const QImage& s) { return BoardShows(s, g); }));

    // The board's edge towards the document dragged 100 pixels wider.
    const int wider = 220;
    ASSERT_FALSE(BoardShows(GrabScreen(), g, wider)) << "the board is wider than it should start";
    person.Drag(person.Main(), {{198, 300}, {248, 300}, {298, 300}});
    ASSERT_TRUE(WaitForScreen([&](const QImage& s) { return BoardShows(s, g, wider); })) << "the drag did not widen the board";
    person.Focus();
    ASSERT_EQ(person.Quit(), 0);

    ASSERT_TRUE(person.Launch({file}));
    EXPECT_TRUE(WaitForScreen([&](const QImage& s) { return BoardShows(s, g, wider); }))
        << "the board is not as wide as it was left";
    person.Focus();
    person.Keys("F6");
    ASSERT_TRUE(WaitForScreen([&](const QImage& s) { return DocumentCaptionAt(s, g, BoardProbeX); }));
    ASSERT_EQ(person.Quit(), 0);

    ASSERT_TRUE(person.Launch({file}));
    EXPECT_TRUE(WaitForScreen([&](const QImage& s) { return DocumentCaptionAt(s, g, BoardProbeX); }))
        << "the board came back although it was hidden";
    person.Focus();
    EXPECT_EQ(person.Quit(), 0);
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
    TPerson person;
    ASSERT_TRUE(person.Launch({file}));
    const TWindowGeometry g = WindowGeometry(person.Main());
    ASSERT_TRUE(WaitForScreen([&](const QImage& s) { return BoardShows(s, g); })) << "no board at the left";
    person.Focus();
    person.Keys("alt+v a p r", 150);
    ASSERT_TRUE(WaitForScreen([&](const QImage& s) { return onTheRight(s, g); })) << "the board did not move right";
    ASSERT_EQ(person.Quit(), 0);

    ASSERT_TRUE(person.Launch({file}));
    EXPECT_TRUE(WaitForScreen([&](const QImage& s) { return onTheRight(s, g); })) << "the board is not at the right";
    person.Focus();
    EXPECT_EQ(person.Quit(), 0);
}

// The rows of the board's report box that show link text (blue), grouped
// into runs of adjacent rows: the links of one line each.
struct TLinkRun {
    int Top = 0, Bottom = 0, Left = 0, Right = 0;
};
int MiddleY(const TLinkRun& run) { return (run.Top + run.Bottom) / 2; }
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
    // The board opens on the Sections page, its report with only the page
    // settings unfolded, in centimetres.
    ShowTheBoardOnPage(2);
    {
        TRegistry registry;
        if (registry.OpenKey("\\Software\\Quorvane Word Processor\\Internal", true))
            registry.WriteInteger("SectMan_PropCategories", 2);
        registry.CloseKey();
        if (registry.OpenKey("\\Software\\Quorvane Word Processor\\General", true))
            registry.WriteInteger("Measurements", 0);
        registry.CloseKey();
    }
    // Its dialogs take the person's keys, not queued answers.
    TPerson person;
    ASSERT_TRUE(StartBesideTheBoard(person, file, true));
    const TWindowGeometry g = WindowGeometry(person.Main());
    person.Focus();
    const QImage first = SettledScreen();
    person.Keys("ctrl+End");
    // The report follows the caret into the second section.
    ASSERT_TRUE(WaitForScreen([&](const QImage& s) { return BoardPageStrip(s, g) != BoardPageStrip(first, g); }))
        << "the report did not follow the caret";
    const std::vector<TLinkRun> runs = LinkRuns(SettledScreen(), g, 300);
    ASSERT_GE(runs.size(), 2u) << "no paper and margins links in the report";
    const TLinkRun& margins = runs[1];
    person.Click(person.Main(), (margins.Left + margins.Right) / 2, MiddleY(margins));
    const std::string dialog = person.Sees("Page Settings");
    ASSERT_FALSE(dialog.empty()) << "the margins link opened no Page Settings";
    person.Keys("alt+l End shift+Home", 80);
    person.Type("3");
    person.Keys("Return", 80);
    ASSERT_TRUE(person.Closes(dialog)) << "Enter did not close the dialog";
    ASSERT_TRUE(person.Save()) << "the document was not saved";
    EXPECT_EQ(person.Quit(), 0);

    const std::string saved = person.SavedBytes();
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
bool StartOnTheRevealPage(TPerson& person, const std::string& file, Integer categories, Integer modes = 0x20) {
    ShowTheBoardOnPage(9);
    SetSpellingAsYouType(false);
    TRegistry registry;
    if (registry.OpenKey("\\Software\\Quorvane Word Processor\\View", true)) {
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
    return StartBesideTheBoard(person, file, true);
}

// The links of the Reveal formatting page's report once the board has
// settled (StartOnTheRevealPage); none, with the failure added, when it
// shows none.
std::vector<TLinkRun> RevealLinksShown(TPerson& person, const std::string& file, Integer categories,
                                       Integer modes = 0x20) {
    if (!StartOnTheRevealPage(person, file, categories, modes)) return {};
    const std::vector<TLinkRun> runs = LinkRuns(SettledScreen(), WindowGeometry(person.Main()), 300);
    if (runs.empty()) ADD_FAILURE() << "no links in the report";
    return runs;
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
    TPerson person;
    const std::vector<TLinkRun> runs = RevealLinksShown(person, file, 1 << 4);
    ASSERT_FALSE(runs.empty());
    const std::string main = person.Main();
    const TWindowGeometry g = WindowGeometry(main);
    const QImage screen = GrabScreen();
    const TLinkRun& tabs = runs.back();
    const int x = (tabs.Left + tabs.Right) / 2;
    const QImage plain = DocumentStrip(screen, g);

    person.MoveTo(main, x - 3, MiddleY(tabs));
    person.MoveTo(main, x, MiddleY(tabs));
    EXPECT_TRUE(WaitForScreen([&](const QImage& s) { return DocumentStrip(s, g) != plain; }))
        << "pointing at the link showed nothing in the document";
    person.MoveTo(main, x, MiddleY(tabs) + 60);
    EXPECT_TRUE(WaitForScreen([&](const QImage& s) { return DocumentStrip(s, g) == plain; }))
        << "the preview stayed after the pointer left the link";

    person.Click(main, x, MiddleY(tabs));
    SettledScreen();
    person.Type("+");
    ASSERT_TRUE(person.Save()) << "the document was not saved";
    EXPECT_EQ(person.Quit(), 0);
    const std::string saved = person.SavedBytes();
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
    TPerson person;
    const std::vector<TLinkRun> runs = RevealLinksShown(person, file, 1 << 0);
    ASSERT_FALSE(runs.empty());
    const std::string main = person.Main();
    const TWindowGeometry g = WindowGeometry(main);
    const TLinkRun& bold = runs.back();
    person.Click(main, bold.Right - 3, MiddleY(bold));
    const std::string dialog = person.Sees("Font Format");
    ASSERT_FALSE(dialog.empty()) << "the fragment's font link opened no Font Format dialog";
    person.Focus(dialog);
    person.Keys("alt+i Return", 80);
    ASSERT_TRUE(person.Closes(dialog)) << "Enter did not close the dialog";
    TDoc doc(true);
    ASSERT_TRUE(person.SavesQuitsAndReadsBack(doc));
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
    TPerson person;
    const std::vector<TLinkRun> runs = RevealLinksShown(person, file, 1 << 0, 0x60);
    ASSERT_FALSE(runs.empty());
    const std::string main = person.Main();
    const TWindowGeometry g = WindowGeometry(main);
    const QImage screen = GrabScreen();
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
    person.Click(main, x, y);
    ASSERT_TRUE(WaitForScreen([&](const QImage& s) { return LinkRuns(s, g, 300).size() < runs.size(); }))
        << "the report still lists the bold word";
    TDoc doc(true);
    ASSERT_TRUE(person.SavesQuitsAndReadsBack(doc));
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
    TPerson person;
    const std::vector<TLinkRun> runs = RevealLinksShown(person, file, 1 << 2, 0);
    ASSERT_FALSE(runs.empty());
    const std::string main = person.Main();
    const TWindowGeometry g = WindowGeometry(main);
    const TLinkRun& style = runs.back();
    person.Click(main, (style.Left + style.Right) / 2, MiddleY(style));
    const std::string dialog = person.Sees("Edit Style");
    ASSERT_FALSE(dialog.empty()) << "the style link opened no Edit Style dialog";
    person.Focus(dialog);
    person.Keys("alt+n End shift+Home", 80);
    person.Type("Note");
    person.Keys("Return", 80);
    ASSERT_TRUE(person.Closes(dialog)) << "Enter did not close the dialog";
    ASSERT_TRUE(person.Save()) << "the document was not saved";
    EXPECT_EQ(person.Quit(), 0);
    const std::string saved = person.SavedBytes();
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
    ShowTheBoardOnPage(3);
    TPerson person;
    ASSERT_TRUE(StartBesideTheBoard(person, file, true));
    const std::string main = person.Main();
    const TWindowGeometry g = WindowGeometry(main);

    // A click into the style list below its rows, "q" finds Quote and
    // Enter applies it to the caret's paragraph, the first.
    const QImage before = BoardPageStrip(SettledScreen(), g);
    person.Click(main, 70, g.Height / 2);
    person.Keys("q", 120);
    EXPECT_TRUE(WaitForScreen([&](const QImage& s) { return BoardPageStrip(s, g) != before; }))
        << "typing did not choose a style";
    const QImage plain = DocumentStrip(SettledScreen(), g);
    person.Keys("Return", 120);
    EXPECT_TRUE(WaitForScreen([&](const QImage& s) { return DocumentStrip(s, g) != plain; }))
        << "the paragraph did not take the italic style";
    ASSERT_TRUE(person.Save()) << "the document was not saved";
    const std::string saved = person.SavedBytes();
    const int quote = SavedStyleNumber(saved, "Quote");
    ASSERT_GT(quote, 0) << "no Quote style saved";
    const std::regex quoted("\\\\s" + std::to_string(quote) + "(?![0-9])");
    EXPECT_TRUE(std::regex_search(ParagraphHead(saved, "Plain words"), quoted)) << "the first paragraph is not a Quote";
    EXPECT_FALSE(std::regex_search(ParagraphHead(saved, "More words"), quoted)) << "the second changed too";

    person.Focus();
    EXPECT_EQ(person.Quit(), 0);
}

// Headings of two levels with body text; the caret's heading, "One", is the
// highlighted row of the map.
const char* OutlineRtf =
    "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Sans;}}\\f0"
    "\\pard\\outlinelevel0 One\\par\\pard Body of one.\\par"
    "\\pard\\outlinelevel1 One point one\\par\\pard Body of one point one.\\par"
    "\\pard\\outlinelevel0 Two\\par\\pard Body of two.\\par}";

// Starts the program on the file with the board on its Headings page, and
// whether the map comes to show the caret's heading highlighted.
bool StartOnTheMap(TPerson& person, const std::string& file) {
    ShowTheBoardOnPage(0);
    if (!person.Launch({file})) return false;
    if (!WaitForDocumentWindow(person.Main())) {
        ADD_FAILURE() << "the document did not show";
        return false;
    }
    const TWindowGeometry g = WindowGeometry(person.Main());
    const bool shown = WaitForScreen([&](const QImage& s) { return BoardShows(s, g) && HighlightedRow(s, g).Top >= 0; });
    EXPECT_TRUE(shown) << "no map with the caret's heading highlighted";
    return shown;
}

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
    TPerson person;
    ASSERT_TRUE(StartOnTheMap(person, file));
    const std::string main = person.Main();
    const TWindowGeometry g = WindowGeometry(main);
    const QImage screen = SettledScreen();
    const TRow first = HighlightedRow(screen, g);
    const int rowHeight = first.Bottom - first.Top;
    ASSERT_GT(rowHeight, 5);
    const int x = HighlightLeft(screen, g, first) + 6;
    ASSERT_GT(x, 6);

    // "Two" is the third row; its drop line goes above the first.
    const int two = first.Top + 2 * rowHeight + rowHeight / 2;
    const QImage before = DocumentStrip(screen, g);
    person.Drag(main, {{x, two}, {x, two - 8}, {x, first.Top + 1}});
    EXPECT_TRUE(WaitForScreen([&](const QImage& s) { return DocumentStrip(s, g) != before; }))
        << "the drop changed nothing in the document";

    // "One point one", the third row now, one indent to the left.
    SettledScreen();
    const int point = first.Top + 2 * rowHeight + rowHeight / 2;
    const int indent = 22;
    person.Drag(main, {{x + indent + 10, point}, {x + indent, point}, {x + 5, point}, {x + 10 - indent / 2 + 2, point}});
    SettledScreen();
    ASSERT_TRUE(person.Save()) << "the document was not saved";
    const std::string saved = person.SavedBytes();
    const std::size_t bodyOfTwo = saved.find("Body of two.");
    const std::size_t bodyOfOne = saved.find("Body of one.");
    ASSERT_NE(bodyOfTwo, std::string::npos);
    ASSERT_NE(bodyOfOne, std::string::npos);
    EXPECT_LT(bodyOfTwo, bodyOfOne) << "\"Two\" and its text are not first";
    EXPECT_LT(saved.find("Two"), bodyOfTwo);
    const std::string head = ParagraphHead(saved, "One point one");
    EXPECT_NE(head.find("\\outlinelevel0"), std::string::npos) << "\"One point one\" is not level 1: " << head;

    person.Focus();
    EXPECT_EQ(person.Quit(), 0);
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
    TPerson person;
    ASSERT_TRUE(StartOnTheMap(person, file));
    const std::string main = person.Main();
    const TWindowGeometry g = WindowGeometry(main);
    const QImage screen = SettledScreen();
    const TRow first = HighlightedRow(screen, g);
    const int rowHeight = first.Bottom - first.Top;
    const int x = HighlightLeft(screen, g, first) + 10;
    const int y = first.Top + rowHeight + rowHeight / 2;
    person.MoveTo(main, x, y);
    person.MoveTo(main, x + 3, y);
    constexpr int HintColor = 0xFFFFE1;
    EXPECT_TRUE(WaitForScreen([&](const QImage& s) {
        for (int px = 200; px < 320; ++px)
            if (ColorAt(s, g, px, y) == HintColor) return true;
        return false;
    })) << "no hint past the board's edge";

    person.Focus();
    EXPECT_EQ(person.Quit(), 0);
}
