// What the print job's PDF file is made of: a font used on every page is
// embedded once, a line of many differently coloured runs within one clip
// states that clip once (not once a run), the file of a short document
// stays small, its words still text, and packing the toolkit's glyphs
// keeps every word where it was.

#include "document/layout/printing/DocPrint.h"

#include <QApplication>
#include <QFont>
#include <QPainter>
#include <QPdfWriter>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>

#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "platform/gui/PdfTextPacker.h"
#include "tests/document/layout/PrintTestSupport.h"

namespace qrv::test {
namespace {

// Binary mode and stream buffer iterators keep the bytes exactly as they are, line ends and zeros
// included.
std::string ReadBytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Unpacks a zlib stream in pieces of 64 kB, so the unpacked size need not be known. On damaged or
// cut-off data it returns what came out until then, and an empty string if zlib cannot start.
std::string Inflate(const std::string& packed) {
    std::string out;
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return out;
    // The zlib field is not declared for constant data, hence the cast; inflate only reads its
    // input.
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    z.avail_in = static_cast<uInt>(packed.size());
    char buffer[65536];
    int rc = Z_OK;
    // The loop goes on while inflate reports progress. The end of the stream, an error, or running
    // out of input gives another code and stops it. What is left of avail_out tells how much of
    // the buffer was filled.
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        rc = inflate(&z, Z_NO_FLUSH);
        out.append(buffer, sizeof buffer - z.avail_out);
    }
    inflateEnd(&z);
    return out;
}

// The streams of the file with their dictionaries, unpacked when they are
// deflated.
struct TPdfStream {
    // The text from the word obj up to the stream keyword, which is enough to search for keys such
    // as the filter.
    std::string Dictionary;
    std::string Data;
};

// Finds streams by scanning for their keywords instead of following the cross-reference table,
// which is enough for the files written here. After a stream it goes on behind its end, so packed
// bytes are not searched for keywords.
std::vector<TPdfStream> ReadStreams(const std::string& file) {
    const std::string pdf = ReadBytes(file);
    std::vector<TPdfStream> streams;
    std::size_t at = 0;
    while ((at = pdf.find("stream", at)) != std::string::npos) {
        // The search also hits the tail of the word endstream. Such a hit is stepped over by its
        // six letters.
        if (at >= 3 && pdf.compare(at - 3, 3, "end") == 0) {
            at += 6;
            continue;
        }
        // The nearest obj before the keyword opens the object that the stream belongs to.
        const std::size_t dictStart = pdf.rfind("obj", at);
        std::size_t begin = at + 6;
        // The PDF format puts a CR LF pair or a single LF after the keyword; neither belongs to
        // the data, and zlib would fail on them.
        if (pdf.compare(begin, 2, "\r\n") == 0) begin += 2;
        else if (pdf[begin] == '\n') begin += 1;
        const std::size_t end = pdf.find("endstream", begin);
        if (end == std::string::npos || dictStart == std::string::npos) break;
        TPdfStream s;
        s.Dictionary = pdf.substr(dictStart, at - dictStart);
        // A line end before endstream may stay on the data. It does no harm to a deflated stream,
        // since inflate stops at the end of its own data.
        const std::string raw = pdf.substr(begin, end - begin);
        s.Data = s.Dictionary.find("/FlateDecode") != std::string::npos ? Inflate(raw) : raw;
        streams.push_back(std::move(s));
        at = end + 9;
    }
    return streams;
}

// Counts matches that do not overlap.
int CountOf(const std::string& text, const std::regex& pattern) {
    return static_cast<int>(std::distance(std::sregex_iterator(text.begin(), text.end(), pattern), std::sregex_iterator()));
}

// Prints straight to a PDF file, so no sandbox printers are set up here; poppler is still needed
// to read the result.
class PrintPdfContentTest : public PrintDocFixture {
protected:
    void SetUp() override {
        PrintDocFixture::SetUp();
        if (!HavePoppler()) GTEST_SKIP() << "poppler-utils are not installed";
    }
    std::string Print(TDoc& doc) {
        // The document is laid out before it is handed on. The resolution of 600 dots an inch
        // below is the same as in the toolkit's own test pages.
        doc.PaginateAll();
        const std::string out = SandboxFile("out.pdf");
        EXPECT_TRUE(PrintDocumentToPdf(doc, out, 600));
        return out;
    }
};

TEST_F(PrintPdfContentTest, AFontOfEveryPageIsEmbeddedOnceAndTheFileStaysSmall) {
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Liberation Serif;}}"
                      "\\paperw11906\\paperh16838\\margl1440\\margr1440\\margt1440\\margb1440\n";
    for (int page = 1; page <= 2; ++page) {
        // Twelve paragraphs a page, each starting with its page's word, which is why the checks
        // below expect twelve P1 and twelve P2.
        for (int i = 0; i < 12; ++i)
            rtf += "\\pard\\fs24 P" + std::to_string(page) +
                   " paragraph of running text, long enough to wrap onto a second line of the page so "
                   "that every page holds a few hundred glyphs.\\par\n";
        // The break stands between the pages and not after the last, which would add a third.
        if (page == 1) rtf += "\\page\n";
    }
    const std::string out = Print(LoadRtf(rtf + "}"));
    ASSERT_EQ(ReadPdfInfo(out).Pages, 2);

    const std::string fonts = RunAndRead("pdffonts " + Quote(out) + " 2>/dev/null");
    // The tool prints one line for each font in the file. A font embedded again for the second
    // page would be listed twice.
    EXPECT_EQ(CountOf(fonts, std::regex("LiberationSerif")), 1) << fonts;
    // The columns after the name are the type, the encoding and whether the font is embedded.
    EXPECT_TRUE(std::regex_search(fonts, std::regex("LiberationSerif\\S*\\s+CID TrueType\\s+\\S+\\s+yes"))) << fonts;
    int fontFiles = 0;
    // Length1 is the key a TrueType font program carries in its stream dictionary, so this counts
    // the embedded font files themselves, not the references to them.
    for (const TPdfStream& s : ReadStreams(out)) fontFiles += s.Dictionary.find("/Length1") != std::string::npos;
    EXPECT_EQ(fontFiles, 1);

    const std::vector<TPdfPage> pages = ReadPdfWords(out);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].Matching("P1").size(), 12u);
    EXPECT_EQ(pages[1].Matching("P2").size(), 12u);
    // The subset of the glyphs used, not the whole face (Liberation Serif
    // alone is about 400 kB); 8.5 kB measured.
    EXPECT_LT(ReadBytes(out).size(), 14000u) << ReadBytes(out).size();
}

TEST_F(PrintPdfContentTest, RunsWithinOneClipStateItOnce) {
    // Forty words in alternating colours, the spaces between in black:
    // eighty runs on two lines.
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Liberation Serif;}}"
                      "{\\colortbl;\\red200\\green0\\blue0;\\red0\\green0\\blue200;}\\pard\\fs24 ";
    // The colour index alternates between 1 and 2. The space after the closing brace lies outside
    // the group and so has the default colour, which makes it a run of its own.
    for (int i = 0; i < 40; ++i) rtf += "{\\cf" + std::to_string(1 + i % 2) + " w" + std::to_string(i) + "} ";
    const std::string out = Print(LoadRtf(rtf + "\\par}"));

    std::string content;
    // Streams that show text with the array operator are taken as page content; fonts and other
    // streams are left out.
    for (const TPdfStream& s : ReadStreams(out))
        if (s.Data.find(" TJ") != std::string::npos) content += s.Data;
    ASSERT_FALSE(content.empty());
    // A text object for each of the eighty runs shows that they were not merged, so the small
    // number of clips below is not due to there being fewer runs.
    EXPECT_GE(CountOf(content, std::regex("BT\n")), 80);
    // The pattern matches a path made into the clip by either fill rule. A clip stated for each
    // run would give about eighty matches.
    EXPECT_LE(CountOf(content, std::regex("W\\*? n\n")), 4) << content.substr(0, 4000);

    const std::vector<TPdfPage> pages = ReadPdfWords(out);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NE(pages[0].Find("w0"), nullptr);
    EXPECT_NE(pages[0].Find("w39"), nullptr);
}

// A page drawn by the toolkit's PDF writer straight, as a print job draws
// it: lines of text in a few sizes, a stretched font, a raised footnote
// mark and a coloured word.
std::vector<Byte> ToolkitPdf(const std::string& file) {
    // The toolkit's fonts need its application object, which the program
    // makes (and keeps) when it first draws.
    if (QCoreApplication::instance() == nullptr) {
        // QApplication keeps references to argc and argv for as long as it lives, so these must be
        // static and not locals of this call.
        static int argc = 1;
        static char name[] = "test";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
    {
        // The inner block ends the painter and then the writer, in reverse order of their
        // declaration. The file is finished by that, so it must happen before the bytes are read
        // back.
        QPdfWriter writer(QString::fromStdString(file));
        writer.setResolution(600);
        QPainter painter(&writer);
        QFont serif("Liberation Serif");
        // Positions are in device units, 600 to an inch, so the first line is one inch down. The
        // line step follows the size: 12 points are 100 units and move y by 144.
        int y = 600;
        for (const int points : {9, 12, 20}) {
            serif.setPointSize(points);
            painter.setFont(serif);
            // Parentheses and the backslash are the characters that need escaping in a PDF literal
            // string, so they test how the text is rewritten.
            painter.drawText(300, y, "Packed glyphs keep their places, the quick brown fox (and its \\ sign).");
            y += points * 12;
        }
        painter.drawText(300, y, "A line with a mark");
        QFont small = serif;
        small.setPointSize(8);
        painter.setFont(small);
        // The mark starts where the sentence ends, measured in its font, and sits 60 units higher,
        // which is 7.2 points.
        painter.drawText(300 + QFontMetrics(serif).horizontalAdvance("A line with a mark"), y - 60, "12");
        y += 300;
        QFont wide("Liberation Sans", 11);
        // One and a half times the normal width, so the packer has to keep a horizontal scale as
        // well as positions.
        wide.setStretch(150);
        painter.setFont(wide);
        painter.drawText(300, y, "Stretched letters stay stretched");
        painter.setPen(Qt::red);
        painter.drawText(300, y + 200, "Red words");
    }
    std::ifstream in(file, std::ios::binary);
    return std::vector<Byte>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Compares the toolkit's file with its packed form word by word. A smaller file alone would not
// show that the text survived.
TEST_F(PrintPdfContentTest, PackingTheToolkitsGlyphsKeepsEveryWordInItsPlace) {
    const std::string plain = SandboxFile("toolkit.pdf");
    const std::vector<Byte> original = ToolkitPdf(plain);
    ASSERT_FALSE(original.empty());
    const std::vector<Byte> packed = PackPdfText(original);
    ASSERT_FALSE(packed.empty());
    EXPECT_LT(packed.size(), original.size());
    const std::string file = SandboxFile("packed.pdf");
    // The temporary stream is destroyed at the end of this statement, which writes and closes the
    // file before it is read below.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(packed.data()), std::streamsize(packed.size()));

    std::string content;
    for (const TPdfStream& s : ReadStreams(file)) content += s.Data;
    // Tj shows one string, while TJ takes an array of strings and offsets; the search
    // distinguishes the two by case.
    EXPECT_EQ(content.find(" Tj"), std::string::npos) << "every glyph went into an array";

    const std::vector<TPdfPage> before = ReadPdfWords(plain), after = ReadPdfWords(file);
    ASSERT_EQ(before.size(), 1u);
    ASSERT_EQ(after.size(), 1u);
    ASSERT_EQ(after[0].Words.size(), before[0].Words.size());
    // Guards against an empty comparison: with no words read from either file the loop would pass
    // without checking anything.
    ASSERT_GE(before[0].Words.size(), 40u);
    // A device unit at 600 dots an inch is 0.12 point.
    for (std::size_t i = 0; i < before[0].Words.size(); ++i) {
        const TPdfWord &a = before[0].Words[i], &b = after[0].Words[i];
        SCOPED_TRACE(a.Text);
        EXPECT_EQ(b.Text, a.Text);
        // One device unit of sideways rounding is allowed, 0.12 point and a little more. The
        // vertical limit is far tighter, since packing along a line has no reason to move it.
        EXPECT_NEAR(b.Left, a.Left, 0.13);
        EXPECT_NEAR(b.Right, a.Right, 0.13);
        EXPECT_NEAR(b.Top, a.Top, 0.01);
    }
    EXPECT_EQ(ReadPdfInfo(file).Pages, 1);
}

// The pages are packed side by side: every page keeps its own words.
TEST_F(PrintPdfContentTest, PackingManyPagesKeepsEachPagesWordsOnIt) {
    const std::string plain = SandboxFile("pages.pdf");
    // The file written by this call is replaced by the writer below, which uses the same path.
    ToolkitPdf(plain);  // makes the toolkit's application object
    constexpr int Pages = 24;
    {
        QPdfWriter writer(QString::fromStdString(plain));
        writer.setResolution(600);
        QPainter painter(&writer);
        painter.setFont(QFont("Liberation Serif", 12));
        for (int page = 0; page < Pages; ++page) {
            // The writer starts with a page already open, so the first round must not ask for one.
            if (page > 0) writer.newPage();
            for (int line = 0; line < 20; ++line)
                painter.drawText(300, 600 + line * 150, QString("page%1 line%2 of the fox").arg(page).arg(line));
        }
    }
    std::vector<Byte> original;
    {
        std::ifstream in(plain, std::ios::binary);
        original.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::vector<Byte> packed = PackPdfText(original);
    ASSERT_FALSE(packed.empty());
    EXPECT_LT(packed.size(), original.size());
    const std::string file = SandboxFile("pages-packed.pdf");
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(packed.data()), std::streamsize(packed.size()));

    const std::vector<TPdfPage> before = ReadPdfWords(plain), after = ReadPdfWords(file);
    ASSERT_EQ(before.size(), std::size_t(Pages));
    ASSERT_EQ(after.size(), std::size_t(Pages));
    for (int page = 0; page < Pages; ++page) {
        SCOPED_TRACE(page);
        ASSERT_EQ(after[page].Words.size(), before[page].Words.size());
        for (std::size_t i = 0; i < before[page].Words.size(); ++i)
            EXPECT_EQ(after[page].Words[i].Text, before[page].Words[i].Text);
        // The page's own number is in its words, so pages that changed places would be caught here
        // by name.
        EXPECT_NE(after[page].Find("page" + std::to_string(page)), nullptr);
    }
}

// PackPdfText answers with an empty result when it cannot follow a file, and the caller can then
// keep the original bytes. The cases damage a good file in different ways.
TEST_F(PrintPdfContentTest, AFileThePackerDoesNotKnowIsLeftAsItIs) {
    const std::vector<Byte> original = ToolkitPdf(SandboxFile("toolkit.pdf"));
    // The undamaged file does pack, so the empty results below come from the damage and not from
    // the file itself.
    ASSERT_FALSE(PackPdfText(original).empty());
    // Changes the last occurrence, since the table and its pointer stand near the end of the file.
    // If the text is not found the bytes come back unchanged, and the case then fails because the
    // packer accepts them.
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text(original.begin(), original.end());
        const std::size_t at = text.rfind(from);
        if (at != std::string::npos) text.replace(at, from.size(), to);
        return std::vector<Byte>(text.begin(), text.end());
    };
    const std::string head(original.begin(), original.end());
    // The third case puts a digit before the table's offset, so that 5000 would become 15000. The
    // fourth leaves the offset right but spoils the entry count of the table it points to.
    struct TCase {
        const char* Name;
        std::vector<Byte> Bytes;
    } cases[] = {
        {"not a PDF", std::vector<Byte>{'h', 'e', 'l', 'l', 'o'}},
        {"cut in half", std::vector<Byte>(original.begin(), original.begin() + std::ptrdiff_t(original.size() / 2))},
        {"a cross-reference table moved", replaced("startxref\n", "startxref\n1")},
        {"no table where it points", replaced("xref\n0 ", "xref\n0 x")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_TRUE(PackPdfText(c.Bytes).empty());
    }
}

}  // namespace
}  // namespace qrv::test
