/*
 * Checks the archive reader on archives made by the project's own writer, on copies with single
 * bytes changed, and on real packages from a shared corpus. MakeArchive returns an archive as a
 * string, a test patches header fields at their offsets in the ZIP format, and OpenBytes writes
 * the result to disk and opens it over a base folder. The tests then look at which entries are
 * listed, what extraction writes or raises, and whether extracted parts parse as XML. Corpus tests
 * skip themselves when the corpus is absent.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/export/UnpackedZip.h"
#include "formats/export/XML.h"
#include "formats/export/Zip.h"
#include "foundation/system/AppDataFolders.h"
#include "platform/sys/Files.h"
#include "platform/text/Locale.h"
#include "tests/common/Sandbox.h"
#include "tests/formats/export/ZipTestSupport.h"

using qrv::test::CorpusPath;
using qrv::test::GetU16;
using qrv::test::GetU32;
using qrv::test::OpenZip;
using qrv::test::PutU32;
using qrv::test::ReadBytes;
using qrv::test::SandboxFile;
using qrv::test::WriteBytes;

namespace {

// An archive made by the writer from (name, bytes) pairs.
std::string MakeArchive(const std::vector<std::pair<std::string, std::string>>& entries) {
    CreateFolderPath(SandboxFile("src"));
    const std::string archive = SandboxFile("made.zip");
    TZipFile zip;
    EXPECT_TRUE(zip.Open(archive));
    int n = 0;
    // Sources are stored under running numbers, so an entry name such as "../evil.txt" goes into
    // the archive without ever being used as a path on disk.
    for (const auto& [name, bytes] : entries) {
        const std::string source = SandboxFile("src/" + std::to_string(n++));
        WriteBytes(source, bytes);
        EXPECT_TRUE(zip.AddFile(source, name));
    }
    // The archive must be closed before it is read back, as the central directory follows the
    // entries and can only be completed at the end.
    EXPECT_TRUE(zip.Close());
    return ReadBytes(archive);
}

// The end record is 22 bytes long when it has no comment, and the directory's offset stands 16
// bytes into it. This holds only for archives without a comment, as MakeArchive gives.
std::size_t CentralOffset(const std::string& zip) { return GetU32(zip, zip.size() - 22 + 16); }

// Each call replaces the same read.zip. Entries are listed as paths below base, which need not be
// the folder of the archive.
std::unique_ptr<TUnpackedZip> OpenBytes(const std::string& bytes, const std::string& base) {
    const std::string path = SandboxFile("read.zip");
    WriteBytes(path, bytes);
    return OpenZip(path, base);
}

// Creates the XML pools before each test and frees them after it. Parsed trees are locals of the
// test bodies, so they are gone by the time the pools are freed.
class UnpackedZipTest : public testing::Test {
protected:
    void SetUp() override { CreateXmlPools(); }
    // The corpus tests need the shared corpus beside the source tree.
    static bool SkipWithoutCorpus() { return !qrv::test::CorpusAvailable(); }
    void TearDown() override { FreeXmlPools(); }
};

TEST_F(UnpackedZipTest, FilesThatAreNoSupportedArchiveGiveNoEntries) {
    const std::string good = MakeArchive({{"a.txt", "alpha"}});
    std::string withComment = good;
    // The last two bytes of the end record are the comment length, low byte first. Setting 7
    // matches the seven letters appended, so the archive is well formed and still expected to list
    // nothing.
    withComment[withComment.size() - 2] = 7;
    withComment += "comment";
    std::string encrypted = good;
    // Bit 0 of the flags, 8 bytes into the central record, marks an encrypted entry.
    encrypted[CentralOffset(good) + 8] |= 1;
    std::string notPk = good;
    // Changes the fourth byte of the first local header's signature, which is 4 in a regular one.
    notPk[3] = 5;
    std::string badMethod = good;
    // The method stands at offset 10. The value 12 is neither stored (0) nor deflated (8).
    badMethod[CentralOffset(good) + 10] = 12;
    const struct {
        const char* What;
        std::string Bytes;
    } cases[] = {
        {"empty", ""},
        {"text", "hello, this is no archive at all"},
        {"comment", withComment},
        {"encrypted", encrypted},
        {"signature", notPk},
        {"method", badMethod},
        {"truncated", good.substr(0, good.size() / 2)},
    };
    // The unchanged archive must list its entry, or the zero counts below would prove nothing.
    EXPECT_EQ(OpenBytes(good, SandboxFile("x"))->Count(), 1);
    for (const auto& c : cases) EXPECT_EQ(OpenBytes(c.Bytes, SandboxFile("x"))->Count(), 0) << c.What;
}

TEST_F(UnpackedZipTest, ADamagedRecordEndsTheListAtTheLastSoundEntry) {
    const std::string good = MakeArchive({{"a.txt", "alpha"}, {"b.txt", "beta"}, {"c.txt", "gamma"}});
    // A central record has 46 fixed bytes and then the name, here the 5 letters of "a.txt". The
    // sum is the start of the second record only because the first has no extra field or comment.
    const std::size_t second = CentralOffset(good) + 46 + 5;
    std::string farOffset = good;
    // Offset 42 holds the position of the local header and offset 20 the compressed size. 7FFFFFF0
    // points far past the end of the file while staying positive as a signed 32-bit number.
    PutU32(farOffset, second + 42, 0x7FFFFFF0);
    std::string farData = good;
    PutU32(farData, second + 20, 0x7FFFFFF0);
    std::string badSignature = good;
    badSignature[second] = 'X';
    for (const std::string& bytes : {farOffset, farData, badSignature}) {
        std::unique_ptr<TUnpackedZip> zip = OpenBytes(bytes, SandboxFile("x"));
        // The record of c.txt is intact but is not listed either, because the walk stops at the
        // first bad record.
        ASSERT_EQ(zip->Count(), 1);
        EXPECT_EQ(zip->Get(0), SandboxFile("x/a.txt"));
    }
}

TEST_F(UnpackedZipTest, NamesThatLeaveTheBaseFolderAreNotListed) {
    const std::string bytes = MakeArchive({{"../evil.txt", "1"},
                                           {"/abs.txt", "2"},
                                           {"a/../../up.txt", "3"},
                                           {"a\\..\\..\\back.txt", "4"},
                                           {"dir/", "5"},
                                           {"good/..name.txt", "6"},
                                           {"good/file.txt", "7"}});
    const std::string base = SandboxFile("base");
    std::unique_ptr<TUnpackedZip> zip = OpenBytes(bytes, base);
    // "dir/" is left out as a folder entry. "..name.txt" stays, since two dots that only begin a
    // name are no step upwards.
    ASSERT_EQ(zip->Count(), 2);
    EXPECT_EQ(zip->Get(0), base + "/good/..name.txt");
    EXPECT_EQ(zip->Get(1), base + "/good/file.txt");
    for (Integer i = 0; i < zip->Count(); ++i) EXPECT_TRUE(zip->ExtractFile(zip->Get(i), ""));
    // The base is one level below the sandbox, so a name that climbs one step too far, such as
    // "a/../../up.txt", would land at these paths.
    for (const char* outside : {"evil.txt", "up.txt", "back.txt", "abs.txt"}) {
        EXPECT_FALSE(FileExists(SandboxFile(outside))) << outside;
    }
    EXPECT_EQ(ReadBytes(base + "/good/file.txt"), "7");
}

TEST_F(UnpackedZipTest, ExtractsOnceToItsOwnPathOrAgainToATarget) {
    std::unique_ptr<TUnpackedZip> zip = OpenBytes(MakeArchive({{"Word/Doc.xml", "<a/>"}}), SandboxFile("x"));
    const std::string own = SandboxFile("x/Word/Doc.xml");
    // An entry that is not listed gives false and no exception.
    EXPECT_FALSE(zip->ExtractFile(SandboxFile("x/other.xml"), ""));
    // Lookups ignore letter case.
    ASSERT_NE(zip->FindEntry(SandboxFile("x/word/doc.XML")), nullptr);
    EXPECT_TRUE(zip->ExtractFile(SandboxFile("x/word/doc.XML"), ""));
    EXPECT_EQ(ReadBytes(own), "<a/>");
    // Removing the file shows whether the next call writes: it returns true, yet the file stays
    // away.
    DeleteFile(own);
    EXPECT_TRUE(zip->ExtractFile(own, ""));
    EXPECT_FALSE(FileExists(own));  // already extracted: nothing is written again
    // A given target is written even though the entry was extracted before.
    EXPECT_TRUE(zip->ExtractFile(own, SandboxFile("copy/doc.xml")));
    EXPECT_EQ(ReadBytes(SandboxFile("copy/doc.xml")), "<a/>");
}

TEST_F(UnpackedZipTest, DamagedOrImpossibleEntriesRaiseAClearError) {
    const std::string text(20000, 'a');
    const std::string good = MakeArchive({{"a.txt", text}});
    const std::size_t central = CentralOffset(good);
    // The compressed data follows the 30 fixed bytes of the local header and the 5 letters of the
    // name.
    const std::size_t data = 30 + 5;
    std::string flipped = good;
    // Changes a byte in the middle of the compressed data, whose length is read from the central
    // record.
    flipped[data + GetU32(good, central + 20) / 2] ^= 0x55;
    std::string wrongCrc = good;
    // From here on only the central record changes: the checksum at offset 16, or the full size at
    // offset 24. The local header keeps its values, so these cases depend on the reader going by
    // the directory.
    PutU32(wrongCrc, central + 16, GetU32(good, central + 16) ^ 1);
    std::string bomb = good;
    PutU32(bomb, central + 24, 0x40000000);
    std::string huge = good;
    PutU32(huge, central + 24, 0xFFFFFFF0);
    std::string longer = good;
    // One byte more than the 20000 is a believable size, so it is not refused as too large and
    // shows only when the data ends early.
    PutU32(longer, central + 24, static_cast<unsigned long>(text.size()) + 1);
    const struct {
        const char* What;
        std::string Bytes;
        const char* Message;
    } cases[] = {
        {"flipped", flipped, "damaged"},
        {"crc", wrongCrc, "checksum"},
        {"bomb", bomb, "too large"},
        {"huge", huge, "too large"},
        {"size", longer, "damaged"},
    };
    for (const auto& c : cases) {
        std::unique_ptr<TUnpackedZip> zip = OpenBytes(c.Bytes, SandboxFile("x"));
        // The damage does not show in the listing. It comes out only on extraction.
        ASSERT_EQ(zip->Count(), 1) << c.What;
        try {
            zip->ExtractFile(zip->Get(0), "");
            ADD_FAILURE() << c.What << " was extracted";
        } catch (const EZipError& e) {
            EXPECT_NE(std::string(e.Message()).find(c.Message), std::string::npos) << c.What << ": " << e.Message();
            EXPECT_NE(std::string(e.Message()).find("a.txt"), std::string::npos) << e.Message();
        }
        // A failed extraction must leave no partial file behind.
        EXPECT_FALSE(FileExists(SandboxFile("x/a.txt"))) << c.What;
    }
    // This comes last because it creates x/a.txt, whose absence the loop checks.
    EXPECT_TRUE(OpenBytes(good, SandboxFile("x"))->ExtractFile(SandboxFile("x/a.txt"), ""));
}

// The packages of other programs: their entries list, unpack and parse.
TEST_F(UnpackedZipTest, CorpusPackagesListUnpackAndParse) {
    if (SkipWithoutCorpus()) GTEST_SKIP() << "corpus not present";
    const struct {
        const char* File;
        const char* Part;
        const char* RootTag;
        const char* FirstChild;
    } cases[] = {
        {"docx/textract__raw_text.docx", "word/document.xml", "w:document", "w:body"},
        {"docx/mammoth.js__utf8-bom.docx", "word/document.xml", "w:document", "w:body"},
        {"docx/docx-rs__indent.docx", "word/document2.xml", "w:document", "w:body"},
        {"docx/poi__ExternalEntityInText.docx", "word/document.xml", "w:document", "w:body"},
        {"docx/mammoth.js__strict-format.docx", "[Content_Types].xml", "Types", "Default"},
        {"odt/textract__raw_text.odt", "content.xml", "office:document-content", "office:scripts"},
        {"odt/tika__testODTStyles3.odt", "META-INF/manifest.xml", "manifest:manifest", "manifest:file-entry"},
        {"epub/pandoc__wasteland.epub", "META-INF/container.xml", "container", "rootfiles"},
    };
    for (const auto& c : cases) {
        const std::string base = SandboxFile("pkg");
        // All packages share one folder, so it is emptied first. Otherwise a part left by an
        // earlier package could pass for one of this package.
        DeleteFolderTree(base);
        std::unique_ptr<TUnpackedZip> zip = OpenZip(CorpusPath(c.File), base);
        ASSERT_GT(zip->Count(), 2) << c.File;
        const std::string part = base + "/" + c.Part;
        ASSERT_TRUE(zip->ExtractFile(part, "")) << c.File;
        TObjectList<TXML> trees;
        TXML* root = LoadXmlFile(part, trees);
        EXPECT_EQ(root->Tag, c.RootTag) << c.File;
        EXPECT_NE(root->FindChild(c.FirstChild), XmlNilNode) << c.File;
    }
}

TEST_F(UnpackedZipTest, EveryCorpusPackageOpensAndItsXmlPartsParse) {
    if (SkipWithoutCorpus()) GTEST_SKIP() << "corpus not present";
    int packages = 0;
    for (const char* folder : {"docx", "odt", "epub"}) {
        TSearchRec rec;
        for (bool found = FindFirst(CorpusPath(folder) + "/*.*", faAnyFile, rec); found; found = FindNext(rec)) {
            const std::string file = CorpusPath(folder) + "/" + rec.Name;
            // Its parts are enciphered: no XML to parse.
            if (rec.Name == "tika__testODTEncrypted.odt") continue;
            const std::string base = SandboxFile("pkg");
            DeleteFolderTree(base);
            std::unique_ptr<TUnpackedZip> zip = OpenZip(file, base);
            ++packages;
            for (Integer i = 0; i < zip->Count(); ++i) {
                const std::string entry = zip->Get(i);
                // The length test keeps the subtraction from wrapping round on short names. Only
                // names ending in lower-case ".xml" are parsed.
                if (entry.size() < 4 || entry.compare(entry.size() - 4, 4, ".xml") != 0) continue;
                try {
                    ASSERT_TRUE(zip->ExtractFile(entry, "")) << entry;
                    TObjectList<TXML> trees;
                    EXPECT_NE(LoadXmlFile(entry, trees), XmlNilNode) << file << ": " << entry;
                } catch (const Exception& e) {
                    ADD_FAILURE() << file << ": " << entry << ": " << e.Message();
                }
            }
        }
    }
    // Without this count the test would pass when the search finds no files at all.
    EXPECT_GT(packages, 60);
}

TEST_F(UnpackedZipTest, BrokenCorpusFilesGiveFewOrNoEntries) {
    if (SkipWithoutCorpus()) GTEST_SKIP() << "corpus not present";
    for (const char* file : {"odt/tika__testODTnotaZipFile.odt", "docx/poi__bug53475-password-is-pass.docx",
                             "docx/tika__testWORD_truncated.docx"}) {
        // Confirms the file is there, so that a count of 0 speaks of its content and not of a
        // missing file.
        ASSERT_TRUE(FileExists(CorpusPath(file))) << file;
        EXPECT_EQ(OpenZip(CorpusPath(file), SandboxFile("x"))->Count(), 0) << file;
    }
    // A package cut short keeps no directory to walk.
    EXPECT_EQ(OpenZip(CorpusPath("docx/poi__truncated62886.docx"), SandboxFile("x"))->Count(), 0);
}

TEST_F(UnpackedZipTest, AWrittenPackageReadsBackThroughTheReader) {
    if (SkipWithoutCorpus()) GTEST_SKIP() << "corpus not present";
    const std::string folder = SandboxFile("pkg");
    // The copy unpacks into a folder of its own, so the comparison is between two separate sets of
    // files.
    const std::string base = SandboxFile("in");
    std::unique_ptr<TUnpackedZip> corpus = OpenZip(CorpusPath("docx/textract__raw_text.docx"), folder);
    for (Integer i = 0; i < corpus->Count(); ++i) ASSERT_TRUE(corpus->ExtractFile(corpus->Get(i), ""));
    const std::string archive = SandboxFile("again.docx");
    ASSERT_TRUE(ZipFolder(folder, archive));
    EXPECT_TRUE(qrv::test::SystemUnzipAccepts(archive));
    std::unique_ptr<TUnpackedZip> again = OpenZip(archive, base);
    ASSERT_EQ(again->Count(), corpus->Count());
    for (Integer i = 0; i < again->Count(); ++i) {
        ASSERT_TRUE(again->ExtractFile(again->Get(i), ""));
        // The name keeps its leading slash, so it can be appended to the other folder. Files are
        // matched by name because the two archives may list them in different orders.
        const std::string name = again->Get(i).substr(base.size());
        EXPECT_EQ(ReadBytes(again->Get(i)), ReadBytes(folder + name)) << name;
    }
}

TEST_F(UnpackedZipTest, Utf8NamesWithoutTheirFlagKeepTheirCharacters) {
    const std::string name = "\xd0\xb4\xd0\xbe\xd0\xba.xml";  // Cyrillic, not in code page 1252
    // With 1252 as the code page the Cyrillic name cannot be stored in it, so the writer has to
    // use UTF-8 and set the flag.
    SetDefaultAnsiCodePage(1252);
    std::string bytes = MakeArchive({{name, "<a/>"}});
    SetDefaultAnsiCodePage(0);
    const std::size_t central = CentralOffset(bytes);
    // Makes sure the flag was set, so that clearing it below really changes the archive.
    ASSERT_NE(GetU16(bytes, central + 8) & 0x800, 0u);
    // The flags are stored low byte first, so bit 0x800 is bit 0x08 of the second byte: offset 9
    // in the central record and 7 in the local header. Both copies are cleared to keep them alike.
    bytes[central + 9] &= ~0x08;
    bytes[7] &= ~0x08;
    std::unique_ptr<TUnpackedZip> zip = OpenBytes(bytes, SandboxFile("x"));
    ASSERT_EQ(zip->Count(), 1);
    EXPECT_EQ(zip->Get(0), SandboxFile("x/" + name));
}

}  // namespace
