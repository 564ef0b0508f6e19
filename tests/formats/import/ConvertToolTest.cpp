// The converter program: a file in, a file out, one line on failure.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "document/model/TableRow.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/styles/TabManager.h"
#include "platform/sys/Files.h"
#include "platform/text/CharSets.h"
#include "tests/common/Sandbox.h"
#include "tests/formats/import/ConvertToolSupport.h"
#include "tests/formats/import/LoadTestSupport.h"

using namespace qrv::test;

namespace {

// The text another program reads from an RTF file; empty when it is not
// installed.
std::string TextByPandoc(const std::string& rtf) {
    if (std::system("command -v pandoc >/dev/null 2>&1") != 0) return std::string();
    return CommandOutput("pandoc -f rtf -t plain --wrap=none " + Quote(rtf) + " 2>/dev/null");
}

}  // namespace

TEST(ConvertTool, WriteAndTextFilesBecomeRtfWithTheirText) {
    if (!CorpusAvailable()) GTEST_SKIP() << "no corpus";
    struct Case {
        const char* file;
        const char* snippet;
    };
    for (const Case& c : {Case{"wri/tika__testMSWriteFile.wri", "Document Register"},
                          Case{"wri/poi__MSWriteOld.wri", "SUBSCRIBER IDENTITY CONFIDENTIALITY"},
                          Case{"txt/textract__raw_text.txt", "the"},
                          Case{"rtf/tika__testRTFWithCurlyBraces.rtf", "some text inside curly brackets"}}) {
        SCOPED_TRACE(c.file);
        const std::string out = SandboxFile("out.rtf");
        const TRun run = RunConverter(Quote(CorpusPath(c.file)) + " " + Quote(out) + " --times");
        EXPECT_EQ(run.Status, 0) << run.Output;
        EXPECT_NE(run.Output.find("load "), std::string::npos) << run.Output;
        EXPECT_NE(run.Output.find("peak memory"), std::string::npos);
        ASSERT_TRUE(FileExists(out));
        std::ifstream in(out, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        EXPECT_EQ(bytes.str().rfind("{\\rtf1", 0), 0u);
        const std::string text = TextByPandoc(out);
        if (!text.empty()) {
            EXPECT_NE(text.find(c.snippet), std::string::npos) << text.substr(0, 400);
        }
        DeleteFile(out);
    }
}

// An ODT file's table stays a table: the RTF file read again has its rows
// and cells.
TEST(ConvertTool, OdtTablesStayTablesInRtf) {
    if (!CorpusAvailable()) GTEST_SKIP() << "no corpus";
    const std::string out = SandboxFile("table.rtf");
    const TRun run = RunConverter(Quote(CorpusPath("odt/pandoc__tableWithSpans.odt")) + " " + Quote(out));
    ASSERT_EQ(run.Status, 0) << run.Output;
    TFontManager fonts{ANSI_CHARSET};
    TTabManager tabs;
    FontManager = &fonts;
    TabManager = &tabs;
    TDoc doc{true};
    TRecordedPrompts prompts;
    const bool opened = LoadFile(doc, out, prompts);
    if (opened) {
        EXPECT_EQ(doc.TableRows.Count(), 7);
        const Integer cells[] = {3, 2, 3, 3, 2, 2, 2};
        for (Integer r = 0; r < std::min<Integer>(doc.TableRows.Count(), 7); ++r)
            EXPECT_EQ(doc.TableRows.Get(r)->Record.CellCount, cells[r]) << "row " << r;
        EXPECT_NE(MainText(doc).find("Columnspan & Rowspan 2"), std::string::npos);
    }
    FontManager = nullptr;
    TabManager = nullptr;
    EXPECT_TRUE(opened);
    DeleteFile(out);
}

// The text of a DOCX file's text boxes (a VML rectangle's, a DrawingML
// shape's) stays in the RTF written from it, in the boxes' shape text
// (which pandoc, as with the office suite's own RTF, does not read).
TEST(ConvertTool, DocxTextBoxesStayInTheRtf) {
    if (!CorpusAvailable()) GTEST_SKIP() << "no corpus";
    const std::string out = SandboxFile("boxes.rtf");
    const TRun run = RunConverter(Quote(CorpusPath("docx/tika__testWORD_2006ml.docx")) + " " + Quote(out));
    ASSERT_EQ(run.Status, 0) << run.Output;
    std::ifstream in(out, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    for (const char* text : {"This is an engaging title page", "This is a text box", "This is text within a shape"})
        EXPECT_NE(bytes.str().find(text), std::string::npos) << text;
    const std::string text = TextByPandoc(out);
    if (!text.empty()) {
        EXPECT_NE(text.find("Second paragraph here"), std::string::npos) << text.substr(0, 400);
    }
    DeleteFile(out);
}

TEST(ConvertTool, RtfFilesBecomePlainText) {
    if (!CorpusAvailable()) GTEST_SKIP() << "no corpus";
    const std::string out = SandboxFile("out.txt");
    const TRun run = RunConverter(Quote(CorpusPath("rtf/tika__testRTFWithCurlyBraces.rtf")) + " " + Quote(out));
    ASSERT_EQ(run.Status, 0) << run.Output;
    std::ifstream in(out, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("{ some text inside curly brackets }"), std::string::npos) << text.str();
}

TEST(ConvertTool, RtfFilesBecomeWordDocumentsAndBack) {
    if (!CorpusAvailable()) GTEST_SKIP() << "no corpus";
    const std::string doc = SandboxFile("out.doc"), text = SandboxFile("back.txt");
    const TRun run = RunConverter(Quote(CorpusPath("rtf/tika__testRTFWithCurlyBraces.rtf")) + " " + Quote(doc));
    ASSERT_EQ(run.Status, 0) << run.Output;
    const TRun back = RunConverter(Quote(doc) + " " + Quote(text));
    ASSERT_EQ(back.Status, 0) << back.Output;
    std::ifstream in(text, std::ios::binary);
    std::stringstream read;
    read << in.rdbuf();
    EXPECT_NE(read.str().find("some text inside curly brackets"), std::string::npos) << read.str();
}

// An RTF file becomes a DOCX package that the converter opens again, and
// that pandoc reads with the same text where it is installed.
TEST(ConvertTool, RtfFilesBecomeDocxPackages) {
    if (!CorpusAvailable()) GTEST_SKIP() << "no corpus";
    const std::string docx = SandboxFile("out.docx");
    TRun run = RunConverter(Quote(CorpusPath("rtf/tika__testRTFWithCurlyBraces.rtf")) + " " + Quote(docx));
    ASSERT_EQ(run.Status, 0) << run.Output;
    std::ifstream in(docx, std::ios::binary);
    std::string head(4, '\0');
    in.read(head.data(), 4);
    EXPECT_EQ(head, "PK\x03\x04");
    const std::string text = SandboxFile("again.txt");
    run = RunConverter(Quote(docx) + " " + Quote(text));
    ASSERT_EQ(run.Status, 0) << run.Output;
    std::ifstream again(text, std::ios::binary);
    std::stringstream plain;
    plain << again.rdbuf();
    EXPECT_NE(plain.str().find("some text inside curly brackets"), std::string::npos) << plain.str();
    if (std::system("command -v pandoc >/dev/null 2>&1") != 0) return;
    std::string pandoc;
    if (FILE* pipe = popen(("pandoc -f docx -t plain --wrap=none " + Quote(docx) + " 2>/dev/null").c_str(), "r")) {
        std::array<char, 512> chunk{};
        while (std::fgets(chunk.data(), int(chunk.size()), pipe)) pandoc += chunk.data();
        pclose(pipe);
    }
    EXPECT_NE(pandoc.find("{ some text inside curly brackets }"), std::string::npos) << pandoc;
}

TEST(ConvertTool, WriteFilesBecomePlainText) {
    if (!CorpusAvailable()) GTEST_SKIP() << "no corpus";
    const std::string out = SandboxFile("out.txt");
    const TRun run = RunConverter(Quote(CorpusPath("wri/tika__testMSWriteFile.wri")) + " " + Quote(out));
    ASSERT_EQ(run.Status, 0) << run.Output;
    std::ifstream in(out, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("ISO/IEC JTC1/SC18/WG8 Document Register"), std::string::npos);
    EXPECT_NE(text.str().find("\r\n"), std::string::npos);
}

TEST(ConvertTool, FailuresSayWhyInOneLineAndWriteNothing) {
    const std::string out = SandboxFile("never.rtf");
    const std::string rtf = SandboxFile("in.rtf");
    std::ofstream(rtf) << "{\\rtf1 Hello}";
    const std::string doc = SandboxFile("in.doc");
    std::ofstream(doc, std::ios::binary) << std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(504, '\0');
    const std::string junk = SandboxFile("junk.bin");
    std::ofstream(junk, std::ios::binary) << std::string("\x01\x02\x03\x04", 4);
    struct Case {
        const char* name;
        std::string arguments;
        std::string named;
    };
    for (const Case& c : {Case{"missing input", Quote(SandboxFile("missing.wri")) + " " + Quote(out), "missing.wri"},
                          Case{"unknown output format", Quote(rtf) + " " + Quote(SandboxFile("x.xyz")), "x.xyz"},
                          Case{"a format without a reader", Quote(doc) + " " + Quote(out), "in.doc"},
                          Case{"binary junk", Quote(junk) + " " + Quote(out), "junk.bin"}}) {
        SCOPED_TRACE(c.name);
        const TRun run = RunConverter(c.arguments);
        EXPECT_NE(run.Status, 0);
        EXPECT_EQ(std::count(run.Output.begin(), run.Output.end(), '\n'), 1) << run.Output;
        EXPECT_NE(run.Output.find(c.named), std::string::npos) << run.Output;
        EXPECT_FALSE(FileExists(out));
    }
}

// A save onto a full disk says so, in its one line, for every format
// written through the save driver; the file that was there stays as it was
// and no temporary file is left. (It said "cannot be written in this
// format".) The full disk is a small memory file system mounted in a mount
// namespace of the test's own, which needs the right to mount.
TEST(ConvertTool, ASaveOntoAFullDiskNamesTheFullDiskAndKeepsTheOldFile) {
    if (std::system("unshare --mount true >/dev/null 2>&1") != 0) GTEST_SKIP() << "no right to mount";
    const std::string rtf = SandboxFile("in.rtf");
    std::ofstream(rtf) << "{\\rtf1 Hello full disk\\par}";
    const std::string full = SandboxFile("full");
    ::mkdir(full.c_str(), 0755);
    for (const char* name : {"out.rtf", "out.doc", "out.docx", "out.txt"}) {
        SCOPED_TRACE(name);
        const std::string out = full + "/" + name;
        const std::string script = "mount -t tmpfs -o size=64k tmpfs " + Quote(full) + " && printf old > " +
                                   Quote(out) + " && { dd if=/dev/zero of=" + Quote(full + "/fill") +
                                   " bs=4k 2>/dev/null; true; } && { env -u DISPLAY -u WAYLAND_DISPLAY " +
                                   ConverterPath() + " " + Quote(rtf) + " " + Quote(out) +
                                   " 2>&1; echo \"status $?\"; echo \"kept $(cat " + Quote(out) +
                                   ")\"; ls " + Quote(full) + "; }";
        const std::string file = SandboxFile("full.sh");
        std::ofstream(file) << script << "\n";
        const std::string output = CommandOutput("unshare --mount sh " + Quote(file));
        EXPECT_NE(output.find("No space left on device"), std::string::npos) << output;
        EXPECT_EQ(output.find("cannot be written in this format"), std::string::npos) << output;
        EXPECT_EQ(output.find("status 0"), std::string::npos) << output;
        EXPECT_NE(output.find("kept old\nfill\n" + std::string(name) + "\n"), std::string::npos) << output;
    }
}

// The converter prints through the window layer's module, beside it: the
// PDF holds the document's words. A copy of the converter in a folder
// without the module (a hard link, so that the program's own folder is that
// folder) still writes RTF and refuses a PDF in one line, writing nothing;
// the module of the current folder is not taken.
TEST(ConvertTool, PrintingToPdfNeedsTheWindowLayerModuleBesideTheConverter) {
    const std::string rtf = SandboxFile("in.rtf");
    std::ofstream(rtf) << "{\\rtf1{\\fonttbl{\\f0 DejaVu Sans;}}\\f0 Hello module\\par}";
    const std::string out = SandboxFile("out.rtf");
    const std::string pdf = SandboxFile("out.pdf");
    const TRun printed = RunConverter(Quote(rtf) + " " + Quote(pdf));
    ASSERT_EQ(printed.Status, 0) << printed.Output;
    if (std::system("command -v pdftotext >/dev/null 2>&1") == 0) {
        EXPECT_NE(CommandOutput("pdftotext " + Quote(pdf) + " - 2>/dev/null").find("Hello module"), std::string::npos);
    }
    ASSERT_EQ(std::remove(pdf.c_str()), 0);

    const std::string folder = SandboxFile("alone");
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    const std::string program = folder + "/convert";
    if (::link(ConverterPath().c_str(), program.c_str()) != 0) GTEST_SKIP() << "no hard link to the converter here";
    // Run from the build folder, where the module is: it must not be found
    // there.
    const std::string build = ConverterPath().substr(0, ConverterPath().find_last_of('/'));
    const TRun toRtf = RunConverter(Quote(rtf) + " " + Quote(out), Quote(program), build);
    EXPECT_EQ(toRtf.Status, 0) << toRtf.Output;
    std::ifstream written(out);
    const std::string text((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("Hello module"), std::string::npos);

    const TRun toPdf = RunConverter(Quote(rtf) + " " + Quote(pdf), Quote(program), build);
    EXPECT_NE(toPdf.Status, 0);
    EXPECT_EQ(std::count(toPdf.Output.begin(), toPdf.Output.end(), '\n'), 1) << toPdf.Output;
    EXPECT_NE(toPdf.Output.find("out.pdf"), std::string::npos) << toPdf.Output;
    EXPECT_NE(toPdf.Output.find("qrvgui.so"), std::string::npos) << toPdf.Output;
    EXPECT_FALSE(FileExists(pdf));
}

// A Windows metafile without the placeable header (the form RTF, DOC and
// Write store) draws in the PDF and is kept by the DOC, DOCX and HTML
// writers: the picture of the metafile fixture less its first 22 bytes.
TEST(ConvertTool, AWindowsMetafileWithoutThePlaceableHeaderIsDrawnAndKept) {
    std::string wmf = ReadWholeFile(SourcePath("tests/platform/gui/metafiles/santa.wmf"));
    ASSERT_GT(wmf.size(), 22u);
    wmf.erase(0, 22);
    std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 DejaVu Sans;}}\\f0 Before {\\pict\\wmetafile8\\picwgoal2000\\pichgoal2000 ";
    static const char kHex[] = "0123456789abcdef";
    for (const char c : wmf) rtf += std::string{kHex[Byte(c) >> 4], kHex[Byte(c) & 15]};
    rtf += "} after\\par}";
    const std::string source = SandboxFile("picture.rtf");
    std::ofstream(source, std::ios::binary) << rtf;

    // Printed: the picture's 2000 twips square at 36 dots per inch is about
    // 2,500 pixels, of which the two words darken a few dozen.
    if (std::system("pdftoppm -v >/dev/null 2>&1") == 0) {
        const std::string pdf = SandboxFile("picture.pdf");
        const TRun printed = RunConverter(Quote(source) + " " + Quote(pdf));
        ASSERT_EQ(printed.Status, 0) << printed.Output;
        const std::string prefix = SandboxFile("picture");
        ASSERT_EQ(std::system(("pdftoppm -r 36 -f 1 -l 1 -gray -singlefile " + Quote(pdf) + " " + Quote(prefix)).c_str()), 0);
        std::ifstream in(prefix + ".pgm", std::ios::binary);
        std::string magic;
        int w = 0, h = 0, max = 0;
        in >> magic >> w >> h >> max;
        in.get();
        std::vector<unsigned char> pixels(static_cast<std::size_t>(w) * h);
        in.read(reinterpret_cast<char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
        const auto ink = std::count_if(pixels.begin(), pixels.end(), [](unsigned char p) { return p < 200; });
        EXPECT_GT(ink, 600) << "the picture is drawn";
    }

    // Saved and read back, the picture is there; the web page has it beside it.
    for (const char* name : {"picture.doc", "picture.docx"}) {
        SCOPED_TRACE(name);
        const std::string saved = SandboxFile(name), back = SandboxFile(std::string(name) + ".rtf");
        TRun run = RunConverter(Quote(source) + " " + Quote(saved));
        ASSERT_EQ(run.Status, 0) << run.Output;
        run = RunConverter(Quote(saved) + " " + Quote(back));
        ASSERT_EQ(run.Status, 0) << run.Output;
        EXPECT_NE(ReadWholeFile(back).find("{\\pict"), std::string::npos);
    }
    const std::string page = SandboxFile("picture.html");
    const TRun run = RunConverter(Quote(source) + " " + Quote(page));
    ASSERT_EQ(run.Status, 0) << run.Output;
    EXPECT_NE(ReadWholeFile(page).find("src=\"picture_files/Img000001.png\""), std::string::npos);
    EXPECT_TRUE(FileExists(SandboxFile("picture_files/Img000001.png")));
}

// A document that asks for automatic hyphenation prints hyphenated, as the
// program prints it: long English words in a narrow column break at their
// hyphenation points with a hyphen at the line's end.
TEST(ConvertTool, ADocumentThatAsksForHyphenationPrintsHyphenated) {
    if (std::system("command -v pdftotext >/dev/null 2>&1") != 0) GTEST_SKIP() << "pdftotext is not installed";
    const std::string converter = ConverterPath();
    if (!FileExists(converter.substr(0, converter.rfind('/') + 1) + "Hyphenation.dat"))
        GTEST_SKIP() << "no hyphenation data beside the converter";
    const std::string rtf = SandboxFile("hyphenated.rtf");
    std::string words;
    for (int i = 0; i < 8; ++i) words += "internationalization representatives characteristically ";
    std::ofstream(rtf) << "{\\rtf1\\ansi{\\fonttbl{\\f0 DejaVu Sans;}}\\hyphauto1\\hyphhotz0"
                       << "\\pard\\lang1033\\ri6000\\f0\\fs24 " << words << "\\par}";
    const std::string pdf = SandboxFile("hyphenated.pdf");
    const TRun printed = RunConverter(Quote(rtf) + " " + Quote(pdf));
    ASSERT_EQ(printed.Status, 0) << printed.Output;
    const std::string text = CommandOutput("pdftotext -layout " + Quote(pdf) + " - 2>/dev/null");
    int hyphenated = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.size() > 1 && line.back() == '-') ++hyphenated;
    EXPECT_GT(hyphenated, 0) << text;
    ASSERT_EQ(std::remove(pdf.c_str()), 0);
}

TEST(ConvertTool, RtfBecomesAWebPageWithItsPictureBesideIt) {
    if (!CorpusAvailable()) GTEST_SKIP() << "no corpus";
    const std::string out = SandboxFile("page.html");
    const TRun run = RunConverter(Quote(CorpusPath("rtf/rtf.js__simplepngbin.rtf")) + " " + Quote(out));
    ASSERT_EQ(run.Status, 0) << run.Output;
    std::ifstream in(out, std::ios::binary);
    std::stringstream page;
    page << in.rdbuf();
    EXPECT_EQ(page.str().rfind("<html>\r\n<head>", 0), 0u);
    EXPECT_NE(page.str().find("src=\"page_files/Img000001.png\""), std::string::npos) << page.str();
    EXPECT_TRUE(FileExists(SandboxFile("page_files/Img000001.png")));
}

// The same page as XHTML: an XML parser reads it, and another program
// shows the same text as from the HTML page.
TEST(ConvertTool, RtfBecomesAnXhtmlPageWithTheSameText) {
    if (!CorpusAvailable()) GTEST_SKIP() << "no corpus";
    const std::string source = Quote(CorpusPath("rtf/rtf.js__simplepngbin.rtf"));
    const std::string html = SandboxFile("same.htm");
    const std::string xhtml = SandboxFile("page.xhtml");
    ASSERT_EQ(RunConverter(source + " " + Quote(html)).Status, 0);
    const TRun run = RunConverter(source + " " + Quote(xhtml));
    ASSERT_EQ(run.Status, 0) << run.Output;
    std::ifstream in(xhtml, std::ios::binary);
    std::stringstream page;
    page << in.rdbuf();
    EXPECT_EQ(page.str().rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>", 0), 0u);
    EXPECT_NE(page.str().find("<img border=\"0\" src=\"page_files/Img000001.png\""), std::string::npos) << page.str();
    if (FileExists("/usr/bin/python3")) {
        TRun parsed;
        const std::string script = "import sys, xml.etree.ElementTree as E; print(E.parse(sys.argv[1]).getroot().tag)";
        FILE* pipe = ::popen(("/usr/bin/python3 -c " + Quote(script) + " " + Quote(xhtml) + " 2>&1").c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        char chunk[512];
        std::size_t n = 0;
        while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) parsed.Output.append(chunk, n);
        ::pclose(pipe);
        EXPECT_EQ(parsed.Output, "{http://www.w3.org/1999/xhtml}html\n");
    }
    if (!FileExists("/usr/bin/pandoc")) GTEST_SKIP() << "pandoc is not installed";
    const auto shown = [](const std::string& path) {
        std::string out;
        if (FILE* pipe = ::popen(("/usr/bin/pandoc -f html -t plain " + Quote(path) + " 2>/dev/null").c_str(), "r")) {
            char chunk[4096];
            std::size_t n = 0;
            while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) out.append(chunk, n);
            ::pclose(pipe);
        }
        return out;
    };
    const std::string text = shown(xhtml);
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(text, shown(html));
}
