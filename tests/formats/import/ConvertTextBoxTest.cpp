// Text boxes printed where the office suite prints them: printed/textbox.odt
// holds two framed text boxes, one on each page, placed from their
// paragraphs; the suite saved it as textbox.docx, .rtf and .doc and printed
// it as textbox.pdf. Each of those files, and each saved again by the
// converter as DOCX, RTF or DOC, prints every word of the boxes on the suite's
// page and within a few points of the suite's place.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/common/Sandbox.h"
#include "tests/formats/import/ConvertToolSupport.h"

using namespace qrv::test;

namespace {

// A word of a PDF as pdftotext -bbox reads it: its page (from 0) and the
// top left of its box in points.
struct TPlacedWord {
    std::string Text;
    int Page = 0;
    double Left = 0;
    double Top = 0;
};

std::vector<TPlacedWord> PlacedWords(const std::string& pdf) {
    std::vector<TPlacedWord> words;
    const std::string html = CommandOutput("pdftotext -bbox " + Quote(pdf) + " - 2>/dev/null");
    const std::regex word("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>");
    std::istringstream in(html);
    std::string line;
    int page = -1;
    std::smatch m;
    while (std::getline(in, line)) {
        if (line.find("<page ") != std::string::npos) ++page;
        else if (std::regex_search(line, m, word)) words.push_back({m[3], page, std::stod(m[1]), std::stod(m[2])});
    }
    return words;
}

// The words of the two boxes.
const char* const kBoxWords[] = {"Inside", "box", "alpha", "Second", "beta", "Gamma", "page", "two"};

// The top of the first word of a page (0 when the page has none).
double FirstWordTop(const std::vector<TPlacedWord>& words, int page) {
    for (const TPlacedWord& w : words)
        if (w.Page == page) return w.Top;
    return 0;
}

// Every box word of the printed file stands on the suite's page within
// three points of the suite's place; with fromFirstWord its height is
// taken below the first word of its page.
void ExpectBoxesAsTheSuitePrints(const std::string& pdf, bool fromFirstWord = false) {
    const std::vector<TPlacedWord> suite = PlacedWords(SourcePath("tests/formats/import/printed/textbox.pdf"));
    const std::vector<TPlacedWord> ours = PlacedWords(pdf);
    for (const char* text : kBoxWords) {
        SCOPED_TRACE(text);
        const TPlacedWord* expected = nullptr;
        for (const TPlacedWord& w : suite)
            if (w.Text == text && expected == nullptr) expected = &w;
        ASSERT_NE(expected, nullptr);
        const TPlacedWord* found = nullptr;
        for (const TPlacedWord& w : ours)
            if (w.Text == text && found == nullptr) found = &w;
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->Page, expected->Page);
        EXPECT_NEAR(found->Left, expected->Left, 3.0);
        const double ourBase = fromFirstWord ? FirstWordTop(ours, found->Page) : 0;
        const double suiteBase = fromFirstWord ? FirstWordTop(suite, expected->Page) : 0;
        EXPECT_NEAR(found->Top - ourBase, expected->Top - suiteBase, 3.0);
    }
}

}  // namespace

TEST(ConvertTextBox, TextBoxesPrintWhereTheSuitePrintsThem) {
    if (!HavePdfTools()) GTEST_SKIP() << "poppler's tools are not installed";
    for (const char* source : {"docx", "rtf", "doc"}) {
        SCOPED_TRACE(source);
        const std::string input = SourcePath(std::string("tests/formats/import/printed/textbox.") + source);
        const std::string pdf = SandboxFile(std::string("textbox-") + source + ".pdf");
        const TRun run = RunConverter(Quote(input) + " " + Quote(pdf));
        ASSERT_EQ(run.Status, 0) << run.Output;
        ExpectBoxesAsTheSuitePrints(pdf);
    }
}

// Saved again as DOCX, RTF or DOC, the boxes keep their place and text.
TEST(ConvertTextBox, TextBoxesSurviveSaving) {
    if (!HavePdfTools()) GTEST_SKIP() << "poppler's tools are not installed";
    for (const char* source : {"docx", "rtf", "doc"}) {
        for (const char* target : {"docx", "rtf", "doc"}) {
            SCOPED_TRACE(std::string(source) + " saved as " + target);
            const std::string input = SourcePath(std::string("tests/formats/import/printed/textbox.") + source);
            const std::string saved = SandboxFile(std::string("saved-") + source + "." + target);
            const std::string pdf = SandboxFile(std::string("saved-") + source + "-" + target + ".pdf");
            const TRun save = RunConverter(Quote(input) + " " + Quote(saved));
            ASSERT_EQ(save.Status, 0) << save.Output;
            const TRun print = RunConverter(Quote(saved) + " " + Quote(pdf));
            ASSERT_EQ(print.Status, 0) << print.Output;
            ExpectBoxesAsTheSuitePrints(pdf);
        }
    }
}

// A web page has no floating boxes of text: each box's text follows the
// paragraph that anchors it, none of it lost.
TEST(ConvertTextBox, AWebPageKeepsTheTextOfTextBoxes) {
    const std::string page = SandboxFile("textbox.htm");
    const TRun run = RunConverter(Quote(SourcePath("tests/formats/import/printed/textbox.docx")) + " " + Quote(page));
    ASSERT_EQ(run.Status, 0) << run.Output;
    const std::string html = ReadWholeFile(page);
    for (const char* text : {"Inside the box alpha", "Second line beta", "Gamma on page two", "Another paragraph of the body"})
        EXPECT_NE(html.find(text), std::string::npos) << text;
    EXPECT_LT(html.find("Body text before the box"), html.find("Inside the box alpha"));
    EXPECT_LT(html.find("Inside the box alpha"), html.find("Another paragraph of the body"));
}

// The office suite prints the boxes of the converter's DOCX, RTF and DOC
// files of textbox.docx where it prints its own. Heights count from the
// first word of the page: the suite gives a page that follows a page break
// at the end of a paragraph (as RTF and DOC files hold it) an empty first
// line, which moves all of that page down.
TEST(ConvertTextBox, TheSuitePrintsTheBoxesOfTheConvertersFilesInPlace) {
    if (!HavePdfTools()) GTEST_SKIP() << "poppler's tools are not installed";
    if (std::system("command -v soffice >/dev/null 2>&1") != 0) GTEST_SKIP() << "the office suite is not installed";
    const std::string input = SourcePath("tests/formats/import/printed/textbox.docx");
    const std::string folder = SandboxFile("suite");
    for (const char* target : {"docx", "rtf", "doc"}) {
        SCOPED_TRACE(target);
        const std::string saved = SandboxFile(std::string("for-suite.") + target);
        const TRun save = RunConverter(Quote(input) + " " + Quote(saved));
        ASSERT_EQ(save.Status, 0) << save.Output;
        const std::string pdf = folder + "/for-suite.pdf";
        std::filesystem::remove(pdf);
        CommandOutput("HOME=" + Quote(folder) + " soffice --headless -env:UserInstallation=file://" + SandboxFile("profile") +
                      " --convert-to pdf --outdir " + Quote(folder) + " " + Quote(saved) + " 2>&1");
        ASSERT_TRUE(std::filesystem::exists(pdf));
        ExpectBoxesAsTheSuitePrints(pdf, true);
    }
}
