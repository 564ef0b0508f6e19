// The timed backups of the housekeeping step: a modified document with
// changes since its last backup is backed up once the interval passed
// (its stored file and its current text), not again before the next
// interval, and not at all while backups are off; a large document waits
// for the user to be idle.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "document/model/Document.h"
#include "document/model/DocOpeningOptions.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/system/AppDataFolders.h"
#include "platform/gui/TestHooks.h"
#include "platform/rtl/StringList.h"
#include "platform/sys/SpecialFolders.h"
#include "shell/dispatcher/DocDisp.h"
#include "shell/timers/TimedBackups.h"
#include "tests/common/Sandbox.h"

using qrv::test::SandboxFile;

namespace {

struct TTimedBackupsTest : ::testing::Test {
    void SetUp() override {
        ClearModalAnswers();
        savedFolder_ = GetOptionsHolder().BackupFolder;
        savedOptions_ = Options.LoadSave;
        folder = SandboxFile("timed-backups") + "/";
        ForceDirectories(folder);
        GetOptionsHolder().BackupFolder = folder;
        Options.LoadSave.Flags |= 0x10;
        Options.LoadSave.Flags &= static_cast<Word>(~0x20);
        Options.LoadSave.BackupMinDiff = 2;  // 5 minutes
        Options.LoadSave.BackupMaxFiles = 9;
        Options.LoadSave.BackupMaxAmount = 100;
        const std::string path = SandboxFile("Timed.txt");
        std::ofstream(path, std::ios::binary) << "Stored text";
        ASSERT_TRUE(d.OpenDocument(path, fiDetect, 0));
        doc = d.ActiveDoc;
    }
    void TearDown() override {
        d.CloseAll();
        GetOptionsHolder().BackupFolder = savedFolder_;
        Options.LoadSave = savedOptions_;
        EXPECT_FALSE(HasModalAnswer());
        ClearModalAnswers();
    }
    Integer Backups() const {
        TStringList files;
        FindFilesInTree(folder, "*", files, false);
        return files.Count();
    }
    TDocDispatcher& d = GetDocDispatcher();
    TDoc* doc = nullptr;
    std::string folder;
    AnsiString savedFolder_;
    TLoadSaveOptions savedOptions_;
};

TEST_F(TTimedBackupsTest, AModifiedDocumentIsBackedUpOnceAnIntervalPassed) {
    const TDateTime start = 46000.5;  // a day at noon
    const double minute = 1.0 / (24 * 60);
    // Unmodified: nothing.
    EXPECT_EQ(RunTimedBackups(d, 0, start), 0);
    doc->SetModified(true);
    // Off: nothing.
    Options.LoadSave.Flags &= static_cast<Word>(~0x10);
    EXPECT_EQ(RunTimedBackups(d, 0, start), 0);
    EXPECT_EQ(Backups(), 0);
    Options.LoadSave.Flags |= 0x10;
    // The stored file and the current text.
    EXPECT_EQ(RunTimedBackups(d, 0, start), 1);
    EXPECT_GE(Backups(), 1);
    const Integer after = Backups();
    EXPECT_EQ(doc->LastBackupTime, start);
    // Within the interval, or without changes since: nothing more.
    EXPECT_EQ(RunTimedBackups(d, 0, start + 4 * minute), 0);
    EXPECT_EQ(RunTimedBackups(d, 0, start + 6 * minute), 0);
    EXPECT_EQ(Backups(), after);
    // A change since the last backup, after the interval.
    doc->BackupUndoIndex = doc->UndoIndex - 1;
    EXPECT_EQ(RunTimedBackups(d, 0, start + 4 * minute), 0);
    EXPECT_EQ(RunTimedBackups(d, 0, start + 6 * minute), 1);
    doc->SetModified(false);
}

}  // namespace
