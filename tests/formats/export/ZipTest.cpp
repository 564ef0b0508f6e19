/*
 * Builds zip archives with TZipFile and ZipFolder and checks them from several sides: the raw
 * headers, the system's unzip and the program's own TUnpackedZip. Source files are written to the
 * sandbox first, then an archive goes through Open, AddFile for each entry, and Close. The result
 * of Close decides: after one failed AddFile it returns false and the file that was there before
 * stays. The MIME type, the progress switch and the main form are global state that the tests set
 * around the calls they concern.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "formats/export/UnpackedZip.h"
#include "formats/export/Zip.h"
#include "foundation/system/AppDataFolders.h"
#include "platform/gui/TestHooks.h"
#include "shell/mainwindow/Main.h"
#include "tests/common/Sandbox.h"
#include "tests/formats/export/ZipTestSupport.h"

using qrv::test::GetU16;
using qrv::test::GetU32;
using qrv::test::OpenZip;
using qrv::test::ReadBytes;
using qrv::test::SandboxFile;
using qrv::test::WriteBytes;

namespace {

std::string Source(const std::string& name, const std::string& bytes) {
    const std::string path = SandboxFile("src/" + name);
    CreateFolderPath(SandboxFile("src"));
    WriteBytes(path, bytes);
    return path;
}

// Text that deflates well, followed by bytes that do not, over several
// 16 KB pieces.
std::string MixedBytes(std::size_t size) {
    std::string bytes;
    // The fixed seed gives the same bytes on each run. The cast below takes bits 16 to 23, which
    // are the same whether unsigned long has 32 or 64 bits.
    unsigned long seed = 12345;
    while (bytes.size() < size) {
        // The kind of content changes about every 10,000 bytes, so 100,000 bytes hold both kinds
        // several times, while a size of 3,000 gives text only.
        if ((bytes.size() / 10000) % 2 == 0) {
            bytes += "The quick brown fox jumps over the lazy dog. ";
        } else {
            seed = seed * 1103515245 + 12345;
            bytes.push_back(static_cast<char>(seed >> 16));
        }
    }
    // The last sentence may run past the size, so the surplus is cut off.
    bytes.resize(size);
    return bytes;
}

// One record of the central directory. DosDateTime has the time in its low 16 bits and the date in
// its high 16 bits.
struct TEntryInfo {
    std::string Name;
    unsigned Flags;
    unsigned Method;
    unsigned long Crc;
    unsigned long Compressed;
    unsigned long Uncompressed;
    unsigned long LocalOffset;
    unsigned long DosDateTime;
};

// The central directory of an archive, checked against the local headers.
std::vector<TEntryInfo> CentralDirectory(const std::string& zip) {
    std::vector<TEntryInfo> entries;
    // The end record takes 22 bytes when the archive has no comment, so it can be found from the
    // end of the file. The archive must have at least that size.
    const std::size_t end = zip.size() - 22;
    EXPECT_EQ(GetU32(zip, end), 0x06054B50u);
    const unsigned count = GetU16(zip, end + 10);
    EXPECT_EQ(GetU16(zip, end + 8), count);
    std::size_t at = GetU32(zip, end + 16);
    // The directory has to reach exactly to the end record, with no gap between them.
    EXPECT_EQ(at + GetU32(zip, end + 12), end);
    for (unsigned i = 0; i < count; ++i) {
        EXPECT_EQ(GetU32(zip, at), 0x02014B50u);
        TEntryInfo e;
        const unsigned nameLength = GetU16(zip, at + 28);
        e.Name = zip.substr(at + 46, nameLength);
        e.Flags = GetU16(zip, at + 8);
        e.Method = GetU16(zip, at + 10);
        e.Crc = GetU32(zip, at + 16);
        e.Compressed = GetU32(zip, at + 20);
        e.Uncompressed = GetU32(zip, at + 24);
        e.LocalOffset = GetU32(zip, at + 42);
        e.DosDateTime = GetU32(zip, at + 12);
        EXPECT_EQ(GetU32(zip, e.LocalOffset + 10), e.DosDateTime);
        // CRC and sizes must be in the local header too, although they are known only once the
        // data has been read. The name follows the 30 fixed bytes.
        const std::size_t local = e.LocalOffset;
        EXPECT_EQ(GetU32(zip, local), 0x04034B50u);
        EXPECT_EQ(GetU16(zip, local + 4), 20u);
        EXPECT_EQ(GetU16(zip, local + 6), e.Flags);
        EXPECT_EQ(GetU16(zip, local + 8), e.Method);
        EXPECT_EQ(GetU32(zip, local + 14), e.Crc) << e.Name;
        EXPECT_EQ(GetU32(zip, local + 18), e.Compressed) << e.Name;
        EXPECT_EQ(GetU32(zip, local + 22), e.Uncompressed) << e.Name;
        EXPECT_EQ(zip.substr(local + 30, GetU16(zip, local + 26)), e.Name);
        entries.push_back(e);
        // The step counts the 46 fixed bytes and the name only, so it relies on records without
        // extra fields or comments.
        at += 46 + nameLength;
    }
    return entries;
}

}  // namespace

TEST(ZipCrc32, MatchesTheStandardCheckValueAndChains) {
    const std::string text = "123456789";
    EXPECT_EQ(ZipCrc32(0, text.data(), text.size()), 0xCBF43926u);
    // A checksum is continued by passing the earlier result as the first argument: "1234" and then
    // "56789" gives the same value as all nine digits at once.
    EXPECT_EQ(ZipCrc32(ZipCrc32(0, text.data(), 4), text.data() + 4, 5), 0xCBF43926u);
    EXPECT_EQ(ZipCrc32(0, nullptr, 0), 0u);
}

TEST(ZipFile, EntriesReadBackByteForByte) {
    const std::string big = MixedBytes(100000);
    const std::string text = "<?xml version=\"1.0\"?><a>text</a>";
    TZipFile zip;
    const std::string archive = SandboxFile("out.zip");
    ASSERT_TRUE(zip.Open(archive));
    EXPECT_TRUE(zip.AddFile(Source("big.bin", big), "data/big.bin"));
    EXPECT_TRUE(zip.AddFile(Source("a.xml", text), "a.xml"));
    EXPECT_TRUE(zip.AddFile(Source("empty.txt", ""), "empty.txt"));
    // The switch applies to entries added from here on; the three before it stay deflated.
    zip.Stored = true;
    EXPECT_TRUE(zip.AddFile(Source("stored.txt", "stored bytes"), "stored.txt"));
    EXPECT_EQ(zip.EntryCount, 4);
    ASSERT_TRUE(zip.Close());
    EXPECT_TRUE(qrv::test::SystemUnzipAccepts(archive));

    const std::vector<TEntryInfo> entries = CentralDirectory(ReadBytes(archive));
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].Name, "data/big.bin");
    EXPECT_EQ(entries[0].Flags, 2u);
    EXPECT_EQ(entries[0].Method, 8u);
    EXPECT_EQ(entries[0].Uncompressed, big.size());
    EXPECT_LT(entries[0].Compressed, big.size());
    EXPECT_EQ(entries[0].Crc, ZipCrc32(0, big.data(), big.size()));
    EXPECT_EQ(entries[0].LocalOffset, 0u);
    // The DOS date of a file written just now: this year, a valid month and day.
    const std::time_t now = std::time(nullptr);
    const std::tm* local = std::localtime(&now);
    // The date holds the years since 1980 in its top 7 bits, the month in the next 4 and the day
    // in the low 5. December, for example, adds 12 * 32 = 384.
    const unsigned long date = entries[0].DosDateTime >> 16;
    EXPECT_EQ((date >> 9) + 1980, static_cast<unsigned long>(local->tm_year + 1900));
    EXPECT_EQ((date >> 5) & 15, static_cast<unsigned long>(local->tm_mon + 1));
    EXPECT_EQ(date & 31, static_cast<unsigned long>(local->tm_mday));
    // An empty file is a deflated entry with CRC 0 and size 0.
    EXPECT_EQ(entries[2].Method, 8u);
    EXPECT_EQ(entries[2].Crc, 0u);
    EXPECT_EQ(entries[2].Uncompressed, 0u);
    EXPECT_EQ(entries[3].Flags, 0u);
    EXPECT_EQ(entries[3].Method, 0u);
    // A stored entry keeps its bytes as they are, so the compressed size is the length of "stored
    // bytes".
    EXPECT_EQ(entries[3].Compressed, 12u);

    const std::string base = SandboxFile("x/");
    std::unique_ptr<TUnpackedZip> unpacked = OpenZip(archive, base);
    // The empty entry is not listed.
    ASSERT_EQ(unpacked->Count(), 3);
    // The unpacker lists the names sorted, not in the order they were added, where big.bin came
    // first.
    EXPECT_EQ(unpacked->Get(0), base + "a.xml");
    EXPECT_EQ(unpacked->Get(1), base + "data/big.bin");
    EXPECT_EQ(unpacked->Get(2), base + "stored.txt");
    for (Integer i = 0; i < unpacked->Count(); ++i) EXPECT_TRUE(unpacked->ExtractFile(unpacked->Get(i), ""));
    EXPECT_EQ(ReadBytes(base + "data/big.bin"), big);
    EXPECT_EQ(ReadBytes(base + "a.xml"), text);
    EXPECT_EQ(ReadBytes(base + "stored.txt"), "stored bytes");
}

TEST(ZipFile, RepeatedNamesGetNumbers) {
    const std::string source = Source("s.txt", "x");
    // Names are compared by full path and without case, so "A.TXT" is the third "a.txt" but keeps
    // its capitals, while "sub/a.txt" is new. The number goes before the extension, and the dot in
    // the folder "v1.0" does not count as the start of one.
    const struct {
        const char* Added;
        const char* Stored;
    } cases[] = {
        {"a.txt", "a.txt"},          {"a.txt", "a (2).txt"},        {"A.TXT", "A (3).TXT"},
        {"readme", "readme"},        {"readme", "readme (2)"},      {"sub/a.txt", "sub/a.txt"},
        {"sub/a.txt", "sub/a (2).txt"}, {"v1.0/notes", "v1.0/notes"}, {"v1.0/notes", "v1.0/notes (2)"},
    };
    TZipFile zip;
    const std::string archive = SandboxFile("names.zip");
    ASSERT_TRUE(zip.Open(archive));
    for (const auto& c : cases) EXPECT_TRUE(zip.AddFile(source, c.Added));
    ASSERT_TRUE(zip.Close());
    const std::vector<TEntryInfo> entries = CentralDirectory(ReadBytes(archive));
    // This has to stop the test on a mismatch, because the loop below uses one index for both
    // lists.
    ASSERT_EQ(entries.size(), std::size(cases));
    for (std::size_t i = 0; i < entries.size(); ++i) EXPECT_EQ(entries[i].Name, cases[i].Stored);
    EXPECT_TRUE(qrv::test::SystemUnzipAccepts(archive));
}

TEST(ZipFile, NamesOutsideAsciiReadBackUnchanged) {
    const std::string source = Source("s.txt", "x");
    // The literal is split after "\x8c" because a hex escape takes in every hex digit that
    // follows, and the "a" would become part of it.
    const std::string names[] = {"caf\xc3\xa9.txt", "\xc4\x8c" "aj/\xd0\xb4\xd0\xbe\xd0\xba.txt"};
    TZipFile zip;
    const std::string archive = SandboxFile("names.zip");
    ASSERT_TRUE(zip.Open(archive));
    for (const std::string& name : names) EXPECT_TRUE(zip.AddFile(source, name));
    ASSERT_TRUE(zip.Close());
    EXPECT_TRUE(qrv::test::SystemUnzipAccepts(archive));
    const std::string base = SandboxFile("x/");
    std::unique_ptr<TUnpackedZip> unpacked = OpenZip(archive, base);
    ASSERT_EQ(unpacked->Count(), 2);
    for (const std::string& name : names) EXPECT_TRUE(unpacked->ExtractFile(base + name, "")) << name;
    EXPECT_TRUE(FileExists(base + names[1]));
}

TEST(ZipFile, AMissingSourceFailsTheArchive) {
    const std::string archive = SandboxFile("out.zip");
    WriteBytes(archive, "earlier archive");
    TZipFile zip;
    ASSERT_TRUE(zip.Open(archive));
    EXPECT_TRUE(zip.AddFile(Source("a.txt", "a"), "a.txt"));
    // Answers left over from other tests are removed first. The queue being empty after AddFile
    // then proves that the error box was really shown.
    ClearModalAnswers();
    QueueModalAnswer(1);  // the error box
    EXPECT_FALSE(zip.AddFile(SandboxFile("missing.txt"), "missing.txt"));
    EXPECT_FALSE(HasModalAnswer());
    EXPECT_TRUE(zip.Failed);
    // The first entry was added without trouble, but one failure is enough to fail the whole
    // archive.
    EXPECT_FALSE(zip.Close());
    // The failed job leaves what was there before.
    EXPECT_EQ(ReadBytes(archive), "earlier archive");
}

TEST(ZipFile, OpenFailsWhereNoFileCanBeMade) {
    TZipFile zip;
    EXPECT_FALSE(zip.Open(SandboxFile("no/such/folder/out.zip")));
    // After a failed Open the later calls just return false, so a caller may go on to Close
    // without checking.
    EXPECT_FALSE(zip.AddFile(Source("a.txt", "a"), "a.txt"));
    EXPECT_FALSE(zip.Close());
}

TEST(ZipFolder, PacksTheTreeInOrderWithTheMimeTypeFirst) {
    const std::string folder = SandboxFile("book");
    CreateFolderPath(folder + "/img");
    WriteBytes(folder + "/b.css", "p{}");
    WriteBytes(folder + "/A.xhtml", "<html/>");
    WriteBytes(folder + "/img/p.png", MixedBytes(3000));
    const std::string archive = SandboxFile("book.epub");
    ZipMimeType = "application/epub+zip";
    const bool ok = ZipFolder(folder, archive);
    // The global is cleared before the assertion, since a failing ASSERT leaves the test at once
    // and the type would carry over to later archives.
    ZipMimeType.clear();
    ASSERT_TRUE(ok);
    EXPECT_TRUE(qrv::test::SystemUnzipAccepts(archive));

    const std::string zip = ReadBytes(archive);
    EXPECT_EQ(zip.substr(0, 4), "PK\x03\x04");
    EXPECT_EQ(GetU16(zip, 6), 0u);
    EXPECT_EQ(GetU16(zip, 8), 0u);
    EXPECT_EQ(zip.substr(30, 8), "mimetype");
    // The content starts at byte 38, right after the 30 fixed bytes and the 8 of the name, so the
    // entry must be stored and have no extra field.
    EXPECT_EQ(zip.substr(38, 20), "application/epub+zip");
    const std::vector<TEntryInfo> entries = CentralDirectory(zip);
    // The three files and the mimetype entry make four; the img folder gets no entry of its own.
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[1].Name, "A.xhtml");
    EXPECT_EQ(entries[2].Name, "b.css");
    EXPECT_EQ(entries[3].Name, "img/p.png");
}

TEST(ZipFolder, AnEmptyFolderGivesAnEmptyArchive) {
    CreateFolderPath(SandboxFile("empty"));
    const std::string archive = SandboxFile("empty.zip");
    ASSERT_TRUE(ZipFolder(SandboxFile("empty"), archive));
    const std::string zip = ReadBytes(archive);
    // With no entries the archive is just the end record.
    ASSERT_EQ(zip.size(), 22u);
    EXPECT_EQ(GetU32(zip, 0), 0x06054B50u);
    EXPECT_FALSE(ZipFolder(SandboxFile("empty"), SandboxFile("missing/x.zip")));
}

TEST(ZipFolder, AnArchiveInsideTheFolderLeavesItselfOut) {
    const std::string folder = SandboxFile("docs");
    CreateFolderPath(folder);
    WriteBytes(folder + "/a.txt", "a");
    // The target already exists when the folder is packed, so it would be picked up as a source if
    // it were not left out by its path.
    WriteBytes(folder + "/pack.zip", "an earlier archive");
    ASSERT_TRUE(ZipFolder(folder, folder + "/pack.zip"));
    const std::vector<TEntryInfo> entries = CentralDirectory(ReadBytes(folder + "/pack.zip"));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].Name, "a.txt");
}

TEST(ZipFile, ShowsItsProgressOnTheMainWindowWhenAsked) {
    TMainForm form;
    SetMainForm(&form);
    const std::string source = Source("a.txt", std::string(40000, 'a'));
    TZipFile zip;
    ASSERT_TRUE(zip.Open(SandboxFile("out.zip")));
    ZipShowProgress = false;
    EXPECT_TRUE(zip.AddFile(source, "quiet.txt"));
    EXPECT_EQ(form.ProgressMessage, "");
    ZipShowProgress = true;
    EXPECT_TRUE(zip.AddFile(source, "shown.txt"));
    EXPECT_TRUE(zip.Close());
    // The form is a local object, so the global pointer is reset before it goes away. The values
    // checked below are read from the form itself.
    SetMainForm(nullptr);
    EXPECT_EQ(form.ProgressMessage, "Zipping file \"shown.txt\" ...");
    // Progress is counted in bytes of the source file, so it ends at 40,000. The message stays
    // after the work is done; only ProgressActive goes off.
    EXPECT_EQ(form.ProgressMax, 40000);
    EXPECT_EQ(form.ProgressPosition, 40000);
    EXPECT_FALSE(form.ProgressActive);
}
