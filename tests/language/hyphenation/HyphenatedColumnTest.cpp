// A justified narrow column of the bench book's text, printed to PDF: with
// automatic hyphenation on, lines end inside words with a hyphen, each at
// a point the hyphenation data gives the word; turned off, no line ends
// inside a word.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "document/layout/printing/DocPrint.h"
#include "document/layout/lines/HyphenationService.h"
#include "document/model/Document.h"
#include "language/hyphenation/HyphManager.h"
#include "tests/common/Sandbox.h"
#include "tests/document/layout/PrintTestSupport.h"
#include "tests/language/hyphenation/HyphenationTestSupport.h"

namespace {

using namespace qrv::test;

// Borrowed from the fixture's manager_, because the free function below has no fixture to reach.
// It is non-null only between the end of SetUp and TearDown.
THyphManager* BuiltData = nullptr;

// Returns false and leaves breaks alone when the language has no data. A word with no division
// point still returns true, with whatever list Hyphenate gave.
bool HyphenateWithBuiltData(Integer language, const WideString& word, std::vector<Integer>& breaks) {
    TLangHyphData& data = BuiltData->GetLangData(language);
    if (!data.HasData) return false;
    breaks = data.Hyphenate(word);
    return true;
}

// The plain paragraphs of the book's first licence after its preamble,
// ASCII only, as RTF paragraphs.
std::string BookParagraphs(std::size_t count, std::vector<std::string>& words) {
    std::ifstream in(qrv::test::SourcePath("../shared/bench-docs/book.md"));
    const std::string md((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // If the sentence is not found, the loop never runs and both the RTF and words stay empty, so
    // the test fails on its minimum of five divisions.
    std::size_t at = md.find("The GNU General Public License is a free");
    std::string rtf;
    std::size_t taken = 0;
    while (at != std::string::npos && at < md.size() && taken < count) {
        std::size_t end = md.find("\n\n", at);
        if (end == std::string::npos) end = md.size();
        std::string text;
        for (std::size_t i = at; i < end; ++i) {
            // A line break inside a paragraph becomes a space, since RTF ignores raw newlines and
            // the words on either side would run together.
            const char c = md[i] == '\n' ? ' ' : md[i];
            if (static_cast<unsigned char>(c) >= 0x80) continue;
            if (c == '\\' || c == '{' || c == '}') text += '\\';
            text += c;
        }
        std::string word;
        // The added space flushes a word that ends the paragraph. Words are runs of letters, so
        // "copy-left" is stored as "copy" and "left".
        for (const char c : text + ' ') {
            if (std::isalpha(static_cast<unsigned char>(c))) {
                word += c;
            } else if (!word.empty()) {
                words.push_back(word);
                word.clear();
            }
        }
        rtf += "\\pard\\qj\\plain\\f0\\fs22\\lang1033 " + text + "\\par\n";
        ++taken;
        at = md.find_first_not_of('\n', end);
    }
    return rtf;
}

class HyphenatedColumn : public PrintDocFixture {
protected:
    void SetUp() override {
        PrintDocFixture::SetUp();
        if (!HavePoppler()) GTEST_SKIP() << "poppler-utils are not installed";
        manager_ = std::make_unique<THyphManager>(qrv::test::BuiltHyphenationDataPath());
        if (!manager_->FileUsable()) GTEST_SKIP() << "no Hyphenation.dat was built";
        if (!std::ifstream(qrv::test::SourcePath("../shared/bench-docs/book.md"))) GTEST_SKIP() << "no bench book";
        // Set before the service is installed, because HyphenateWithBuiltData dereferences it
        // without a check.
        BuiltData = manager_.get();
        saved_ = HyphenateWordService;
        HyphenateWordService = &HyphenateWithBuiltData;
    }
    void TearDown() override {
        HyphenateWordService = saved_;
        BuiltData = nullptr;
        PrintDocFixture::TearDown();
    }

    // The printed words that end in a hyphen the text does not have, with
    // the word that starts the next line.
    std::vector<std::pair<std::string, std::string>> DividedWords(bool hyphenate) {
        // Filled by BookParagraphs while the RTF string is built, so it can be read only after
        // that. The margins leave 12240 - 5040 - 4320 = 2880 twips, at 1440 to the inch.
        std::vector<std::string> words;
        // A column of 2 inches on a letter page.
        const std::string rtf = std::string("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Liberation Serif;}}") +
                                (hyphenate ? "\\hyphauto1" : "\\hyphauto0") +
                                "\\paperw12240\\paperh15840\\margl5040\\margr4320\\margt1440\\margb1440\n" +
                                BookParagraphs(12, words) + "}";
        TDoc& doc = LoadRtf(rtf);
        const std::string file = SandboxFile(hyphenate ? "on.pdf" : "off.pdf");
        EXPECT_TRUE(PrintDocumentToPdf(doc, file, 300));
        std::vector<std::pair<std::string, std::string>> divided;
        const std::set<std::string> known(words.begin(), words.end());
        // The last word of each printed line and the first of the next.
        std::vector<std::string> printed;
        std::istringstream lines(RunAndRead("pdftotext -layout " + Quote(file) + " -"));
        for (std::string line; std::getline(lines, line);) {
            std::istringstream in(line);
            std::string first, last;
            for (std::string w; in >> w;) {
                // A line of one word gives that word as both first and last, so every printed line
                // adds exactly two entries.
                if (first.empty()) first = w;
                last = w;
            }
            // Blank lines add nothing, so a word divided before a gap or a page end is still
            // paired with the next line of text.
            if (first.empty()) continue;
            printed.push_back(first);
            printed.push_back(last);
        }
        // Last words sit at odd indexes and the next line's first word follows each: with three
        // lines, i is 1 and then 3. The final line has no successor and is left out.
        for (std::size_t i = 1; i + 1 < printed.size(); i += 2) {
            const std::string& w = printed[i];
            if (w.size() < 3 || w.back() != '-' || !std::isalpha(static_cast<unsigned char>(w[w.size() - 2]))) continue;
            // A hyphen of the text itself ("copy-" of "copy-left") is no division.
            std::string head = w.substr(0, w.size() - 1);
            const std::size_t cut = head.find_last_of("-(\"'");
            if (cut != std::string::npos) head = head.substr(cut + 1);
            // Stops at the first non-letter, as the splitting in BookParagraphs does: "exclu-"
            // followed by "sive," gives "exclu" and "sive", looked up as "exclusive".
            std::string tail;
            for (const char c : printed[i + 1])
                if (std::isalpha(static_cast<unsigned char>(c))) tail += c;
                else break;
            if (known.count(head + tail)) divided.push_back({head, tail});
        }
        return divided;
    }

    std::unique_ptr<THyphManager> manager_;
    THyphenateWordService saved_ = nullptr;
};

TEST_F(HyphenatedColumn, LinesEndInsideWordsAtTheirHyphenationPointsOnlyWhenItIsOn) {
    const auto divided = DividedWords(true);
    // Without a minimum, an empty result would pass the loop below unchecked.
    EXPECT_GE(divided.size(), 5u) << "too few lines end inside a word";
    // 9 is the primary language of 1033, the \lang value in the RTF (1033 & 0x3FF = 9).
    TLangHyphData& english = manager_->GetLangData(9);
    for (const auto& [head, tail] : divided) {
        const std::string whole = head + tail;
        const std::vector<Integer> breaks = english.Hyphenate(WideString(whole.begin(), whole.end()));
        // The break must equal the number of letters before the hyphen, so "exclu-sive" needs a 5
        // in the list.
        EXPECT_NE(std::find(breaks.begin(), breaks.end(), static_cast<Integer>(head.size())), breaks.end())
            << head << "-" << tail;
    }
    // The service is still installed here, so only \hyphauto0 in the document can keep words
    // whole.
    EXPECT_TRUE(DividedWords(false).empty());
}

}  // namespace
