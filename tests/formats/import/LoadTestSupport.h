#pragma once
// Test support: opening files and memory blocks through TDoc::Load with
// answers given by the test, the text of what was read, and a fixture
// that gives the readers their managers.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/DocOpeningOptions.h"
#include "document/model/LoadPrompts.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/styles/StyleManager.h"
#include "foundation/styles/TabManager.h"
#include "platform/text/CharSets.h"
#include "tests/common/Sandbox.h"
#include "tests/document/model/PictureTestSupport.h"

namespace qrv::test {

// Answers every question with No, Cancel and no password, and records
// what was shown.
struct TRecordedPrompts {
    std::vector<std::string> Shown;
    TLoadPrompts Prompts;
    TRecordedPrompts() {
        Prompts.RetryOrCancel = [this](const AnsiString& text) {
            Shown.push_back(text);
            return false;
        };
        Prompts.Error = [this](const AnsiString& text) { Shown.push_back(text); };
        Prompts.YesNo = [this](const AnsiString& text, Byte) {
            Shown.push_back(text);
            return false;
        };
        Prompts.Password = [](AnsiString&) { return false; };
    }
};

// The standard output of a command ("" when it cannot run).
inline std::string CommandOutput(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        while (const std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

inline bool LoadFile(TDoc& doc, const std::string& path, TRecordedPrompts& prompts, Integer format = fiDetect) {
    TDocOpeningOptions options;
    options.FileName = path;
    options.Format = format;
    return doc.Load(options, prompts.Prompts);
}

// A test whose documents are read with font, tab and style managers of its
// own, set for the test and taken away after it.
class TReaderFixture : public testing::Test {
protected:
    void SetUp() override {
        FontManager = &fonts_;
        TabManager = &tabs_;
        previousStyles_ = StyleManager;
        StyleManager = &styles_;
    }
    void TearDown() override {
        FontManager = nullptr;
        TabManager = nullptr;
        StyleManager = previousStyles_;
    }

    TFontManager fonts_{ANSI_CHARSET};
    TTabManager tabs_;
    TStyleManager styles_;
    TStyleManager* previousStyles_ = nullptr;
};

// The main text's paragraphs as UTF-16, without their marks.
inline std::vector<std::u16string> MainParagraphs(const TDoc& doc) {
    std::vector<std::u16string> out;
    for (Integer i = 0; i < doc.StoryCounts[stMain]; ++i) {
        TDocRange range;
        MakeDocRange(i, 0, i, doc.GetParLength(i) - 1, range);
        out.push_back(doc.GetRangeTextW(range, 0));
    }
    return out;
}

// The main text as 8-bit text: paragraph ends as "\n", tabs as "\t",
// other codes below 32 as "^" and their number.
inline std::string MainText(const TDoc& doc) {
    std::string out;
    for (Integer i = 0; i < doc.ParCount(); ++i) {
        const TPar* p = doc.Par(i);
        for (Integer k = 0; k < p->Codes.Size(); ++k) {
            const Byte c = p->Codes.Data()[k];
            if (c == ccParEnd) out += '\n';
            else if (c == ccTab) out += '\t';
            else if (c < 32) out += "^" + std::to_string(c);
            else out += char(c);
        }
    }
    return out;
}

}  // namespace qrv::test
