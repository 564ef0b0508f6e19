/*
 * Checks how the document dispatcher keeps its recent documents and open folders while files are
 * opened, and how the documents open at exit are noted and opened again at the next start. The
 * tests share one dispatcher and the global Options, so the fixtures reset what they use before
 * and after each test. Message boxes take their answers from a queue, which has to be filled
 * before the call that asks. A session test runs RememberSession, CloseAll and StartSession in
 * that order, with DocsToReload and DocToActivate carrying the state across.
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
#include "document/model/DocOpeningOptions.h"
#include "platform/gui/TestHooks.h"
#include "foundation/app/CommandLine.h"
#include "platform/sys/Files.h"
#include "shell/dispatcher/DocDisp.h"
#include "shell/dispatcher/DocProject.h"
#include "tests/common/Sandbox.h"

using qrv::test::SandboxFile;

namespace {

using TNames = std::vector<AnsiString>;

struct TRecentListsFixture : ::testing::Test {
    void SetUp() override {
        ClearModalAnswers();
        Options.General.Flags = 0x24;
        Options.General.DocsToKeep = 10;
        d.RecentDocuments().Names.clear();
        d.OpenFolders().Names.clear();
        // A test below locks the folder list, and a lock left on would keep later tests from
        // seeing new folders.
        d.OpenFolders().Locked = false;
    }
    void TearDown() override {
        d.CloseAll();
        d.RecentDocuments().Names.clear();
        d.OpenFolders().Names.clear();
        d.OpenFolders().Locked = false;
        // An answer still queued means that an expected message never appeared. The queue is then
        // cleared so that the leftover cannot answer a question in the next test.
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
    // The bit is cleared first, so finding it set afterwards shows that opening the document set
    // it.
    GetCommandManager().State &= ~TCommandManager::sbRecentChanged;
    ASSERT_TRUE(d.OpenDocument(a, fiDetect, 0));
    EXPECT_NE(GetCommandManager().State & TCommandManager::sbRecentChanged, 0u);
    ASSERT_TRUE(d.OpenDocument(b, fiDetect, 0));
    EXPECT_EQ(Recent(), (TNames{b, a}));
    // Newest first, like the documents, and each folder name ends in a slash.
    EXPECT_EQ(d.OpenFolders().Names, (TNames{SandboxFile("sub/"), SandboxFile("")}));

    // Opening an open document again only activates it, and it moves up.
    EXPECT_FALSE(d.OpenDocument(a, fiDetect, 0));
    EXPECT_EQ(Recent(), (TNames{a, b}));
    // So does declining to revert a modified one.
    d.FindDocByFileName(b, false)->SetModified(true);
    // Answers the question whether to revert the modified document. OpenDocument then returns
    // false, although the document stays open and active.
    QueueModalAnswer(mrNo);
    EXPECT_FALSE(d.OpenDocument(b, fiDetect, 0));
    EXPECT_EQ(Recent(), (TNames{b, a}));
    // Left modified, the document would still be so when TearDown closes everything with no answer
    // queued.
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
        if (c.Flags == odKeepRecent) {
            // Opening an open document again normally moves it to the top of the list, so the flag
            // has to hold on this path too.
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
    // With room for three, doc0 and doc1 have dropped off the end, leaving doc4, doc3, doc2.
    EXPECT_EQ(Recent(), (TNames{paths[4], paths[3], paths[2]}));
    EXPECT_EQ(d.OpenFolders().Names, TNames{"/kept/"});

    // A recent entry opens by its index; the File menu lists them this way.
    d.CloseAll();
    // Index 2 counts from zero in the list above and so means doc2, which then moves ahead of doc4
    // and doc3.
    ASSERT_TRUE(d.OpenRecentDocument(2));
    ASSERT_EQ(d.Docs.Count(), 1);
    EXPECT_EQ(d.Docs[0]->FileName, paths[2]);
    EXPECT_EQ(Recent(), (TNames{paths[2], paths[4], paths[3]}));
    // The list has entries 0 to 2, so 3 and -1 lie just outside it on either side. Both are
    // refused without a message, as no answer is queued.
    EXPECT_FALSE(d.OpenRecentDocument(3));
    EXPECT_FALSE(d.OpenRecentDocument(-1));
    EXPECT_EQ(d.Docs.Count(), 1);
}

struct TSessionFixture : TRecentListsFixture {
    void SetUp() override {
        TRecentListsFixture::SetUp();
        // With this bit RememberSession notes the open documents; the "option off" case below runs
        // without it and expects an empty list.
        Options.LoadSave.Flags = 0x40;
        Options.LoadSave.DocsToReload.clear();
        d.DocToActivate().clear();
    }
    void TearDown() override {
        // The project and StartMode are globals that single tests set, so they are put back here
        // even when a test stops early on a failed assertion.
        CurrentDocProject.reset();
        StartMode = 0;
        Options.LoadSave.DocsToReload.clear();
        d.DocToActivate().clear();
        TRecentListsFixture::TearDown();
    }
    std::vector<AnsiString> OpenNames() const {
        std::vector<AnsiString> names;
        for (const TDoc* doc : d.Docs) names.push_back(doc->FileName);
        return names;
    }
};

TEST_F(TSessionFixture, TheDocumentsOfTheLastExitOpenAgainInTheirOrderWithTheActiveOneActive) {
    const std::string a = TextFile("a.txt"), b = TextFile("b.txt"), c = TextFile("c.txt");
    for (const std::string& p : {a, b, c}) ASSERT_TRUE(d.OpenDocument(p, fiDetect, 0));
    // A new document has no file to reopen.
    ASSERT_TRUE(d.NewDocument());
    // Documents stand in the order they were opened, so index 1 is b. Neither the first nor the
    // last is chosen, so the active document cannot come out right by position alone.
    d.Activate(d.Docs[1]);
    d.RememberSession();
    // Every name is preceded by a semicolon, the first one included, so a and b are stored as
    // ";a;b".
    EXPECT_EQ(Options.LoadSave.DocsToReload.rfind(";", 0), 0u) << Options.LoadSave.DocsToReload;
    EXPECT_EQ(d.DocToActivate(), b);
    d.CloseAll();
    // Emptied so that anything found in the list at the end must have come from StartSession.
    d.RecentDocuments().Names.clear();

    // The next start; one of the files went away meanwhile and is reported.
    DeleteFile(c);
    QueueModalAnswer(mrOK);
    d.StartSession();
    EXPECT_EQ(OpenNames(), (TNames{a, b}));
    EXPECT_EQ(d.ActiveDoc, d.FindDocByFileName(b, false));
    // StartSession uses the list up, so the same documents are not opened from it a second time.
    EXPECT_TRUE(Options.LoadSave.DocsToReload.empty());
    // Reopened documents do not reorder the recent documents.
    EXPECT_TRUE(Recent().empty());
}

TEST_F(TSessionFixture, WhatTheEndOfTheProgramNotes) {
    const std::string a = TextFile("a.txt"), b = TextFile("b.txt");
    const struct {
        const char* Name;
        Word LoadSaveFlags;
        bool Project;
        bool ActiveUntitled;
        TNames Reloaded;
        AnsiString Active;
    } cases[] = {
        {"option off", 0, false, false, {}, ""},
        {"documents", 0x40, false, false, {a, b}, b},
        {"a new document active", 0x40, false, true, {a, b}, ""},
        {"project open", 0x40, true, false, {SandboxFile("work.qdpr")}, b},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        d.CloseAll();
        ASSERT_TRUE(d.OpenDocument(a, fiDetect, 0));
        ASSERT_TRUE(d.OpenDocument(b, fiDetect, 0));
        if (c.ActiveUntitled) {
            // The new document becomes the active one but has no file name, so DocToActivate is
            // expected empty while a and b are still listed.
            ASSERT_TRUE(d.NewDocument());
        }
        CurrentDocProject.reset();
        if (c.Project) {
            // An open project is noted in place of the single documents: the list holds only the
            // project file, while the active document is still b.
            CurrentDocProject = std::make_unique<TDocProject>();
            CurrentDocProject->ProjectFileName = SandboxFile("work.qdpr");
        }
        Options.LoadSave.Flags = c.LoadSaveFlags;
        // Starting from a leftover value shows that RememberSession replaces the list, and empties
        // it when the option is off.
        Options.LoadSave.DocsToReload = "left over";
        d.RememberSession();
        AnsiString expected;
        for (const AnsiString& p : c.Reloaded) expected += ";" + p;
        EXPECT_EQ(Options.LoadSave.DocsToReload, expected);
        EXPECT_EQ(d.DocToActivate(), c.Active);
    }
}

TEST_F(TSessionFixture, PrintingFromTheCommandLineDoesNotReopenTheLastSession) {
    const std::string a = TextFile("a.txt");
    // Filled by hand as an earlier exit would have left it, with a file that exists, so only
    // StartMode can keep it from opening.
    Options.LoadSave.DocsToReload = ";" + a;
    StartMode = 2;
    d.StartSession();
    EXPECT_EQ(d.FindDocByFileName(a, false), nullptr);
}

// A file to print that cannot be opened leaves nothing to print: no empty
// first document takes its place, as it does at a normal start.
TEST_F(TSessionFixture, PrintingAMissingFileFromTheCommandLineOpensNoEmptyDocument) {
    const Byte flags = Options.General.Flags;
    Options.General.Flags |= 0x01;  // a new document at start
    // Added once and tried in both passes, since StartSession leaves the command line files in
    // place.
    CommandLineFiles.Add(SandboxFile("missing.rtf"));
    for (const Byte mode : {Byte(2), Byte(1)}) {
        SCOPED_TRACE(int(mode));
        d.CloseAll();
        StartMode = mode;
        QueueModalAnswer(mrOK);  // the file cannot be opened
        d.StartSession();
        // The message must have come up in this pass, before the next one queues its own answer.
        EXPECT_FALSE(HasModalAnswer());
        EXPECT_EQ(d.Docs.Count(), mode == 2 ? 0 : 1);
    }
    // The fixture's TearDown does not clear the command line files, so a later StartSession would
    // try the missing file again.
    CommandLineFiles.Clear();
    Options.General.Flags = flags;
}

}  // namespace
