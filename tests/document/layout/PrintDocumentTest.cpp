// A 30-page document with headings, a table, footnotes, a page-numbered
// header and a picture printed to PDF: the file has the document's pages
// and paper, each page holds that page's paragraphs in order, and page 1
// rasterised at the screen's resolution looks like the screen's painting
// of page 1.

#include "document/layout/printing/DocPrint.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "document/layout/Box.h"
#include "document/layout/lines/Line.h"
#include "document/layout/Page.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/PngDecode.h"
#include "tests/common/GoldenPicture.h"
#include "tests/document/layout/PrintTestSupport.h"

namespace qrv::test {
namespace {

constexpr const char* PictureHex =
    "89504e470d0a1a0a0000000d4948445200000004000000040802000000269309290000001049444154789c63f8cfc000470cc47100"
    "ae930ff1d05f239e0000000049454e44ae426082";

// Body paragraphs start with "Wnnn", so that the page of each one's first
// line can be found in the printed text.
std::string BookRtf() {
    std::string rtf =
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Liberation Serif;}{\\f1\\fswiss Liberation Sans;}}"
        "{\\stylesheet{\\s0 Normal;}{\\s1\\fs32\\b\\f1 heading 1;}}"
        "\\paperw12240\\paperh15840\\margl1440\\margr1440\\margt1440\\margb1440\\headery720\n"
        "{\\header\\pard Header {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}\\par}\n";
    int n = 0;
    auto body = [&](const std::string& tail) {
        const std::string number = std::to_string(++n);
        const std::string token = "W" + std::string(3 - std::min<std::size_t>(3, number.size()), '0') + number;
        rtf += "\\pard\\plain\\fs24 " + token +
               " The licence grants every recipient the same freedoms, and the text goes on for a few lines so that "
               "paragraphs wrap and pages fill in the usual way of a long document." + tail + "\\par\n";
    };
    // One chapter a page.
    for (int chapter = 1; chapter <= 30; ++chapter) {
        if (chapter > 1) rtf += "\\page\n";
        rtf += "\\pard\\plain\\s1\\fs32\\b\\f1 Chapter " + std::to_string(chapter) + "\\par\n";
        for (int i = 0; i < 5; ++i) {
            body(i == 2 ? "{\\super\\chftn}{\\footnote\\pard\\plain\\fs20{\\super\\chftn} A note.}" : "");
            if (chapter == 3 && i == 1) {
                rtf += "\\trowd\\cellx3000\\cellx6000\\pard\\intbl Cell one\\cell Cell two\\cell\\row\n"
                       "\\trowd\\cellx3000\\cellx6000\\pard\\intbl Cell three\\cell Cell four\\cell\\row\n";
            }
            if (chapter == 1 && i == 1)
                rtf += std::string("\\pard pic {\\pict\\pngblip\\picw4\\pich4\\picwgoal900\\pichgoal900 ") + PictureHex + "}\\par\n";
        }
    }
    return rtf + "}";
}

class PrintDocumentTest : public PrintDocFixture {
protected:
    void SetUp() override {
        PrintDocFixture::SetUp();
        if (!HavePoppler()) GTEST_SKIP() << "poppler-utils are not installed";
    }
};

TEST_F(PrintDocumentTest, ThirtyPagesWithTheirTextInOrder) {
    TDoc& doc = LoadRtf(BookRtf());
    doc.PaginateAll();
    const Integer pages = doc.Pages.Count();
    ASSERT_EQ(pages, 30);
    // The tokens of the paragraphs starting on each page.
    std::vector<std::vector<std::string>> expected(static_cast<std::size_t>(pages));
    for (Integer i = 0; i < doc.StoryCounts[stMain]; ++i) {
        const TPar* par = doc.Par(i);
        if (!par->Lines || par->Lines->Count() == 0 || par->Lines->First()->Box == nullptr) continue;
        const std::string text(reinterpret_cast<const char*>(par->Codes.Data()), static_cast<std::size_t>(std::min<Integer>(par->Codes.Size(), 4)));
        if (text.size() == 4 && text[0] == 'W') expected[static_cast<std::size_t>(par->Lines->First()->Box->Page->PageIndex)].push_back(text);
    }
    const std::string file = SandboxFile("book.pdf");
    ASSERT_TRUE(PrintDocumentToPdf(doc, file, 600));
    const TPdfInfo info = ReadPdfInfo(file);
    EXPECT_EQ(info.Pages, pages);
    EXPECT_NEAR(info.Width, 612, 1);
    EXPECT_NEAR(info.Height, 792, 1);
    const auto printed = ReadPdfWords(file);
    ASSERT_EQ(static_cast<Integer>(printed.size()), pages);
    for (Integer p = 0; p < pages; ++p) {
        const TPdfPage& page = printed[static_cast<std::size_t>(p)];
        EXPECT_EQ(page.Matching("W[0-9]{3}"), expected[static_cast<std::size_t>(p)]) << "page " << p + 1;
        // The header's page number.
        bool numbered = false;
        for (std::size_t w = 0; w + 1 < page.Words.size(); ++w)
            numbered |= page.Words[w].Text == "Header" && page.Words[w + 1].Text == std::to_string(p + 1);
        EXPECT_TRUE(numbered) << "page " << p + 1;
    }
    // The footnotes and the table are printed too.
    std::string all;
    for (const TPdfPage& page : printed)
        for (const TPdfWord& w : page.Words) all += w.Text + " ";
    EXPECT_NE(all.find("A note."), std::string::npos);
    EXPECT_NE(all.find("Cell four"), std::string::npos);
    // Each note shows its number at its reference and before its text.
    Integer references = 0, ownMarks = 0;
    const auto number = [](const std::string& t) {
        return !t.empty() && t.find_first_not_of("0123456789") == std::string::npos;
    };
    for (const TPdfPage& page : printed) {
        for (std::size_t w = 0; w < page.Words.size(); ++w) {
            const std::string& t = page.Words[w].Text;
            // The raised mark is a word of its own or stuck to the last one.
            // (A number after the page's last body paragraph that starts
            // "A note." is the note's own mark.)
            if (t.rfind("document.", 0) == 0 &&
                (number(t.substr(9)) || (w + 1 < page.Words.size() && number(page.Words[w + 1].Text) &&
                                         (w + 2 >= page.Words.size() || page.Words[w + 2].Text != "A"))))
                ++references;
            if (w + 2 < page.Words.size() && number(t) && page.Words[w + 1].Text == "A" && page.Words[w + 2].Text == "note.")
                ++ownMarks;
        }
    }
    EXPECT_EQ(references, 30);
    EXPECT_EQ(ownMarks, 30);
}

TEST_F(PrintDocumentTest, PageOneLooksLikeTheScreen) {
    if (std::system("pdftoppm -v >/dev/null 2>&1") != 0) GTEST_SKIP() << "pdftoppm is missing";
    TDoc& doc = LoadRtf(BookRtf());
    doc.PaginateAll();
    const std::string file = SandboxFile("page1.pdf");
    ASSERT_TRUE(PrintDocumentToPdf(doc, file, 600));
    // The printed page at 96 dpi.
    const std::string prefix = SandboxFile("page1");
    ASSERT_EQ(std::system(("pdftoppm -r 96 -f 1 -l 1 -singlefile -png " + Quote(file) + " " + Quote(prefix)).c_str()), 0);
    std::ifstream in(prefix + ".png", std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    TBitmap printed;
    ASSERT_TRUE(DecodePngToBitmap(bytes.data(), bytes.size(), printed));
    printed.SetPixelFormat(TPixelFormat::pf32bit);
    // The screen's page 1 at 100 %.
    TBitmap screen;
    screen.SetSize(printed.Width(), printed.Height());
    RECT all{0, 0, screen.Width(), screen.Height()};
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(screen.Canvas().Handle(), all, white);
    DeleteObject(white);
    doc.Printing = true;
    doc.PaintPage(screen.Canvas().Handle(), 0, 0, 0);
    doc.Printing = false;
    ASSERT_EQ(screen.Width(), doc.Pages[0]->PixelRect.right - doc.Pages[0]->PixelRect.left);
    // Ink in both at the same places: the grey levels of 4 x 4 blocks
    // (glyph edges are smoothed differently) differ little.
    auto grey = [](TBitmap& b, int bx, int by) {
        int sum = 0;
        for (int y = by * 4; y < by * 4 + 4; ++y)
            for (int x = bx * 4; x < bx * 4 + 4; ++x) sum += GetGValue(GoldenPixelAt(b, x, y));
        return sum / 16;
    };
    Integer inked = 0, differing = 0;
    for (int by = 0; by < screen.Height() / 4; ++by)
        for (int bx = 0; bx < screen.Width() / 4; ++bx) {
            const int a = grey(screen, bx, by), b = grey(printed, bx, by);
            inked += a < 200;
            differing += std::abs(a - b) > 64;
        }
    EXPECT_GT(inked, 500);
    if (differing > inked / 50) DumpBitmapToPng(screen.Handle(), SandboxFile("screen.png").c_str());
    EXPECT_LE(differing, inked / 50) << "blocks differ between the printed and the painted page";
}

}  // namespace
}  // namespace qrv::test
