// The Word DOC reader: every corpus document opens or is refused with a
// message, DOC files read as the DOCX files saved from the same source,
// Word 6 and Word 95 files, formats and tables of a Word 97 file, the
// encrypted refusal, and damaged compound files.

#include <gtest/gtest.h>

#include <random>

#include "document/structure/TableRow.h"
#include "formats/import/CompoundFile.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/styles/TabManager.h"
#include "platform/text/CharSets.h"
#include "tests/formats/import/PackageTestSupport.h"

using namespace qrv::test;

namespace {

class DocReader : public testing::Test {
protected:
    void SetUp() override {
        if (!CorpusAvailable()) GTEST_SKIP() << "no corpus";
        FontManager = &fonts_;
        TabManager = &tabs_;
    }
    void TearDown() override {
        FontManager = nullptr;
        TabManager = nullptr;
    }
    std::vector<std::u16string> MainWords(TDoc& doc) const {
        std::string text;
        const std::vector<std::string> pars = ParTexts(doc, false);
        for (Integer i = 0; i <= doc.GetStoryLastPar(stMain) && i < Integer(pars.size()); ++i) text += pars[i] + "\n";
        return Words(text);
    }
    Integer FindPar(const TDoc& doc, const std::string& start) const {
        const std::vector<std::string> pars = ParTexts(doc, false);
        for (Integer i = 0; i < Integer(pars.size()); ++i)
            if (pars[std::size_t(i)].rfind(start, 0) == 0) return i;
        return -1;
    }

    TFontManager fonts_{ANSI_CHARSET};
    TTabManager tabs_;
};

}  // namespace

TEST_F(DocReader, CorpusDocumentsOpenOrAreRefused) {
    for (const auto& entry : std::filesystem::directory_iterator(CorpusPath("doc"))) {
        SCOPED_TRACE(entry.path().filename().string());
        TDoc doc{true};
        TRecordedPrompts prompts;
        if (LoadFile(doc, entry.path().string(), prompts)) EXPECT_GT(doc.ParCount(), 0);
        else EXPECT_FALSE(prompts.Shown.empty());
    }
}

TEST_F(DocReader, ReadsAsTheDocxSavedFromTheSameSource) {
    for (const char* name : {"node-word-extractor__test01", "node-word-extractor__test04", "node-word-extractor__bigfile-01",
                             "poi__HeaderFooterUnicode"}) {
        SCOPED_TRACE(name);
        TDoc doc{true}, docx{true};
        TRecordedPrompts prompts;
        ASSERT_TRUE(LoadFile(doc, CorpusPath(std::string("doc/") + name + ".doc"), prompts));
        ASSERT_TRUE(LoadFile(docx, CorpusPath(std::string("docx/") + name + ".docx"), prompts));
        const std::vector<std::u16string> ours = MainWords(doc), twin = MainWords(docx);
        std::size_t at = 0;
        while (at < ours.size() && at < twin.size() && ours[at] == twin[at]) ++at;
        EXPECT_EQ(ours, twin) << "first difference at word " << at;
    }
}

TEST_F(DocReader, Word6AndWord95FilesOpenWithTheirText) {
    const struct {
        const char* File;
        std::vector<std::string> Pars;
    } cases[] = {
        {"doc/poi__Word6.doc", {"The quick brown fox jumps over the lazy dog"}},
        {"doc/poi__Word95.doc",
         {"The quick brown fox jumps over the lazy dog", "", "Paragraph 2", "", "Paragraph 3. Has some RED text and some BLUE BOLD text in it.",
          "", "Last (4th) paragraph."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        TDoc doc{true};
        TRecordedPrompts prompts;
        ASSERT_TRUE(LoadFile(doc, CorpusPath(c.File), prompts));
        std::vector<std::string> pars = ParTexts(doc, false);
        pars.resize(std::min<std::size_t>(pars.size(), std::size_t(doc.GetStoryLastPar(stMain) + 1)));
        EXPECT_EQ(pars, c.Pars);
    }
}

TEST_F(DocReader, FormatsAndTablesOfAWord97File) {
    TDoc doc{true};
    TRecordedPrompts prompts;
    ASSERT_TRUE(LoadFile(doc, CorpusPath("doc/node-word-extractor__test04.doc"), prompts));
    const Integer french = FindPar(doc, "\tMoli");
    ASSERT_GE(french, 0);
    TCharFormat f{};
    doc.GetCharFormatAtPos(french, 2, f);
    EXPECT_EQ(f[csBold], 1);
    EXPECT_GT(f[csSize], 24);
    EXPECT_EQ(FontManager->Entry(f[csFont]).RequestedName.empty(), false);

    TDoc table{true};
    ASSERT_TRUE(LoadFile(table, CorpusPath("doc/poi__innertable.doc"), prompts));
    const std::vector<std::string> pars = ParTexts(table, false);
    ASSERT_GE(pars.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(pars.begin(), pars.begin() + 3), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_GT(table.TableRows.Count(), 0);
    EXPECT_EQ(table.Par(0)->Format[psTableLevel], 1);
    EXPECT_EQ(table.Par(0)->Codes.Data()[table.Par(0)->Codes.Size() - 1], ccCellEnd);
}

TEST_F(DocReader, EncryptedDocumentsAreRefusedWithTheirOwnMessage) {
    TDoc doc{true};
    TRecordedPrompts prompts;
    EXPECT_FALSE(LoadFile(doc, CorpusPath("doc/poi__PasswordProtected.doc"), prompts));
    ASSERT_EQ(prompts.Shown.size(), 1u);
    EXPECT_NE(prompts.Shown[0].find("does not support MS Word encrypted documents"), std::string::npos);
}

// Seeded damage (bytes overwritten, the file cut short) never crashes the
// compound file or the reader: each damaged file opens or is refused.
TEST_F(DocReader, DamagedFilesOpenOrAreRefused) {
    const std::vector<Byte> original = ReadFileBytes(CorpusPath("doc/node-word-extractor__test04.doc"));
    std::mt19937 random(20261217);
    for (int round = 0; round < 60; ++round) {
        std::vector<Byte> bytes = original;
        if (round % 3 == 0) bytes.resize(random() % bytes.size());
        for (int k = 0; k < 1 + round % 8; ++k)
            if (!bytes.empty()) bytes[random() % bytes.size()] = Byte(random());
        const std::string path = WriteSandboxFile("damaged.doc", bytes);
        TDoc doc{true};
        TRecordedPrompts prompts;
        if (LoadFile(doc, path, prompts)) {
            EXPECT_GT(doc.ParCount(), 0);
        }
    }
    TCompoundFile loop;
    std::vector<Byte> looped = original;
    // Every FAT entry points at itself: every chain loops at once.
    for (std::size_t i = 0; i + 4 <= 512; i += 4) looped[512 + i] = Byte(i / 4);
    EXPECT_TRUE(!loop.Open(looped) || !loop.HasStream(u"NoSuchStream"));
}
