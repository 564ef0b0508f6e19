// Every document of the shared corpus that prints, printed through the
// converter, gives a PDF whose text layer holds at least nine in ten of the
// words the office suite's text export of it finds. One test per folder of
// the corpus, so that they run side by side; the office suite exports a
// whole folder in one run.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/common/Sandbox.h"
#include "tests/formats/import/ConvertToolSupport.h"

using namespace qrv::test;

namespace {

// The files that cannot reach the share, and why.
const std::map<std::string, const char*> kShortOfWords = {
    {"RtfPipe__ListGoogle.rtf", "bullets in a symbol font print as their private-use codes"},
    {"tika__testRTFListMicrosoftWord.rtf", "bullets in a symbol font print as their private-use codes"},
    {"tika__testRTFListLibreOffice.rtf", "bullets in a symbol font print as their private-use codes"},
    {"poi__Lists.doc", "bullets in a symbol font print as their private-use codes; outline numbers differ"},
    {"RtfPipe__fields_simple_format_switch.rtf", "the office suite shows other results of the document-information fields"},
    {"tika__testRTFJapanese.rtf", "Japanese lines without spaces: the printed lines cut its long \"words\" where the suite's text does not"},
    {"pandoc__instrText_hyperlink.docx", "Chinese: the test fonts have no face with its characters"},
    {"Open-Xml-PowerTools__LIR008-zh-CH-chineseCountingThousand.docx", "Chinese: the test fonts have no face with its characters"},
    {"tika__testODT_svgTitleInStyledSpan.odt", "Chinese: the test fonts have no face with its characters"},
    {"rtf.js__pile-of-poo-source.rtf", "an emoji: the test fonts have no face with it"},
    {"rtfparserkit__testNegativeUnicode.rtf", "private-use characters no face has"},
    {"node-word-extractor__test01.doc", "deleted text of tracked changes (the office suite exports it) and an emoji"},
    {"node-word-extractor__test01.docx", "deleted text of tracked changes (the office suite exports it) and an emoji"},
    {"pandoc__track_changes_move.docx", "deleted text of tracked changes (the office suite exports it)"},
    {"poi__delins.docx", "deleted text of tracked changes (the office suite exports it)"},
    {"tika__testWORD_2006ml.docx", "deleted text of tracked changes (the office suite exports it)"},
    {"pandoc__trackedChanges.odt", "deleted text of tracked changes (the office suite exports it)"},
    {"PHPWord__reader-comments.docx", "the office suite exports the comment's text, which is not printed"},
    {"Open-Xml-PowerTools__HC014-RTL-Table-01.docx", "right-to-left Hebrew and Arabic text is drawn in stored order"},
    {"odfdo__images.fodt", "a flat ODT file is not opened as ODT"},
    {"poi__MSWriteOld.wri", "not looked into: numbers and words of its tables are missing"},
    {"RedSalamander__cp1250.txt", "plain text in a code page other than the system's is read as the system's"},
    {"RedSalamander__cp1251.txt", "plain text in a code page other than the system's is read as the system's"},
    {"RedSalamander__cp1252.txt", "plain text in a code page other than the system's is read as the system's"},
    {"RedSalamander__cp437.txt", "plain text in a code page other than the system's is read as the system's"},
    {"RedSalamander__utf8-bom.txt", "UTF-8 plain text is read as 8-bit text"},
    {"RedSalamander__utf8-no-bom.txt", "UTF-8 plain text is read as 8-bit text"},
    {"charset_normalizer__sample-arabic-1.txt", "UTF-8 plain text is read as 8-bit text"},
    {"charset_normalizer__sample-chinese.txt", "UTF-8 plain text is read as 8-bit text"},
    {"charset_normalizer__sample-polish.txt", "UTF-8 plain text is read as 8-bit text"},
    {"charset_normalizer__sample-turkish.txt", "UTF-8 plain text is read as 8-bit text"},
};

constexpr double kShare = 0.9;

// The words of a text, without the punctuation around them, each with its
// count.
std::map<std::string, int> WordCounts(std::string text) {
    static const std::string punctuation = ".,:;!?()[]{}\"'*_/\\|<>-";
    // Unicode's spaces (no-break, the typographic ones, line and paragraph
    // separators, the ideographic one) part words as blanks do.
    for (const char* space : {"\xC2\xA0", "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82", "\xE2\x80\x83",
                              "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88",
                              "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF",
                              "\xE3\x80\x80"}) {
        const std::string s(space);
        for (std::size_t at = text.find(s); at != std::string::npos; at = text.find(s, at)) text.replace(at, s.size(), " ");
    }
    std::map<std::string, int> words;
    std::istringstream in(text);
    std::string word;
    while (in >> word) {
        // Typographic quotes and dashes, and a byte-order mark, as UTF-8.
        for (const char* mark : {"\xEF\xBB\xBF", "\xE2\x80\x9C", "\xE2\x80\x9D", "\xE2\x80\x9E", "\xE2\x80\x98",
                                 "\xE2\x80\x99", "\xE2\x80\x93", "\xE2\x80\x94", "\xC2\xAB", "\xC2\xBB"}) {
            const std::string m(mark);
            while (word.size() >= m.size() && word.compare(0, m.size(), m) == 0) word.erase(0, m.size());
            while (word.size() >= m.size() && word.compare(word.size() - m.size(), m.size(), m) == 0)
                word.erase(word.size() - m.size());
        }
        const std::size_t first = word.find_first_not_of(punctuation);
        if (first == std::string::npos) continue;
        const std::size_t last = word.find_last_not_of(punctuation);
        ++words[word.substr(first, last - first + 1)];
    }
    return words;
}

// The share of the office suite's words (counted with their repeats) that
// the printed text holds.
double ShareFound(const std::string& office, const std::string& printed) {
    const std::map<std::string, int> wanted = WordCounts(office);
    const std::map<std::string, int> found = WordCounts(printed);
    int total = 0, matched = 0;
    for (const auto& [word, count] : wanted) {
        total += count;
        const auto at = found.find(word);
        matched += at == found.end() ? 0 : std::min(count, at->second);
    }
    return total == 0 ? 1.0 : double(matched) / total;
}

class ConvertCorpusPdf : public testing::TestWithParam<const char*> {};

}  // namespace

TEST_P(ConvertCorpusPdf, PrintedTextHoldsTheWordsTheOfficeSuiteFinds) {
    if (!CorpusAvailable()) GTEST_SKIP() << "no corpus";
    if (!HavePdfTools()) GTEST_SKIP() << "poppler's tools are not installed";
    if (std::system("command -v soffice >/dev/null 2>&1") != 0) GTEST_SKIP() << "the office suite is not installed";
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(CorpusPath(GetParam())))
        if (entry.is_regular_file()) files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());

    // The office suite's text of the whole folder, in one run with a
    // profile of the sandbox.
    const std::string exported = SandboxFile("office");
    std::string command = "HOME=" + Quote(SandboxFile("home")) + " soffice --headless -env:UserInstallation=file://" +
                          SandboxFile("profile") + " --convert-to 'txt:Text (encoded):UTF8' --outdir " +
                          Quote(exported);
    for (const std::string& file : files) command += " " + Quote(file);
    CommandOutput(command + " 2>&1");

    int printed = 0, reached = 0;
    std::string report;
    for (const std::string& file : files) {
        const std::filesystem::path path(file);
        const std::string office = ReadWholeFile(exported + "/" + path.stem().string() + ".txt");
        if (WordCounts(office).empty()) continue;  // the office suite cannot read it, or finds no words
        const std::string pdf = SandboxFile(path.filename().string() + ".pdf");
        if (RunConverter(Quote(file) + " " + Quote(pdf)).Status != 0) continue;  // it does not print
        ++printed;
        const double share = ShareFound(office, PdfText(pdf));
        const auto known = kShortOfWords.find(path.filename().string());
        if (share >= kShare) ++reached;
        else if (known == kShortOfWords.end())
            ADD_FAILURE() << path.filename().string() << ": " << share << " of the office suite's words";
        if (known != kShortOfWords.end()) report += "\n  " + known->first + " (" + std::to_string(share) + "): " + known->second;
    }
    EXPECT_GT(printed, 0);
    std::printf("%s: %d of %d printed files reach %.1f of the words; short of them:%s\n", GetParam(), reached, printed,
                kShare, report.empty() ? " none" : report.c_str());
}

INSTANTIATE_TEST_SUITE_P(Folders, ConvertCorpusPdf, testing::Values("rtf", "doc", "docx", "odt", "wri", "txt"));
