// The update check's reading of the server's description (which releases
// are newer) and its check of a downloaded setup: only a setup signed with
// the update key is queued to run; a changed setup, another key's or a
// damaged signature deletes it and queues nothing. After a newer
// installation the shared files it lists reach the user's data folder.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "foundation/system/AppDataFolders.h"
#include "foundation/system/FilesAndSystem.h"
#include "platform/sys/Files.h"
#include "shell/files/UpdateCheck.h"
#include "tests/common/Sandbox.h"
#include "tests/formats/export/SaveTestSupport.h"
#include "tests/shell/downloads/TestSigningKey.h"

using qrv::test::ReadWholeFile;
using qrv::test::WriteWholeFile;
using qrv::test::SandboxFile;

namespace {

// The stream is a temporary, so the file is flushed and closed when the statement ends, before a
// caller reads the path. Opening it truncates, so cases can reuse one name without bytes left over
// from the case before. Binary mode keeps the bytes exactly as they were signed.
std::string WriteUpdateFile(const std::string& name, const std::string& bytes) {
    const std::string path = SandboxFile(name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

using qrv::test::TSigningKey;

TEST(UpdateDescription, NewerReleasesAreListedNewestFirst) {
    struct TCase {
        const char* Why;
        std::string Sections;
        std::vector<std::string> Listed;
    } cases[] = {
        {"only the newer one of two", "[Update_1]\nVersion=4.0.2.1\n[Update_2]\nVersion=4.0.3.0\n", {"4.0.3.0"}},
        {"once a newer one is met, the later ones list too",
         "[Update_1]\nVersion=4.0.3.0\n[Update_2]\nVersion=4.0.2.9\n",
         {"4.0.2.9", "4.0.3.0"}},
        {"nothing newer", "[Update_1]\nVersion=4.0.2.2\n", {}},
        {"a section without a version is the running one", "[Update_1]\nDetails=x\n", {}},
    };
    for (const TCase& c : cases) {
        // Each "[" in Sections opens one section header, so this count agrees with the sections
        // that follow: two in the first case, one in the last. A "[" in a case's Details would
        // make it too high.
        const std::string count = std::to_string(std::count(c.Sections.begin(), c.Sections.end(), '['));
        const std::string file = WriteUpdateFile(
            "update.txt", "[General]\nUpdate_Count=" + count + "\nUpdate_URL=setup.bin\n" + c.Sections);
        const TUpdateDescription description = ReadUpdateDescription(file);
        EXPECT_EQ(description.SetupPath, "setup.bin") << c.Why;
        std::vector<std::string> listed;
        for (const TUpdateRelease& r : NewerReleases(description, "4.0.2.2")) listed.push_back(r.Version);
        EXPECT_EQ(listed, c.Listed) << c.Why;
    }
}

TEST(UpdateDescription, ACountBeyondTheSectionsStopsAtTheLastOne) {
    // The count is the largest signed 32-bit value while only one section exists, so the reader
    // has to stop at the first missing section and cannot rely on the count to loop or reserve.
    const std::string file = WriteUpdateFile(
        "update.txt", "[General]\nUpdate_Count=2147483647\n[Update_1]\nVersion=4.1\nDetails=One||Two\n");
    const TUpdateDescription description = ReadUpdateDescription(file);
    ASSERT_EQ(description.Releases.size(), 1u);
    EXPECT_NE(description.Releases[0].Details.find("One"), AnsiString::npos);
    // The double bar in "One||Two" separates parts of the details and must not reach the reader's
    // text; what takes its place is left open here.
    EXPECT_EQ(description.Releases[0].Details.find("||"), AnsiString::npos);
}

TEST(UpdateSetup, OnlyASetupSignedWithTheUpdateKeyIsQueued) {
    const TSigningKey updateKey;
    const TSigningKey otherKey;
    // TSigningKey leaves its key null when generation fails. The test has to stop here, because
    // Sign and PublicPem below work on the key without looking.
    ASSERT_TRUE(updateKey.key && otherKey.key);
    const std::string content = "setup program bytes";
    struct TCase {
        const char* Why;
        std::string Content;
        // The raw signature bytes. An Ed25519 signature is 64 bytes long, so the cut one, at 63,
        // is a single byte short.
        std::string Signature;
        bool Queued;
    } cases[] = {
        {"signed with the update key", content, updateKey.Sign(content), true},
        {"changed after signing", content + "!", updateKey.Sign(content), false},
        {"signed with another key", content, otherKey.Sign(content), false},
        {"a cut signature", content, updateKey.Sign(content).substr(0, 63), false},
        {"no signature", content, "", false},
        {"an empty setup", "", updateKey.Sign(content), false},
    };
    for (const TCase& c : cases) {
        // The queue is global and outlives a case: without this, the setup queued by the first
        // case would still be there when the second expects an empty queue.
        QueuedProgramPath.clear();
        QueuedProgramParams.clear();
        // Both files are written anew for each case, since a refused setup is deleted from the
        // disk.
        const std::string setup = WriteUpdateFile("setup.bin", c.Content);
        const std::string signature = WriteUpdateFile("setup.bin.sig", c.Signature);
        EXPECT_EQ(QueueVerifiedSetup(setup, signature, updateKey.PublicPem(), "/opt/qrv"), c.Queued) << c.Why;
        if (c.Queued) {
            EXPECT_EQ(QueuedProgramPath, setup) << c.Why;
            // The switch and the folder must arrive as two separate arguments, in this order.
            EXPECT_EQ(QueuedProgramParams, (std::vector<AnsiString>{"-d", "/opt/qrv"})) << c.Why;
        } else {
            EXPECT_TRUE(QueuedProgramPath.empty()) << c.Why;
            EXPECT_FALSE(FileExists(setup)) << c.Why;
        }
    }
    // Nothing queued by the loop may outlive the test, whichever case comes last in the table.
    QueuedProgramPath.clear();
    QueuedProgramParams.clear();
    // A key that is not one gives no verification either.
    const std::string setup = WriteUpdateFile("setup.bin", content);
    // The signature really belongs to this content, so only the unreadable key can make the answer
    // false. Unlike QueueVerifiedSetup, this call takes the signature's bytes and not the path of
    // a file.
    EXPECT_FALSE(VerifyUpdateSignature(setup, updateKey.Sign(content), "not a key"));
}

// An "Update.log" block line of a stamp, as the installer writes it.
std::string StampLine(double stamp) {
    // The bytes are written in memory order, not as a number: on a little-endian machine 46000.5
    // (0x40E6761000000000) becomes "*000000001076E640".
    unsigned char bytes[8];
    std::memcpy(bytes, &stamp, sizeof bytes);
    std::string line = "*";
    // Two hex digits and the terminating null that snprintf writes.
    char hex[3];
    for (const unsigned char b : bytes) {
        std::snprintf(hex, sizeof hex, "%02X", b);
        line += hex;
    }
    return line;
}

// The stamp file is nothing but the raw bytes of the double. The folder must end in a slash, as
// the name is simply appended to it.
void WriteStamp(const AnsiString& folder, double stamp) {
    std::ofstream(folder + "install_stamp", std::ios::binary).write(reinterpret_cast<const char*>(&stamp), sizeof stamp);
}

// A newer installation's shared files reach the user's data folder once:
// only the blocks written since the user's stamp, a file marked "!" only
// where the user has none, nothing outside the public folder; the hidden
// folder then brings the user's stamp up to date.
TEST(SharedDataUpdates, ANewerInstallationsFilesReachTheUserOnce) {
    const AnsiString shared = GetAppFolder(0), hidden = GetAppFolder(1), published = GetAppFolder(2);
    const AnsiString settings = GetAppFolder(3), documents = GetAppFolder(4);
    // The user's stamp lies between those of the two log blocks, so one block falls before it and
    // one after it; the hidden folder carries the later one.
    const double older = 46000.5, user = 46100.5, newer = 46200.5;
    WriteStamp(settings, user);
    WriteStamp(hidden, newer);
    CreateFolderPath(published + "Templates/");
    // The "shared " prefix tells a copied file from one the user already had.
    for (const char* name : {"Old.txt", "Templates/New.dot", "Keep.txt", "Fresh.txt"})
        WriteWholeFile(std::string(published) + name, std::string("shared ") + name);
    WriteWholeFile(std::string(documents) + "Keep.txt", "mine");
    WriteWholeFile(std::string(shared) + "Update.log",
                    StampLine(older) + "\r\n" + std::string(published) + "Old.txt\r\n" + StampLine(newer) + "\r\n\r\n" +
                        std::string(published) + "Templates/New.dot\r\n" + std::string(published) + "Keep.txt\t!\r\n" +
                        std::string(published) + "Fresh.txt\t!\r\n" + std::string(shared) + "Elsewhere.txt\r\n");
    ApplySharedDataUpdates();
    // The path below the published folder is kept below the documents folder, subfolder included.
    EXPECT_EQ(ReadWholeFile(std::string(documents) + "Templates/New.dot"), "shared Templates/New.dot");
    EXPECT_EQ(ReadWholeFile(std::string(documents) + "Fresh.txt"), "shared Fresh.txt");
    EXPECT_EQ(ReadWholeFile(std::string(documents) + "Keep.txt"), "mine") << "a file marked ! is not replaced";
    EXPECT_FALSE(FileExists(documents + "Old.txt")) << "a block older than the user's stamp";
    EXPECT_FALSE(FileExists(documents + "Elsewhere.txt"));
    // An exact comparison of doubles is right here, because the stamp is stored as its raw bytes
    // and never rounded through text.
    EXPECT_EQ(ReadInstallStamp(settings), newer);

    // The deleted file shows whether the second call copies anything: the user's stamp now equals
    // the newest block's, so no block is later and the file stays away.
    DeleteFile(documents + "Templates/New.dot");
    ApplySharedDataUpdates();
    EXPECT_FALSE(FileExists(documents + "Templates/New.dot")) << "the step runs once per installation";
}

}  // namespace
