#pragma once
// Print tests: documents read from RTF text written into the sandbox, and
// what poppler's tools read back from the PDF files the print job wrote
// (page count and size, each page's words with their boxes). Tests that
// need the tools skip when they are not installed.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "document/model/Document.h"
#include "document/model/DocOpeningOptions.h"
#include "document/model/LoadPrompts.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/styles/StyleManager.h"
#include "foundation/styles/TabManager.h"
#include "platform/text/CharSets.h"
#include "tests/common/Sandbox.h"

namespace qrv::test {

inline bool HavePoppler() {
    return std::system("pdftotext -v >/dev/null 2>&1") == 0 && std::system("pdfinfo -v >/dev/null 2>&1") == 0;
}

inline std::string RunAndRead(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
    return out;
}

inline std::string Quote(const std::string& s) { return "'" + s + "'"; }

// pdfinfo's page count, and the first page's size in points.
struct TPdfInfo {
    int Pages = 0;
    double Width = 0;
    double Height = 0;
};

inline TPdfInfo ReadPdfInfo(const std::string& file) {
    TPdfInfo info;
    const std::string text = RunAndRead("pdfinfo " + Quote(file) + " 2>/dev/null");
    std::smatch m;
    if (std::regex_search(text, m, std::regex("Pages:\\s+(\\d+)"))) info.Pages = std::stoi(m[1]);
    if (std::regex_search(text, m, std::regex("Page size:\\s+([0-9.]+) x ([0-9.]+)"))) {
        info.Width = std::stod(m[1]);
        info.Height = std::stod(m[2]);
    }
    return info;
}

// One word of a page with its box in points (origin top-left).
struct TPdfWord {
    std::string Text;
    double Left = 0, Top = 0, Right = 0, Bottom = 0;
};

struct TPdfPage {
    double Width = 0, Height = 0;
    std::vector<TPdfWord> Words;
    // The first word equal to text; nullptr when absent.
    const TPdfWord* Find(const std::string& text) const {
        for (const TPdfWord& w : Words)
            if (w.Text == text) return &w;
        return nullptr;
    }
    // The words matching the pattern, in reading order.
    std::vector<std::string> Matching(const std::string& pattern) const {
        std::vector<std::string> out;
        const std::regex re(pattern);
        for (const TPdfWord& w : Words)
            if (std::regex_match(w.Text, re)) out.push_back(w.Text);
        return out;
    }
};

// The pages of a PDF as pdftotext -bbox reads them.
inline std::vector<TPdfPage> ReadPdfWords(const std::string& file) {
    std::vector<TPdfPage> pages;
    const std::string html = RunAndRead("pdftotext -bbox " + Quote(file) + " - 2>/dev/null");
    const std::regex page("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\">");
    const std::regex word("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>");
    std::istringstream in(html);
    std::string line;
    std::smatch m;
    while (std::getline(in, line)) {
        if (std::regex_search(line, m, page)) {
            pages.push_back(TPdfPage{std::stod(m[1]), std::stod(m[2]), {}});
        } else if (!pages.empty() && std::regex_search(line, m, word)) {
            pages.back().Words.push_back(TPdfWord{m[5], std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4])});
        }
    }
    return pages;
}

// The PDF files a sandbox printer wrote, in the order they were spooled.
inline std::vector<std::string> SpooledFiles(const std::string& printer) {
    std::vector<std::string> files;
    for (int n = 1;; ++n) {
        const std::string file = SandboxFile("printers/" + printer + "/" + std::to_string(n) + ".pdf");
        std::ifstream probe(file);
        if (!probe) break;
        files.push_back(file);
    }
    return files;
}

// The managers a document needs, and documents read from RTF text.
class PrintDocFixture : public testing::Test {
protected:
    void SetUp() override {
        InitDocumentUnit();
        previousStyles_ = StyleManager;
        StyleManager = &styles_;
        FontManager = &fonts_;
        TabManager = &tabs_;
    }
    void TearDown() override {
        docs_.clear();
        FontManager = nullptr;
        TabManager = nullptr;
        StyleManager = previousStyles_;
        FinalizeDocumentUnit();
        unsetenv("QRV_PRINTERS");
    }

    TDoc& LoadRtf(const std::string& rtf) {
        const std::string file = SandboxFile("doc" + std::to_string(docs_.size()) + ".rtf");
        std::ofstream(file, std::ios::binary) << rtf;
        auto doc = std::make_unique<TDoc>(true);
        AnsiString message;
        TDocOpeningOptions opening;
        opening.FileName = file;
        EXPECT_TRUE(doc->Load(opening, SilentLoadPrompts(message))) << message;
        doc->CloseFile();
        docs_.push_back(std::move(doc));
        return *docs_.back();
    }

    // An RTF document of pages pages (A4 portrait unless landscape), page k
    // holding the word "Pk" (k from 1) and a line of filler text.
    static std::string PagesRtf(int pages, bool landscape = false, int marginTwips = 1440) {
        std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Liberation Serif;}}";
        if (landscape) rtf += "\\paperw16838\\paperh11906\\landscape";
        else rtf += "\\paperw11906\\paperh16838";
        const std::string m = std::to_string(marginTwips);
        rtf += "\\margl" + m + "\\margr" + m + "\\margt" + m + "\\margb" + m + "\n";
        for (int k = 1; k <= pages; ++k) {
            rtf += "\\pard\\fs24 P" + std::to_string(k) + " text of the page\\par\n";
            if (k < pages) rtf += "\\page\n";
        }
        return rtf + "}";
    }

private:
    TFontManager fonts_{ANSI_CHARSET};
    TStyleManager styles_;
    TTabManager tabs_;
    TStyleManager* previousStyles_ = nullptr;
    std::vector<std::unique_ptr<TDoc>> docs_;
};

}  // namespace qrv::test
