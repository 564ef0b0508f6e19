// The payload: a damaged or cut one is refused before anything is written;
// files are queued by name or folder prefix under the copy modes, written
// with their stored date, and measured in whole clusters.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/system/FilesAndSystem.h"
#include "installer/AttachFiles.h"
#include "installer/InstallLog.h"
#include "installer/PayloadFormat.h"
#include "platform/rtl/DateTime.h"
#include "platform/sys/Files.h"
#include "platform/sys/SpecialFolders.h"
#include "tests/common/Sandbox.h"
#include "tests/installer/PayloadRecords.h"
#include "tests/formats/export/SaveTestSupport.h"

#include <zlib.h>

namespace {

using qrv::test::Bytes;
using qrv::test::ReadWholeFile;
using qrv::test::Record;
using qrv::test::SandboxFile;
using qrv::test::StoredDate;
using qrv::test::WriteWholeFile;

// Checks how the installer reads its payload, queues files from it and writes them out. This
// sample gives six records, which most tests parse straight from memory; ProgramWithPayload packs
// them behind a mock program for the tests that start from a file. Queued files are checked by
// destination and total size, extracted ones by content, date and log lines. The install log is
// shared by the whole process, so the test that compares it resets it first.
std::string SamplePayload() {
    return Record("zqv", "program") + Record("License.txt", "licence") + Record("userdicen.tlx", "") +
           Record("Clip Library\\Greetings\\Hello.txt", "hello") +
           Record("Clip Library\\Images\\Smiles\\Smile.gif", std::string(5000, 'g')) +
           Record("Templates\\Letters\\Letter.rtf", "{\\rtf1}");
}

// A program file with the records packed after it, as the build makes it.
std::string ProgramWithPayload(const std::string& records) {
    // The buffer starts at the largest size the compressor may need; compress2 then sets size to
    // the bytes really used, and the resize below cuts off the rest.
    uLongf size = compressBound(uLong(records.size()));
    std::string packed(size, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(records.data()),
              uLong(records.size()), 1);
    packed.resize(size);
    qrv::payload::TTrailer t;
    t.PackedSize = std::uint32_t(packed.size());
    // The checksum covers the packed bytes, not the inflated ones, so damage can be found before
    // anything is inflated.
    t.PackedCrc = std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(packed.data()), uInt(packed.size())));
    t.InflatedSize = std::uint32_t(records.size());
    unsigned char raw[qrv::payload::TrailerSize];
    qrv::payload::EncodeTrailer(t, raw);
    // The packed data starts at offset 300, after the filler, and the trailer comes last. The
    // damage test relies on this layout.
    return std::string(300, 'P') + packed + std::string(reinterpret_cast<const char*>(raw), sizeof raw);
}

TEST(AttachFilesTest, ReadsThePayloadAppendedToTheProgram) {
    const std::string program = SandboxFile("setup");
    WriteWholeFile(program, ProgramWithPayload(SamplePayload()));
    auto files = TAttachedFiles::FromProgramFile(program);
    ASSERT_EQ(files->Files().size(), 6u);
    EXPECT_EQ(files->Files()[1].Name, "License.txt");
    EXPECT_EQ(files->Files()[1].Size, 7u);
    // The date comes from the record itself, not from the time of reading.
    EXPECT_EQ(files->Files()[1].Date, StoredDate);
}

TEST(AttachFilesTest, RefusesADamagedOrCutProgramFile) {
    const std::string whole = ProgramWithPayload(SamplePayload());
    struct TCase {
        const char* What;
        std::string Bytes;
    };
    std::string flipped = whole;
    // Offset 320 lies 20 bytes into the packed data, so flipping one bit there leaves the trailer
    // whole but makes the checksum disagree.
    flipped[320] ^= 0x10;
    std::string badSize = whole;
    badSize[whole.size() - 12] = char(0xFF);
    const TCase cases[] = {
        {"cut by its end", whole.substr(0, whole.size() - 100)},
        {"a byte of the packed data changed", flipped},
        {"the packed size larger than the file", badSize},
        {"no payload at all", std::string(1000, 'P')},
        {"an empty file", ""},
    };
    // Each case overwrites the same file. The refusal has to be an EPayloadError; another
    // exception type fails the test as surely as none.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        const std::string program = SandboxFile("setup");
        WriteWholeFile(program, c.Bytes);
        EXPECT_THROW(TAttachedFiles::FromProgramFile(program), EPayloadError);
    }
}

TEST(AttachFilesTest, RefusesRecordsThatRunPastTheEnd) {
    const std::string good = Record("a.txt", "abc");
    // All three are made from one valid record, so each has a single thing wrong with it.
    const std::vector<std::string> damaged = {
        good.substr(0, good.size() - 1),  // the bytes cut short
        good.substr(0, 8),                // the header cut short
        std::string(1, '\0') + good.substr(1),  // an empty name
    };
    for (const std::string& d : damaged) EXPECT_THROW(TAttachedFiles files(Bytes(d)), EPayloadError);
}

TEST(AttachFilesTest, QueuesByNameAndFolderPrefixUnderTheCopyModes) {
    TAttachedFiles files(Bytes(SamplePayload()));
    const AnsiString dest = SandboxFile("dest");
    // A name ending in a backslash selects a whole folder. The case differs from the stored "Clip
    // Library", so the match ignores case, and the stored backslashes become slashes in the
    // destination path.
    EXPECT_TRUE(files.AddFiles("clip library\\", dest, 4, cmIfAbsent));
    ASSERT_EQ(files.Queue(4).size(), 2u);  // the picture folder below too
    EXPECT_EQ(files.Queue(4)[1].DestPath, dest + "/Clip Library/Images/Smiles/Smile.gif");
    // AddFiles returns false when it queued nothing, whether no record matched, as here, or the
    // copy mode skipped the file, as below.
    EXPECT_FALSE(files.AddFiles("Missing.txt", dest, 0, cmAlways));

    // Mode 0 skips an existing file unless the destination forces writing.
    ASSERT_TRUE(ForceDirectories(dest));
    WriteWholeFile(dest + "/License.txt", "old");
    EXPECT_FALSE(files.AddFiles("License.txt", dest, 0, cmIfAbsent));
    files.ForceOverwrite = true;
    EXPECT_TRUE(files.AddFiles("License.txt", dest, 0, cmIfAbsent));
    files.ForceOverwrite = false;

    // Mode 1 skips a file written from the payload before (same date) and
    // writes one with any other date.
    files.ClearQueue(0);
    // Extracting gives the file its stored date, which is what makes the next call skip it.
    // License.txt on disk was just written by the test and so carries another date.
    ASSERT_TRUE(files.ExtractFile(nullptr, "zqv", dest + "/zqv"));
    EXPECT_FALSE(files.AddFiles("zqv", dest, 0, cmIfDateDiffers));
    EXPECT_TRUE(files.AddFiles("License.txt", dest, 0, cmIfDateDiffers));
    // The total covers all queues: the licence with 7 bytes in queue 0, and the two clip files
    // with 5 and 5000 in queue 4. The skipped program adds nothing.
    EXPECT_EQ(files.GetTotalSize(), 7 + 5 + 5000);
}

TEST(AttachFilesTest, WritesFilesWithTheirDateAndLogsThem) {
    // Lines left by an earlier test would upset the exact count and order compared below.
    InstallLog::Reset();
    TAttachedFiles files(Bytes(SamplePayload()));
    // Neither "a" nor "a/b" exists, so the first extraction has to make both, and each gets a log
    // line, the outer one first. The second extraction finds them there and logs just its copy.
    const AnsiString dest = SandboxFile("a/b");
    ASSERT_TRUE(files.ExtractFile(nullptr, "userdicen.tlx", dest + "/userdicen.tlx"));
    // A record without bytes must still produce a file.
    EXPECT_EQ(GetFileSize(dest + "/userdicen.tlx"), 0);
    EXPECT_EQ(DateTimeToSeconds(GetFileWriteTime(dest + "/userdicen.tlx")), DateTimeToSeconds(StoredDate));
    ASSERT_TRUE(files.ExtractFile(nullptr, "zqv", dest + "/zqv"));
    EXPECT_EQ(ReadWholeFile(dest + "/zqv"), "program");
    // The program has to be executable after extraction; access returns 0 when it is.
    EXPECT_EQ(access((dest + "/zqv").c_str(), X_OK), 0);
    const std::vector<AnsiString> expected = {"Made Dir: " + SandboxFile("a") + "/", "Made Dir: " + dest + "/",
                                              "File Copy: " + dest + "/userdicen.tlx", "File Copy: " + dest + "/zqv"};
    ASSERT_EQ(InstallLog::Lines().Count(), Integer(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(InstallLog::Lines()[Integer(i)], expected[i]);
}

TEST(AttachFilesTest, AWriteErrorAsksAndFollowsTheAnswer) {
    TAttachedFiles files(Bytes(SamplePayload()));
    // A folder where the file should go cannot be replaced by it.
    const AnsiString target = SandboxFile("blocked");
    // The target is a folder with another folder inside, so it cannot simply be removed to make
    // room for the file.
    ASSERT_TRUE(ForceDirectories(target + "/inside"));
    struct TCase {
        int Answer;
        bool Result;
    };
    // Answer 3 gives up and makes ExtractFile return false; answer 5 passes over the file and
    // counts as success.
    for (const TCase c : {TCase{3, false}, TCase{5, true}}) {
        int asked = 0;
        files.AskWriteError = [&](const AnsiString& message) {
            ++asked;
            EXPECT_NE(message.find(target), AnsiString::npos);
            return c.Answer;
        };
        EXPECT_EQ(files.ExtractFile(nullptr, "License.txt", target), c.Result);
        // One question per file: neither answer leads to another attempt.
        EXPECT_EQ(asked, 1);
    }
}

TEST(AttachFilesTest, MeasuresComponentsInWholeClusters) {
    TAttachedFiles files(Bytes(SamplePayload()));
    const AnsiString dest = SandboxFile("not/yet");
    // The destination does not exist yet, so the expected cluster size is taken from the sandbox
    // folder above it.
    const Int64 cluster = GetClusterSize(SandboxFile(""));
    ASSERT_GT(cluster, 0);
    // Rounds up to a whole cluster and leaves exact multiples alone: with 4096-byte clusters, 7
    // becomes 4096 and 5000 becomes 8192.
    auto rounded = [&](Int64 n) { return n % cluster == 0 ? n : (n / cluster + 1) * cluster; };
    // Each file is rounded on its own before adding. Rounding the sum of 14 bytes would give one
    // cluster where two files take two.
    EXPECT_EQ(files.GetComponentSize(Components[0].FileList, dest), rounded(7) + rounded(7));
    EXPECT_EQ(files.GetComponentSize(Components[4].FileList, dest), rounded(5) + rounded(5000));
    // A component that finds no bytes in the payload measures 0, not one cluster.
    EXPECT_EQ(files.GetComponentSize(Components[2].FileList, dest), 0);
}

TEST(AttachFilesTest, TemporaryFilesCarryTheSetupPrefixAndAreRemoved) {
    EXPECT_EQ(GetTempPrefix(), "~QuorvaneWordProcessorSetup");
    const AnsiString first = GetTempFileNameEx();
    EXPECT_NE(first.find("~QuorvaneWordProcessorSetup0.tmp"), AnsiString::npos);
    // Writing the file makes its name taken, so the next call has to come up with another one.
    WriteWholeFile(first, "x");
    EXPECT_NE(GetTempFileNameEx(), first);
    DeleteTempLeftovers();
    EXPECT_FALSE(FileExists(first));
}

}  // namespace
