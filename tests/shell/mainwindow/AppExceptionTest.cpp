/*
 * Checks how the main form's exception handler treats an open document. The fixture opens a text
 * file through the shared dispatcher, and each test queues the answers to the expected dialogs
 * before it hands an exception to the handler. An answer still queued afterwards means that an
 * expected question never came, and fails the test. Whether a sensitive operation is running is
 * global state, so it is cleared between tests.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "document/model/Document.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/settings/Options.h"
#include "document/model/DocOpeningOptions.h"
#include "platform/gui/FileDialog.h"
#include "platform/gui/TestHooks.h"
#include "platform/rtl/Exceptions.h"
#include "platform/sys/Files.h"
#include "shell/dispatcher/DocDisp.h"
#include "shell/mainwindow/Main.h"
#include "tests/common/Sandbox.h"

using qrv::test::SandboxFile;

namespace {

struct TAppExceptionFixture : ::testing::Test {
    void SetUp() override {
        ClearModalAnswers();
        Options.General.Flags = 0x24;
        path = SandboxFile("letter.txt");
        std::ofstream(path, std::ios::binary) << "Some text";
        ASSERT_TRUE(d.OpenDocument(path, fiDetect, 0));
        doc = d.Docs[0];
    }
    void TearDown() override {
        SensitiveNesting = 0;
        SensitiveDocument = nullptr;
        d.CloseAll();
        EXPECT_FALSE(HasModalAnswer());
        ClearModalAnswers();
    }
    // An exception escapes while the document runs a sensitive operation.
    void FailSensitiveOperation() {
        // No matching end follows: the handler itself has to bring SensitiveNesting back to 0,
        // which the table test checks.
        doc->BeginSensitiveOperation();
        main.AppException(Exception("Index out of range"));
    }
    TMainForm main;
    TDocDispatcher& d = GetDocDispatcher();
    std::string path;
    TDoc* doc = nullptr;
};

TEST_F(TAppExceptionFixture, AFailedSensitiveOperationClosesItsDocumentAfterTheOfferToSaveIt) {
    const std::string copy = SandboxFile("letter_Emergency saving.txt");
    const struct {
        const char* Name;
        bool Modified;
        int SaveAnswer;         // 0: not asked
        // Any non-empty text, such as "copy", stands for the path in `copy`; the text itself is
        // not used as a name.
        const char* Dialog;     // the chosen file; nullptr: no dialog; "": cancelled
        int CloseAnyway;        // 0: not asked
        bool Closed;
        bool Saved;
    } cases[] = {
        {"unmodified", false, 0, nullptr, 0, true, false},
        {"saving declined", true, mrNo, nullptr, 0, true, false},
        {"saved", true, mrYes, "copy", 0, true, true},
        {"save cancelled, closed anyway", true, mrYes, "", mrYes, true, false},
        {"save cancelled, kept open", true, mrYes, "", mrNo, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // A row that closed the document leaves `doc` dangling, so the next row opens the file
        // again and takes the new pointer.
        if (d.Docs.Count() == 0) {
            ASSERT_TRUE(d.OpenDocument(path, fiDetect, 0));
            doc = d.Docs[0];
        }
        // The "saved" row leaves this file behind; without the deletion the cancelled rows after
        // it would seem to have saved.
        DeleteFile(copy);
        doc->SetModified(c.Modified);
        // Answers are queued in the order of the questions: "save cancelled, kept open" queues
        // mrOK, mrYes, an empty file name, then mrNo.
        QueueModalAnswer(mrOK);  // the report of the failure
        if (c.SaveAnswer != 0) QueueModalAnswer(c.SaveAnswer);
        if (c.Dialog != nullptr) QueueFileDialogAnswer(*c.Dialog == '\0' ? AnsiString() : AnsiString(copy));
        if (c.CloseAnyway != 0) QueueModalAnswer(c.CloseAnyway);
        FailSensitiveOperation();
        EXPECT_FALSE(HasModalAnswer());
        EXPECT_EQ(d.Docs.Count() == 0, c.Closed);
        EXPECT_EQ(FileExists(copy), c.Saved);
        EXPECT_EQ(SensitiveNesting, 0);
        EXPECT_FALSE(main.InEmergency);
        if (!c.Closed) {
            // Kept open with its changes, for the user to save elsewhere.
            ASSERT_EQ(d.Docs.Count(), 1);
            EXPECT_TRUE(d.Docs[0]->Modified);
        }
    }
}

TEST_F(TAppExceptionFixture, AnExceptionOutsideASensitiveOperationIsOnlyReported) {
    // Modified, so that a wrongly made offer to save would have something to ask about; only the
    // report has an answer queued.
    doc->SetModified(true);
    QueueModalAnswer(mrOK);
    main.AppException(Exception("Something else"));
    EXPECT_EQ(d.Docs.Count(), 1);
    EXPECT_TRUE(doc->Modified);
}

}  // namespace
