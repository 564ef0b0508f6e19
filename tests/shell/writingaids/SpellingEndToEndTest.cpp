// The program on a virtual display, typed into as a person would: a
// sentence with three misspelt words gets the red wavy underline under
// those three words, and nowhere else, once the caret has left the last
// word; a right click on a misspelt word corrects it with the first
// suggestion or adds it to the user's dictionary, which the next run
// still knows (the saved file shows the correction); a word typed twice
// is marked as a pair, and its menu deletes the repetition; a footnote is
// checked in the language typed at its reference. The program checks
// with the spellcheckers the build installs beside it.

#include <gtest/gtest.h>

#include <QImage>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "document/model/Document.h"
#include "foundation/system/AppDataFolders.h"
#include "tests/formats/import/LoadTestSupport.h"
#include "tests/shell/ProgramTestSupport.h"
#include "tests/shell/ScreenTestSupport.h"

using namespace qrv::test;
using qrv::test::MainText;

namespace {

bool IsMarkRed(QRgb c) { return qRed(c) > 180 && qGreen(c) < 80 && qBlue(c) < 80; }
bool IsInk(QRgb c) { return qRed(c) < 110 && qGreen(c) < 110 && qBlue(c) < 110; }

// A horizontal stretch of pixels.
struct TSpan {
    int From = 0;
    int To = 0;  // inclusive
};

// The red stretches of the window's picture (columns joined across gaps of
// up to 3 pixels), and the rows they lie on.
std::vector<TSpan> RedSpans(const QImage& screen, const TWindowGeometry& w, int& topRow, int& bottomRow) {
    std::vector<bool> column(static_cast<std::size_t>(w.Width), false);
    topRow = w.Height;
    bottomRow = -1;
    // Below the document window's caption strip (and the toolbars above it).
    const int caption = DocumentCaptionY(screen, w);
    for (int y = caption < 0 ? 60 : caption + 33; y < w.Height - 40; ++y) {
        for (int x = 0; x < w.Width; ++x) {
            const int sx = w.X + x, sy = w.Y + y;
            if (sx >= screen.width() || sy >= screen.height()) continue;
            if (!IsMarkRed(screen.pixel(sx, sy))) continue;
            column[static_cast<std::size_t>(x)] = true;
            topRow = std::min(topRow, y);
            bottomRow = std::max(bottomRow, y);
        }
    }
    std::vector<TSpan> spans;
    for (int x = 0; x < w.Width; ++x) {
        if (!column[static_cast<std::size_t>(x)]) continue;
        if (!spans.empty() && x - spans.back().To <= 4) spans.back().To = x;
        else spans.push_back({x, x});
    }
    return spans;
}

TEST_F(TProgramFixture, MisspeltWordsTypedIntoANewDocumentGetTheWavyUnderline) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const pid_t running = Spawn({ZqvPath()});
    const std::string main = WaitForWindow("Quorvane Word Processor");
    ASSERT_FALSE(main.empty()) << "the main window did not show";
    ASSERT_TRUE(WaitForDocumentWindow(main)) << "no document window";
    Xdo("windowfocus --sync " + main);
    Xdo("type --delay 60 \"Thsi is a tset of speling\"");
    // The caret leaves the line: a word the caret stands in counts as being
    // typed and waits (Home would put it into the first word when the
    // check has not yet reached the line).
    Xdo("key --delay 60 Return");
    const TWindowGeometry window = WindowGeometry(main);
    std::vector<TSpan> spans;
    int top = 0;
    int bottom = 0;
    const bool marked = WaitForScreen([&](const QImage& screen) {
        spans = RedSpans(screen, window, top, bottom);
        return spans.size() == 3;
    });
    ASSERT_TRUE(marked) << "red stretches seen: " << spans.size();
    EXPECT_LE(bottom - top, 1) << "the marks are one wavy line two pixels high";

    // The typed line: the ink just above the marks.
    const QImage screen = GrabScreen();
    int inkFrom = window.Width;
    int inkTo = -1;
    for (int y = std::max(0, top - 30); y < top - 1; ++y) {
        for (int x = 0; x < window.Width; ++x) {
            if (IsInk(screen.pixel(window.X + x, window.Y + y))) {
                inkFrom = std::min(inkFrom, x);
                inkTo = std::max(inkTo, x);
            }
        }
    }
    ASSERT_LT(inkFrom, inkTo) << "no text above the marks";
    const int width = inkTo - inkFrom;
    // "Thsi" opens the line, "speling" closes it, "tset" lies between; the
    // correct words between them (" is a ", " of ": 6 and 4 of the 25
    // characters) carry no mark.
    EXPECT_NEAR(spans[0].From, inkFrom, 3);
    EXPECT_NEAR(spans[2].To, inkTo, 3);
    EXPECT_GT(spans[1].From - spans[0].To, width / 6);
    EXPECT_GT(spans[2].From - spans[1].To, width / 10);
    if (HasFailure()) screen.save(QString::fromStdString(SandboxFile("spelling.png")));

    kill(running, SIGKILL);
    WaitFor(running, 30s);
}

// A footnote of a new document is checked in the language typed at its
// reference: its misspelt words get the red underline, and none of its
// text the blue one of text no spellchecker serves. (The note's text was in
// no language: all of it was underlined blue, and the pause after typing
// it asked whether the document was in the wrong language.)
TEST_F(TProgramFixture, AFootnoteTypedInANewDocumentIsCheckedInItsLanguage) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const pid_t running = Spawn({ZqvPath()});
    const std::string main = WaitForWindow("Quorvane Word Processor");
    ASSERT_FALSE(main.empty()) << "the main window did not show";
    ASSERT_TRUE(WaitForDocumentWindow(main)) << "no document window";
    Xdo("windowfocus --sync " + main);
    Xdo("type --delay 60 \"The body\"");
    // Insert > Footnote (Ctrl+Alt+F), then its text and a paragraph end.
    Xdo("key --delay 100 ctrl+alt+f");
    Xdo("type --delay 60 \"Thsi is a tset of speling\"");
    Xdo("key --delay 60 Return");
    const TWindowGeometry window = WindowGeometry(main);
    std::vector<TSpan> spans;
    int top = 0;
    int bottom = 0;
    const bool marked = WaitForScreen([&](const QImage& screen) {
        spans = RedSpans(screen, window, top, bottom);
        return spans.size() == 3;
    });
    const QImage screen = GrabScreen();
    int blue = 0;
    for (int y = 0; y < window.Height - 40; ++y)
        for (int x = 0; x < window.Width; ++x)
            if (ColorAt(screen, window, x, y) == 0x000080) ++blue;
    EXPECT_TRUE(marked) << "red stretches seen in the footnote: " << spans.size();
    EXPECT_LT(blue, 10) << "the footnote is underlined as text no spellchecker serves";
    if (HasFailure()) screen.save(QString::fromStdString(SandboxFile("footnote.png")));
    kill(running, SIGKILL);
    WaitFor(running, 30s);
}

// Waits until the window shows the number of red stretches; they are left
// in spans.
bool WaitForRedSpans(const TWindowGeometry& window, std::size_t count, std::vector<TSpan>& spans, int& top) {
    int bottom = 0;
    return WaitForScreen([&](const QImage& screen) {
        spans = RedSpans(screen, window, top, bottom);
        return spans.size() == count;
    });
}

TEST_F(TProgramFixture, TheContextMenuCorrectsAMisspeltWordAndAddedWordsStayAcrossARestart) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = TextFile("speling.rtf", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\fs24\\lang1033 \\par}");
    // Its question about a user dictionary is answered by keys.
    pid_t running = 0;
    std::string main = StartProgramOnKeys(file, running);
    ASSERT_FALSE(main.empty()) << "the document did not show";
    Xdo("type --delay 60 \"Thsi is a tset of speling\"");
    // Enter, not Home, takes the caret off the typed words (see above).
    Xdo("key --delay 60 Return");
    TWindowGeometry window = WindowGeometry(main);
    std::vector<TSpan> spans;
    int top = 0;
    ASSERT_TRUE(WaitForRedSpans(window, 3, spans, top)) << "red stretches seen: " << spans.size();
    // A right click on "tset": its first suggestion, "test", is taken.
    auto rightClick = [&](const TSpan& span) {
        Xdo("mousemove --window " + main + " " + std::to_string((span.From + span.To) / 2) + " " +
            std::to_string(top - 6) + " click 3");
    };
    rightClick(spans[1]);
    // The menu opens with the first suggestion highlighted.
    Xdo("key --delay 150 Return");
    ASSERT_TRUE(WaitForRedSpans(window, 2, spans, top)) << "red stretches seen: " << spans.size();
    // "speling" goes into the user's dictionary: its mark goes away.
    rightClick(spans[1]);
    Xdo("key --delay 150 a");
    // The spellchecker has no user dictionary yet: Yes makes one.
    const std::string confirm = WaitForWindow("^Confirm$");
    ASSERT_FALSE(confirm.empty()) << "no offer to make a user dictionary";
    Xdo("windowfocus --sync " + confirm);
    Xdo("key Return");
    ASSERT_TRUE(WaitForRedSpans(window, 1, spans, top)) << "red stretches seen: " << spans.size();
    Xdo("key --delay 100 ctrl+s");
    Xdo("key --delay 100 alt+F4");
    ASSERT_EQ(WaitFor(running, 60s), 0);

    TDoc doc(true);
    TRecordedPrompts prompts;
    ASSERT_TRUE(LoadFile(doc, file, prompts));
    EXPECT_EQ(MainText(doc), "Thsi is a test of speling\n\n");

    // The next run knows the added word: only "Thsi" is marked.
    running = Spawn({ZqvPath(), file});
    main = WaitForWindow("Quorvane Word Processor");
    ASSERT_FALSE(main.empty()) << "the main window did not show again";
    ASSERT_TRUE(WaitForDocumentWindow(main)) << "no document window";
    window = WindowGeometry(main);
    ASSERT_TRUE(WaitForRedSpans(window, 1, spans, top)) << "red stretches seen: " << spans.size();
    const QImage screen = GrabScreen();
    EXPECT_LT(spans[0].To - spans[0].From, window.Width / 4) << "the mark is under the first word only";
    if (HasFailure()) screen.save(QString::fromStdString(SandboxFile("restart.png")));
    kill(running, SIGKILL);
    WaitFor(running, 30s);
}

// F7's Ignore All takes the red underline off the word's other
// occurrences at once: "wrold" three times, F7, Ignore All, and while the
// closing message shows no mark is left. (The word went onto the ignore
// list, but the marks already made stayed until a later repaint.)
TEST_F(TProgramFixture, IgnoreAllInTheSpellcheckDialogTakesTheMarksOffTheOtherOccurrences) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = TextFile(
        "ignore.rtf", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\fs24\\lang1033 The wrold is a wrold in a wrold.\\par}");
    pid_t running = 0;
    const std::string main = StartProgramOnKeys(file, running);
    ASSERT_FALSE(main.empty()) << "the document did not show";
    const TWindowGeometry window = WindowGeometry(main);
    std::vector<TSpan> spans;
    int top = 0;
    ASSERT_TRUE(WaitForRedSpans(window, 3, spans, top)) << "red stretches seen: " << spans.size();
    const std::string dialog = KeysUntilWindow("ctrl+Home F7", "^Spellcheck", main);
    ASSERT_FALSE(dialog.empty()) << "F7 showed no Spellcheck dialog";
    Xdo("key --delay 100 alt+l");
    const std::string complete = WaitForWindow("^Information$", 30s);
    ASSERT_FALSE(complete.empty()) << "the check did not end after Ignore All";
    // The closing message stands below the line.
    EXPECT_TRUE(WaitForRedSpans(window, 0, spans, top)) << "red stretches left: " << spans.size();
    Xdo("windowfocus --sync " + complete);
    Xdo("key --delay 100 Return");
    ASSERT_TRUE(WaitForWindowGone(complete));
    kill(running, SIGKILL);
    WaitFor(running, 30s);
}

TEST_F(TProgramFixture, ADoubledWordIsMarkedAndItsMenuDeletesTheRepetition) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    TurnOffTypingAids();
    const std::string file = TextFile("doubled.rtf", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\fs24\\lang1033 \\par}");
    const pid_t running = Spawn({ZqvPath(), file});
    const std::string main = WaitForWindow("Quorvane Word Processor");
    ASSERT_FALSE(main.empty()) << "the main window did not show";
    ASSERT_TRUE(WaitForDocumentWindow(main)) << "no document window";
    Xdo("windowfocus --sync " + main);
    Xdo("type --delay 60 \"This is is a test\"");
    Xdo("key --delay 60 Home");
    const TWindowGeometry window = WindowGeometry(main);
    std::vector<TSpan> spans;
    int top = 0;
    // One mark, under the pair.
    ASSERT_TRUE(WaitForRedSpans(window, 1, spans, top)) << "red stretches seen: " << spans.size();
    // A right click on the second "is" opens the doubled-word menu; its
    // "Delete Dou&bled Word" leaves one.
    Xdo("mousemove --window " + main + " " + std::to_string(spans[0].To - 3) + " " + std::to_string(top - 6) +
        " click 3");
    Xdo("key --delay 150 b");
    ASSERT_TRUE(WaitForRedSpans(window, 0, spans, top)) << "red stretches seen: " << spans.size();
    ASSERT_TRUE(SaveWithCtrlS(file, main)) << "the document was not saved";
    kill(running, SIGKILL);
    WaitFor(running, 30s);

    TDoc doc(true);
    TRecordedPrompts prompts;
    ASSERT_TRUE(LoadFile(doc, file, prompts));
    EXPECT_EQ(MainText(doc), "This is a test\n");
}

TEST_F(TProgramFixture, ShiftF7LooksTheWordUpInTheThesaurusAndTheChosenSynonymReplacesIt) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    if (!std::filesystem::exists(BuildPath("wweb32.so"))) GTEST_SKIP() << "the build made no thesaurus library";
    TurnOffTypingAids();
    const std::string file = TextFile("mood.rtf", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\fs24\\lang1033 I am Happy today.\\par}");
    const pid_t running = Spawn({ZqvPath(), file});
    const std::string main = WaitForWindow("Quorvane Word Processor");
    ASSERT_FALSE(main.empty()) << "the main window did not show";
    ASSERT_TRUE(WaitForDocumentWindow(main)) << "no document window";
    Xdo("windowfocus --sync " + main);
    // Into "Happy", then the thesaurus.
    Xdo("key --delay 60 ctrl+Home Right Right Right Right Right Right Right shift+F7");
    const std::string thesaurus = WaitForWindow("^Thesaurus$");
    ASSERT_FALSE(thesaurus.empty()) << "the thesaurus did not show";
    // The synonyms of the first meaning; the second one, "blissful".
    Xdo("windowfocus --sync " + thesaurus);
    Xdo("key --delay 100 alt+s Home Down Return");
    ASSERT_TRUE(WaitForWindowGone(thesaurus)) << "the thesaurus did not close";
    ASSERT_TRUE(SaveWithCtrlS(file, main)) << "the document was not saved";
    kill(running, SIGKILL);
    WaitFor(running, 30s);

    TDoc doc(true);
    TRecordedPrompts prompts;
    ASSERT_TRUE(LoadFile(doc, file, prompts));
    EXPECT_EQ(MainText(doc), "I am Blissful today.\n") << "the synonym takes the replaced word's capital";
}

// Text in a language without a spellchecker: once the user pauses for five
// seconds the program offers to download one, not while they type, and
// only once a run (the other window tests keep the offer answered No).
TEST_F(TProgramFixture, ALanguageWithoutASpellcheckerIsOfferedForDownloadOnceTheUserPauses) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    TurnOffTypingAids();
    SetStoredOptionalAnswer(SpellcheckerDownloadQuestion, 0);
    const std::string file =
        TextFile("italiano.rtf", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\fs24\\lang1040 Questo testo "
                                 "\\'e8 scritto in italiano.\\par}");
    pid_t running = -1;
    const std::string main = StartProgramOnKeys(file, running);
    ASSERT_FALSE(main.empty());
    // Six seconds of typing, a key every 400 ms: no pause long enough.
    Xdo("type --delay 400 'ancora parole'");
    EXPECT_TRUE(VisibleWindows("^Confirm$").empty()) << "offered while the user typed";
    const auto typed = std::chrono::steady_clock::now();
    const std::string offer = WaitForWindow("^Confirm$", 60s);
    ASSERT_FALSE(offer.empty()) << "no download offered after the pause; " << StartFailure(running);
    EXPECT_GE(std::chrono::steady_clock::now() - typed, 4s) << "offered before five seconds without input";
    Xdo("windowfocus --sync " + offer);
    Xdo("key --delay 120 alt+n");
    ASSERT_TRUE(WaitForWindowGone(offer)) << "No did not close the offer";
    // Another pause asks nothing more.
    Xdo("windowfocus --sync " + main);
    Xdo("type --delay 100 ' fine'");
    EXPECT_FALSE(WaitUntil([] { return !VisibleWindows("^Confirm$").empty(); }, 8s)) << "offered a second time";
    kill(running, SIGKILL);
    WaitFor(running, 30s);
}

// A user dictionary whose file does not load is asked about once the
// window takes input (the check that found it runs in the background and
// asks nobody); No takes it off the spellchecker's list, and the file stays.
TEST_F(TProgramFixture, AUserDictionaryThatDoesNotLoadIsAskedAboutAndNoDropsIt) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string folder = GetAppFolder(5);
    std::filesystem::create_directories(folder);
    // A file that starts as a packed lexicon and breaks off.
    const std::string damaged = std::string("\x02\x4C\xE5\xBF", 4) + std::string(40, '\x7F');
    WriteWholeFile(folder + "Broken.tlx", damaged);
    // Both English spellcheckers list it, whichever checks.
    const std::vector<std::string> parts = {folder + "English (United States).qsu",
                                            folder + "American English word list.qsu"};
    for (const std::string& part : parts) WriteWholeFile(part, "[Editable Lexicons]\r\nCount=1\r\nLexicon1=Broken.tlx\r\n");
    const std::string file = TextFile("checked.rtf", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\fs24\\lang1033 "
                                                     "Some text to check.\\par}");
    pid_t running = -1;
    const std::string main = StartProgramOnKeys(file, running);
    ASSERT_FALSE(main.empty()) << StartFailure(running);
    // Each spellchecker that checked asks once; No to each.
    int asked = 0;
    for (std::string question = WaitForWindow("^Warning$", 60s); !question.empty();
         question = WaitForWindow("^Warning$", 4s)) {
        ++asked;
        ASSERT_LE(asked, 2) << "asked again after No";
        Xdo("windowfocus --sync " + question);
        Xdo("key --delay 120 alt+n");
        ASSERT_TRUE(WaitForWindowGone(question)) << "No did not close the question";
    }
    ASSERT_GE(asked, 1) << "no question about the dictionary; " << StartFailure(running);
    Xdo("windowfocus --sync " + main);
    Xdo("key --delay 100 alt+F4");
    ASSERT_EQ(WaitFor(running, 60s), 0);
    int dropped = 0;
    for (const std::string& part : parts) {
        if (ReadWholeFile(part).find("Broken.tlx") == std::string::npos) ++dropped;
    }
    EXPECT_EQ(dropped, asked) << "a spellchecker answered No still lists the dictionary";
    EXPECT_EQ(ReadWholeFile(folder + "Broken.tlx"), damaged) << "the file itself stays";
}

// A spellchecker of the user's that cannot start (its Hunspell dictionary
// is not there) is told about in an error box once, at the check that met
// it, and put aside, so that the next run does not meet it.
TEST_F(TProgramFixture, ASpellcheckerThatCannotStartIsToldAboutOnceInAnErrorBox) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string folder = GetAppFolder(5);
    std::filesystem::create_directories(folder);
    // Catalan: no other spellchecker serves it, and none is offered for
    // download.
    WriteWholeFile(folder + "Catalan.qsc", "[General]\r\nLanguage=1027\r\nEngine=hunspell\r\n[Fixed Lexicons]\r\n"
                                           "Count=1\r\nLexicon1=ca_ES.dic\r\n");
    const std::string file = TextFile("catalan.rtf", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\fs24\\lang1027 "
                                                     "Aquest text es en catal\\'e0.\\par Un altre par\\'e0graf.\\par}");
    pid_t running = -1;
    const std::string main = StartProgramOnKeys(file, running);
    ASSERT_FALSE(main.empty()) << StartFailure(running);
    const std::string box = WaitForWindow("^Error$", 60s);
    ASSERT_FALSE(box.empty()) << "no error box; " << StartFailure(running);
    Xdo("windowfocus --sync " + box);
    Xdo("key --delay 120 Return");
    ASSERT_TRUE(WaitForWindowGone(box)) << "OK did not close the box";
    // The check goes on over the rest of the text without a second box.
    EXPECT_TRUE(WaitForWindow("^Error$", 4s).empty()) << "told again";
    Xdo("windowfocus --sync " + main);
    Xdo("key --delay 100 alt+F4");
    ASSERT_EQ(WaitFor(running, 60s), 0);
    EXPECT_FALSE(std::filesystem::exists(folder + "Catalan.qsc"));
    EXPECT_NE(ReadWholeFile(folder + "Catalan._sc").find("ca_ES.dic"), std::string::npos);
}

}  // namespace
