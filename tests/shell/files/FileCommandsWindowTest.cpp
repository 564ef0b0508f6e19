// The File menu's New, Open and Close as the user runs them: documents
// come up in windows of their own and go again with them.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "commands/CommandManager.h"
#include "foundation/settings/FileList.h"
#include "platform/gui/FileDialog.h"
#include "tests/shell/DocWindowFixture.h"

namespace qrv::test {
namespace {

// Adds one setting to the window fixture. It is changed after the base SetUp and put back before
// the base TearDown, so later tests find the value they had.
class FileCommandsWindowTest : public DocWindowFixture {
protected:
    void SetUp() override {
        DocWindowFixture::SetUp();
        savedDocsToKeep_ = Options.General.DocsToKeep;
        Options.General.DocsToKeep = 10;
    }
    void TearDown() override {
        Options.General.DocsToKeep = savedDocsToKeep_;
        DocWindowFixture::TearDown();
    }
    Integer savedDocsToKeep_ = 0;
};

TEST_F(FileCommandsWindowTest, NewAndOpenBringUpWindowsThatCloseAgain) {
    TDocDispatcher& d = GetDocDispatcher();
    TCommandManager& commands = GetCommandManager();
    commands.Execute(cmNewDocument);
    ASSERT_EQ(d.Docs.Count(), 1);
    TDoc* fresh = d.ActiveDoc;
    ASSERT_NE(fresh->Window, nullptr);
    EXPECT_TRUE(fresh->Window->Visible());

    const std::string path = SandboxFile("Letter.rtf");
    std::ofstream(path, std::ios::binary) << "{\\rtf1\\ansi Dear reader,\\par Kind regards\\par}";
    // Queued ahead of the command, which shows the dialog and takes the answer while it runs.
    QueueFileDialogAnswer(path);
    commands.Execute(cmOpenDocument);
    Pump();
    ASSERT_NE(d.ActiveDoc, nullptr);
    TDoc* opened = d.ActiveDoc;
    EXPECT_EQ(opened->FileName, path);
    ASSERT_NE(opened->Window, nullptr);
    EXPECT_TRUE(opened->Window->Visible());
    EXPECT_TRUE(opened->Window->Active);
    ASSERT_FALSE(d.RecentDocuments().Names.empty());
    EXPECT_EQ(d.RecentDocuments().Names.front(), path) << "the File menu lists it";

    // Enter changes it; closing asks, and No leaves the file as it was.
    const std::string before = [&] {
        // Read inside a lambda so that the stream is closed again before the document is edited
        // and closed.
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }();
    opened->SetCaretAt(0, 0, -1, 4);
    commands.Execute(3000);
    Pump();
    ASSERT_TRUE(opened->Modified);
    // The file's two paragraphs became three when Enter split the first.
    ASSERT_EQ(opened->ParCount(), 3);
    QueueModalAnswer(7);
    commands.Execute(cmCloseDocument);
    Pump();
    // The queued No has been used up, so closing did ask.
    EXPECT_FALSE(HasModalAnswer());
    // From here on the pointer serves only as an address to look for; the closed document must not
    // be accessed through it.
    EXPECT_EQ(d.Docs.IndexOf(opened), -1);
    // Holds whether or not the earlier new document is still open.
    EXPECT_EQ(d.ActiveDoc, d.Docs.Count() > 0 ? d.Docs[0] : nullptr);
    std::ifstream file(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, before);

    // Close All with Ctrl held keeps the active document.
    commands.Execute(cmNewDocument);
    commands.Execute(cmNewDocument);
    ASSERT_GE(d.Docs.Count(), 2);
    TDoc* kept = d.ActiveDoc;
    // The key goes down and is pumped through before Close All runs, so that the command finds
    // Ctrl held.
    InjectKeyDown(VK_CONTROL, 0, kept->Window->Handle());
    Pump();
    commands.Execute(cmCloseAll);
    // Ctrl has to be up again before the second Close All, which would otherwise keep the active
    // document too.
    InjectKeyUp(VK_CONTROL, kept->Window->Handle());
    Pump();
    ASSERT_EQ(d.Docs.Count(), 1);
    EXPECT_EQ(d.Docs[0], kept);
    commands.Execute(cmCloseAll);
    EXPECT_EQ(d.Docs.Count(), 0);
}

}  // namespace
}  // namespace qrv::test
