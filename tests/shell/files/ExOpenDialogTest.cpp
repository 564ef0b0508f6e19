/*
 * Runs the file dialogs and the commands behind them without a user: a test queues the answer a
 * dialog will receive, starts the dialog or command, then checks the documents, folder lists and
 * return values that result. Tests of the open command go through the shared dispatcher and the
 * global options, which the fixture resets around each test, while tests of a single dialog
 * connect a local folder list to it. An answer has to be queued before the call that shows the
 * dialog. The last test needs none of this and checks plain arithmetic.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "document/model/Document.h"
#include "foundation/settings/FileList.h"
#include "foundation/settings/Options.h"
#include "foundation/tables/FileFormats.h"
#include "document/model/DocOpeningOptions.h"
#include "platform/gui/FileDialog.h"
#include "platform/gui/TestHooks.h"
#include "shell/dispatcher/DocDisp.h"
#include "shell/docwindow/DocForm.h"
#include "shell/files/ExOpenDialog.h"
#include "tests/common/Sandbox.h"
#include "tests/formats/import/LoadTestSupport.h"

using qrv::test::MainText;
using qrv::test::SandboxFile;

namespace {

using TNames = std::vector<AnsiString>;

// The options and the dispatcher outlive a test, so both ends of the fixture put them in order:
// SetUp gives every test the same start, and TearDown removes documents and list entries that
// would upset the counts of the next one.
struct TOpenDialogFixture : ::testing::Test {
    void SetUp() override {
        ClearModalAnswers();
        Options.General.Flags = 0x24;
        Options.General.DocsToKeep = 10;
        Options.Internal.OpenDocDlgFilter = 8;
        // The loop runs over pointers so that it changes the dispatcher's own lists, not copies.
        // Locked is cleared as well, because a locked list takes no new folder and would defeat
        // the checks on remembered folders.
        for (TFileList* list : {&d.OpenFolders(), &d.RecentDocuments()}) {
            list->Names.clear();
            list->Locked = false;
        }
    }
    void TearDown() override {
        d.CloseAll();
        for (TFileList* list : {&d.OpenFolders(), &d.RecentDocuments()}) {
            list->Names.clear();
            list->Locked = false;
        }
        // An answer still queued here means that a box the test expected never came up. It is
        // reported against this test and then dropped, so that it cannot answer a box in the next
        // one.
        EXPECT_FALSE(HasModalAnswer());
        ClearModalAnswers();
    }
    // The stream is a temporary that is flushed and closed at the end of its statement, so the
    // file is complete on disk before its path is handed to a dialog. Binary mode keeps the bytes
    // exactly as given.
    std::string File(const std::string& name, const std::string& text) {
        const std::string path = SandboxFile(name);
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    TDocDispatcher& d = GetDocDispatcher();
};

TEST_F(TOpenDialogFixture, TheMainWindowsDialogsAreSetUpWithTheirFiltersAndFolderLists) {
    TMainDialogs& m = GetMainDialogs();
    const struct {
        const char* Name;
        const TExOpenDialog& Dialog;
        TFileDialogKind Kind;
        AnsiString Filter;
        const TFileList* History;
        bool Preview;
    } table[] = {
        {"open document", m.OpenDocDlg, TFileDialogKind::fdOpen, OpenDocumentFilter(), &d.OpenFolders(), true},
        {"save as", m.SaveAsDlg, TFileDialogKind::fdSave, SaveAsFilter(), &d.SaveFolders(), true},
        {"zip", m.SaveAsZipDlg, TFileDialogKind::fdSave, "Zip Files (*.zip)|*.zip|", &d.SaveFolders(), false},
        {"project", m.OpenDocProjectDlg, TFileDialogKind::fdOpen, "Quorvane Document Project (*.qdpr)|*.qdpr",
         &d.OpenFolders(), false},
        {"picture", m.OpenPicDlg, TFileDialogKind::fdOpen, m.OpenPicDlg.Filter, &d.PictureFolders(), true},
    };
    for (const auto& t : table) {
        SCOPED_TRACE(t.Name);
        EXPECT_EQ(t.Dialog.Kind, t.Kind);
        EXPECT_EQ(t.Dialog.Filter, t.Filter);
        // Compares addresses, not contents: the dialog must be connected to the dispatcher's own
        // list. Save As and the zip dialog share one list in this way, so both offer the same
        // folders.
        EXPECT_EQ(t.Dialog.FolderHistory, t.History);
        EXPECT_EQ(t.Dialog.HasPreview, t.Preview);
        // Every save dialog asks before overwriting.
        EXPECT_EQ((t.Dialog.Options & TFileDialog::ofOverwritePrompt) != 0, t.Kind == TFileDialogKind::fdSave);
    }
    EXPECT_EQ(m.OpenDocDlg.Title, "Open Document");
    EXPECT_TRUE(m.OpenDocDlg.AllowMultiSelect);
}

TEST_F(TOpenDialogFixture, ThePreviewIsWiderFromAScreenOf1024PixelsOnAndAProjectDialogHasNone) {
    TMainDialogs& m = GetMainDialogs();
    const struct {
        const char* Name;
        const TExOpenDialog& Dialog;
        Integer ScreenWidth;
        // The expected width for that screen. The step lies exactly at 1024: 1023 still gives 106
        // and 1024 gives 186, while a dialog without a preview gives 0 even on the wide screen.
        Integer Units;
    } table[] = {
        {"open, 800 pixels", m.OpenDocDlg, 800, 106},   {"open, 1023 pixels", m.OpenDocDlg, 1023, 106},
        {"open, 1024 pixels", m.OpenDocDlg, 1024, 186}, {"save picture, 800 pixels", m.SavePictDlg, 800, 106},
        {"project, 1024 pixels", m.OpenDocProjectDlg, 1024, 0},
    };
    for (const auto& t : table) {
        SCOPED_TRACE(t.Name);
        EXPECT_EQ(t.Dialog.PreviewWidthFor(t.ScreenWidth), t.Units);
    }
}

TEST_F(TOpenDialogFixture, TheOpenCommandOpensEveryChosenFileAndRemembersFolderAndEntry) {
    ::mkdir(SandboxFile("sub").c_str(), 0700);
    const std::string a = File("a.txt", "First");
    // The second file lies in a folder of its own so that the command has two folders to remember.
    // It is opened last, which puts "sub/" ahead of the sandbox folder in the list checked below.
    const std::string b = File("sub/b.rtf", "{\\rtf1 Second}");
    Options.Internal.OpenDocDlgFilter = 9;
    // A line break between the paths stands for a multiple selection. The command returns the
    // number of documents opened, here 2.
    QueueFileDialogAnswer(a + "\n" + b);
    EXPECT_EQ(RunOpenDocumentDialog(), 2);
    ASSERT_EQ(d.Docs.Count(), 2);
    EXPECT_EQ(MainText(*d.Docs[0]), "First");
    EXPECT_EQ(MainText(*d.Docs[1]), "Second");
    EXPECT_FALSE(d.Docs[0]->OpenedReadOnly);
    EXPECT_EQ(Options.Internal.OpenDocDlgFilter, 9);
    // The open folders: the dialog's and the dispatcher's; newest first.
    EXPECT_EQ(d.OpenFolders().Names, (TNames{SandboxFile("sub/"), SandboxFile("")}));
    EXPECT_EQ(GetMainDialogs().OpenDocDlg.InitialDir, "");

    // Cancelled: nothing opens.
    QueueFileDialogAnswer("");
    // An empty answer counts as Cancel: the result is 0 and the two documents opened before stay
    // open.
    EXPECT_EQ(RunOpenDocumentDialog(), 0);
    EXPECT_EQ(d.Docs.Count(), 2);
}

// The read-only box opens the document read-only, and its window's caption
// says so. (The caption gave the name alone.)
TEST_F(TOpenDialogFixture, TheChosenEntryNamesTheFormatAndTheReadOnlyBoxOpensReadOnly) {
    const std::string rtf = File("c.rtf", "{\\rtf1 Marked\\par}");
    // "Text Files" reads the file as plain text, whatever its name says.
    Options.Internal.OpenDocDlgFilter = 7;
    // The second argument ticks the read-only box.
    QueueFileDialogAnswer(rtf, true);
    EXPECT_EQ(RunOpenDocumentDialog(), 1);
    ASSERT_EQ(d.Docs.Count(), 1);
    // The RTF markup shows up as ordinary text, which proves that the chosen filter entry decided
    // the format and not the ".rtf" extension.
    EXPECT_EQ(MainText(*d.Docs[0]), "{\\rtf1 Marked\\par}");
    EXPECT_TRUE(d.Docs[0]->OpenedReadOnly);
    EXPECT_EQ(TDocForm(d.Docs[0]).CaptionText(), "c.rtf (read-only)");
    // The read-only choice ends with the command.
    EXPECT_EQ(d.Flags & dfReadOnly, 0);
    // Closing first makes the reopened file Docs[0] again. With flags of 0 it must come up
    // writable, so nothing of the earlier read-only choice may linger.
    d.CloseAll();
    ASSERT_TRUE(d.OpenDocument(rtf, fiDetect, 0));
    EXPECT_FALSE(d.Docs[0]->OpenedReadOnly);
    EXPECT_EQ(TDocForm(d.Docs[0]).CaptionText(), "c.rtf");
}

TEST_F(TOpenDialogFixture, ALockedFolderHistoryKeepsItsFolders) {
    const std::string a = File("a.txt", "x");
    TExOpenDialog dialog;
    TFileList history(TFileList::fkFolders);
    history.Names = {"/kept/"};
    history.Locked = true;
    dialog.FolderHistory = &history;
    QueueFileDialogAnswer(a);
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(history.Names, TNames{"/kept/"});
    // The dialog holds a pointer to the list, so unlocking takes effect without connecting it
    // again. The next run then puts the sandbox folder in front of the one already there.
    history.Locked = false;
    QueueFileDialogAnswer(a);
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(history.Names, (TNames{SandboxFile(""), "/kept/"}));
    // A dialog that does not offer the read-only box never opens read-only.
    QueueFileDialogAnswer(a, true);
    ASSERT_TRUE(dialog.Execute());
    EXPECT_FALSE(dialog.ReadOnly);
}

// The "&Folders:" combo: the history's folders with the commands after
// them, and what choosing each entry does.
TEST_F(TOpenDialogFixture, TheFolderComboOffersTheHistoryAndItsCommands) {
    const std::string there = SandboxFile("there/");
    ::mkdir(there.c_str(), 0700);
    // This folder is never created on disk, which makes it the one that Remove Obsolete has to
    // drop.
    const std::string gone = SandboxFile("gone/");
    TExOpenDialog dialog;
    EXPECT_EQ(dialog.FillFolderHistoryCombo(), TNames{"Edit History List..."}) << "no history connected";
    TFileList history(TFileList::fkFolders);
    dialog.FolderHistory = &history;
    EXPECT_EQ(dialog.FillFolderHistoryCombo(), TNames{"Edit History List..."}) << "an empty history";
    // Answers the history editor's box with Cancel. With an empty history the editor is the only
    // entry, so it sits at index 0.
    QueueModalAnswer(2);
    EXPECT_EQ(dialog.FolderHistoryClick(0), "") << "the editor, cancelled";
    EXPECT_TRUE(history.Names.empty());

    history.Names = {there, gone};
    const TNames items = dialog.FillFolderHistoryCombo();
    // Two folders, one separator and three commands. Without folders the separator and both Remove
    // commands are left out, as the one-entry lists above show.
    ASSERT_EQ(items.size(), 6u);
    EXPECT_EQ(items[0], there);
    EXPECT_EQ(items[1], gone);
    EXPECT_EQ(items[2].find_first_not_of('-'), AnsiString::npos) << "a separator line: " << items[2];
    EXPECT_EQ(items[3], "Remove Obsolete");
    EXPECT_EQ(items[4], "Remove All");
    EXPECT_EQ(items[5], "Edit History List...");
    // A folder is handed back for the dialog to change to; the separator
    // does nothing; the current folder is found without regard to case.
    EXPECT_EQ(dialog.FolderHistoryClick(1), gone);
    EXPECT_EQ(dialog.FolderHistoryClick(2), "");
    EXPECT_EQ(history.Names, (TNames{there, gone}));
    EXPECT_EQ(dialog.FolderHistoryIndexOf(gone), 1);
    EXPECT_EQ(dialog.FolderHistoryIndexOf("/elsewhere/"), -1);
    history.Names.push_back("/Work/Letters/");
    EXPECT_EQ(dialog.FolderHistoryIndexOf("/work/letters/"), 2);
    // The extra folder has to go again because the commands are counted from the end of the
    // folders: with three folders, index 3 would be the separator instead of Remove Obsolete.
    history.Names.pop_back();

    EXPECT_EQ(dialog.FolderHistoryClick(3), "");
    EXPECT_EQ(history.Names, TNames{there}) << "Remove Obsolete keeps the folders that exist";
    // The same index now means another command. One folder is left, so the separator is at 1,
    // Remove Obsolete at 2 and Remove All at 3; a click is matched against the history as it
    // stands now.
    EXPECT_EQ(dialog.FolderHistoryClick(3), "");
    EXPECT_TRUE(history.Names.empty()) << "Remove All";
    EXPECT_EQ(dialog.FillFolderHistoryCombo(), TNames{"Edit History List..."});
}

// Shown in a box of a given width, the folders are shortened with "..."
// to fit it (the choice still hands back the whole folder) and the
// separator is as wide as the box.
TEST_F(TOpenDialogFixture, TheFolderComboFitsItsFoldersToItsWidth) {
    TExOpenDialog dialog;
    TFileList history(TFileList::fkFolders);
    dialog.FolderHistory = &history;
    // 57 characters, so 399 pixels at seven each, well over the 210 available. "/tmp/" needs only
    // 35.
    const AnsiString deep = "/home/writer/documents/letters/to the bank/2026/december/";
    history.Names = {deep, "/tmp/"};
    // Seven pixels a character.
    const auto measure = [](const AnsiString& text) { return static_cast<Integer>(text.size()) * 7; };
    const Integer width = 210;
    const TNames items = dialog.FillFolderHistoryCombo(width, measure);
    ASSERT_EQ(items.size(), 6u);
    EXPECT_LE(measure(items[0]), width) << items[0];
    EXPECT_NE(items[0].find("..."), AnsiString::npos) << items[0];
    EXPECT_EQ(items[0].substr(0, 6), "/home/") << items[0];
    EXPECT_EQ(items[1], "/tmp/") << "a folder that fits stays whole";
    // 210 pixels divided by 7 gives 30 dashes.
    EXPECT_EQ(items[2], AnsiString(30, '-')) << "the separator fills the width";
    EXPECT_EQ(dialog.FolderHistoryClick(0), deep);
}

// The size the dialog was left at is remembered in percent of the work
// area, each part at most 95 %.
TEST(ExOpenDialogSize, TheSizeIsRememberedInPercentOfTheScreen) {
    const struct {
        // Expected holds the width's percentage in the upper 16 bits and the height's in the
        // lower. 768 of 1024 and 576 of 768 are both 75 %. 819 of 1024 is 79.98 %, which must come
        // out as 80, so the result is rounded and not cut off. 2000 exceeds both sides and is held
        // at 95. An area without width gives 0 for the whole value, although the height alone
        // could be worked out.
        Integer Width, Height, AreaWidth, AreaHeight, Expected;
    } cases[] = {
        {768, 576, 1024, 768, 75 * 65536 + 75},
        {819, 384, 1024, 768, 80 * 65536 + 50},
        {2000, 2000, 1024, 768, 95 * 65536 + 95},
        {100, 100, 0, 768, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Width);
        EXPECT_EQ(SizeToPercent(c.Width, c.Height, c.AreaWidth, c.AreaHeight), c.Expected);
    }
}

}  // namespace
