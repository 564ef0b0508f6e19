// The opening driver: questions, refusals, and what a load leaves behind.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "foundation/system/FilesAndSystem.h"
#include "platform/rtl/FileStream.h"
#include "tests/formats/import/LoadTestSupport.h"
#include "tests/formats/import/WriBuilder.h"

using namespace qrv::test;

namespace {

// The program's temporary entries ("~Qrv...": copies, package folders).
std::vector<std::string> TempEntries() {
    std::vector<std::string> out;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(GetTempFolder(), error))
        if (entry.path().filename().string().rfind("~Qrv", 0) == 0) out.push_back(entry.path().string());
    return out;
}

bool Contains(const std::vector<std::string>& shown, const char* text) {
    for (const std::string& s : shown)
        if (s.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace

TEST(OpeningDriver, EveryCorpusFileOpensOrIsRefusedWithAMessage) {
    if (!CorpusAvailable()) GTEST_SKIP() << "no corpus";
    const std::vector<std::string> before = TempEntries();
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(CorpusPath(""))) {
        if (!entry.is_regular_file() || entry.path().filename() == "MANIFEST.md") continue;
        SCOPED_TRACE(entry.path().string());
        ++files;
        {
            TDoc doc{true};
            TRecordedPrompts prompts;
            TDocOpeningOptions options;
            options.FileName = entry.path().string();
            const bool read = doc.Load(options, prompts.Prompts);
            if (!read) {
                EXPECT_FALSE(prompts.Shown.empty()) << "refused without a word";
                for (const std::string& s : prompts.Shown)
                    EXPECT_NE(s.find(options.FileName), std::string::npos) << s;
            }
        }
        // Pictures keep private files while their document lives; after
        // it only what was there before remains.
        EXPECT_EQ(TempEntries(), before) << "a temporary file or package folder outlived the load";
    }
    EXPECT_GT(files, 100);
}

TEST(OpeningDriver, CompoundFilesThatAreNoWordDocumentsAreOfferedAsText) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"a compound file", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(504, '\0'),
         "does not seem to be a valid text document"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDoc doc{true};
        TRecordedPrompts prompts;
        const std::string path = WriteSandboxFile("file.bin", std::vector<Byte>(c.bytes.begin(), c.bytes.end()));
        EXPECT_FALSE(LoadFile(doc, path, prompts));
        EXPECT_TRUE(Contains(prompts.Shown, c.message));
    }
}

TEST(OpeningDriver, BinaryFilesAreOfferedAsTextAndNoRefuses) {
    TDoc doc{true};
    TRecordedPrompts prompts;
    const std::string path = WriteSandboxFile("junk.bin", {0x01, 0x02, 'a', 'b', 0x00, 0x1F});
    TDocOpeningOptions options;
    options.FileName = path;
    EXPECT_FALSE(doc.Load(options, prompts.Prompts));
    EXPECT_EQ(options.Format, fiRefused);
    ASSERT_EQ(prompts.Shown.size(), 1u);
    EXPECT_TRUE(Contains(prompts.Shown, "does not seem to be a valid text document"));
}

TEST(OpeningDriver, ARequestedFormatThatDoesNotMatchAsksToDetect) {
    TWriFile wri;
    wri.Text = "Written\r\n";
    const std::vector<Byte> bytes = wri.Build();
    const std::string path = WriteSandboxFile("doc.rtf", bytes);
    {
        TDoc doc{true};
        TRecordedPrompts prompts;
        EXPECT_FALSE(LoadFile(doc, path, prompts, fiRtf));
        EXPECT_TRUE(Contains(prompts.Shown, "is not a valid file in format \"Rich Text Format\""));
    }
    {
        TDoc doc{true};
        TRecordedPrompts prompts;
        prompts.Prompts.YesNo = [](const AnsiString&, Byte) { return true; };
        TDocOpeningOptions options;
        options.FileName = path;
        options.Format = fiRtf;
        EXPECT_TRUE(doc.Load(options, prompts.Prompts));
        EXPECT_EQ(options.Format, fiWrite);
        EXPECT_EQ(MainText(doc), "Written\n");
    }
}

TEST(OpeningDriver, AMissingFileAsksToRetryAndLeavesTheFormat) {
    TDoc doc{true};
    TRecordedPrompts prompts;
    TDocOpeningOptions options;
    options.FileName = SandboxFile("missing.wri");
    options.Format = fiWrite;
    EXPECT_FALSE(doc.Load(options, prompts.Prompts));
    EXPECT_EQ(options.Format, fiWrite);
    EXPECT_TRUE(Contains(prompts.Shown, "Cannot open file"));
}

TEST(OpeningDriver, AFileInUseIsReadFromACopyThatGoesAfterwards) {
    TWriFile wri;
    wri.Text = "Shared\r\n";
    const std::string path = WriteSandboxFile("shared.wri", wri.Build());
    // Another program writes to the file: opening it denying writes fails.
    TFileStream writer(path, fmOpenReadWrite | fmShareDenyNone);
    const std::vector<std::string> before = TempEntries();
    for (bool copy : {false, true}) {
        SCOPED_TRACE(copy);
        {
            TDoc doc{true};
            TRecordedPrompts prompts;
            prompts.Prompts.YesNo = [&](const AnsiString& text, Byte) {
                prompts.Shown.push_back(text);
                return copy;
            };
            EXPECT_EQ(LoadFile(doc, path, prompts), copy);
            EXPECT_TRUE(Contains(prompts.Shown, "is used by another program. Make a copy?"));
            if (copy) {
                EXPECT_EQ(MainText(doc), "Shared\n");
                EXPECT_EQ(doc.FileName, path);
                EXPECT_EQ(doc.File, nullptr);
                EXPECT_EQ(doc.Props.FileSize, 0);
            }
        }
        EXPECT_EQ(TempEntries(), before);
    }
}

TEST(OpeningDriver, AReadDocumentNamesItsFileAndEndsItsText) {
    TWriFile wri;
    wri.Text = "One\r\nTwo";
    const std::string path = WriteSandboxFile("two.wri", wri.Build());
    TDoc doc{false};
    TRecordedPrompts prompts;
    TDocOpeningOptions options;
    options.FileName = path;
    ASSERT_TRUE(doc.Load(options, prompts.Prompts));
    EXPECT_EQ(doc.FileName, path);
    EXPECT_EQ(doc.Props.FileSize, Integer(wri.Build().size()));
    // With a window the last paragraph gets its mark.
    EXPECT_EQ(MainText(doc), "One\nTwo\n");
    EXPECT_EQ(options.ParagraphCount, 2);
}

// The labels of the lists a reader made are there before the document is
// first shown, printed or written, whatever the format.
TEST(OpeningDriver, ReadListsAreNumberedBeforeTheFirstView) {
    const std::string rtf =
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Times New Roman;}}"
        "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc0\\levelstartat1"
        "{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}\\fi-360\\li720}\\listid1}}"
        "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}}"
        "\\pard\\ls1\\fi-360\\li720 one\\par\\pard\\ls1\\fi-360\\li720 two\\par"
        "\\pard\\ls1\\fi-360\\li720 three\\par}";
    const std::string path = WriteSandboxFile("list.rtf", std::vector<Byte>(rtf.begin(), rtf.end()));
    for (const bool window : {false, true}) {
        SCOPED_TRACE(window);
        TDoc doc{window};
        TRecordedPrompts prompts;
        ASSERT_TRUE(LoadFile(doc, path, prompts));
        for (Integer p = 0; p < 3; ++p) {
            const TPar* label = doc.Par(p)->LabelPar;
            ASSERT_NE(label, nullptr) << p;
            // "1." and the tab after it.
            EXPECT_EQ(label->Codes.Size(), 3) << p;
            EXPECT_EQ(doc.Par(p)->ListNumber, p + 1);
        }
    }
}
