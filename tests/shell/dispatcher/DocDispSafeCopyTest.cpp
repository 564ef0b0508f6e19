/*
 * Restores an autosaved copy and saves it, checking that the text ends up in the file the copy was
 * made for. FindSafeCopies has to run before StartSession, which takes the queued Yes and opens
 * what was found.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "document/model/Document.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/settings/Options.h"
#include "foundation/system/FilesAndSystem.h"
#include "platform/gui/TestHooks.h"
#include "platform/sys/Files.h"
#include "shell/dispatcher/DocDisp.h"
#include "tests/common/Sandbox.h"
#include "tests/formats/import/LoadTestSupport.h"

using qrv::test::MainText;
using qrv::test::SandboxFile;

namespace {

struct TRestoreFixture : ::testing::Test {
    void SetUp() override {
        ClearModalAnswers();
        Options.General.Flags = 0x24;
        Options.LoadSave.Flags = 0;
    }
    void TearDown() override {
        d.CloseAll();
        EXPECT_FALSE(HasModalAnswer());
        ClearModalAnswers();
    }
    TDocDispatcher& d = GetDocDispatcher();
};

TEST_F(TRestoreFixture, ARestoredCopyTakesTheNameOfItsFileAndCountsAsModified) {
    const std::string original = SandboxFile("letter.rtf");
    std::ofstream(original, std::ios::binary) << "{\\rtf1 old text\\par}";
    const std::string copy = GetTempFolder() + "~Qrv7.qad";
    // The copy carries the path of its original in its info group, and the document's name is
    // expected to come from there, not from the temporary file.
    std::ofstream(copy, std::ios::binary) << "{\\rtf1{\\info{\\*\\autosavedorigname " << original
                                          << "}}restored text}";
    ASSERT_TRUE(d.FindSafeCopies());
    QueueModalAnswer(mrYes);
    d.StartSession();
    ASSERT_EQ(d.Docs.Count(), 1);
    TDoc* doc = d.Docs[0];
    EXPECT_TRUE(d.IsRestoredCopy(doc));
    EXPECT_EQ(MainText(*doc), "restored text");
    // Saving it writes the file it was made for, not the temporary copy.
    EXPECT_EQ(doc->FileName, original);
    // The original still holds "old text" at this point, so the restored text counts as unsaved.
    EXPECT_TRUE(doc->Modified);
    ASSERT_EQ(doc->Save(), 0);
    // Reads the original back from disk, since a save to the temporary copy would also have
    // returned 0.
    std::ifstream in(original, std::ios::binary);
    const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(saved.find("restored text"), std::string::npos);
}

}  // namespace
