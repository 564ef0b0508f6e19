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
#include "tests/shell/PersonDriver.h"

using namespace qrv::test;

namespace {

// A copy of a corpus file in the sandbox that the program may write.
std::string WritableCopy(const std::string& corpus, const std::string& name) {
    const std::string copy = SandboxFile(name);
    std::filesystem::copy_file(CorpusPath(corpus), copy, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::permissions(copy, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
    return copy;
}

// Starts the program on the file in test mode, clicked into and the caret
// at the start of the text; false when the document did not show.
bool StartAtTheTop(TPerson& person, const std::string& file) {
    if (!person.Start(file, {.TestMode = true})) return false;
    person.Keys("ctrl+Home", 120);
    return true;
}

// Ctrl+S where the keyboard is, Alt+F4 and the saved file read into doc;
// the save and the program's end are checked on the way without stopping
// the test.
::testing::AssertionResult SavesQuitsAndReads(TPerson& person, TDoc& doc) {
    EXPECT_TRUE(person.SaveHere()) << "Ctrl+S wrote nothing";
    EXPECT_EQ(person.Quit(), 0);
    return person.ReadBack(doc) ? ::testing::AssertionSuccess()
                                : ::testing::AssertionFailure() << "the saved document did not read back";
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

// The letters typed one at a time into the caret's line (spaces aside),
// each shown there before the next key: the line reaches further right
// than `end` had it; `end` follows it.
::testing::AssertionResult TypeEachLetterShowing(const TPerson& person, const std::string& text,
                                                 const TWindowGeometry& line, int& end) {
    for (const char c : text) {
        person.Type(std::string(1, c), 0);
        if (c == ' ') continue;
        const QImage shown =
            WaitForPixels(person.Main(), [&](const QImage& now) { return TextEndOnLine(now, line) > end; });
        if (shown.isNull()) return ::testing::AssertionFailure() << "\"" << c << "\" did not show";
        end = TextEndOnLine(shown, line);
    }
    return ::testing::AssertionSuccess();
}

// The caret's line once the caret shows in the document window, whose
// caption strip lies `caption` below the main window's top (found first);
// Height 0 (with the failure added) when no caret shows.
TWindowGeometry CaretLineShown(const TPerson& person, int& caption) {
    caption = DocumentCaptionY(GrabScreen(), WindowGeometry(person.Main()));
    TWindowGeometry line;
    if (caption < 0) ADD_FAILURE() << "no document window";
    else if (WaitForPixels(person.Main(), [&](const QImage& shown) {
                 line = CaretLine(shown, caption);
                 return line.Height > 0;
             }).isNull())
        ADD_FAILURE() << "no caret shows";
    return line;
}

// Starts the program on a document with a header (test mode, clicked
// into), the caret at its start, and the header edited (View > Header &
// Footer): the header's line, the nearest band of a line's height above
// the body's first line that holds text, and how far right its text
// reaches; Height 0 (with the failure added) when a step did not show.
TWindowGeometry EditTheHeader(TPerson& person, const std::string& file, int& end) {
    if (!person.Start(file, {.TestMode = true})) return TWindowGeometry{};
    person.Keys("ctrl+Home", 120);
    int caption = -1;
    const TWindowGeometry body = CaretLineShown(person, caption);
    if (body.Height == 0) return body;
    person.Keys("alt+v h", 120);
    TWindowGeometry line;
    if (WaitForPixels(person.Main(), [&](const QImage& shown) {
            for (int y = body.Y - body.Height - 4; y > caption + 20; --y) {
                line = TWindowGeometry{body.X, y, 1, body.Height};
                end = TextEndOnLine(shown, line);
                if (end > line.X + 20) return true;
            }
            return false;
        }).isNull()) {
        ADD_FAILURE() << "the header's text does not show";
        return TWindowGeometry{};
    }
    return line;
}

// A person types a sentence into the new document the program starts
// with, with the typing aids on (the completion searches its word lists
// after every letter): each letter shows on the screen before the next key
// is pressed, and the sentence is what Save As writes.
TEST_F(TProgramFixture, EachLetterTypedIntoANewDocumentShowsBeforeTheNextKey) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    TPerson person;
    ASSERT_TRUE(person.Start("", {.ClickInto = POINT{600, 500}}));
    int caption = -1;
    const TWindowGeometry line = CaretLineShown(person, caption);
    ASSERT_GT(line.Height, 0);
    int end = TextEndOnLine(GrabWindow(person.Main()), line);
    ASSERT_TRUE(TypeEachLetterShowing(person, "Quarterly Report for the business meeting", line, end));
    const std::string saved = SandboxFile("report.rtf");
    EXPECT_TRUE(person.SavesAs(saved));
    person.Focus();
    EXPECT_EQ(person.Quit(), 0);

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
    TPerson person;
    ASSERT_TRUE(person.Start("", {.ClickInto = POINT{600, 500}}));
    const std::string main = person.Main();
    int caption = -1;
    const TWindowGeometry first = CaretLineShown(person, caption);
    ASSERT_GT(first.Height, 0);
    // Words go on the first line until one comes to the next.
    const std::string word = "quarterly";
    int endBeforeWord = 0;
    bool wrapped = false;
    for (int words = 0; words < 40 && !wrapped; ++words) {
        endBeforeWord = TextEndOnLine(GrabWindow(main), first);
        for (const char c : word + " ") person.Type(std::string(1, c), 0);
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
    for (std::size_t k = 0; k < word.size() + 2; ++k) person.Keys("BackSpace", 0);
    EXPECT_FALSE(WaitForPixels(main, [&](const QImage& now) {
                     return DarkPixelsOnNextLine(now, first) == 0 && TextEndOnLine(now, first) <= endBeforeWord + 12;
                 }).isNull())
        << "the second line still shows what was taken back";
    person.Keys("shift+Home", 120);
    EXPECT_FALSE(WaitForPixels(main, [&](const QImage& now) { return TintedPixelsOnLine(now, first) > 100; }).isNull())
        << "the selection does not show";
    person.Type("Z", 0);
    EXPECT_FALSE(WaitForPixels(main, [&](const QImage& now) {
                     return TintedPixelsOnLine(now, first) == 0 && TextEndOnLine(now, first) > first.X &&
                            TextEndOnLine(now, first) < first.X + 40;
                 }).isNull())
        << "the selection's tint stays after typing over it";
    const std::string saved = SandboxFile("wrapped.rtf");
    EXPECT_TRUE(person.SavesAs(saved));
    person.Focus();
    EXPECT_EQ(person.Quit(), 0);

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
    // The header's line holds its text and page number ("Head 1").
    TPerson person;
    int end = 0;
    const TWindowGeometry line = EditTheHeader(person, file, end);
    ASSERT_GT(line.Height, 0);
    ASSERT_TRUE(TypeEachLetterShowing(person, "XYZ", line, end)) << "in the header";
    person.Keys("alt+v h", 120);
    EXPECT_TRUE(person.SaveHere()) << "Ctrl+S wrote nothing";
    EXPECT_EQ(person.Quit(), 0);

    TDoc doc(true);
    ASSERT_TRUE(person.ReadBack(doc));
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
    // The header's line holds its text ("Head i end").
    TPerson person;
    int end = 0;
    const TWindowGeometry line = EditTheHeader(person, file, end);
    ASSERT_GT(line.Height, 0);
    const std::string main = person.Main();
    person.Keys("End", 120);
    person.Type("X", 0);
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
    person.Keys("ctrl+z", 120);
    ASSERT_FALSE(WaitForPixels(main, [&](const QImage& now) { return TextEndOnLine(now, line) < typedEnd; }).isNull())
        << "the undo did not show in the header";
    // Back in the body, a letter at its end: the document is changed
    // (the undo took it back to its state when it was opened).
    person.Keys("alt+v h ctrl+End", 120);
    person.Type("Q", 0);
    EXPECT_TRUE(person.SaveHere()) << "Ctrl+S wrote nothing";
    EXPECT_EQ(person.Quit(), 0);

    TDoc doc(true);
    ASSERT_TRUE(person.ReadBack(doc));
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

    // Into the text, to its start; the sentence, Enter; the last word of the
    // sentence selected and made bold; saved; closed.
    TPerson person;
    ASSERT_TRUE(StartAtTheTop(person, copy));
    person.Type("Caf\xC3\xA9 d\xC3\xA9j\xC3\xA0 vu \xF0\x9F\x98\x80 na\xC3\xAFve w\xC3\xB6rd", 120);
    person.Keys("Return Left shift+ctrl+Left ctrl+b", 120);
    TDoc doc(true);
    ASSERT_TRUE(SavesQuitsAndReads(person, doc));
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
        TPerson person;
        ASSERT_TRUE(person.Start(copy, {.TestMode = *c.Saved == 0, .ClickInto = std::nullopt}));
        const std::string main = person.Main();
        person.Click(main, c.X, c.Y + DocumentShift(main));
        person.Type("zebra", 120);
        if (*c.Saved) {
            EXPECT_TRUE(person.SavesAs(saved));
            // The saved document closed first (Ctrl+W), then the program.
            person.Focus();
            person.Keys("ctrl+w", 120);
            EXPECT_TRUE(WaitUntil([&] { return DocumentCaptionY(GrabScreen(), WindowGeometry(main)) < 0; }));
        } else {
            EXPECT_TRUE(person.SaveHere()) << "Ctrl+S wrote nothing";
        }
        EXPECT_EQ(person.Quit(), 0);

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
    TPerson person;
    ASSERT_TRUE(person.Start(copy, {.TestMode = true, .ClickInto = std::nullopt}));
    // The number "2." of the first list's second item "two".
    person.Click(person.Main(), 179, 170 + DocumentShift(person.Main()));
    person.Type("X", 120);
    TDoc doc(true);
    ASSERT_TRUE(SavesQuitsAndReads(person, doc));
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
    TPerson person;
    ASSERT_TRUE(person.Start(file));
    const std::string dialog = person.Shows("ctrl+Home ctrl+h", "Find/Replace", 120);
    ASSERT_FALSE(dialog.empty()) << "Ctrl+H did not open the Find/Replace window";
    // The Find box has the focus, holding the word at the caret: emptied,
    // the pattern typed; the Replace box clicked into and the replacement typed;
    // Replace All clicked. The window is laid out in design pixels scaled
    // by its width.
    const int width = WindowGeometry(dialog).Width;
    ASSERT_GT(width, 0);
    const auto scaled = [&](int designed) { return designed * width / 470; };
    person.Keys("End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace", 60);
    person.Type("cat", 120);
    // A click on a box opens its list and a second one closes it.
    person.DoubleClick(dialog, scaled(210), scaled(62), "", 300);
    person.Type("lion", 120);
    person.Click(dialog, scaled(395), scaled(97));
    // The count of replacements, answered; then the window closed with Esc.
    const std::string count = person.Sees("^Information$");
    ASSERT_FALSE(count.empty()) << "Replace All told no count";
    person.Keys("Return", 120);
    EXPECT_TRUE(person.Closes(count));
    person.Keys("Escape", 120);
    EXPECT_TRUE(person.Closes(dialog)) << "Esc did not close the Find/Replace window";
    person.Focus();
    TDoc doc(true);
    ASSERT_TRUE(SavesQuitsAndReads(person, doc));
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
    // Few enough letters outside the display's keyboard map that each gets
    // a spare key code of its own, there before the program starts as on a
    // keyboard that has them.
    const std::string typed = "Καλημέρα κόσμε. Съешь же ещё. Příliš žluťoučký kůň.";
    PutLettersOnSpareKeys(typed);
    TPerson person;
    ASSERT_TRUE(StartAtTheTop(person, file));
    person.Type(typed, 120);
    EXPECT_TRUE(person.SaveHere()) << "Ctrl+S wrote nothing";
    EXPECT_EQ(person.Quit(), 0);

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
