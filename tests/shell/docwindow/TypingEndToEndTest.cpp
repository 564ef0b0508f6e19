// The program on a virtual display, driven by a person's input through the
// X server (xdotool): a copy of a real RTF document is opened, a sentence
// with accents and an emoji typed, a word made bold, the file saved and the
// program closed with Alt+F4. The saved file, read again, holds the
// sentence, the bold word and everything the file held before. Words typed
// after a click into a paragraph of real documents look like the text
// there. Each letter typed into a new document, or into a header being
// edited, shows before the next key.
// And a small document's words replaced through the Find/Replace window
// (Ctrl+H) and saved. Each step waits for what it needs: the window shown,
// the pixels, the file written, the program ended.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "document/model/Document.h"
#include "document/model/Par.h"
#include "foundation/text/CodePages.h"
#include "tests/common/Sandbox.h"
#include "tests/formats/import/LoadTestSupport.h"
#include "tests/shell/ProgramTestSupport.h"
#include "tests/shell/ScreenTestSupport.h"

using namespace qrv::test;

namespace {

// A copy of a corpus file in the sandbox that the program may write.
std::string WritableCopy(const std::string& corpus, const std::string& name) {
    const std::string copy = SandboxFile(name);
    std::filesystem::copy_file(CorpusPath(corpus), copy, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::permissions(copy, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
    return copy;
}

// Starts the program on the file and waits until its document shows;
// empty when it does not. As a user runs it, message boxes and file
// dialogs wait for their answers, not for the test mode's queue.
std::string StartOn(const std::string& file, pid_t& running, bool asUser = false) {
    if (asUser) unsetenv("QRV_TEST_MODE");
    running = Spawn({ZqvPath(), file});
    if (asUser) setenv("QRV_TEST_MODE", "1", 1);
    const std::string main = WaitForWindow("Quorvane Word Processor");
    if (main.empty() || !WaitForDocumentWindow(main)) {
        ADD_FAILURE() << StartFailure(running);
        return std::string();
    }
    Xdo("windowfocus --sync " + main);
    return main;
}

// The caret's line in the window, found where a lone vertical dark run of
// 12 to 30 pixels (one or two wide) stands in the document window, whose
// caption strip lies `top` below the window's top: its left edge, top and
// height; Height 0 while none shows (the caret blinks).
TWindowGeometry CaretLine(const QImage& shown, int top) {
    const auto dark = [&](int x, int y) { return qGray(shown.pixel(x, y)) < 96; };
    for (int x = 20; x < shown.width() - 40; ++x)
        for (int y = top + 20, run = 0; y < shown.height() - 60; ++y) {
            run = dark(x, y) ? run + 1 : 0;
            if (run >= 12 && run <= 30 && !dark(x, y + 1) && !dark(x - 1, y) && !dark(x + 2, y))
                return TWindowGeometry{x, y - run + 1, 1, run};
        }
    return TWindowGeometry{};
}

// How far right the text of the caret's line reaches: the last column
// with a dark pixel, leaving out the caret (a column dark over most of the
// line's height) and the line's two top and bottom rows (where the dotted
// frame of a header being edited may run); each letter typed into the
// line moves it on.
int TextEndOnLine(const QImage& shown, const TWindowGeometry& line) {
    int end = 0;
    for (int x = line.X - 2; x < shown.width() - 40; ++x) {
        int column = 0;
        for (int y = line.Y + 2; y < line.Y + line.Height - 2; ++y) column += qGray(shown.pixel(x, y)) < 128 ? 1 : 0;
        if (column > 0 && column < (line.Height - 4) * 4 / 5) end = x;
    }
    return end;
}

// A person types a sentence into the new document the program starts
// with, with the typing aids on (the completion searches its word lists
// after every letter): each letter shows on the screen before the next key
// is pressed, and the sentence is what Save As writes.
TEST_F(TProgramFixture, EachLetterTypedIntoANewDocumentShowsBeforeTheNextKey) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    unsetenv("QRV_TEST_MODE");
    pid_t running = Spawn({ZqvPath()});
    setenv("QRV_TEST_MODE", "1", 1);
    const std::string main = WaitForWindow("Quorvane Word Processor");
    ASSERT_FALSE(main.empty() || !WaitForDocumentWindow(main)) << StartFailure(running);
    Xdo("windowfocus --sync " + main);
    Xdo("mousemove --window " + main + " 600 500 click 1");
    const int caption = DocumentCaptionY(GrabScreen(), WindowGeometry(main));
    ASSERT_GE(caption, 0);
    TWindowGeometry line;
    ASSERT_FALSE(WaitForPixels(main, [&](const QImage& shown) {
                     line = CaretLine(shown, caption);
                     return line.Height > 0;
                 }).isNull())
        << "no caret shows";
    const std::string sentence = "Quarterly Report for the business meeting";
    int end = TextEndOnLine(GrabWindow(main), line);
    for (const char c : sentence) {
        Xdo(std::string("type --delay 0 '") + c + "'");
        if (c == ' ') continue;
        const QImage shown = WaitForPixels(main, [&](const QImage& now) { return TextEndOnLine(now, line) > end; });
        ASSERT_FALSE(shown.isNull()) << "\"" << c << "\" did not show";
        end = TextEndOnLine(shown, line);
    }
    const std::string saved = SandboxFile("report.rtf");
    Xdo("key --delay 120 ctrl+s");
    const std::string dialog = WaitForWindow("Save Document As");
    ASSERT_FALSE(dialog.empty()) << "Ctrl+S asked for no name";
    Xdo("key --delay 60 ctrl+a");
    Xdo("type --delay 60 \"" + saved + "\"");
    Xdo("key --delay 120 Return");
    EXPECT_TRUE(WaitForFileWritten(saved, std::string())) << "Save As wrote nothing";
    EXPECT_TRUE(WaitForWindowGone(dialog));
    Xdo("windowfocus --sync " + main);
    Xdo("key --delay 120 alt+F4");
    EXPECT_EQ(WaitFor(running, 90s), 0);

    TDoc doc(true);
    TRecordedPrompts prompts;
    ASSERT_TRUE(LoadFile(doc, saved, prompts));
    const std::vector<std::u16string> pars = MainParagraphs(doc);
    ASSERT_FALSE(pars.empty());
    EXPECT_EQ(pars[0], u"Quarterly Report for the business meeting");
}

// Whether a pixel is of the selection's tint: bluer than it is red, where
// text, paper and caret are grey.
bool SelectionTinted(QRgb pixel) { return qBlue(pixel) > qRed(pixel) + 40; }

// Pixels of the selection's tint in the band of a line, from its left edge
// to the window's right.
int TintedPixelsOnLine(const QImage& shown, const TWindowGeometry& line) {
    int tinted = 0;
    for (int y = line.Y + 2; y < line.Y + line.Height - 2; ++y)
        for (int x = line.X - 2; x < shown.width() - 40; ++x) tinted += SelectionTinted(shown.pixel(x, y)) ? 1 : 0;
    return tinted;
}

// Dark pixels in the band of about a line's height below the line: the
// next line's text (or the caret standing there).
int DarkPixelsOnNextLine(const QImage& shown, const TWindowGeometry& line) {
    int dark = 0;
    for (int y = line.Y + line.Height + 1; y < line.Y + line.Height * 5 / 2 && y < shown.height(); ++y)
        for (int x = line.X - 2; x < shown.width() - 40; ++x) dark += qGray(shown.pixel(x, y)) < 128 ? 1 : 0;
    return dark;
}

// Only the lines a key changes are drawn again. Words typed into a new
// document until one wraps to the second line: the letters of the wrapping
// word that stood at the first line's end are gone from there. Backspace
// over that word brings the text back to one line: the second line is
// blank again, the caret gone from it too. The first line selected
// (Shift+Home) shows the selection's tint, and the letter typed over it
// leaves none of it behind.
TEST_F(TProgramFixture, TypingThatWrapsAndUnwrapsALineLeavesNoPixelsBehind) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    // As a person runs it: Save As shows its dialog.
    unsetenv("QRV_TEST_MODE");
    pid_t running = Spawn({ZqvPath()});
    setenv("QRV_TEST_MODE", "1", 1);
    const std::string main = WaitForWindow("Quorvane Word Processor");
    ASSERT_FALSE(main.empty() || !WaitForDocumentWindow(main)) << StartFailure(running);
    Xdo("windowfocus --sync " + main);
    Xdo("mousemove --window " + main + " 600 500 click 1");
    const int caption = DocumentCaptionY(GrabScreen(), WindowGeometry(main));
    ASSERT_GE(caption, 0);
    TWindowGeometry first;
    ASSERT_FALSE(WaitForPixels(main, [&](const QImage& shown) {
                     first = CaretLine(shown, caption);
                     return first.Height > 0;
                 }).isNull())
        << "no caret shows";
    // Words go on the first line until one comes to the next.
    const std::string word = "quarterly";
    int endBeforeWord = 0;
    bool wrapped = false;
    for (int words = 0; words < 40 && !wrapped; ++words) {
        endBeforeWord = TextEndOnLine(GrabWindow(main), first);
        for (const char c : word + " ") Xdo(std::string("type --delay 0 '") + c + "'");
        const QImage typed = WaitForPixels(main, [&](const QImage& now) {
            wrapped = DarkPixelsOnNextLine(now, first) > 30;
            return wrapped || TextEndOnLine(now, first) > endBeforeWord + 40;
        });
        ASSERT_FALSE(typed.isNull()) << "the word typed did not show";
    }
    ASSERT_TRUE(wrapped) << "the line never wrapped";
    // The first line ends where it ended before the wrapped word (and its
    // space) was typed.
    EXPECT_FALSE(WaitForPixels(main, [&](const QImage& now) {
                     return TextEndOnLine(now, first) <= endBeforeWord + 12 && DarkPixelsOnNextLine(now, first) > 30;
                 }).isNull())
        << "letters of the wrapped word stay at the first line's end";
    // Back over the space after the word, the word and the space before it.
    for (std::size_t k = 0; k < word.size() + 2; ++k) Xdo("key --delay 0 BackSpace");
    EXPECT_FALSE(WaitForPixels(main, [&](const QImage& now) {
                     return DarkPixelsOnNextLine(now, first) == 0 && TextEndOnLine(now, first) <= endBeforeWord + 12;
                 }).isNull())
        << "the second line still shows what was taken back";
    Xdo("key --delay 120 shift+Home");
    EXPECT_FALSE(WaitForPixels(main, [&](const QImage& now) { return TintedPixelsOnLine(now, first) > 100; }).isNull())
        << "the selection does not show";
    Xdo("type --delay 0 'Z'");
    EXPECT_FALSE(WaitForPixels(main, [&](const QImage& now) {
                     return TintedPixelsOnLine(now, first) == 0 && TextEndOnLine(now, first) > first.X &&
                            TextEndOnLine(now, first) < first.X + 40;
                 }).isNull())
        << "the selection's tint stays after typing over it";
    const std::string saved = SandboxFile("wrapped.rtf");
    Xdo("key --delay 120 ctrl+s");
    const std::string dialog = WaitForWindow("Save Document As");
    ASSERT_FALSE(dialog.empty()) << "Ctrl+S asked for no name";
    Xdo("key --delay 60 ctrl+a");
    Xdo("type --delay 60 \"" + saved + "\"");
    Xdo("key --delay 120 Return");
    EXPECT_TRUE(WaitForFileWritten(saved, std::string())) << "Save As wrote nothing";
    EXPECT_TRUE(WaitForWindowGone(dialog));
    Xdo("windowfocus --sync " + main);
    Xdo("key --delay 120 alt+F4");
    EXPECT_EQ(WaitFor(running, 90s), 0);

    TDoc doc(true);
    TRecordedPrompts prompts;
    ASSERT_TRUE(LoadFile(doc, saved, prompts));
    const std::vector<std::u16string> pars = MainParagraphs(doc);
    ASSERT_FALSE(pars.empty());
    EXPECT_EQ(pars[0], u"Z");
}

// The header of a document with a page number in it, a page break and a
// continuous second section, edited from the first page (Ctrl+Home, then
// View > Header & Footer): the header's text and its page number show
// while it is edited, each letter typed into it shows at once, and the
// saved header holds them.
TEST_F(TProgramFixture, TextTypedIntoTheHeaderShowsWhileTheHeaderIsEdited) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = TextFile("header.rtf",
                                      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}}\\f0\\fs24"
                                      "{\\header\\pard Head {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}\\par}"
                                      "\\pard First page\\par\\pard\\page Second page\\par"
                                      "\\sect\\sbknone\\pard Second section\\par}");
    pid_t running = -1;
    const std::string main = StartOn(file, running);
    ASSERT_FALSE(main.empty()) << "the document did not show";
    Xdo("mousemove --window " + main + " 400 300 click 1");
    Xdo("key --delay 120 ctrl+Home");
    const int caption = DocumentCaptionY(GrabScreen(), WindowGeometry(main));
    ASSERT_GE(caption, 0);
    // The caret at the start of the first page's text.
    TWindowGeometry body;
    ASSERT_FALSE(WaitForPixels(main, [&](const QImage& shown) {
                     body = CaretLine(shown, caption);
                     return body.Height > 0;
                 }).isNull())
        << "no caret shows";
    Xdo("key --delay 120 alt+v h");
    // The nearest band of a line's height above the body's first line that
    // holds text ("Head 1") is the header's line.
    TWindowGeometry line;
    int end = 0;
    ASSERT_FALSE(WaitForPixels(main, [&](const QImage& shown) {
                     for (int y = body.Y - body.Height - 4; y > caption + 20; --y) {
                         line = TWindowGeometry{body.X, y, 1, body.Height};
                         end = TextEndOnLine(shown, line);
                         if (end > line.X + 20) return true;
                     }
                     return false;
                 }).isNull())
        << "the header's text and page number do not show";
    for (const char c : std::string("XYZ")) {
        Xdo(std::string("type --delay 0 '") + c + "'");
        const QImage shown = WaitForPixels(main, [&](const QImage& now) { return TextEndOnLine(now, line) > end; });
        ASSERT_FALSE(shown.isNull()) << "\"" << c << "\" did not show in the header";
        end = TextEndOnLine(shown, line);
    }
    Xdo("key --delay 120 alt+v h");
    EXPECT_TRUE(SaveWithCtrlS(file)) << "Ctrl+S wrote nothing";
    Xdo("key --delay 120 alt+F4");
    EXPECT_EQ(WaitFor(running, 90s), 0);

    TDoc doc(true);
    TRecordedPrompts prompts;
    ASSERT_TRUE(LoadFile(doc, file, prompts));
    bool typed = false;
    for (Integer i = doc.GetStoryFirstPar(stHeadersFooters); i < doc.ParCount() && !typed; ++i) {
        TDocRange range;
        MakeDocRange(i, 0, i, doc.GetParLength(i) - 1, range);
        typed = doc.GetRangeTextW(range, 0).starts_with(u"XYZHead ");
    }
    EXPECT_TRUE(typed) << "the header does not hold the letters typed";
    EXPECT_EQ(MainParagraphs(doc).front(), u"First page");
}

// The pages share one header story, whose page number in Roman figures is
// "i" on the first page and "ii" on the second: drawing the second page's
// header writes "ii" into it. A letter typed after the number in the first
// page's header, the view scrolled down over the second page's header,
// and the letter undone: the undo takes back the letter where it was
// typed, and the header keeps its own text, on the screen and in the saved
// file.
TEST_F(TProgramFixture, UndoInAnEditedHeaderTakesBackTheLetterTypedAfterItsPageNumber) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = TextFile("roman.rtf",
                                      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}}\\f0\\fs24"
                                      "{\\header\\pard Head {\\field{\\*\\fldinst PAGE \\\\* roman}{\\fldrslt i}} end\\par}"
                                      "\\pard First page\\par\\pard\\page Second page\\par}");
    pid_t running = -1;
    const std::string main = StartOn(file, running);
    ASSERT_FALSE(main.empty()) << "the document did not show";
    Xdo("mousemove --window " + main + " 400 300 click 1");
    Xdo("key --delay 120 ctrl+Home");
    const int caption = DocumentCaptionY(GrabScreen(), WindowGeometry(main));
    ASSERT_GE(caption, 0);
    TWindowGeometry body;
    ASSERT_FALSE(WaitForPixels(main, [&](const QImage& shown) {
                     body = CaretLine(shown, caption);
                     return body.Height > 0;
                 }).isNull())
        << "no caret shows";
    Xdo("key --delay 120 alt+v h");
    // The header's line: the nearest band above the body's first line
    // that holds text ("Head i end").
    TWindowGeometry line;
    int end = 0;
    ASSERT_FALSE(WaitForPixels(main, [&](const QImage& shown) {
                     for (int y = body.Y - body.Height - 4; y > caption + 20; --y) {
                         line = TWindowGeometry{body.X, y, 1, body.Height};
                         end = TextEndOnLine(shown, line);
                         if (end > line.X + 20) return true;
                     }
                     return false;
                 }).isNull())
        << "the header's text does not show";
    Xdo("key --delay 120 End");
    Xdo("type --delay 0 'X'");
    const QImage typed = WaitForPixels(main, [&](const QImage& now) { return TextEndOnLine(now, line) > end; });
    ASSERT_FALSE(typed.isNull()) << "the letter did not show in the header";
    const int typedEnd = TextEndOnLine(typed, line);
    // The wheel turned until the view has gone down a page and a half and
    // stands still there.
    Xdo("mousemove --window " + main + " 400 300 click --repeat 40 --delay 20 5");
    QImage last;
    ASSERT_FALSE(WaitForPixels(main, [&](const QImage& now) {
                     const bool still = now == last;
                     last = now;
                     return still && TextEndOnLine(now, line) < line.X + 20;
                 }).isNull())
        << "the view did not scroll down";
    Xdo("key --delay 120 ctrl+z");
    ASSERT_FALSE(WaitForPixels(main, [&](const QImage& now) { return TextEndOnLine(now, line) < typedEnd; }).isNull())
        << "the undo did not show in the header";
    // Back in the body, a letter at its end: the document is changed
    // (the undo took it back to its state when it was opened).
    Xdo("key --delay 120 alt+v h ctrl+End");
    Xdo("type --delay 0 'Q'");
    EXPECT_TRUE(SaveWithCtrlS(file)) << "Ctrl+S wrote nothing";
    Xdo("key --delay 120 alt+F4");
    EXPECT_EQ(WaitFor(running, 90s), 0);

    TDoc doc(true);
    TRecordedPrompts prompts;
    ASSERT_TRUE(LoadFile(doc, file, prompts));
    std::vector<std::u16string> header;
    for (Integer i = doc.GetStoryFirstPar(stHeadersFooters);
         i < doc.GetStoryFirstPar(stHeadersFooters) + doc.StoryCounts[stHeadersFooters]; ++i) {
        TDocRange range;
        MakeDocRange(i, 0, i, doc.GetParLength(i) - 1, range);
        const std::u16string text = doc.GetRangeTextW(range, 0);
        if (text.starts_with(u"Head ")) header.push_back(text);
    }
    ASSERT_EQ(header.size(), 1u) << "the header's text is lost";
    EXPECT_TRUE(header[0] == u"Head i end" || header[0] == u"Head ii end") << WideToUtf8(header[0]);
    EXPECT_TRUE(MainParagraphs(doc).back().ends_with(u"Second pageQ"));
}

TEST_F(TProgramFixture, TypingABoldWordAndSavingThroughTheKeyboardKeepsTheDocument) {
    if (!CorpusAvailable()) GTEST_SKIP() << "no corpus";
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string copy = WritableCopy("rtf/tika__testRTF.rtf", "typed.rtf");

    std::vector<std::u16string> before;
    {
        TDoc doc(true);
        TRecordedPrompts prompts;
        ASSERT_TRUE(LoadFile(doc, copy, prompts));
        before = MainParagraphs(doc);
    }

    pid_t running = -1;
    const std::string window = StartOn(copy, running);
    ASSERT_FALSE(window.empty()) << "the document did not show";
    // Into the text, to its start; the sentence, Enter; the last word of the
    // sentence selected and made bold; saved; closed.
    Xdo("mousemove --window " + window + " 400 300 click 1");
    Xdo("key --delay 120 ctrl+Home");
    TypeText("Caf\xC3\xA9 d\xC3\xA9j\xC3\xA0 vu \xF0\x9F\x98\x80 na\xC3\xAFve w\xC3\xB6rd", 120);
    Xdo("key --delay 120 Return Left shift+ctrl+Left ctrl+b");
    EXPECT_TRUE(SaveWithCtrlS(copy)) << "Ctrl+S wrote nothing";
    Xdo("key --delay 120 alt+F4");
    EXPECT_EQ(WaitFor(running, 90s), 0);

    TDoc doc(true);
    TRecordedPrompts prompts;
    ASSERT_TRUE(LoadFile(doc, copy, prompts));
    const std::vector<std::u16string> after = MainParagraphs(doc);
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

// A word typed after a click into a body paragraph of a real document has
// the font and size of the text it was typed into, not those of the
// document's first paragraph (a heading in each of these). Each document is
// saved in its own format, or through Save As as RTF where the program
// writes no such format.
TEST_F(TProgramFixture, WordsTypedAfterAClickTakeTheFormatOfTheTextClickedInto) {
    if (!CorpusAvailable()) GTEST_SKIP() << "no corpus";
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    struct TCase {
        const char* Corpus;
        const char* Copy;
        const char* Saved;  // empty: saved over the copy
        int X, Y;           // the click, in the main window (under the menu bar alone)
    };
    const TCase cases[] = {
        {"docx/Open-Xml-PowerTools__HC022-Table-Of-Contents.docx", "contents.docx", "", 500, 269},
        {"rtf/pandoc__writer.rtf", "writer.rtf", "", 430, 315},
        {"odt/odfdo__doc_with_toc.odt", "toc.odt", "toc.rtf", 462, 451},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Corpus);
        const std::string copy = WritableCopy(c.Corpus, c.Copy);
        const std::string saved = *c.Saved ? SandboxFile(c.Saved) : copy;
        pid_t running = -1;
        const std::string main = StartOn(copy, running, *c.Saved != 0);
        ASSERT_FALSE(main.empty()) << "the document did not show";
        const int y = c.Y + DocumentShift(main);
        Xdo("mousemove --window " + main + " " + std::to_string(c.X) + " " + std::to_string(y) + " click 1");
        Xdo("type --delay 120 zebra");
        if (*c.Saved) {
            Xdo("key --delay 120 ctrl+s");
            const std::string dialog = WaitForWindow("Save Document As");
            ASSERT_FALSE(dialog.empty()) << "Ctrl+S asked for no name";
            Xdo("key --delay 60 ctrl+a");
            Xdo("type --delay 60 \"" + saved + "\"");
            Xdo("key --delay 120 Return");
            EXPECT_TRUE(WaitForFileWritten(saved, std::string())) << "Save As wrote nothing";
            EXPECT_TRUE(WaitForWindowGone(dialog));
            // The saved document closed first (Ctrl+W), then the program.
            Xdo("windowfocus --sync " + main);
            Xdo("key --delay 120 ctrl+w");
            EXPECT_TRUE(WaitUntil([&] { return DocumentCaptionY(GrabScreen(), WindowGeometry(main)) < 0; }));
        } else {
            EXPECT_TRUE(SaveWithCtrlS(saved)) << "Ctrl+S wrote nothing";
        }
        Xdo("key --delay 120 alt+F4");
        EXPECT_EQ(WaitFor(running, 90s), 0);

        TDoc doc(true);
        TRecordedPrompts prompts;
        ASSERT_TRUE(LoadFile(doc, saved, prompts));
        const std::vector<std::u16string> pars = MainParagraphs(doc);
        Integer par = -1;
        std::size_t at = std::u16string::npos;
        for (std::size_t i = 0; i < pars.size() && par < 0; ++i) {
            at = pars[i].find(u"zebra");
            if (at != std::u16string::npos) par = static_cast<Integer>(i);
        }
        ASSERT_GE(par, 1) << "the word is not in a paragraph after the first";
        // The typed letters, the text before them (or after, at the start of
        // the paragraph), and the document's first paragraph.
        const Integer first = static_cast<Integer>(at);
        TCharFormat typed, around, heading;
        doc.GetCharFormatAtPos(par, first + 1, typed);
        doc.GetCharFormatAtPos(par, first > 0 ? first : first + 6, around);
        doc.GetCharFormatAtPos(0, 1, heading);
        ASSERT_TRUE(heading[csSize] != around[csSize] || heading[csFont] != around[csFont])
            << "the click landed in text formatted like the first paragraph";
        EXPECT_EQ(typed[csFont], around[csFont]);
        EXPECT_EQ(typed[csSize], around[csSize]);
        EXPECT_EQ(typed[csBold], around[csBold]);
        EXPECT_EQ(typed[csColor], around[csColor]);
    }
}

// A click on an item's number puts the caret before the item's text: the
// letter typed next goes there, and the list keeps its three items.
TEST_F(TProgramFixture, ALetterTypedAfterAClickOnAListNumberGoesBeforeTheItemsText) {
    if (!CorpusAvailable()) GTEST_SKIP() << "no corpus";
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string copy = WritableCopy("rtf/tika__testRTFListMicrosoftWord.rtf", "lists.rtf");
    pid_t running = -1;
    const std::string main = StartOn(copy, running);
    ASSERT_FALSE(main.empty()) << "the document did not show";
    // The number "2." of the first list's second item "two".
    Xdo("mousemove --window " + main + " 179 " + std::to_string(170 + DocumentShift(main)) + " click 1");
    Xdo("type --delay 120 X");
    EXPECT_TRUE(SaveWithCtrlS(copy)) << "Ctrl+S wrote nothing";
    Xdo("key --delay 120 alt+F4");
    EXPECT_EQ(WaitFor(running, 90s), 0);

    TDoc doc(true);
    TRecordedPrompts prompts;
    ASSERT_TRUE(LoadFile(doc, copy, prompts));
    const std::vector<std::u16string> pars = MainParagraphs(doc);
    const auto one = std::find(pars.begin(), pars.end(), u"one");
    ASSERT_NE(one, pars.end());
    ASSERT_GE(pars.end() - one, 3);
    EXPECT_EQ(std::vector<std::u16string>(one, one + 3), (std::vector<std::u16string>{u"one", u"Xtwo", u"three"}));
}

TEST_F(TProgramFixture, CtrlHReplaceAllAndSaveWritesTheReplacedText) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = TextFile("pets.rtf", "{\\rtf1\\ansi cat and dog and cat\\par a cat\\par}");
    KeepFindInItsWindow();

    // Replace All reports its count in a message box the user answers: the
    // program runs as a user runs it, not in the test mode that answers
    // message boxes from a queue.
    pid_t running = -1;
    const std::string main = StartOn(file, running, true);
    ASSERT_FALSE(main.empty()) << "the document did not show";
    Xdo("mousemove --window " + main + " 400 300 click 1");
    Xdo("key --delay 120 ctrl+Home ctrl+h");
    const std::string dialog = WaitForWindow("Find/Replace");
    ASSERT_FALSE(dialog.empty()) << "Ctrl+H did not open the Find/Replace window";
    // The Find box has the focus, holding the word at the caret: emptied,
    // the pattern typed; the Replace box clicked into and the replacement typed;
    // Replace All clicked. The window is laid out in design pixels scaled
    // by its width.
    const int width = WindowGeometry(dialog).Width;
    ASSERT_GT(width, 0);
    const auto place = [&](int x, int y) {
        return std::to_string(x * width / 470) + " " + std::to_string(y * width / 470);
    };
    Xdo("key --delay 60 End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace");
    Xdo("type --delay 120 cat");
    // A click on a box opens its list and a second one closes it.
    Xdo("mousemove --window " + dialog + " " + place(210, 62) + " click --repeat 2 --delay 300 1");
    Xdo("type --delay 120 lion");
    Xdo("mousemove --window " + dialog + " " + place(395, 97) + " click 1");
    // The count of replacements, answered; then the window closed with Esc.
    const std::string count = WaitForWindow("^Information$");
    ASSERT_FALSE(count.empty()) << "Replace All told no count";
    Xdo("key --delay 120 Return");
    EXPECT_TRUE(WaitForWindowGone(count));
    Xdo("key --delay 120 Escape");
    EXPECT_TRUE(WaitForWindowGone(dialog)) << "Esc did not close the Find/Replace window";
    Xdo("windowfocus --sync " + main);
    EXPECT_TRUE(SaveWithCtrlS(file)) << "Ctrl+S wrote nothing";
    Xdo("key --delay 120 alt+F4");
    EXPECT_EQ(WaitFor(running, 90s), 0);

    TDoc doc(true);
    TRecordedPrompts prompts;
    ASSERT_TRUE(LoadFile(doc, file, prompts));
    const std::vector<std::u16string> pars = MainParagraphs(doc);
    ASSERT_GE(pars.size(), 2u);
    EXPECT_EQ(std::vector<std::u16string>(pars.begin(), pars.begin() + 2),
              (std::vector<std::u16string>{u"lion and dog and lion", u"a lion"}));
}

// Greek, Cyrillic and Czech typed into a new document through the X
// server's keyboard are saved with their own letters: the office suite
// reads every word from the saved file, and the file prints with them
// (the PDF's text layer holds every word).
TEST_F(TProgramFixture, GreekCyrillicAndCzechTypedAreSavedAndPrintedWithTheirOwnLetters) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = TextFile("scripts.rtf", "{\\rtf1\\ansi{\\fonttbl{\\f0\\froman Times New Roman;}}\\f0\\fs24 \\par}");
    pid_t running = -1;
    const std::string main = StartOn(file, running);
    ASSERT_FALSE(main.empty()) << "the document did not show";
    Xdo("mousemove --window " + main + " 400 300 click 1");
    Xdo("key --delay 120 ctrl+Home");
    // Few enough letters outside the display's keyboard map that each gets
    // a spare key code of its own.
    TypeText("Καλημέρα κόσμε. Съешь же ещё. Příliš žluťoučký kůň.", 120);
    EXPECT_TRUE(SaveWithCtrlS(file)) << "Ctrl+S wrote nothing";
    Xdo("key --delay 120 alt+F4");
    EXPECT_EQ(WaitFor(running, 90s), 0);

    const std::string pdf = SandboxFile("scripts.pdf");
    ASSERT_EQ(std::system(("env -u DISPLAY " + BuildPath("convert") + " '" + file + "' '" + pdf + "' 2>&1").c_str()), 0);
    const std::string printed = CommandOutput("pdftotext -enc UTF-8 '" + pdf + "' - 2>/dev/null");
    std::string office;
    if (std::system("command -v soffice >/dev/null 2>&1") == 0) {
        const std::string folder = SandboxFile("office");
        CommandOutput("HOME='" + SandboxFile("home") + "' soffice --headless -env:UserInstallation=file://" +
                      SandboxFile("profile") + " --convert-to 'txt:Text (encoded):UTF8' --outdir '" + folder + "' '" +
                      file + "' 2>&1");
        office = ReadWholeFile(folder + "/scripts.txt");
        EXPECT_FALSE(office.empty()) << "the office suite read nothing";
    }
    for (const char* word : {"Καλημέρα", "κόσμε", "Съешь", "же", "ещё", "Příliš", "žluťoučký", "kůň"}) {
        EXPECT_TRUE(Contains(printed, word)) << word << " is not printed:\n" << printed;
        if (!office.empty()) EXPECT_TRUE(Contains(office, word)) << word << " is not read by the office suite";
    }
}

}  // namespace
