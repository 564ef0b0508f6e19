// What the print job's PDF file is made of: a font used on every page is
// embedded once, a line of many differently coloured runs within one clip
// states that clip once (not once a run), and the file of a short
// document stays small, its words still text.

#include "document/layout/DocPrint.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "tests/document/layout/PrintTestSupport.h"

namespace qrv::test {
namespace {

std::string ReadBytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Inflate(const std::string& packed) {
    std::string out;
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return out;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    z.avail_in = static_cast<uInt>(packed.size());
    char buffer[65536];
    int rc = Z_OK;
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
    std::string Dictionary;
    std::string Data;
};

std::vector<TPdfStream> ReadStreams(const std::string& file) {
    const std::string pdf = ReadBytes(file);
    std::vector<TPdfStream> streams;
    std::size_t at = 0;
    while ((at = pdf.find("stream", at)) != std::string::npos) {
        if (at >= 3 && pdf.compare(at - 3, 3, "end") == 0) {
            at += 6;
            continue;
        }
        const std::size_t dictStart = pdf.rfind("obj", at);
        std::size_t begin = at + 6;
        if (pdf.compare(begin, 2, "\r\n") == 0) begin += 2;
        else if (pdf[begin] == '\n') begin += 1;
        const std::size_t end = pdf.find("endstream", begin);
        if (end == std::string::npos || dictStart == std::string::npos) break;
        TPdfStream s;
        s.Dictionary = pdf.substr(dictStart, at - dictStart);
        const std::string raw = pdf.substr(begin, end - begin);
        s.Data = s.Dictionary.find("/FlateDecode") != std::string::npos ? Inflate(raw) : raw;
        streams.push_back(std::move(s));
        at = end + 9;
    }
    return streams;
}

int CountOf(const std::string& text, const std::regex& pattern) {
    return static_cast<int>(std::distance(std::sregex_iterator(text.begin(), text.end(), pattern), std::sregex_iterator()));
}

class PrintPdfContentTest : public PrintDocFixture {
protected:
    void SetUp() override {
        PrintDocFixture::SetUp();
        if (!HavePoppler()) GTEST_SKIP() << "poppler-utils are not installed";
    }
    std::string Print(TDoc& doc) {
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
        for (int i = 0; i < 12; ++i)
            rtf += "\\pard\\fs24 P" + std::to_string(page) +
                   " paragraph of running text, long enough to wrap onto a second line of the page so "
                   "that every page holds a few hundred glyphs.\\par\n";
        if (page == 1) rtf += "\\page\n";
    }
    const std::string out = Print(LoadRtf(rtf + "}"));
    ASSERT_EQ(ReadPdfInfo(out).Pages, 2);

    const std::string fonts = RunAndRead("pdffonts " + Quote(out) + " 2>/dev/null");
    EXPECT_EQ(CountOf(fonts, std::regex("LiberationSerif")), 1) << fonts;
    EXPECT_TRUE(std::regex_search(fonts, std::regex("LiberationSerif\\S*\\s+CID TrueType\\s+\\S+\\s+yes"))) << fonts;
    int fontFiles = 0;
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
    for (int i = 0; i < 40; ++i) rtf += "{\\cf" + std::to_string(1 + i % 2) + " w" + std::to_string(i) + "} ";
    const std::string out = Print(LoadRtf(rtf + "\\par}"));

    std::string content;
    for (const TPdfStream& s : ReadStreams(out))
        if (s.Data.find(" Tj") != std::string::npos) content += s.Data;
    ASSERT_FALSE(content.empty());
    EXPECT_GE(CountOf(content, std::regex("BT\n")), 80);
    EXPECT_LE(CountOf(content, std::regex("W\\*? n\n")), 4) << content.substr(0, 4000);

    const std::vector<TPdfPage> pages = ReadPdfWords(out);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NE(pages[0].Find("w0"), nullptr);
    EXPECT_NE(pages[0].Find("w39"), nullptr);
}

}  // namespace
}  // namespace qrv::test
