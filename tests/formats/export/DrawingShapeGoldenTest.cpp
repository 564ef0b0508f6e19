// Drawing shapes and pictures against the office suite's rendering: a
// corpus document printed by the program has the pages of the suite's PDF
// of it and its shapes where the suite puts them, and the suite puts the
// shapes of the program's DOCX, RTF and DOC files of it in the same places.
// Pages are rasterised and the shapes found by their fill colour, pictures
// as blocks of ink.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "document/layout/printing/DocPrint.h"
#include "document/model/Document.h"
#include "foundation/styles/TabManager.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/PngDecode.h"
#include "platform/rtl/SafeFileStream.h"
#include "tests/common/GoldenPicture.h"
#include "tests/formats/export/DocTestSupport.h"
#include "tests/formats/export/RtfTestSupport.h"

namespace {

using qrv::test::SandboxFile;

constexpr int RasterDpi = 50;

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

int PdfPages(const std::string& pdf) {
    const std::string info = SandboxFile("pdfinfo.txt");
    if (std::system(("pdfinfo " + Quoted(pdf) + " >" + Quoted(info) + " 2>/dev/null").c_str()) != 0) return 0;
    std::ifstream in(info);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("Pages:", 0) == 0) return std::atoi(line.c_str() + 6);
    return 0;
}

// The first line of each page's text (its header), up to the page that
// holds the given text: the suite gives endnotes a page of their own in
// some formats and not in others.
std::vector<std::string> PageHeaders(const std::string& pdf, const std::string& lastText) {
    const std::string text = SandboxFile("pages.txt");
    std::vector<std::string> headers;
    if (std::system(("pdftotext " + Quoted(pdf) + " " + Quoted(text) + " 2>/dev/null").c_str()) != 0) return headers;
    std::ifstream in(text, std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t start = 0;
    for (std::size_t end = all.find('\f'); end != std::string::npos; start = end + 1, end = all.find('\f', start)) {
        std::string first;
        for (std::size_t at = start; at < end && first.empty();) {
            std::size_t stop = all.find('\n', at);
            if (stop == std::string::npos || stop > end) stop = end;
            first = all.substr(at, stop - at);
            first.erase(0, first.find_first_not_of(" \t"));
            first.erase(first.find_last_not_of(" \t\r") + 1);
            at = stop + 1;
        }
        headers.push_back(first);
        if (all.substr(start, end - start).find(lastText) != std::string::npos) break;
    }
    return headers;
}

// Where the pixels of a colour lie on the first page, in pixels at
// RasterDpi, and how many there are.
struct TColourPlace {
    int Left = 0, Top = 0, Right = -1, Bottom = -1;
    int Count = 0;
};

// Pictures: pixels not near white whose eight neighbours are not either
// (the strokes of text, a pixel or two wide at RasterDpi, have none).
constexpr COLORREF AnyPicture = 0xFFFFFFFF;

// Where the pixels of a colour (or AnyPicture) lie on the first page, in
// pixels at RasterDpi.
TColourPlace PlaceOfColour(const std::string& pdf, COLORREF colour) {
    TColourPlace place;
    const std::string prefix = pdf + ".page1";
    if (std::system(("pdftoppm -r " + std::to_string(RasterDpi) + " -f 1 -l 1 -singlefile -png " + Quoted(pdf) + " " +
                     Quoted(prefix))
                        .c_str()) != 0)
        return place;
    std::ifstream in(prefix + ".png", std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    TBitmap page;
    if (!DecodePngToBitmap(bytes.data(), bytes.size(), page)) return place;
    page.SetPixelFormat(TPixelFormat::pf32bit);
    const auto near = [](int a, int b) { return std::abs(a - b) < 24; };
    const auto inked = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= page.Width() || y >= page.Height()) return false;
        const COLORREF p = qrv::test::GoldenPixelAt(page, x, y);
        return std::min({GetRValue(p), GetGValue(p), GetBValue(p)}) < 224;
    };
    const auto matches = [&](int x, int y) {
        if (colour == AnyPicture) {
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (!inked(x + dx, y + dy)) return false;
            return true;
        }
        const COLORREF p = qrv::test::GoldenPixelAt(page, x, y);
        return near(GetRValue(p), GetRValue(colour)) && near(GetGValue(p), GetGValue(colour)) &&
               near(GetBValue(p), GetBValue(colour));
    };
    place.Left = page.Width();
    place.Top = page.Height();
    for (int y = 0; y < page.Height(); ++y)
        for (int x = 0; x < page.Width(); ++x) {
            if (!matches(x, y)) continue;
            ++place.Count;
            place.Left = std::min(place.Left, x);
            place.Top = std::min(place.Top, y);
            place.Right = std::max(place.Right, x);
            place.Bottom = std::max(place.Bottom, y);
        }
    return place;
}

// Within a few millimetres, and about as much of the colour.
void ExpectSamePlace(const TColourPlace& ours, const TColourPlace& theirs) {
    const int tolerance = 3 * RasterDpi * 10 / 254;  // 3 mm
    ASSERT_GT(theirs.Count, 0);
    EXPECT_NEAR(ours.Left, theirs.Left, tolerance);
    EXPECT_NEAR(ours.Top, theirs.Top, tolerance);
    EXPECT_NEAR(ours.Right, theirs.Right, tolerance);
    EXPECT_NEAR(ours.Bottom, theirs.Bottom, tolerance);
    EXPECT_NEAR(ours.Count, theirs.Count, theirs.Count / 10);
}

}  // namespace

TEST(DrawingShapeGolden, ShapesStandWhereTheOfficeSuitePutsThem) {
    if (!qrv::test::CorpusAvailable()) GTEST_SKIP() << "no corpus";
    if (std::system("command -v soffice >/dev/null 2>&1") != 0) GTEST_SKIP() << "the office suite is not installed";
    if (std::system("pdftoppm -v >/dev/null 2>&1") != 0 || std::system("pdfinfo -v >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "poppler-utils are not installed";
    qrv::test::TSaveDoc managers;
    TTabManager tabs;
    TTabManager* previousTabs = TabManager;
    TabManager = &tabs;
    const struct {
        const char* File;
        COLORREF Fill;
    } cases[] = {
        // A rectangle alone and a group of a rectangle and an ellipse, all
        // light blue.
        {"doc/poi__WithArtShapes.doc", RGB(0x99, 0xCC, 0xFF)},
        // A picture in the text and a picture frame (\shp) floating beside
        // it.
        {"rtf/tika__testRTFRegularImages.rtf", AnyPicture},
    };
    const std::string folder = SandboxFile("suite");
    std::filesystem::create_directories(folder);
    const auto suitePdf = [&](const std::string& file) {
        // The suite keeps its profile in the sandbox, not in the user's
        // folder.
        EXPECT_EQ(std::system(("HOME=" + Quoted(folder) + " soffice --headless --convert-to pdf --outdir " + Quoted(folder) +
                               " " + Quoted(file) + " >/dev/null 2>&1")
                                  .c_str()),
                  0);
        return folder + "/" + std::filesystem::path(file).stem().string() + ".pdf";
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        const std::string source = qrv::test::CorpusPath(c.File);
        const std::string theirs = suitePdf(source);
        const TColourPlace expected = PlaceOfColour(theirs, c.Fill);
        TDoc doc{true};
        qrv::test::TRecordedPrompts prompts;
        ASSERT_TRUE(qrv::test::LoadFile(doc, source, prompts));
        const std::string printed = SandboxFile("printed.pdf");
        ASSERT_TRUE(PrintDocumentToPdf(doc, printed, 600));
        EXPECT_EQ(PdfPages(printed), PdfPages(theirs));
        {
            SCOPED_TRACE("printed");
            ExpectSamePlace(PlaceOfColour(printed, c.Fill), expected);
        }
        for (const auto& [format, extension] : {std::pair{fiDocx, ".docx"}, std::pair{fiRtf, ".rtf"}, std::pair{fiDoc, ".doc"}}) {
            SCOPED_TRACE(extension);
            const std::string written = SandboxFile(std::string("written") + extension);
            const std::vector<Byte> bytes = qrv::test::WriteDocToMemory(doc, format);
            ASSERT_FALSE(bytes.empty());
            TSafeFileStream::WriteFile(written, bytes.data(), bytes.size());
            const std::string rendered = suitePdf(written);
            EXPECT_EQ(PdfPages(rendered), PdfPages(theirs));
            ExpectSamePlace(PlaceOfColour(rendered, c.Fill), expected);
        }
    }
    TabManager = previousTabs;
}

// A document with a title page and different odd and even pages: its text
// runs over as many pages as where it was made, and every page has the first,
// even or odd page header of its place, when the program prints it and when
// the office suite lays out the program's files of it. The file was made with
// seven pages: its properties count seven, and the page numbers cached in
// its tables of contents (numbered from 0) put the contents on the second
// page and the table's caption on the third. The suite prints the file
// itself with an empty second page: as the file asks for compatibility mode
// 15, the suite gives the cover's empty anchor paragraph the heights of all
// six shapes anchored there (four of them not wrapped) as 23 inches of space
// before, which pushes all after it to a new page (and with any text in that
// paragraph the suite's layout never ends); nothing in the file asks for it.
TEST(DrawingShapeGolden, EvenAndOddPagesHaveTheOfficeSuitesHeaders) {
    if (!qrv::test::CorpusAvailable()) GTEST_SKIP() << "no corpus";
    if (std::system("command -v soffice >/dev/null 2>&1") != 0) GTEST_SKIP() << "the office suite is not installed";
    if (std::system("pdftotext -v >/dev/null 2>&1") != 0) GTEST_SKIP() << "poppler-utils are not installed";
    qrv::test::TSaveDoc managers;
    TTabManager tabs;
    TTabManager* previousTabs = TabManager;
    TabManager = &tabs;
    const std::string folder = SandboxFile("suite");
    std::filesystem::create_directories(folder);
    const auto suitePdf = [&](const std::string& file) {
        EXPECT_EQ(std::system(("HOME=" + Quoted(folder) + " soffice --headless --convert-to pdf --outdir " + Quoted(folder) +
                               " " + Quoted(file) + " >/dev/null 2>&1")
                                  .c_str()),
                  0);
        return folder + "/" + std::filesystem::path(file).stem().string() + ".pdf";
    };
    const std::string source = qrv::test::CorpusPath("docx/tika__testWORD_2006ml.docx");
    // The main text ends with the reference to the endnote.
    const std::string last = "This should point to an endnote";
    const std::vector<std::string> expected = {"First page header", "Even page header", "Odd page header", "Even page header",
                                               "Odd page header",   "Even page header", "Odd page header"};
    TDoc doc{true};
    qrv::test::TRecordedPrompts prompts;
    ASSERT_TRUE(qrv::test::LoadFile(doc, source, prompts));
    const std::string printed = SandboxFile("printed.pdf");
    ASSERT_TRUE(PrintDocumentToPdf(doc, printed, 600));
    EXPECT_EQ(PageHeaders(printed, last), expected) << "printed";
    for (const auto& [format, extension] : {std::pair{fiDocx, ".docx"}, std::pair{fiRtf, ".rtf"}, std::pair{fiDoc, ".doc"}}) {
        const std::string written = SandboxFile(std::string("written") + extension);
        const std::vector<Byte> bytes = qrv::test::WriteDocToMemory(doc, format);
        ASSERT_FALSE(bytes.empty());
        TSafeFileStream::WriteFile(written, bytes.data(), bytes.size());
        EXPECT_EQ(PageHeaders(suitePdf(written), last), expected) << extension;
    }
    TabManager = previousTabs;
}
