/*
 * Checks how backup names are built, read back and used to decide which backups go. The stamp of a
 * document's last write time is put between name and extension when a name is made, then cut off
 * again to find which document a backup belongs to. Pruning groups the backups by that document
 * name, so the cases for stripping and for pruning hold the same rule. Files are made in the
 * sandbox, while names starting with /b or /backups are only text and need no file.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/system/AppDataFolders.h"
#include "platform/sys/Files.h"
#include "shell/files/BackupFilesFrm.h"
#include "tests/common/Sandbox.h"
#include "tests/formats/export/SaveTestSupport.h"

using qrv::test::SandboxFile;
using qrv::test::SetLocalWriteTime;
using qrv::test::WriteWholeFile;

namespace {

// A single-digit day or hour is padded with a zero, so 3:04 gives 0304 and the stamp keeps one
// length. A missing file still gets a stamp of that length; what it says is not checked.
TEST(BackupFilesFrmTest, NamesCarryTheFilesLastWriteTime) {
    const std::string doc = SandboxFile("Report.doc");
    WriteWholeFile(doc, "text");
    SetLocalWriteTime(doc, 2026, 12, 14, 22, 50);
    EXPECT_EQ(MakeBackupFileName("/backups/Report.doc", doc), "/backups/Report 26-12-14 2250.doc");
    EXPECT_EQ(GetBackupStamp(doc), " 26-12-14 2250");
    SetLocalWriteTime(doc, 2031, 1, 2, 3, 4);
    EXPECT_EQ(MakeBackupFileName("No extension", doc), "No extension 31-01-02 0304");
    EXPECT_EQ(Integer(GetBackupStamp(SandboxFile("missing.doc")).size()), BackupStampLength);
}

// The stamp is cut by length, 14 characters before the extension, not by its look. A shorter name
// is lost whole: "X.doc" leaves ".doc" and "short" leaves nothing.
TEST(BackupFilesFrmTest, StrippingTheStampGivesTheDocumentsName) {
    struct TCase {
        const char* Backup;
        const char* Owner;
    } cases[] = {
        {"/b/Report 26-12-14 2250.doc", "Report.doc"},
        {"Report 26-12-14 2250.doc", "Report.doc"},
        {"/b/X.doc", ".doc"},
        {"/b/a.b 26-12-14 2250.txt", "a.b.txt"},
        {"/b/Plain 26-12-14 2250", "Plain"},
        {"/b.d/short", ""},
    };
    for (const TCase& c : cases) EXPECT_EQ(StripBackupStamp(c.Backup), c.Owner) << c.Backup;
    TDateTime t;
    EXPECT_TRUE(ParseBackupStamp("/b/Report 26-12-14 2250.doc", t));
    Word y, mo, d, h, mi, s, ms;
    DecodeDate(t, y, mo, d);
    DecodeTime(t, h, mi, s, ms);
    EXPECT_EQ(std::vector<int>({y, mo, d, h, mi}), std::vector<int>({2026, 12, 14, 22, 50}));
    EXPECT_FALSE(ParseBackupStamp("/b/Report.doc", t));
    // Month 13 has the right shape but is no date, so it is refused.
    EXPECT_FALSE(ParseBackupStamp("/b/Report 26-13-14 2250.doc", t));
}

// The limit is 3 for each document but 1 for Other.doc: of 7 and 2 backups, 3 and 1 stay, and the
// list itself shrinks to those 4.
TEST(BackupFilesFrmTest, PruningKeepsTheNewestOfEachDocument) {
    CreateFolderPath(SandboxFile("b"));
    TStringList files;
    for (int day = 1; day <= 7; ++day) {
        const std::string name = SandboxFile("b/Report 26-12-0" + std::to_string(day) + " 1000.doc");
        WriteWholeFile(name, "x");
        files.Add(name);
    }
    for (int day = 1; day <= 2; ++day) {
        const std::string name = SandboxFile("b/Other 26-12-0" + std::to_string(day) + " 1000.doc");
        WriteWholeFile(name, "x");
        files.Add(name);
    }
    files.Sort();
    PruneBackupGroups(files, 3, "Other.doc", 1);
    EXPECT_EQ(files.Count(), 4);
    for (int day = 1; day <= 4; ++day) {
        EXPECT_FALSE(FileExists(SandboxFile("b/Report 26-12-0" + std::to_string(day) + " 1000.doc"))) << day;
    }
    for (int day = 5; day <= 7; ++day) {
        EXPECT_TRUE(FileExists(SandboxFile("b/Report 26-12-0" + std::to_string(day) + " 1000.doc"))) << day;
    }
    EXPECT_FALSE(FileExists(SandboxFile("b/Other 26-12-01 1000.doc")));
    EXPECT_TRUE(FileExists(SandboxFile("b/Other 26-12-02 1000.doc")));
    // The arguments are positions in the dialog's lists, not amounts.
    EXPECT_EQ(BackupMaxFilesCount(0), 1);
    EXPECT_EQ(BackupMaxFilesCount(9), 2147483647);
    EXPECT_EQ(BackupMinDiffMinutes(2), 5);
    EXPECT_EQ(BackupMinDiffMinutes(16), 1440);
}

}  // namespace
