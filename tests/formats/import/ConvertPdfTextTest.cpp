// The converter's PDF files carry their text: every face the printer draws
// with is embedded with its characters, so that poppler reads back every
// printed word, in Greek, Cyrillic and Czech too, and whatever other files
// of the same family the system has.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/common/Sandbox.h"
#include "tests/formats/import/ConvertToolSupport.h"

using namespace qrv::test;

namespace {

// The three sentences of printed/unicode.*: the office suite wrote them
// from unicode.html, once in Cambria and once in Times New Roman.
const char* const kSentences =
    "Greek: Καλημέρα κόσμε. Cyrillic: Съешь же ещё этих мягких французских булок. "
    "Czech: Příliš žluťoučký kůň úpěl ďábelské ódy.";

// The words of a text, without the punctuation after them.
std::vector<std::string> WordsOf(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    std::string word;
    while (in >> word) {
        while (!word.empty() && (word.back() == '.' || word.back() == ':' || word.back() == ',')) word.pop_back();
        if (!word.empty()) words.push_back(word);
    }
    return words;
}

// How often the word stands in the text as a whole word.
int Occurrences(const std::string& text, const std::string& word) {
    int count = 0;
    for (const std::string& w : WordsOf(text)) count += w == word ? 1 : 0;
    return count;
}

// Prints a document through the converter; the PDF's text layer and font
// list, or the converter's complaint.
struct TPrinted {
    TRun Run;
    std::string Text;
    std::string Fonts;
};

TPrinted Print(const std::string& input, const std::string& environment = "") {
    TPrinted printed;
    const std::string pdf = SandboxFile(std::filesystem::path(input).stem().string() + ".pdf");
    printed.Run = RunConverter(Quote(input) + " " + Quote(pdf), ConverterPath(), ".", environment);
    printed.Text = PdfText(pdf);
    printed.Fonts = PdfFonts(pdf);
    return printed;
}

// A copy of a font file that differs from it in its header's date: the same
// family, style and glyphs in another file, as when two versions of a face
// are installed side by side.
void WriteAnotherVersion(const std::string& from, const std::string& to) {
    std::string bytes = ReadWholeFile(from);
    ASSERT_GT(bytes.size(), 12u);
    const auto u16 = [&](std::size_t at) { return (Byte(bytes[at]) << 8) | Byte(bytes[at + 1]); };
    const auto u32 = [&](std::size_t at) { return (std::size_t(u16(at)) << 16) | u16(at + 2); };
    const int tables = u16(4);
    for (int i = 0; i < tables; ++i) {
        const std::size_t entry = 12 + 16 * std::size_t(i);
        if (bytes.compare(entry, 4, "head") != 0) continue;
        const std::size_t head = u32(entry + 8);
        ASSERT_LT(head + 36, bytes.size());
        bytes[head + 28] = char(bytes[head + 28] ^ 0x55);  // the modification date
        WriteWholeFile(to, bytes);
        return;
    }
    FAIL() << "no head table in " << from;
}

// The test fonts with a second file of Liberation Serif and Liberation
// Sans beside them (listed first); the environment setting that makes a
// program see them.
std::string FontsWithSecondVersions() {
    const std::string folder = SandboxFile("fonts");
    for (const char* face : {"LiberationSerif-Regular.ttf", "LiberationSans-Regular.ttf"})
        WriteAnotherVersion("/usr/share/fonts/truetype/liberation2/" + std::string(face), folder + "/" + face);
    std::string conf = ReadWholeFile(SourcePath("tests/common/fonts.conf"));
    const std::size_t dirs = conf.find("  <dir>");
    const std::size_t globs = conf.find("      <glob>");
    if (dirs == std::string::npos || globs == std::string::npos || globs < dirs) return std::string();
    conf.insert(globs, "      <glob>" + folder + "/*.ttf</glob>\n");
    conf.insert(dirs, "  <dir>" + folder + "</dir>\n");
    const std::string file = SandboxFile("fonts.conf");
    WriteWholeFile(file, conf);
    return "FONTCONFIG_FILE=" + Quote(file);
}

}  // namespace

// Text in the faces nearly every document uses prints as text, though the
// system has two files of each face's family (say two versions of the
// Liberation faces): the printer embeds the very face it measured. An ODT
// with a heading, emphasis and a footnote prints all its words.
TEST(ConvertPdfText, EveryFaceIsEmbeddedBesideAnotherFileOfItsFamily) {
    if (!HavePdfTools()) GTEST_SKIP() << "poppler's tools are not installed";
    const std::string environment = FontsWithSecondVersions();
    ASSERT_FALSE(environment.empty());
    struct Case {
        const char* Name;
        std::string Rtf;
    };
    const Case cases[] = {
        {"serif", "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset0 Liberation Serif;}}\\pard Hello world\\par}"},
        {"arial", "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset0 Arial;}}\\pard Hello world\\par}"},
        {"times", "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset0 Times New Roman;}}\\pard Hello world\\par}"},
        {"times256", "{\\rtf1\\ansi{\\fonttbl{\\f0\\froman\\fcharset256 Times;}}\\pard Hello world\\par}"},
        {"dejavu", "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset0 DejaVu Sans;}}\\pard Hello world\\par}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string rtf = SandboxFile(std::string(c.Name) + ".rtf");
        WriteWholeFile(rtf, c.Rtf);
        const TPrinted printed = Print(rtf, environment);
        ASSERT_EQ(printed.Run.Status, 0) << printed.Run.Output;
        EXPECT_FALSE(printed.Fonts.empty());
        EXPECT_EQ(WordsOf(printed.Text), (std::vector<std::string>{"Hello", "world"}));
    }

    const TPrinted notes = Print(SourcePath("tests/formats/import/printed/notes.odt"), environment);
    ASSERT_EQ(notes.Run.Status, 0) << notes.Run.Output;
    const std::string source = ReadWholeFile(SourcePath("tests/formats/import/printed/notes.md"));
    for (const char* word : {"Notes", "Some", "emphasised", "words", "strong", "ones", "note", "More", "text",
                             "follows", "here", "footnote", "emphasis", "too"}) {
        EXPECT_TRUE(Contains(source, word)) << word;
        EXPECT_GE(Occurrences(notes.Text, word), 1) << word << "\n" << notes.Text;
    }
}

// The three sentences as the office suite writes them in each format, in
// Cambria (which is not installed: Caladea stands in, and lacks Greek and
// Cyrillic) and in Times New Roman: every word prints with its own
// letters, in both paragraphs.
TEST(ConvertPdfText, GreekCyrillicAndCzechPrintWithTheirOwnLetters) {
    if (!HavePdfTools()) GTEST_SKIP() << "poppler's tools are not installed";
    for (const char* name : {"unicode.docx", "unicode.rtf", "unicode.doc", "unicode.odt"}) {
        SCOPED_TRACE(name);
        const TPrinted printed = Print(SourcePath(std::string("tests/formats/import/printed/") + name));
        ASSERT_EQ(printed.Run.Status, 0) << printed.Run.Output;
        for (const std::string& word : WordsOf(kSentences))
            EXPECT_EQ(Occurrences(printed.Text, word), 2) << word << "\n" << printed.Text;
    }
}
