// The Document Formats & Templates dialog: five savable formats, the
// template of the selected one (a missing file reported at once, its name
// kept), the chooser's relative name, the default format, and the
// caller's record replaced only on OK.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "document/model/DocSavingOptions.h"
#include "foundation/settings/Options.h"
#include "foundation/system/AppDataFolders.h"
#include "platform/gui/FileDialog.h"
#include "platform/gui/TestHooks.h"
#include "platform/sys/Files.h"
#include "shell/dispatcher/DocDisp.h"
#include "shell/settings/DocFmtAssocForm.h"

namespace {

constexpr int FmtAnswerOk = 1;
constexpr int FmtAnswerCancel = 2;

struct TDocFmtFixture : ::testing::Test {
    void SetUp() override {
        ClearModalAnswers();
        folder = GetDocDispatcher().GetTemplatesFolder();
        CreateFolderPath(folder + "Letters");
        std::ofstream(folder + "Letters/Formal.docx") << "x";
        std::ofstream(folder + "Mine.rtf") << "x";
        record.DefDocFmt = fiDocx;
        record.TemplateRtf = "Mine.rtf";
        record.TemplateDocx = "Gone.docx";
    }
    void TearDown() override {
        EXPECT_FALSE(HasModalAnswer());
        ClearModalAnswers();
    }
    std::string folder;
    TDefDocTemplates record;
};

TEST_F(TDocFmtFixture, TheListsHoldTheFiveSavableFormatsAndTheRecordsDefault) {
    TDocFmtAssocForm form;
    form.Init(record);
    const char* names[] = {"Rich Text Format", "MS Word DOC", "MS Word DOCX", "Encrypted Document", "Plain Text"};
    ASSERT_EQ(form.DocFmtLstBx.Count(), 5);
    ASSERT_EQ(form.DocFmtCmbBx.Count(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(form.DocFmtLstBx.Item(i), names[i]);
        EXPECT_EQ(form.DocFmtCmbBx.Item(i), names[i]);
    }
    EXPECT_EQ(form.DocFmtLstBx.ItemIndex(), 0);
    EXPECT_EQ(form.TemplateEdt.Text(), "Mine.rtf");
    EXPECT_EQ(form.DocFmtCmbBx.Item(form.DocFmtCmbBx.ItemIndex()), "MS Word DOCX");
    // The default format follows the combo box.
    form.DocFmtCmbBx.SetItemIndex(4);
    form.DocFmtCmbBxChange();
    EXPECT_EQ(form.Data.DefDocFmt, fiText);
}

TEST_F(TDocFmtFixture, AMissingTemplateIsReportedAtOnceAndTheChooserReplacesIt) {
    TDocFmtAssocForm form;
    form.Init(record);
    struct TRow {
        int Row;
        const char* Shown;
        bool Reported;
    } rows[] = {{1, "", false}, {2, "Gone.docx", true}, {0, "Mine.rtf", false}, {2, "Gone.docx", true}};
    for (const TRow& r : rows) {
        SCOPED_TRACE(r.Row);
        if (r.Reported) QueueModalAnswer(FmtAnswerOk);  // "Cannot open file ..."
        form.DocFmtLstBx.SetItemIndex(r.Row);
        form.DocFmtLstBxClick();
        EXPECT_EQ(form.TemplateEdt.Text(), r.Shown);
        EXPECT_FALSE(HasModalAnswer());
    }
    // The chooser gives a name relative to the templates folder.
    QueueFileDialogAnswer(folder + "Letters/Formal.docx");
    form.ChangeTemplateBtnClick();
    EXPECT_EQ(form.Data.TemplateDocx, "Letters/Formal.docx");
    EXPECT_EQ(form.TemplateEdt.Text(), "Letters/Formal.docx");
    // Cancelled, nothing changes.
    QueueFileDialogAnswer("");
    form.ChangeTemplateBtnClick();
    EXPECT_EQ(form.Data.TemplateDocx, "Letters/Formal.docx");
}

TEST_F(TDocFmtFixture, OnlyOkGivesTheRecordToTheCaller) {
    // The dialog opens on the RTF row, whose template exists.
    TDefDocTemplates kept = record;
    QueueModalAnswer(FmtAnswerCancel);
    EXPECT_FALSE(EditDocTemplates(kept));
    EXPECT_EQ(kept.DefDocFmt, fiDocx);
    EXPECT_EQ(kept.TemplateDocx, "Gone.docx");
    QueueModalAnswer(FmtAnswerOk);
    EXPECT_TRUE(EditDocTemplates(kept));
    EXPECT_EQ(kept.TemplateRtf, "Mine.rtf");
    // The command edits the program's settings.
    Options.General.DefDocTemplates = record;
    QueueModalAnswer(FmtAnswerOk);
    RunDocTemplatesDialog();
    EXPECT_EQ(Options.General.DefDocTemplates.TemplateRtf, "Mine.rtf");
    Options.General.DefDocTemplates = TDefDocTemplates();
}

}  // namespace
