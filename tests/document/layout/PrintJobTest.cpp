// The print job end to end: documents printed to PDF files by sandbox
// printers, read back with poppler's tools (page count and size, where
// each page's words landed).

#include "document/layout/printing/DocPrint.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "document/layout/Page.h"
#include "document/layout/printing/PrintDlg.h"
#include "document/layout/printing/TwoSidePrint.h"
#include "document/layout/printing/TwoSidePrnOptions.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/Section.h"
#include "foundation/app/CommandLine.h"
#include "foundation/settings/Options.h"
#include "platform/gui/TestHooks.h"
#include "tests/document/layout/PrintTestSupport.h"

namespace qrv::test {
namespace {

// Tests share a route: load an RTF text whose pages carry the words P1, P2 and so on, run the job
// on a sandbox printer named in QRV_PRINTERS, then read the spooled PDF back and compare which
// words landed on which sheet and where. Message boxes are answered from a queue filled before the
// call that shows them, so the order of QueueModalAnswer calls is the order of the boxes. The
// spool keeps growing within a test, so later prints are found at higher indexes of the returned
// list.
class PrintJobTest : public PrintDocFixture {
protected:
    // The base set-up runs first. GTEST_SKIP returns from here, so the printers are not set on a
    // machine without poppler, but the test framework still calls TearDown.
    void SetUp() override {
        PrintDocFixture::SetUp();
        if (!HavePoppler()) GTEST_SKIP() << "poppler-utils are not installed";
        // Office comes first in the list and is the default printer the dialog test expects.
        // Margins has a 15 mm unprintable edge, which the scaling and margin tests rely on.
        setenv("QRV_PRINTERS", "Office;Margins,300,15;Draft,150", 1);
    }
    // Answers a failed test left in the queue would otherwise be taken by the first message box of
    // the next test.
    void TearDown() override {
        ClearModalAnswers();
        PrintDocFixture::TearDown();
    }

    // Prints with the choices on the sandbox printer; the files it wrote.
    std::vector<std::string> Print(TDoc& doc, TPrintChoices choices, const std::string& printer = "Office",
                                   TPrintResult expected = TPrintResult::Printed) {
        // The checks below are EXPECT, not ASSERT, because a fatal assertion cannot be used in a
        // function that returns a value. The device context is deleted before the spool is listed,
        // and the list holds the files of earlier calls in the same test too.
        choices.PrinterName = printer;
        HDC dc = CreatePrinterDC(printer, nullptr);
        EXPECT_NE(dc, 0);
        EXPECT_EQ(RunPrintJob(doc, choices, dc), expected);
        DeleteDC(dc);
        return SpooledFiles(printer);
    }

    // The "Pk" words of each page of a file, in reading order.
    static std::vector<std::vector<std::string>> PageWords(const std::string& file) {
        // A page without such words still adds an empty entry, so a blank side shows up as {} in
        // the expected lists and the page count is compared along with the words.
        std::vector<std::vector<std::string>> out;
        for (const TPdfPage& page : ReadPdfWords(file)) out.push_back(page.Matching("P[0-9]+"));
        return out;
    }
};

using Words = std::vector<std::vector<std::string>>;

// The plainest job: default choices, one file, one page a sheet. The other tests change one or
// more choices from here.
TEST_F(PrintJobTest, EveryPageOnItsOwnSheetOfTheDocumentsPaper) {
    TDoc& doc = LoadRtf(PagesRtf(5));
    const auto files = Print(doc, TPrintChoices{});
    ASSERT_EQ(files.size(), 1u);
    const TPdfInfo info = ReadPdfInfo(files[0]);
    EXPECT_EQ(info.Pages, 5);
    // A4 in points: 210 mm / 25.4 * 72 is 595.3 and 297 mm is 841.9. The tolerance of one point
    // leaves room for rounding to printer dots.
    EXPECT_NEAR(info.Width, 595.3, 1.0);
    EXPECT_NEAR(info.Height, 841.9, 1.0);
    EXPECT_EQ(PageWords(files[0]), (Words{{"P1"}, {"P2"}, {"P3"}, {"P4"}, {"P5"}}));
    // The text starts at the page's margins (1 inch = 72 points).
    const auto pages = ReadPdfWords(files[0]);
    const TPdfWord* word = pages[0].Find("P1");
    ASSERT_NE(word, nullptr);
    EXPECT_NEAR(word->Left, 72, 2);
    EXPECT_NEAR(word->Top, 72, 4);
    // The document is as it was.
    EXPECT_FALSE(doc.Printing);
    // Printing may work with its own zoom and state, so the job has to put back what the screen
    // view uses.
    EXPECT_EQ(doc.ZoomPercent, 100);
    EXPECT_FALSE(IsPrintingInProgress());
}

// The view option that hides the space between pages must not shift the text on paper. The job
// prints with the whole margin and leaves the option as it found it.
TEST_F(PrintJobTest, WhiteSpaceHiddenOnTheScreenIsPrinted) {
    TDoc& doc = LoadRtf(PagesRtf(2));
    Options.View.Flags |= 0x0008;
    const auto files = Print(doc, TPrintChoices{});
    EXPECT_NE(Options.View.Flags & 0x0008, 0) << "hidden again";
    // The bit is cleared before the first ASSERT, which would leave the test early and let the
    // changed global option reach later tests.
    Options.View.Flags &= ~0x0008;
    ASSERT_EQ(files.size(), 1u);
    const auto pages = ReadPdfWords(files[0]);
    ASSERT_EQ(pages.size(), 2u);
    const TPdfWord* word = pages[1].Find("P2");
    ASSERT_NE(word, nullptr);
    EXPECT_NEAR(word->Top, 72, 4) << "below the page's whole top margin";
}

// Three jobs on one document, so the spool grows from one to three files and the newest result is
// at index 0, 1 and then 2.
TEST_F(PrintJobTest, RangesFilterReverseAndCopies) {
    TDoc& doc = LoadRtf(PagesRtf(5));
    TPrintChoices odd;
    // Ranges holds pairs of first and last page counted from zero, both included: {0, 4} is pages
    // 1 to 5.
    odd.Ranges = {0, 4};
    // The filter goes by the printed page number, not the zero-based index: of pages 1 to 5 it
    // keeps 1, 3 and 5, and Reverse then turns them into 5, 3, 1.
    odd.Filter = pfOddPages;
    odd.Reverse = true;
    auto files = Print(doc, odd);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(PageWords(files[0]), (Words{{"P5"}, {"P3"}, {"P1"}}));

    TPrintChoices collated;
    // {1, 2} is pages 2 and 3. Collate is left at its default, which gives whole sets: 2, 3, 2, 3.
    // Both copies go into the same file.
    collated.Ranges = {1, 2};
    collated.Copies = 2;
    files = Print(doc, collated);
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(PageWords(files[1]), (Words{{"P2"}, {"P3"}, {"P2"}, {"P3"}}));

    TPrintChoices uncollated = collated;
    // Without collation a page is repeated before the next one starts: 2, 2, 3, 3.
    uncollated.Collate = false;
    files = Print(doc, uncollated);
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(PageWords(files[2]), (Words{{"P2"}, {"P2"}, {"P3"}, {"P3"}}));
}

TEST_F(PrintJobTest, TwoPagesPerSheetSideBySideOnLandscapeSheets) {
    TDoc& doc = LoadRtf(PagesRtf(3));
    TPrintChoices choices;
    // PagesPerSheet is an index into the dialog's list of choices, not a count: 1 means two pages
    // a sheet and 2 means four.
    choices.PagesPerSheet = 1;
    const auto files = Print(doc, choices);
    ASSERT_EQ(files.size(), 1u);
    const auto pages = ReadPdfWords(files[0]);
    // Three pages in cells of two need two sheets, the second half empty.
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_GT(pages[0].Width, pages[0].Height) << "a landscape sheet";
    const TPdfWord* left = pages[0].Find("P1");
    const TPdfWord* right = pages[0].Find("P2");
    // Find gives a null pointer for a word that is not on the page, so both are checked before
    // they are used.
    ASSERT_TRUE(left && right);
    // The first page must end before the middle of the sheet and the second must begin after it.
    // Equal tops show that they share one row.
    EXPECT_LT(left->Right, pages[0].Width / 2);
    EXPECT_GT(right->Left, pages[0].Width / 2);
    EXPECT_NEAR(left->Top, right->Top, 1);
    // The last sheet holds the third page in its left cell only.
    EXPECT_EQ(pages[1].Matching("P[0-9]+"), std::vector<std::string>{"P3"});
    EXPECT_LT(pages[1].Find("P3")->Right, pages[1].Width / 2);
}

TEST_F(PrintJobTest, FourPagesPerSheetFillRowsFirst) {
    TDoc& doc = LoadRtf(PagesRtf(4));
    TPrintChoices choices;
    // Index 2 of the list: four pages, laid out two by two.
    choices.PagesPerSheet = 2;
    const auto files = Print(doc, choices);
    ASSERT_EQ(files.size(), 1u);
    const auto pages = ReadPdfWords(files[0]);
    ASSERT_EQ(pages.size(), 1u);
    const TPdfPage& sheet = pages[0];
    // Two cells each way keep the proportions of the page, so the sheet stays upright, unlike with
    // two pages a sheet.
    EXPECT_LT(sheet.Width, sheet.Height);
    const double midX = sheet.Width / 2, midY = sheet.Height / 2;
    // The quarter of the sheet expected for a page's word. P2 to the right of P1, not below it, is
    // what tells filling by rows from filling by columns.
    struct TCell {
        const char* Word;
        bool Right, Bottom;
    } cells[] = {{"P1", false, false}, {"P2", true, false}, {"P3", false, true}, {"P4", true, true}};
    for (const TCell& c : cells) {
        const TPdfWord* w = sheet.Find(c.Word);
        ASSERT_NE(w, nullptr) << c.Word;
        EXPECT_EQ(w->Left > midX, c.Right) << c.Word;
        EXPECT_EQ(w->Top > midY, c.Bottom) << c.Word;
    }
}

// Three pages printed twice make six cells. The first sheet takes 1, 2, 3 and the first page of
// the second copy, and the second sheet takes the remaining two. A copy does not start on a fresh
// sheet.
TEST_F(PrintJobTest, CopiesOfSeveralPagesPerSheetFillOnInTheNextCell) {
    TDoc& doc = LoadRtf(PagesRtf(3));
    TPrintChoices choices;
    choices.PagesPerSheet = 2;
    choices.Copies = 2;
    const auto files = Print(doc, choices);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(PageWords(files[0]), (Words{{"P1", "P2", "P3", "P1"}, {"P2", "P3"}}));
}

// Eight pages at two a side fill four sides, that is two sheets. The two page numbers of a side
// add up to 9, which is what makes the folded sheets read in order.
TEST_F(PrintJobTest, AnEightPageBookletOnADuplexPrinter) {
    TDoc& doc = LoadRtf(PagesRtf(8));
    TPrintChoices choices;
    choices.Booklets = true;
    choices.TwoSided = true;
    choices.PagesPerSheet = 1;
    // The first answer says that the printer turns the paper itself, so the job needs no step
    // messages and both sides of the sheets go into one file.
    choices.Answers = TDuplexAnswers{1, 0, 0};
    const auto files = Print(doc, choices);
    ASSERT_EQ(files.size(), 1u);
    // Spreads 8|1, 2|7, 6|3, 4|5, left cell first.
    const auto pages = ReadPdfWords(files[0]);
    ASSERT_EQ(pages.size(), 4u);
    const char* expected[4][2] = {{"P8", "P1"}, {"P2", "P7"}, {"P6", "P3"}, {"P4", "P5"}};
    // File pages are sheet sides in printing order, front and back alternating. Comparing left
    // edges proves which of the two pages has the left cell.
    for (std::size_t side = 0; side < 4; ++side) {
        const TPdfWord* left = pages[side].Find(expected[side][0]);
        const TPdfWord* right = pages[side].Find(expected[side][1]);
        ASSERT_TRUE(left && right) << "side " << side;
        EXPECT_LT(left->Left, right->Left) << "side " << side;
    }
}

// With four pages a side the booklet has two rows of cells, to be cut apart across the middle of
// the sheet. The test renders the sheet to pixels, since a drawn line leaves no words to look for.
TEST_F(PrintJobTest, CutLinesRunBetweenTheRowsOfBookletFronts) {
    if (std::system("pdftoppm -v >/dev/null 2>&1") != 0) GTEST_SKIP() << "pdftoppm is missing";
    TDoc& doc = LoadRtf(PagesRtf(8));
    // The dark pixels of the middle row of the first sheet side at 36 dpi.
    auto middleInk = [&](bool cutLines) {
        TPrintChoices choices;
        choices.Booklets = true;
        choices.TwoSided = true;
        choices.PagesPerSheet = 2;
        choices.CutLines = cutLines;
        choices.Answers = TDuplexAnswers{1, 0, 0};
        const auto files = Print(doc, choices, "Draft");
        // The number of spooled files goes up with each call, so the two renderings get different
        // names.
        const std::string prefix = SandboxFile("side" + std::to_string(files.size()));
        // Just the first side is rendered, in grey, to a single file without a page number in its
        // name.
        EXPECT_EQ(std::system(("pdftoppm -r 36 -f 1 -l 1 -gray -singlefile " + Quote(files.back()) + " " + Quote(prefix)).c_str()), 0);
        // A binary greyscale map: "P5", width, height, 255, then the rows.
        std::ifstream in(prefix + ".pgm", std::ios::binary);
        std::string magic;
        int w = 0, h = 0, max = 0;
        in >> magic >> w >> h >> max;
        // One white-space byte ends the header. It is taken with get because the formatted reads
        // above would skip further bytes that look like spaces but are pixels.
        in.get();
        std::vector<unsigned char> pixels(static_cast<std::size_t>(w) * h);
        in.read(reinterpret_cast<char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
        int ink = 0;
        // Three rows about the middle allow for the line landing a pixel up or down when the page
        // is rounded to 36 dots an inch. A value below 200 of 255 counts as ink, so faint grey
        // dots are included.
        for (int y = h / 2 - 1; y <= h / 2 + 1; ++y)
            for (int x = 0; x < w; ++x) ink += pixels[static_cast<std::size_t>(y) * w + x] < 200;
        return ink;
    };
    // The job without cut lines comes first as the control: it shows that no page text reaches the
    // middle rows, so the ink in the second job comes from the line.
    EXPECT_EQ(middleInk(false), 0);
    EXPECT_GT(middleInk(true), 20) << "a dotted line between the two rows of cells";
}

// Five pages need three sheets, with an empty back on the last. The passes pair up in order: blank
// with 5, 4 with 3, 2 with 1. Leaving out the blank page would put the backs on the wrong sheets.
TEST_F(PrintJobTest, ManualTwoSidedPrintsTwoPassesInTheWizardsOrder) {
    TDoc& doc = LoadRtf(PagesRtf(5));
    TPrintChoices choices;
    choices.TwoSided = true;
    // Prints on the front side, output face up: pass 1 a blank page, then
    // pages 4, 2; pass 2 pages 5, 3, 1.
    choices.Answers = TDuplexAnswers{0, 0, 3};
    // One OK for the message before each pass. Each pass is a print job of its own, hence two
    // files.
    QueueModalAnswer(1);
    QueueModalAnswer(1);
    const auto files = Print(doc, choices);
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(PageWords(files[0]), (Words{{}, {"P4"}, {"P2"}}));
    EXPECT_EQ(PageWords(files[1]), (Words{{"P5"}, {"P3"}, {"P1"}}));
}

// The user is asked before each pass, so cancelling keeps what was already printed and sends
// nothing more.
TEST_F(PrintJobTest, CancellingAStepStopsTheJobThere) {
    TDoc& doc = LoadRtf(PagesRtf(4));
    TPrintChoices choices;
    choices.TwoSided = true;
    choices.Answers = TDuplexAnswers{0, 0, 1};
    // Cancel at the first message: no file is spooled, which is also why the second job below
    // finds exactly one.
    QueueModalAnswer(2);
    EXPECT_TRUE(Print(doc, choices, "Office", TPrintResult::Cancelled).empty());
    // OK at step 1, Cancel at step 2: only the first pass is printed.
    QueueModalAnswer(1);
    QueueModalAnswer(2);
    const auto files = Print(doc, choices);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(PageWords(files[0]), (Words{{"P1"}, {"P3"}}));
}

// Sheet sides, not pages, are dealt out to the two passes: six pages at two a side make sides 1-2,
// 3-4 and 5-6, and the first and third are fronts.
TEST_F(PrintJobTest, ManualTwoSidedWithTwoPagesPerSide) {
    TDoc& doc = LoadRtf(PagesRtf(6));
    TPrintChoices choices;
    choices.TwoSided = true;
    choices.PagesPerSheet = 1;
    choices.Answers = TDuplexAnswers{0, 0, 1};
    QueueModalAnswer(1);
    QueueModalAnswer(1);
    const auto files = Print(doc, choices);
    ASSERT_EQ(files.size(), 2u);
    // Three sides: fronts 0 and 2 first to last, then a blank back; the
    // back 1 in the second pass.
    EXPECT_EQ(PageWords(files[0]), (Words{{"P1", "P2"}, {"P5", "P6"}, {}}));
    EXPECT_EQ(PageWords(files[1]), (Words{{"P3", "P4"}}));
}

// One question with three outcomes: cancel, print unscaled, print scaled. They run in this order
// so that the spool holds nothing, then the plain file, then the scaled one to compare with it.
TEST_F(PrintJobTest, MarginsOutsideThePrintableAreaAskForScaling) {
    // The printer cannot print 15 mm from each edge; the page's margins are
    // 5 mm.
    TDoc& doc = LoadRtf(PagesRtf(2, false, 283));
    // The margin argument above is in twips: 283 / 1440 * 25.4 is 5 mm. The answers used here are
    // the usual dialog codes: 2 is Cancel, 7 is No and 6 is Yes.
    QueueModalAnswer(2);
    EXPECT_TRUE(Print(doc, TPrintChoices{}, "Margins", TPrintResult::Cancelled).empty());
    QueueModalAnswer(7);
    auto files = Print(doc, TPrintChoices{}, "Margins");
    ASSERT_EQ(files.size(), 1u);
    const auto plain = ReadPdfWords(files[0]);
    QueueModalAnswer(6);
    files = Print(doc, TPrintChoices{}, "Margins");
    ASSERT_EQ(files.size(), 2u);
    const auto scaled = ReadPdfWords(files[1]);
    ASSERT_FALSE(plain.empty());
    ASSERT_FALSE(scaled.empty());
    const TPdfWord* a = plain[0].Find("P1");
    const TPdfWord* b = scaled[0].Find("P1");
    ASSERT_TRUE(a && b);
    // Scaled down and centred: the text moves inwards and gets smaller.
    EXPECT_GT(b->Left, a->Left + 5);
    EXPECT_LT(b->Bottom - b->Top, a->Bottom - a->Top);
}

// A portrait and a landscape section share one sheet of two cells, so the second page has to be
// turned to fit its cell.
TEST_F(PrintJobTest, MixedOrientationsTurnTheLandscapePages) {
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Liberation Serif;}}\\paperw11906\\paperh16838\n"
                      "\\pard P1 portrait\\par\\sect\\sectd\\lndscpsxn\\pgwsxn16838\\pghsxn11906\\pard P2 wide\\par}";
    TDoc& doc = LoadRtf(rtf);
    TPrintChoices choices;
    // Two pages a sheet. One page a sheet would give the landscape section a sheet of its own and
    // nothing would have to be turned.
    choices.PagesPerSheet = 1;
    const auto files = Print(doc, choices, "Draft");
    ASSERT_EQ(files.size(), 1u);
    const auto pages = ReadPdfWords(files[0]);
    ASSERT_EQ(pages.size(), 1u);
    // The landscape page goes through a picture: its text is no longer
    // text; the portrait page keeps its words.
    EXPECT_NE(pages[0].Find("P1"), nullptr);
    EXPECT_EQ(pages[0].Find("P2"), nullptr);
}

// Each page goes on a sheet of its section's size, turned the way the
// section's sides lie: a section wider than tall is landscape even when it
// does not say so, and its longest line stays on the sheet. The same on a
// sandbox printer and in a PDF file.
TEST_F(PrintJobTest, EachPageTakesItsSectionsSizeAndOrientation) {
    // Long enough to fill the first line of the widest section up to its right margin, which the
    // last checks measure.
    const std::string line = " A line of words that runs across the whole width of the wide page, far past "
                             "where a portrait sheet of that height would end, and on across the page to "
                             "its far right margin, where at last it wraps onto a second line";
    const std::string rtf =
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Liberation Serif;}}\\paperw12240\\paperh15840\n"
        "\\pard P1 letter\\par\\sect\\sectd\\pgwsxn18810\\pghsxn15840\\pard P2" + line +
        "\\par\\sect\\sectd\\lndscpsxn\\pgwsxn16838\\pghsxn11906\\pard P3 landscape\\par}";
    TDoc& doc = LoadRtf(rtf);
    const std::string file = SandboxFile("wide.pdf");
    ASSERT_TRUE(PrintDocumentToPdf(doc, file, 600));
    const std::vector<std::string> printed = Print(doc, TPrintChoices{});
    ASSERT_EQ(printed.size(), 1u);
    // Section sizes in points, a twentieth of the twips in the text above: 12240 is 612, 18810 is
    // 940.5, 16838 is 841.9. The second section has no landscape keyword and must still come out
    // wider than tall.
    struct TSheet {
        const char* Word;
        double Width, Height;
    } const sheets[] = {{"P1", 612, 792}, {"P2", 940.5, 792}, {"P3", 841.9, 595.3}};
    // The trace names the file, so a failure tells the direct PDF from the one that went through
    // the printer.
    for (const std::string& pdf : {file, printed[0]}) {
        SCOPED_TRACE(pdf);
        const auto pages = ReadPdfWords(pdf);
        ASSERT_EQ(pages.size(), std::size(sheets));
        for (std::size_t i = 0; i < pages.size(); ++i) {
            SCOPED_TRACE(sheets[i].Word);
            EXPECT_NEAR(pages[i].Width, sheets[i].Width, 1.0);
            EXPECT_NEAR(pages[i].Height, sheets[i].Height, 1.0);
            EXPECT_NE(pages[i].Find(sheets[i].Word), nullptr);
        }
        // The wide page's first line runs past where a portrait sheet ends,
        // and stops at the right margin of its own.
        double right = 0;
        for (const TPdfWord& word : pages[1].Words) right = std::max(right, word.Right);
        // The sheet of this section would be 792 points wide if it were wrongly turned upright, so
        // text beyond 800 proves that it lies on its side. The second limit keeps the text at
        // least half an inch inside the real edge.
        EXPECT_GT(right, 800);
        EXPECT_LT(right, pages[1].Width - 36);
    }
}

// Margins come back in twips for a page given in twips: 59 hundredths of an inch * 1440 is 849.6,
// rounded to 850. A printer that does not exist reports zero instead of failing.
TEST_F(PrintJobTest, UnprintableMarginsOfAPrinter) {
    // 15 mm: 59 hundredths of an inch.
    const RECT margins = GetPrinterMinMargins("Margins", 11906, 16838, 0);
    EXPECT_EQ(margins.left, 850);
    EXPECT_EQ(margins.bottom, 850);
    EXPECT_EQ(GetPrinterMinMargins("", 11906, 16838, 0).left, 0) << "the default printer prints to the edges";
    EXPECT_EQ(GetPrinterMinMargins("Nowhere", 11906, 16838, 0).left, 0);
}

// A missing printer shows up as a zero device context, and a job handed one ends with NoPrinter
// rather than starting.
TEST_F(PrintJobTest, AMissingPrinterGivesNoDC) {
    EXPECT_EQ(CreatePrinterDC("Nowhere", nullptr), 0);
    TDoc& doc = LoadRtf(PagesRtf(1));
    EXPECT_EQ(RunPrintJob(doc, TPrintChoices{}, 0), TPrintResult::NoPrinter);
}

TEST_F(PrintJobTest, PrintToFileWritesThePdfOnlyWhenItCanBeWritten) {
    TDoc& doc = LoadRtf(PagesRtf(2));
    const std::string file = SandboxFile("out.pdf");
    ASSERT_TRUE(PrintDocumentToPdf(doc, file, 300));
    EXPECT_EQ(ReadPdfInfo(file).Pages, 2);
    EXPECT_FALSE(PrintDocumentToPdf(doc, SandboxFile("missing/folder/out.pdf"), 300));
    // The missing folder must not have been created by the attempt. The shell's test returns zero
    // when the path exists, so the comparison has to be false.
    EXPECT_EQ(std::system(("test -e " + Quote(SandboxFile("missing")) + " ").c_str()) == 0, false);
}

}  // namespace
}  // namespace qrv::test

namespace qrv::test {
namespace {

// The Print command's own road: "-PrintTo" with a printer name prints
// without a dialog; a missing printer is reported, nothing is printed.
TEST_F(PrintJobTest, PrintToNamesThePrinterOnTheCommandLine) {
    TDoc& doc = LoadRtf(PagesRtf(2));
    // The printer is written in lower case here while the spool is read as Office: names are
    // matched without regard to case.
    SetCommandLineParams("/usr/bin/zqv", {"-PrintTo", "doc.rtf", "office"});
    PrintDocument(doc);
    auto files = SpooledFiles("Office");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(PageWords(files[0]), (Words{{"P1"}, {"P2"}}));
    // A print of the whole document records its time in the properties.
    EXPECT_NE(doc.Props.PrintTime, 0);

    SetCommandLineParams("/usr/bin/zqv", {"-PrintTo", "doc.rtf", "Nowhere"});
    QueueModalAnswer(1);  // "Cannot initialize printer."
    PrintDocument(doc);
    // The queued answer is gone, which proves that a message box took it. The spool still has the
    // one file from before.
    EXPECT_FALSE(HasModalAnswer()) << "the error was shown";
    EXPECT_EQ(SpooledFiles("Office").size(), 1u);
    // The parameters are global, so they are emptied again for the tests that follow.
    SetCommandLineParams("/usr/bin/zqv", {});
}

// "Update fields on print": a date field prints today's date, with the
// option off the result it was saved with.
TEST_F(PrintJobTest, UpdateFieldsOnPrintPrintsADateFieldWithTodaysDate) {
    // The whole flag byte is kept, so that the loop changes one bit in both directions and the end
    // restores the rest untouched.
    const Byte flags = Options.General.Flags;
    auto today = [] {
        const std::time_t now = std::time(nullptr);
        char text[16];
        std::strftime(text, sizeof text, "%Y-%m-%d", std::localtime(&now));
        return std::string(text);
    };
    SetCommandLineParams("/usr/bin/zqv", {"-PrintTo", "doc.rtf", "Office"});
    // The text is loaded afresh for each pass, so the second one starts from the saved result
    // again.
    for (const bool update : {false, true}) {
        SCOPED_TRACE(update ? "updated" : "as saved");
        Options.General.Flags = static_cast<Byte>(update ? flags | gfUpdateFieldsOnPrint : flags & ~gfUpdateFieldsOnPrint);
        // Four backslashes in the source are two in the RTF, which is an escaped backslash: the
        // field code reads DATE with a date picture of year, month and day, the same form as the
        // lambda builds.
        TDoc& doc = LoadRtf("{\\rtf1\\ansi Printed on {\\field{\\*\\fldinst DATE \\\\@ \"yyyy-MM-dd\"}"
                            "{\\fldrslt 2001-02-03}} here.\\par}");
        // Taken before printing and again in the check: if midnight passes in between, either date
        // is right.
        const std::string before = today();
        PrintDocument(doc);
        const auto files = SpooledFiles("Office");
        ASSERT_FALSE(files.empty());
        // The date is no P word, so the whole text of the newest file is read instead of its page
        // words.
        const std::string text = RunAndRead("pdftotext " + Quote(files.back()) + " - 2>/dev/null");
        if (update) EXPECT_TRUE(text.find(before) != std::string::npos || text.find(today()) != std::string::npos) << text;
        else EXPECT_NE(text.find("2001-02-03"), std::string::npos) << text;
    }
    Options.General.Flags = flags;
    SetCommandLineParams("/usr/bin/zqv", {});
}

// PrintWithChoices opens the output itself, unlike RunPrintJob, which is handed a device context.
// It therefore also shows the error message when that fails.
TEST_F(PrintJobTest, PrintingToAFileThatCannotBeWrittenIsReported) {
    TDoc& doc = LoadRtf(PagesRtf(1));
    TPrintChoices choices;
    choices.OutputFile = SandboxFile("out.pdf");
    EXPECT_EQ(PrintWithChoices(doc, choices), TPrintResult::Printed);
    EXPECT_EQ(ReadPdfInfo(choices.OutputFile).Pages, 1);
    // A printer chosen with print to file writes the file, not the spool.
    choices.PrinterName = "Office";
    choices.OutputFile = SandboxFile("again.pdf");
    EXPECT_EQ(PrintWithChoices(doc, choices), TPrintResult::Printed);
    EXPECT_EQ(ReadPdfInfo(choices.OutputFile).Pages, 1);
    EXPECT_TRUE(SpooledFiles("Office").empty());
    choices.OutputFile = SandboxFile("no/such/folder/out.pdf");
    // One answer for the failure message. The result is NoPrinter, the same as for a printer that
    // cannot be opened.
    QueueModalAnswer(1);
    EXPECT_EQ(PrintWithChoices(doc, choices), TPrintResult::NoPrinter);
    EXPECT_FALSE(HasModalAnswer()) << "the failure was shown";
}

TEST_F(PrintJobTest, TheDialogChecksRangesAndStoresTheUsersOwnChoices) {
    TDoc& doc = LoadRtf(PagesRtf(5));
    // The page count in the dialog's caption and the check of typed ranges depend on the pages
    // being laid out first.
    doc.PaginateAll();
    // Five has bit 1 set, the bit that stores collation. It is found clear at the end, so Confirm
    // must have written it.
    Options.Print.Flags = 5;
    TStringList answers;
    TPrintDlgForm form(doc, answers);
    EXPECT_EQ(form.AllRad.Caption(), "&All pages (5)");
    EXPECT_EQ(form.PrinterBox.Item(form.PrinterBox.ItemIndex()), "Office") << "the default printer";
    form.PagesRad.Select();
    // The document has five pages, so a range up to 9 is refused. The dialog shows the message,
    // stays open and can be corrected.
    form.PagesEdt.SetText("2-9");
    QueueModalAnswer(1);  // "Page range is invalid."
    EXPECT_FALSE(form.Confirm());
    EXPECT_FALSE(HasModalAnswer());
    form.PagesEdt.SetText("4, 2-3");
    // Text that is not a number counts as one copy and does not stop the dialog.
    form.CopiesEdt.SetText("x");
    // Four pages per sheet force collation on; the stored option keeps the
    // user's own choice (off).
    form.CollateChk.SetChecked(false);
    // The selection is changed in code, so the handler for a change is called by hand on the next
    // line.
    form.PagesPerSheetBox.SetItemIndex(2);
    form.PagesPerSheetChanged();
    EXPECT_TRUE(form.CollateChk.Checked());
    ASSERT_TRUE(form.Confirm());
    // The ranges stay in the order typed, as zero-based pairs: "4" becomes 3, 3 and "2-3" becomes
    // 1, 2.
    EXPECT_EQ(form.Choices.Ranges, (std::vector<Integer>{3, 3, 1, 2}));
    EXPECT_EQ(form.Choices.Copies, 1);
    EXPECT_EQ(form.Choices.PagesPerSheet, 2);
    EXPECT_TRUE(form.Choices.Collate);
    EXPECT_EQ(Options.Print.Flags & 1, 0);
    EXPECT_EQ(form.Choices.PrinterName, "Office");
}

TEST_F(PrintJobTest, BookletsForceTwoSidedAndRestrictThePagesPerSheet) {
    TDoc& doc = LoadRtf(PagesRtf(4));
    doc.PaginateAll();
    // Bit 2, which stores two-sided printing, starts clear and must still be clear after Confirm
    // although the booklet switched the box on.
    Options.Print.Flags = 1;
    TStringList answers;
    // The stored form is the printer's name, then one digit for each answer, with double bars
    // after both. As Office has answers, Confirm does not start the wizard and no modal answer is
    // queued.
    LoadDuplexAnswerList("Office||100||", answers);
    TPrintDlgForm form(doc, answers);
    form.PagesPerSheetBox.SetItemIndex(3);  // "6 pages", not for booklets
    form.BookletsChk.SetChecked(true);
    EXPECT_TRUE(form.TwoSidedChk.Checked());
    EXPECT_FALSE(form.TwoSidedChk.Enabled());
    // Booklets offer a shorter list. The six-page choice is not in it, so the selection falls back
    // to two pages.
    EXPECT_EQ(form.PagesPerSheetBox.Count(), 4);
    EXPECT_EQ(form.PagesPerSheetBox.Item(form.PagesPerSheetBox.ItemIndex()), "2 pages");
    EXPECT_EQ(form.PagesPerSheetLbl.Caption(), "Pages per s&heet side:");
    ASSERT_TRUE(form.Confirm());
    EXPECT_TRUE(form.Choices.Booklets);
    EXPECT_EQ(form.Choices.Answers.Duplex, 1) << "the printer's stored answers";
    EXPECT_EQ(Options.Print.Flags & 2, 0) << "two-sided printing was forced, not chosen";
    // Unchecking gives back the earlier choices.
    form.BookletsChk.SetChecked(false);
    EXPECT_FALSE(form.TwoSidedChk.Checked());
    EXPECT_EQ(form.PagesPerSheetBox.Count(), PagesPerSheetCount);
}

// Two-sided printing needs the answers for the chosen printer. When the list has none, Confirm
// shows an explanation and then the wizard, so two modal answers are used for each try.
TEST_F(PrintJobTest, APrinterWithoutAnswersRunsTheWizardFromItsDefaults) {
    TDoc& doc = LoadRtf(PagesRtf(4));
    doc.PaginateAll();
    TStringList answers;
    TPrintDlgForm form(doc, answers);
    form.TwoSidedChk.SetChecked(true);
    // The explanation, then the wizard cancelled: the dialog stays.
    QueueModalAnswer(1);
    QueueModalAnswer(2);
    // Cancelling the wizard refuses the dialog and stores nothing, so the next Confirm asks again
    // from the start.
    EXPECT_FALSE(form.Confirm());
    EXPECT_EQ(answers.Count(), 0);
    // Accepted: the list starts with the printer and "000".
    QueueModalAnswer(1);
    QueueModalAnswer(1);
    ASSERT_TRUE(form.Confirm());
    // Name and answers are neighbouring entries, two strings a printer. The option below holds the
    // same pair in its stored form.
    ASSERT_EQ(answers.Count(), 2);
    EXPECT_EQ(answers.Strings(0), "Office");
    EXPECT_EQ(answers.Strings(1), "000");
    EXPECT_EQ(Options.Print.PrnDuplexInfo, "Office||000||");
}

// The wizard is driven through its methods without being shown. It walks the manual path, goes
// back and finishes on the duplex path, to show that leaving a path does not wipe its answers.
TEST(TwoSidePrnOptFrmTest, NavigationKeepsWhatTheOtherPathSet) {
    TTwoSidePrnOptFrm wizard("Laser");
    // In order: Duplex, Binding, FaceCode. Values other than zero are used where the test later
    // checks that they were kept or changed.
    wizard.Answers = TDuplexAnswers{0, 1, 2};
    wizard.Refresh();
    EXPECT_FALSE(wizard.BackBtn.Enabled());
    EXPECT_EQ(wizard.NextBtn.Caption(), "&Next >");
    wizard.Next();
    EXPECT_EQ(wizard.Page, TTwoSidePrnOptFrm::NonDuplexPage1);
    // The same radio buttons serve the different pages, so an index means something only for the
    // page now shown. This choice turns the FaceCode from 2 into 3.
    wizard.OptionRads[2].Select();  // prints on the front side
    wizard.Next();
    EXPECT_EQ(wizard.Page, TTwoSidePrnOptFrm::NonDuplexPage2);
    EXPECT_EQ(wizard.NextBtn.Caption(), "OK");
    wizard.Back();
    EXPECT_EQ(wizard.Page, TTwoSidePrnOptFrm::NonDuplexPage1);
    wizard.Back();
    // Back on the first page, the choice sets Duplex and sends the next step to the duplex page
    // instead of the manual ones.
    wizard.OptionRads[1].Select();  // a duplex printer
    wizard.Next();
    EXPECT_EQ(wizard.Page, TTwoSidePrnOptFrm::DuplexPage);
    wizard.Next();
    EXPECT_EQ(wizard.ModalResult, 1);
    EXPECT_EQ(wizard.Answers.Duplex, 1);
    EXPECT_EQ(wizard.Answers.Binding, 1) << "kept";
    // Set on the manual path and still there although the wizard ended on the other one.
    EXPECT_EQ(wizard.Answers.FaceCode, 3);
}

// The arguments are the number of sheets or pages, the step and the answers. Step 0 asks for
// paper; step 1 tells how to put the printed sheets back. A count of one has its own wording, and
// the last answer decides between facing up and facing down.
TEST(TwoSidePrintFrmTest, StepTexts) {
    EXPECT_EQ(TwoSidedStepText(3, 0, TDuplexAnswers{}),
              "Please place 3 blank paper sheet(s) in the input tray of your printer, then click OK.");
    EXPECT_NE(TwoSidedStepText(1, 1, TDuplexAnswers{0, 0, 1}).find("first side is complete"), std::string::npos);
    EXPECT_NE(TwoSidedStepText(1, 1, TDuplexAnswers{0, 0, 1}).find("facing UP"), std::string::npos);
    const AnsiString several = TwoSidedStepText(4, 1, TDuplexAnswers{0, 0, 2});
    EXPECT_NE(several.find("the 4 page(s) is complete"), std::string::npos);
    EXPECT_NE(several.find("facing DOWN"), std::string::npos);
}

}  // namespace
}  // namespace qrv::test

namespace qrv::test {
namespace {

// Printing the selection prints a copy of the selected text alone, from
// the top of a page, and leaves the document's "last printed" time.
TEST_F(PrintJobTest, TheSelectionAlonePrints) {
    TDoc& doc = LoadRtf(PagesRtf(3));
    // The word "P2" of the second page.
    Integer par = -1;
    size_t at = std::string::npos;
    // The paragraph's codes are searched as raw bytes, so the position found is an offset into the
    // codes, the measure that Select takes. The loop ends after the paragraph with the hit, which
    // leaves par pointing at it.
    for (Integer p = 0; p < doc.StoryCounts[stMain] && at == std::string::npos; ++p) {
        const TMemory& codes = doc.Par(p)->Codes;
        at = std::string(reinterpret_cast<const char*>(codes.Data()), size_t(codes.Size())).find("P2");
        par = p;
    }
    ASSERT_NE(at, std::string::npos);
    // The end offset lies just past the two characters of the word.
    doc.Select(par, Integer(at), par, Integer(at) + 2, 0);
    const TDateTime printedBefore = doc.Props.PrintTime;
    TPrintChoices choices;
    choices.OutputFile = SandboxFile("selection.pdf");
    choices.Selection = true;
    ASSERT_EQ(PrintWithChoices(doc, choices), TPrintResult::Printed);
    EXPECT_EQ(PageWords(choices.OutputFile), (Words{{"P2"}}));
    EXPECT_EQ(doc.Props.PrintTime, printedBefore);
    // Without a selection the whole document prints.
    doc.Select(0, 0, 0, 0, 0);
    choices.OutputFile = SandboxFile("whole.pdf");
    ASSERT_EQ(PrintWithChoices(doc, choices), TPrintResult::Printed);
    EXPECT_EQ(PageWords(choices.OutputFile), (Words{{"P1"}, {"P2"}, {"P3"}}));
}

}  // namespace
}  // namespace qrv::test
