/*
 * Opens real text files through the document dispatcher and checks what that does to its lists of
 * recent documents and open folders. The newest entry stands first, a repeated opening moves its
 * entry up, and the number kept comes from the options. The dispatcher, the options and the queue
 * of dialog answers outlive a test, so the fixture resets what the tests rely on. An answer must
 * be queued before the call that shows its dialog.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "commands/CommandManager.h"
#include "document/model/Document.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/settings/FileList.h"
#include "foundation/settings/Options.h"
#include "formats/import/DocOpeningOptions.h"
#include "platform/gui/TestHooks.h"
#include "shell/DocDisp.h"
#include "tests/common/Sandbox.h"

using qrv::test::SandboxFile;

namespace {

constexpr int mrOK = 1;
constexpr int mrNo = 7;

using TNames = std::vector<AnsiString>;

struct TRecentListsFixture : ::testing::Test {
    void SetUp() override {
        ClearModalAnswers();
        Options.General.Flags = 0x24;
        Options.General.DocsToKeep = 10;
        d.RecentDocuments().Names.clear();
        d.OpenFolders().Names.clear();
        d.OpenFolders().Locked = false;
    }
    void TearDown() override {
        // Documents close before the lists are cleared, so nothing that closing does to the lists
        // can reach the next test.
        d.CloseAll();
        d.RecentDocuments().Names.clear();
        d.OpenFolders().Names.clear();
        d.OpenFolders().Locked = false;
        // An answer still queued means that a dialog the test expected never asked for it.
        EXPECT_FALSE(HasModalAnswer());
        ClearModalAnswers();
    }
    std::string TextFile(const std::string& name, const std::string& text = "Text") {
        const std::string path = SandboxFile(name);
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    const TNames& Recent() const { return d.RecentDocuments().Names; }
    TDocDispatcher& d = GetDocDispatcher();
};

TEST_F(TRecentListsFixture, OpenedDocumentsGoToTheTopAndTheirFoldersToTheOpenFolders) {
    const std::string a = TextFile("a.txt");
    ::mkdir(SandboxFile("sub").c_str(), 0700);
    const std::string b = TextFile("sub/b.txt");
    // Cleared first, so that finding the bit set below proves the opening set it.
    GetCommandManager().State &= ~TCommandManager::sbRecentChanged;
    ASSERT_TRUE(d.OpenDocument(a, fiDetect, 0));
    EXPECT_NE(GetCommandManager().State & TCommandManager::sbRecentChanged, 0u);
    ASSERT_TRUE(d.OpenDocument(b, fiDetect, 0));
    EXPECT_EQ(Recent(), (TNames{b, a}));
    // Folders are listed with their closing slash, and "sub/" comes first because b was opened
    // last.
    EXPECT_EQ(d.OpenFolders().Names, (TNames{SandboxFile("sub/"), SandboxFile("")}));

    // Opening an open document again only activates it, and it moves up.
    EXPECT_FALSE(d.OpenDocument(a, fiDetect, 0));
    EXPECT_EQ(Recent(), (TNames{a, b}));
    // So does declining to revert a modified one.
    d.FindDocByFileName(b, false)->SetModified(true);
    // The No answers the question about reverting b: the call returns false, yet b moves to the
    // top.
    QueueModalAnswer(mrNo);
    EXPECT_FALSE(d.OpenDocument(b, fiDetect, 0));
    EXPECT_EQ(Recent(), (TNames{b, a}));
    d.FindDocByFileName(b, false)->SetModified(false);

    // A file that cannot be read is not remembered.
    QueueModalAnswer(mrOK);
    EXPECT_FALSE(d.OpenDocument(SandboxFile("missing.txt"), fiDetect, 0));
    EXPECT_EQ(Recent(), (TNames{b, a}));
}

TEST_F(TRecentListsFixture, RestoredCopiesAndKeptListsLeaveTheListsAlone) {
    const struct {
        const char* Name;
        Word Flags;
    } cases[] = {{"restored copy", odRestoredCopy}, {"lists kept", odKeepRecent}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string path = TextFile(std::string(c.Name) + ".txt");
        ASSERT_TRUE(d.OpenDocument(path, fiDetect, c.Flags));
        EXPECT_TRUE(Recent().empty());
        EXPECT_TRUE(d.OpenFolders().Names.empty());
        // Without the flag, opening an open document again would list it; with the flag the list
        // must stay empty here too.
        if (c.Flags == odKeepRecent) {
            EXPECT_FALSE(d.OpenDocument(path, fiDetect, c.Flags));
            EXPECT_TRUE(Recent().empty());
        }
    }
}

TEST_F(TRecentListsFixture, TheListsKeepTheNewestUpToTheMaximumAndALockedFolderListStays) {
    Options.General.DocsToKeep = 3;
    d.OpenFolders().Names = {"/kept/"};
    d.OpenFolders().Locked = true;
    std::vector<std::string> paths;
    for (int i = 0; i < 5; ++i) {
        paths.push_back(TextFile("doc" + std::to_string(i) + ".txt"));
        ASSERT_TRUE(d.OpenDocument(paths.back(), fiDetect, 0));
    }
    // Five openings with a maximum of three push out the oldest two, doc0 and doc1.
    EXPECT_EQ(Recent(), (TNames{paths[4], paths[3], paths[2]}));
    EXPECT_EQ(d.OpenFolders().Names, TNames{"/kept/"});

    // A recent entry opens by its index; the File menu lists them this way.
    d.CloseAll();
    // The index counts from 0 at the newest, so 2 is doc2, which then moves to the top.
    ASSERT_TRUE(d.OpenRecentDocument(2));
    ASSERT_EQ(d.Docs.Count(), 1);
    EXPECT_EQ(d.Docs[0]->FileName, paths[2]);
    EXPECT_EQ(Recent(), (TNames{paths[2], paths[4], paths[3]}));
    // Three entries have the indexes 0 to 2; 3 and -1 are refused and no document is added.
    EXPECT_FALSE(d.OpenRecentDocument(3));
    EXPECT_FALSE(d.OpenRecentDocument(-1));
    EXPECT_EQ(d.Docs.Count(), 1);
}

}  // namespace
