// The Backup Files dialog on a backup folder in the sandbox (a list's
// choice set in code runs its handler as the user's would): lowering the
// number of backups kept removes the oldest after a question, switching
// the per-document subfolders empties the folder after one, a new folder
// takes the old one's files as the System Folders question says, and the
// record changes only on OK (or once the folder moved).

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/settings/OptionsHolder.h"
#include "foundation/system/AppDataFolders.h"
#include "platform/gui/TestHooks.h"
#include "platform/rtl/StringList.h"
#include "platform/sys/Files.h"
#include "platform/sys/SpecialFolders.h"
#include "shell/ShellDialogs.h"
#include "shell/settings/BackupFilesForm.h"
#include "shell/settings/ChangeSysFolderForm.h"
#include "shell/settings/DelBackupFilesForm.h"
#include "tests/common/Sandbox.h"
#include "tests/formats/export/SaveTestSupport.h"

using qrv::test::SandboxFile;
using qrv::test::WriteWholeFile;

namespace {

struct TBackupFilesFormTest : ::testing::Test {
    void SetUp() override {
        ClearModalAnswers();
        saved_ = GetOptionsHolder().BackupFolder;
        folder = SandboxFile("backups") + "/";
        ForceDirectories(folder);
        GetOptionsHolder().BackupFolder = folder;
        options.Flags = 0x10;
        options.BackupMaxFiles = 5;  // 10 backups a document
        options.BackupMinDiff = 2;
        options.BackupMaxAmount = 1;
    }
    void TearDown() override {
        GetOptionsHolder().BackupFolder = saved_;
        EXPECT_FALSE(HasModalAnswer());
        ClearModalAnswers();
    }
    // Backups of Report.doc made one a minute, oldest first.
    void MakeBackups(const std::string& into, int count) {
        ForceDirectories(into);
        for (int i = 0; i < count; ++i)
            WriteWholeFile(into + "Report 26-12-14 22" + std::to_string(10 + i) + ".doc", "backup");
    }
    std::vector<std::string> Files(const std::string& in) const {
        TStringList list;
        FindFilesInTree(in, "*", list, false);
        list.Sort();
        std::vector<std::string> names;
        for (Integer i = 0; i < list.Count(); ++i) names.push_back(list[i].substr(list[i].find_last_of('/') + 1));
        return names;
    }
    std::string folder;
    TLoadSaveOptions options;
    AnsiString saved_;
};

TEST_F(TBackupFilesFormTest, LoweringTheLimitRemovesTheOldestBackupsAfterYes) {
    MakeBackups(folder, 7);
    struct TCase {
        const char* Name;
        int Answer;
        std::vector<std::string> Left;
        Integer Index;
    } cases[] = {
        {"No keeps them all", 7, Files(folder), 5},
        {"Yes keeps the 3 newest", 6, {"Report 26-12-14 2214.doc", "Report 26-12-14 2215.doc", "Report 26-12-14 2216.doc"}, 2},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TBackupFilesForm form(options);
        QueueModalAnswer(c.Answer);
        form.MaxFilesCmbBx.SetItemIndex(2);  // 3 backups a document
        form.MaxFilesChanged();
        EXPECT_EQ(Files(folder), c.Left);
        EXPECT_EQ(form.Data.BackupMaxFiles, c.Index);
        EXPECT_EQ(form.MaxFilesCmbBx.ItemIndex(), c.Index);
    }
    // Raising it asks nothing.
    TBackupFilesForm form(options);
    form.MaxFilesCmbBx.SetItemIndex(9);
    form.MaxFilesChanged();
    EXPECT_EQ(form.Data.BackupMaxFiles, 9);
}

TEST_F(TBackupFilesFormTest, SwitchingTheSubfoldersEmptiesTheFolderAfterYes) {
    MakeBackups(folder + "Report.doc/", 2);
    {
        TBackupFilesForm form(options);
        QueueModalAnswer(7);
        form.SubfolderChkBx.SetChecked(true);
        EXPECT_EQ(Files(folder).size(), 2u);
        EXPECT_EQ(form.Data.Flags & 0x20, 0);
        EXPECT_FALSE(form.SubfolderChkBx.Checked());
    }
    TBackupFilesForm form(options);
    QueueModalAnswer(6);
    form.SubfolderChkBx.SetChecked(true);
    EXPECT_TRUE(Files(folder).empty());
    EXPECT_TRUE(DirectoryExists(folder));
    EXPECT_EQ(form.Data.Flags & 0x20, 0x20);
    // With one backup a document the subfolders are off and cannot be had
    // (the folder is empty: nothing to ask).
    form.MaxFilesCmbBx.SetItemIndex(0);
    form.MaxFilesChanged();
    EXPECT_FALSE(form.SubfolderChkBx.Checked());
    EXPECT_FALSE(form.SubfolderChkBx.Enabled());
}

TEST_F(TBackupFilesFormTest, ANewFolderTakesTheFilesAsTheQuestionSays) {
    MakeBackups(folder, 2);
    const std::string target = SandboxFile("moved") + "/";
    TBackupFilesForm form(options);
    // The root is refused.
    QueueModalAnswer(1);  // the message
    EXPECT_FALSE(form.ChangeFolder("/"));
    // The question cancelled: nothing changes.
    QueueModalAnswer(2);
    EXPECT_FALSE(form.ChangeFolder(target));
    EXPECT_EQ(GetOptionsHolder().BackupFolder, folder);
    // Move: the files go, the old folder stays, empty.
    OnNextModalForm([](HWND wnd) {
        auto* question = dynamic_cast<TChangeSysFolderFrm*>(TWinControl::FromHandle(wnd));
        ASSERT_NE(question, nullptr);
        EXPECT_FALSE(question->OverwriteChkBx.Enabled());
        question->MoveRdBtn.Select();
        EXPECT_TRUE(question->OverwriteChkBx.Enabled());
    });
    QueueModalAnswer(1);
    EXPECT_TRUE(form.ChangeFolder(target));
    EXPECT_EQ(GetOptionsHolder().BackupFolder, target);
    EXPECT_EQ(Files(target).size(), 2u);
    EXPECT_TRUE(Files(folder).empty());
    EXPECT_TRUE(DirectoryExists(folder));
    EXPECT_TRUE(form.FolderChanged);
}

TEST_F(TBackupFilesFormTest, TheQuotaTrackBarAndFieldKeepInStep) {
    options.BackupMaxAmount = 3;
    TBackupFilesForm form(options);
    const int max = form.QuotaTrkBr.Max();
    ASSERT_GT(max, 0);
    EXPECT_EQ(form.QuotaTrkBr.Min(), 1);
    EXPECT_EQ(form.QuotaEdt.Max, max);
    EXPECT_EQ(form.QuotaTrkBr.Frequency, std::max(1, max / 10));
    EXPECT_EQ(form.QuotaTrkBr.LineSize, std::max(1, max / 20));
    EXPECT_EQ(form.QuotaTrkBr.PageSize, std::max(1, max / 3));
    EXPECT_EQ(form.QuotaTrkBr.Position(), 3);
    // The bar moves the field and the record.
    form.QuotaTrkBr.SetPosition(max);
    EXPECT_EQ(form.QuotaEdt.Value(), max);
    EXPECT_EQ(form.Data.BackupMaxAmount, max);
    // The field moves the bar; a value out of range is not taken.
    form.QuotaEdt.SetText("2");
    EXPECT_EQ(form.QuotaTrkBr.Position(), 2);
    EXPECT_EQ(form.Data.BackupMaxAmount, 2);
    form.QuotaEdt.SetText("0");
    EXPECT_EQ(form.QuotaTrkBr.Position(), 2);
    EXPECT_EQ(form.Data.BackupMaxAmount, 2);
}

TEST_F(TBackupFilesFormTest, TheRecordChangesOnlyOnOk) {
    for (int answer : {2, 1}) {
        SCOPED_TRACE(answer);
        TLoadSaveOptions record = options;
        OnNextModalForm([](HWND wnd) {
            auto* form = dynamic_cast<TBackupFilesForm*>(TWinControl::FromHandle(wnd));
            ASSERT_NE(form, nullptr);
            form->BackupChkBx.SetChecked(false);
            EXPECT_FALSE(form->IntervalCmbBx.Enabled());
            form->IntervalCmbBx.SetEnabled(true);
            form->IntervalCmbBx.SetItemIndex(8);
            form->IntervalCmbBx.OnChange(form->IntervalCmbBx);
        });
        QueueModalAnswer(answer);
        EXPECT_EQ(ShowBackupFilesDialog(record), answer == 1);
        EXPECT_EQ(record.Flags & 0x10, answer == 1 ? 0 : 0x10);
        EXPECT_EQ(record.BackupMinDiff, answer == 1 ? 8 : 2);
    }
}

TEST_F(TBackupFilesFormTest, DeleteBackupFilesListsEachDocumentOnceAndDeletesTheCheckedOnes) {
    MakeBackups(folder, 3);
    MakeBackups(folder + "Report.doc/", 2);
    WriteWholeFile(folder + "Letter 26-12-14 2210.rtf", "backup");
    WriteWholeFile(folder + "letter 26-12-15 0910.rtf", "backup");
    WriteWholeFile(folder + "Notes 26-12-14 2210.txt", "backup");
    {
        TBackupFilesForm dialog(options);
        EXPECT_TRUE(dialog.DeleteBtn.Enabled());
    }
    TDelBackupFilesForm form;
    EXPECT_EQ(form.Documents, (std::vector<AnsiString>{"Letter.rtf", "Notes.txt", "Report.doc"}));
    EXPECT_EQ(form.ChkLstBx.Item(0), "Letter.rtf");
    EXPECT_TRUE(form.ChkLstBx.CheckBoxes);
    EXPECT_FALSE(form.ChkLstBx.Checked(0));
    // Nothing checked: a message, and the dialog stays.
    QueueModalAnswer(1);
    EXPECT_FALSE(form.DeleteChecked());
    EXPECT_EQ(Files(folder).size(), 8u);
    // The checked documents lose all their backups (in any subfolder, names
    // compared without regard to case).
    form.ChkLstBx.SetChecked(0, true);
    form.ChkLstBx.SetChecked(2, true);
    EXPECT_TRUE(form.DeleteChecked());
    EXPECT_EQ(Files(folder), (std::vector<std::string>{"Notes 26-12-14 2210.txt"}));
    EXPECT_FALSE(DirectoryExists(folder + "Report.doc"));
    // Select All empties the folder and keeps it.
    TDelBackupFilesForm all;
    ASSERT_EQ(all.Documents.size(), 1u);
    all.SelectAll();
    EXPECT_TRUE(all.ChkLstBx.Checked(0));
    EXPECT_TRUE(all.DeleteChecked());
    EXPECT_TRUE(Files(folder).empty());
    EXPECT_TRUE(DirectoryExists(folder));
    TBackupFilesForm dialog(options);
    EXPECT_FALSE(dialog.DeleteBtn.Enabled());
    // A backup made while another program was active shows once the
    // program is active again.
    const AnsiString emptyUsage = dialog.UsageLbl.Caption();
    MakeBackups(folder, 1);
    dialog.Perform(WM_ACTIVATEAPP, 0, 0);
    EXPECT_FALSE(dialog.DeleteBtn.Enabled());
    dialog.Perform(WM_ACTIVATEAPP, 1, 0);
    EXPECT_TRUE(dialog.DeleteBtn.Enabled());
    EXPECT_NE(dialog.UsageLbl.Caption(), emptyUsage);
}

}  // namespace
