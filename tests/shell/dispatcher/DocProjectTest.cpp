/*
 * Saves the open documents as a project, a text file with one path per line and a star before the
 * active one, and opens such projects again through the dispatcher. Opening one replaces the open
 * documents and sets CurrentDocProject, a global that outlives the documents, so the tests reset
 * it separately from closing them. The cases cover the written format, a project moved with its
 * folder, hand-written lists and a target that cannot be written.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "document/model/Document.h"
#include "document/model/DocOpeningOptions.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/settings/Options.h"
#include "platform/gui/TestHooks.h"
#include "platform/sys/Files.h"
#include "shell/dispatcher/DocDisp.h"
#include "shell/dispatcher/DocProject.h"
#include "tests/common/Sandbox.h"
#include "tests/formats/export/SaveTestSupport.h"

using qrv::test::ReadWholeFile;
using qrv::test::SandboxFile;
using qrv::test::WriteWholeFile;

namespace {

struct TProjectFixture : ::testing::Test {
    void SetUp() override {
        ClearModalAnswers();
        Options.General.Flags = 0x25;
        std::filesystem::create_directories(SandboxFile("proj/sub"));
    }
    void TearDown() override {
        d.CloseAll();
        // CloseAll leaves the project alone as far as the tests rely on it; one left here could be
        // taken for the open project by the next test.
        CurrentDocProject.reset();
        EXPECT_FALSE(HasModalAnswer());
        ClearModalAnswers();
    }
    std::string TextFile(const std::string& name, const std::string& text) {
        const std::string path = SandboxFile(name);
        WriteWholeFile(path, text);
        return path;
    }
    // Opens three documents with the second active.
    std::vector<std::string> OpenThree(const std::string& folder) {
        std::vector<std::string> paths = {TextFile(folder + "/one.txt", "One"),
                                          TextFile(folder + "/sub/two.txt", "Two"),
                                          TextFile(folder + "/three.txt", "Three")};
        for (const std::string& p : paths) EXPECT_TRUE(d.OpenDocument(p, fiDetect, 0));
        // The middle document is made active so that the star can't be confused with a default of
        // first or last.
        d.Activate(d.Docs[1]);
        return paths;
    }
    TDocDispatcher& d = GetDocDispatcher();
};

TEST_F(TProjectFixture, ASavedProjectListsTheDocumentsWithTheActiveOneStarred) {
    const std::vector<std::string> paths = OpenThree("proj");
    // A new document without a file is left out.
    ASSERT_TRUE(d.NewDocument());
    // The new document is active after its creation, and it has no line to carry the star.
    d.Activate(d.Docs[1]);
    const std::string file = SandboxFile("proj/work.qdpr");
    TDocProject project;
    ASSERT_TRUE(project.SaveToFile(file));
    // Line ends stand between the entries only, with none after the last.
    EXPECT_EQ(ReadWholeFile(file), paths[0] + "\r\n*" + paths[1] + "\r\n" + paths[2]);

    // Unchanged: the file is not written again.
    const std::filesystem::file_time_type old = std::filesystem::last_write_time(file);
    // Sets the time back an hour, so that a rewrite shows even where file times are coarse.
    std::filesystem::last_write_time(file, old - std::chrono::hours(1));
    // Read back instead of computed, because the file system may round the time it stores.
    const auto backdated = std::filesystem::last_write_time(file);
    ASSERT_TRUE(project.SaveToFile(file));
    EXPECT_EQ(std::filesystem::last_write_time(file), backdated);

    // Reopening it closes the others and activates the starred one.
    d.CloseAll();
    // A document outside the project, which must be gone once the project is open: the count below
    // is 3, not 4.
    ASSERT_TRUE(d.OpenDocument(TextFile("other.txt", "Other"), fiDetect, 0));
    ASSERT_TRUE(d.OpenFile(file));
    ASSERT_EQ(d.Docs.Count(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(d.Docs[i]->FileName, paths[i]);
    EXPECT_EQ(d.ActiveDoc, d.Docs[1]);
    ASSERT_NE(CurrentDocProject, nullptr);
    EXPECT_EQ(CurrentDocProject->ProjectFileName, file);
    // The open project again: nothing happens.
    EXPECT_FALSE(d.OpenFile(file));
    EXPECT_EQ(d.Docs.Count(), 3);
}

TEST_F(TProjectFixture, AProjectMovedWithItsDocumentsOpensFromTheNewPlace) {
    OpenThree("proj");
    TDocProject project;
    ASSERT_TRUE(project.SaveToFile(SandboxFile("proj/work.qdpr")));
    d.CloseAll();
    // The paths saved in the project now point to nothing; "proj/sub/two.txt" has to be found as
    // "moved/sub/two.txt", by its place relative to the project file.
    std::filesystem::rename(SandboxFile("proj"), SandboxFile("moved"));
    ASSERT_TRUE(d.OpenFile(SandboxFile("moved/work.qdpr")));
    ASSERT_EQ(d.Docs.Count(), 3);
    EXPECT_EQ(d.Docs[0]->FileName, SandboxFile("moved/one.txt"));
    EXPECT_EQ(d.Docs[1]->FileName, SandboxFile("moved/sub/two.txt"));
    EXPECT_EQ(d.ActiveDoc, d.Docs[1]);
}

TEST_F(TProjectFixture, ReadingTakesBareNamesFromTheProjectFolderAndRefusesControlBytes) {
    TextFile("proj/a.txt", "A");
    TextFile("proj/b.txt", "B");
    // Mixes LF, CRLF and a lone CR as line ends; the empty line between the names and the CR at
    // the end add no entries, which leaves two documents.
    const std::string mixed = TextFile("proj/mixed.qdpr", "a.txt\n\r\n*b.txt\r");
    ASSERT_TRUE(d.OpenFile(mixed));
    ASSERT_EQ(d.Docs.Count(), 2);
    EXPECT_EQ(d.ActiveDoc->FileName, SandboxFile("proj/b.txt"));
    d.CloseAll();
    // Without the reset, the null check at the end would see the project opened above.
    CurrentDocProject.reset();

    // The tab is the control byte here: the whole project is refused, and not even a.txt, which
    // exists, is opened.
    const std::string tabbed = TextFile("proj/tab.qdpr", "a.txt\tb.txt");
    EXPECT_FALSE(d.OpenFile(tabbed));
    EXPECT_EQ(d.Docs.Count(), 0);
    EXPECT_EQ(CurrentDocProject, nullptr);
}

TEST_F(TProjectFixture, AProjectThatCannotBeWrittenLeavesNothingBehind) {
    OpenThree("proj");
    const std::string file = SandboxFile("no such folder/work.qdpr");
    TDocProject project;
    // Answers the message box of the failed save; TearDown fails if the box never takes it.
    QueueModalAnswer(mrCancel);
    EXPECT_FALSE(project.SaveToFile(file));
    EXPECT_FALSE(FileExists(file));
}

}  // namespace
