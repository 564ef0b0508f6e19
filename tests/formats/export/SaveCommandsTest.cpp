// The save commands, safe copies and backups, answered through the queues
// of file-dialog and message-box answers.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "document/model/Document.h"
#include "document/model/DocSavingOptions.h"
#include "formats/export/encryption/EncPswdForSaving.h"
#include "formats/export/encryption/Encrypt.h"
#include "formats/export/SaveAsProposal.h"
#include "document/model/DocOpeningOptions.h"
#include "document/model/LoadPrompts.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/FileList.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/system/AppDataFolders.h"
#include "foundation/system/FilesAndSystem.h"
#include "foundation/tables/FileFormats.h"
#include "platform/gui/FileDialog.h"
#include "platform/gui/TestHooks.h"
#include "platform/gui/User.h"
#include "platform/rtl/FileStream.h"
#include "platform/rtl/StringList.h"
#include "platform/sys/Files.h"
#include "platform/sys/Ticks.h"
#include "shell/dispatcher/DocDisp.h"
#include "shell/files/ExOpenDialog.h"
#include "shell/mainwindow/Main.h"
#include "tests/commands/CommandTestSupport.h"
#include "tests/common/FakeTicks.h"
#include "tests/common/Sandbox.h"
#include "tests/formats/export/SaveTestSupport.h"
#include "tests/formats/export/TextTestSupport.h"
#include "tests/formats/import/LoadTestSupport.h"
#include "tests/formats/import/PackageTestSupport.h"

using qrv::test::ReadWholeFile;
using qrv::test::SandboxFile;
using qrv::test::SetCodeParagraphs;
using qrv::test::SetLocalWriteTime;
using qrv::test::WriteWholeFile;

namespace {

using qrv::test::FakeNow;
using qrv::test::FakeTicks;

// Bit of Options.LoadSave.Flags under which the first save of a document shows the properties
// dialog before the file dialog.
constexpr Word AskProperties = 0x04;

using qrv::test::Contains;

// Lists the backup folder together with its subfolders, so a backup kept in a document's own
// subfolder is found too. The list is sorted so that tests can compare it whole: the date in a
// backup's name runs year, month, day, time, so backups of one document come out oldest first.
std::vector<std::string> BackupFiles() {
    TStringList list;
    FindFilesInTree(GetOptionsHolder().BackupFolder, "*", list, false);
    list.Sort();
    std::vector<std::string> out;
    for (Integer i = 0; i < list.Count(); ++i) out.push_back(list.Strings(i));
    return out;
}

// Types the password into both boxes of the next "Specify Password"
// dialog and presses Enter.
void AnswerPassword(const std::string& password) {
    // The callback runs only when the dialog opens, long after this function has returned, so it
    // holds the password by value. A failed ASSERT in it leaves the callback alone; the test goes
    // on.
    OnNextModalForm([password](HWND wnd) {
        auto* form = dynamic_cast<TEncPswdForSavingForm*>(TWinControl::FromHandle(wnd));
        ASSERT_NE(form, nullptr);
        InjectText(password, form->Pswd1Edt.Handle());
        InjectText(password, form->Pswd2Edt.Handle());
        InjectKey(VK_RETURN, '\r', form->Handle());
    });
    // No button is named in the queued answer, because the injected Enter is what accepts the
    // form. Compare CancelledPasswordSavesNothing, which queues mrCancel for the same dialog.
    QueueModalAnswer(0);
}

// A headless document with text, new (never saved).
struct TSaveFixture : ::testing::Test {
    // Options and the dispatcher outlive a test, so the flags are zeroed here: backups, the
    // properties dialog and the suggested folder are all off until a test sets their bit. The docs
    // folder is created because the saves below write into it, while the backup folder is only
    // named.
    void SetUp() override {
        SetCodeParagraphs(doc, {"First paragraph", "Second one"});
        doc.SetFlag(sfUntitled, true);
        doc.FileName = SandboxFile("Document1.rtf");
        doc.SetModified(true);
        CreateFolderPath(SandboxFile("docs"));
        GetOptionsHolder().BackupFolder = SandboxFile("backups/");
        Options.LoadSave.Flags = 0;
    }
    // Saves the new document under the name through Save As.
    void SaveNewAs(const std::string& path) {
        // The answer has to be queued before Save, which takes it while it runs. A failed
        // ASSERT_EQ returns from this helper only, so the calling test carries on and reports its
        // own failures after it.
        QueueFileDialogAnswer(path);
        ASSERT_EQ(doc.Save(), 0);
    }

    TDoc doc{true};
};

// A completed first save changes four things at once: the name, the untitled flag, the modified
// flag and the open file. The recorded size has to equal the bytes really on disk.
TEST_F(TSaveFixture, SaveOfANewDocumentAsksForTheNameAndKeepsTheFileOpen) {
    const std::string path = SandboxFile("docs/Letter.rtf");
    SaveNewAs(path);
    EXPECT_EQ(doc.FileName, path);
    EXPECT_FALSE(doc.Flag(sfUntitled));
    EXPECT_FALSE(doc.Modified);
    ASSERT_NE(doc.File, nullptr);
    const std::string written = ReadWholeFile(path);
    // rfind with position 0 can match only at the very start, so a result of 0 means "begins
    // with". The same idiom is used for every signature check below.
    EXPECT_EQ(written.rfind("{\\rtf1", 0), 0u);
    EXPECT_TRUE(Contains(written, "First paragraph"));
    EXPECT_EQ(doc.Props.FileSize, Integer(written.size()));
}

// What Save As offers for a document that lies in a folder of its own: its
// name, and its format both as the name's extension and as the entry of the
// dialog's filter shown first; the folder is its own, a given one, or the
// documents folder when the options suggest it.
TEST_F(TSaveFixture, SaveAsProposesTheDocumentsNameFolderAndFormat) {
    // This flag counts only when nothing stronger decides the folder. The cases show the order: a
    // given folder wins over it, and a document whose name is only proposed keeps its own folder
    // in spite of it.
    constexpr Word SuggestDocFolder = 0x80;
    const std::string elsewhere = SandboxFile("elsewhere/");
    const std::string documents = SandboxFile("Documents/");
    Options.LoadSave.DocFolder = documents;
    const struct {
        const char* Why;
        const char* File;
        Integer Format;
        Word Flags;
        bool NameOnlyProposed;
        std::string Folder;
        std::string Expected;
        Integer ExpectedFormat;
    } cases[] = {
        {"a DOCX file in its folder", "Report.docx", fiDocx, 0, false, "", elsewhere + "Report.docx", fiDocx},
        {"a Word 97 file", "Letter.doc", fiDoc, 0, false, "", elsewhere + "Letter.doc", fiDoc},
        {"plain text", "Notes.txt", fiText, 0, false, "", elsewhere + "Notes.txt", fiText},
        {"a format without a writer takes the default one", "Imported.odt", fiOdt, 0, false, "",
         elsewhere + "Imported.rtf", fiRtf},
        {"a given folder", "Report.docx", fiDocx, SuggestDocFolder, false, SandboxFile("given"),
         SandboxFile("given/Report.docx"), fiDocx},
        {"the suggested documents folder", "Report.docx", fiDocx, SuggestDocFolder, false, "",
         documents + "Report.docx", fiDocx},
        {"a name only proposed keeps its folder", "Report.docx", fiDocx, SuggestDocFolder, true, "",
         elsewhere + "Report.docx", fiDocx},
    };
    // One document serves all cases, so each case sets every input again: the name, the format,
    // NameOnlyProposed and the flags. A new input must be set here too, or it would leak from one
    // case into the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Why);
        doc.SetFlag(sfUntitled, false);
        doc.FileName = elsewhere + c.File;
        doc.FormatIndex = c.Format;
        doc.NameOnlyProposed = c.NameOnlyProposed;
        Options.LoadSave.Flags = c.Flags;
        // The given folder is passed without a closing slash, yet "given" has to come out as
        // "given/Report.docx", so the proposal adds the separator itself.
        const TSaveAsProposal proposal = ProposeSaveAs(doc, doc.FileName, c.Folder);
        EXPECT_EQ(proposal.FileName, c.Expected);
        EXPECT_EQ(proposal.Format, c.ExpectedFormat);
        EXPECT_EQ(proposal.DefaultExt, FormatExtension(c.ExpectedFormat));
        // The filter index is a position in the dialog's list and not a format number, so it is
        // mapped back before the comparison. The raw index is printed on failure.
        EXPECT_EQ(SaveFilterIndexToFormat(proposal.FilterIndex), c.ExpectedFormat) << proposal.FilterIndex;
    }
    // The dialog writes the format of the name chosen in it.
    doc.NameOnlyProposed = false;
    // Report.docx is never written; only its name and format matter here. The folder, however,
    // must exist before SaveAs creates Saved.docx in it.
    doc.FileName = elsewhere + "Report.docx";
    doc.FormatIndex = fiDocx;
    CreateFolderPath(elsewhere);
    QueueFileDialogAnswer(elsewhere + "Saved.docx");
    ASSERT_EQ(doc.SaveAs(doc.FileName, true, AnsiString()), 0);
    EXPECT_EQ(doc.FormatIndex, fiDocx);
    // A DOCX file is a ZIP archive, and those begin with "PK".
    EXPECT_EQ(ReadWholeFile(elsewhere + "Saved.docx").rfind("PK", 0), 0u);
}

// The folders saved into through Save As and Save Copy As are offered by
// the Save As dialog's folder history afterwards, newest first.
TEST_F(TSaveFixture, TheFoldersSavedIntoFillTheSaveAsFolderHistory) {
    // This is the dispatcher's own list and not a copy. It is emptied before the test so that the
    // exact comparison holds, and again at the end so that later tests don't find these folders.
    TFileList& history = GetDocDispatcher().SaveFolders();
    history.Names.clear();
    history.Locked = false;
    Options.General.DocsToKeep = 10;
    CreateFolderPath(SandboxFile("copies"));
    SaveNewAs(SandboxFile("docs/Letter.rtf"));
    QueueFileDialogAnswer(SandboxFile("copies/Copy.rtf"));
    ASSERT_EQ(doc.SaveCopyAs(), 0);
    // Letter.rtf went into docs first and Copy.rtf into copies second, so copies comes first.
    // Entries are folders with their closing slash, without the file name.
    EXPECT_EQ(history.Names, (std::vector<AnsiString>{SandboxFile("copies/"), SandboxFile("docs/")}));
    EXPECT_EQ(GetMainDialogs().SaveAsDlg.FillFolderHistoryCombo().front(), SandboxFile("copies/"));
    history.Names.clear();
}

TEST_F(TSaveFixture, CancelledDialogSavesNothing) {
    // An empty name stands for a cancelled dialog. Save answers 0 when the document was written, 1
    // when the user backed out, and 2 when the file could not be created, as the tests below show.
    QueueFileDialogAnswer("");
    EXPECT_EQ(doc.Save(), 1);
    EXPECT_TRUE(doc.Modified);
    EXPECT_TRUE(doc.Flag(sfUntitled));
}

TEST_F(TSaveFixture, SaveInPlaceBacksUpTheOldFileFirst) {
    const std::string path = SandboxFile("docs/Report.rtf");
    SaveNewAs(path);
    // Read before the second save, since these bytes must turn up unchanged in the backup.
    const std::string before = ReadWholeFile(path);
    // The backup is named after the file's last write time and not after the clock: 2026-12-14
    // 22:50 gives "Report 26-12-14 2250.rtf". Setting the time by hand makes the name predictable.
    SetLocalWriteTime(path, 2026, 12, 14, 22, 50);
    // Bit 0x10 switches backups on; without it CreateBackup makes none unless the document forces
    // one.
    Options.LoadSave.Flags |= 0x10;
    Options.LoadSave.BackupMaxFiles = 5;
    Options.LoadSave.BackupMaxAmount = 100;
    SetCodeParagraphs(doc, {"Changed text"});
    doc.SetModified(true);
    ASSERT_EQ(doc.Save(), 0);
    EXPECT_TRUE(Contains(ReadWholeFile(path), "Changed text"));
    const std::vector<std::string> backups = BackupFiles();
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(backups[0], SandboxFile("backups/Report 26-12-14 2250.rtf"));
    EXPECT_EQ(ReadWholeFile(backups[0]), before);
    // The save also notes the undo position at which the backup was made.
    EXPECT_EQ(doc.BackupUndoIndex, doc.UndoIndex);
}

TEST_F(TSaveFixture, AnOpenDocumentsNameIsRefusedAndTheDialogReopens) {
    TDoc other(true);
    other.FileName = SandboxFile("docs/Open.rtf");
    // Being in the dispatcher's list is what makes a document count as open; this one has no file
    // on disk.
    GetDocDispatcher().Docs.Add(&other);
    // The answers are used up in order: the name of the open document is refused, the message box
    // is closed with OK, and the dialog that comes back gets the free name. HasModalAnswer is
    // false afterwards only if the message really appeared.
    QueueFileDialogAnswer(other.FileName);
    QueueModalAnswer(mrOK);
    QueueFileDialogAnswer(SandboxFile("docs/Free.rtf"));
    EXPECT_EQ(doc.Save(), 0);
    EXPECT_FALSE(HasModalAnswer());
    EXPECT_EQ(doc.FileName, SandboxFile("docs/Free.rtf"));
    EXPECT_FALSE(FileExists(other.FileName));
    // The list holds the address of a local variable, so the document must be taken out before it
    // goes out of scope.
    GetDocDispatcher().Forget(&other);
}

TEST_F(TSaveFixture, AFileThatCannotBeCreatedOffersRetryThenCancel) {
    const AnsiString name = doc.FileName;
    // The parent folders don't exist, so creating the file fails each time. Retry tries the same
    // name again without a new file dialog, which is why one file name but two message answers are
    // queued.
    QueueFileDialogAnswer(SandboxFile("missing/folder/New.rtf"));
    QueueModalAnswer(mrRetry);
    QueueModalAnswer(mrCancel);
    EXPECT_EQ(doc.Save(), 2);
    EXPECT_FALSE(HasModalAnswer());
    // The failed save must leave the document as it was, with its former name, still modified and
    // without an open file.
    EXPECT_EQ(doc.FileName, name);
    EXPECT_TRUE(doc.Modified);
    EXPECT_EQ(doc.File, nullptr);
}

TEST_F(TSaveFixture, ReadOnlyDocumentsAreSavedUnderAnotherName) {
    const std::string path = SandboxFile("docs/Locked.rtf");
    SaveNewAs(path);
    const std::string before = ReadWholeFile(path);
    // Set by hand after a normal save, so the file itself stays writable and only the document's
    // state stands in the way of Save.
    doc.OpenedReadOnly = true;
    doc.SetModified(true);
    QueueModalAnswer(mrOK);              // "was opened as read-only."
    QueueFileDialogAnswer(path);         // the same name again is refused
    QueueModalAnswer(mrOK);
    QueueFileDialogAnswer(SandboxFile("docs/Unlocked.rtf"));
    EXPECT_EQ(doc.Save(), 0);
    EXPECT_FALSE(HasModalAnswer());
    EXPECT_EQ(ReadWholeFile(path), before);
    EXPECT_EQ(doc.FileName, SandboxFile("docs/Unlocked.rtf"));
    // Under the new name the document is an ordinary one again, so the next Save can go straight
    // to its file.
    EXPECT_FALSE(doc.OpenedReadOnly);
}

TEST_F(TSaveFixture, AFileChangedByAnotherProgramIsOverwrittenOnlyWhenConfirmed) {
    const std::string path = SandboxFile("docs/Shared.rtf");
    SaveNewAs(path);
    // The flag alone brings up the question; the file need not really change for the test.
    doc.ChangedByOtherProgram = true;
    SetCodeParagraphs(doc, {"Mine"});
    doc.SetModified(true);
    const std::string theirs = ReadWholeFile(path);

    // Cancel ends the save with 1 and leaves the other program's contents in place.
    QueueModalAnswer(mrCancel);
    EXPECT_EQ(doc.Save(), 1);
    EXPECT_EQ(ReadWholeFile(path), theirs);

    // No keeps the file as well but goes on to the Save As dialog, so the text ends up under a
    // second name and Save returns 0.
    QueueModalAnswer(mrNo);
    QueueFileDialogAnswer(SandboxFile("docs/Mine.rtf"));
    EXPECT_EQ(doc.Save(), 0);
    EXPECT_EQ(ReadWholeFile(path), theirs);
    EXPECT_TRUE(Contains(ReadWholeFile(SandboxFile("docs/Mine.rtf")), "Mine"));

    // The document is Mine.rtf by now, so the flag is raised again for that file. Yes writes over
    // it without a file dialog and clears the flag.
    doc.ChangedByOtherProgram = true;
    doc.SetModified(true);
    QueueModalAnswer(mrYes);
    EXPECT_EQ(doc.Save(), 0);
    EXPECT_FALSE(doc.ChangedByOtherProgram);
    EXPECT_FALSE(HasModalAnswer());
}

TEST_F(TSaveFixture, AFormatWithoutAWriterIsSavedThroughSaveAs) {
    const std::string odt = SandboxFile("docs/Imported.odt");
    // The contents need not be a real package: they only have to be the same after the save, which
    // shows that the imported file was not written over.
    WriteWholeFile(odt, "PK odt bytes");
    doc.SetFlag(sfUntitled, false);
    doc.FileName = odt;
    doc.FormatIndex = fiOdt;
    QueueFileDialogAnswer(SandboxFile("docs/Imported.rtf"));
    EXPECT_EQ(doc.Save(), 0);
    EXPECT_EQ(ReadWholeFile(odt), "PK odt bytes");
    EXPECT_EQ(doc.FileName, SandboxFile("docs/Imported.rtf"));
    // The document takes over the format of the name chosen, so from here on a plain Save has a
    // writer to use.
    EXPECT_EQ(doc.FormatIndex, fiRtf);
}

TEST_F(TSaveFixture, PlainTextFilesGetTheTextWithoutATrailingBreak) {
    const std::string path = SandboxFile("docs/Notes.txt");
    QueueFileDialogAnswer(path);
    ASSERT_EQ(doc.SaveAs(doc.FileName, true, AnsiString()), 0);
    // The break stands between paragraphs and not after each one: two paragraphs give one "\r\n".
    EXPECT_EQ(ReadWholeFile(path), "First paragraph\r\nSecond one");
    EXPECT_EQ(doc.FormatIndex, fiText);
}

TEST_F(TSaveFixture, SaveAsDocWritesAWordDocumentThatOpensAgain) {
    const std::string path = SandboxFile("docs/Letter.doc");
    QueueFileDialogAnswer(path);
    ASSERT_EQ(doc.SaveAs(doc.FileName, true, AnsiString()), 0);
    EXPECT_EQ(doc.FormatIndex, fiDoc);
    // These four bytes open the signature of an OLE compound file, the container of Word 97
    // documents.
    EXPECT_EQ(ReadWholeFile(path).rfind("\xD0\xCF\x11\xE0", 0), 0u);
    // The saved document keeps its file open; the second reader needs it.
    doc.CloseFile();
    TDoc read{true};
    TDocOpeningOptions options;
    options.FileName = path;
    AnsiString message;
    ASSERT_TRUE(read.Load(options, SilentLoadPrompts(message))) << message;
    // The extra 1 is the code that ends the paragraph: "First paragraph" has 15 characters, so 16
    // codes are expected.
    EXPECT_EQ(read.Par(0)->Codes.Size(), Integer(std::string("First paragraph").size() + 1));
}

// Save As picks the writer by the name's format; a later Save keeps it,
// and the package opens again with the text as it was saved.
TEST_F(TSaveFixture, DocxFilesAreSavedAsPackagesAndOpenAgain) {
    const std::string path = SandboxFile("docs/Report.docx");
    QueueFileDialogAnswer(path);
    ASSERT_EQ(doc.SaveAs(doc.FileName, true, AnsiString()), 0);
    EXPECT_EQ(doc.FormatIndex, fiDocx);
    // "PK\x03\x04" is the header of a ZIP archive's first entry.
    EXPECT_EQ(ReadWholeFile(path).rfind("PK\x03\x04", 0), 0u);
    SetCodeParagraphs(doc, {"Changed first", "Second one"});
    doc.SetModified(true);
    // No file dialog answer is queued for this save: the document has its name and a format with a
    // writer, so it goes straight to the same file.
    ASSERT_EQ(doc.Save(), 0);
    EXPECT_FALSE(HasModalAnswer());
    // The document keeps its file; another document opens it once it lets
    // go.
    doc.CloseFile();
    TDoc reopened{true};
    std::string shown;
    TLoadPrompts prompts;
    // Each prompt adds its text to shown and declines, by way of the comma operator. A load that
    // fails therefore ends without waiting for anyone, and the assertion below prints what the
    // user would have read.
    prompts.RetryOrCancel = [&](const AnsiString& text) { return shown += text, false; };
    prompts.Error = [&](const AnsiString& text) { shown += text; };
    prompts.YesNo = [&](const AnsiString& text, Byte) { return shown += text, false; };
    prompts.Password = [](AnsiString&) { return false; };
    TDocOpeningOptions opening;
    opening.FileName = path;
    ASSERT_TRUE(reopened.Load(opening, prompts)) << shown;
    ASSERT_GE(reopened.ParCount(), 2);
    // Just the 13 characters of "Changed first" are compared, which leaves out the code that ends
    // the paragraph.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(reopened.Par(0)->Codes.Data()), 13), "Changed first");
    EXPECT_EQ(reopened.FormatIndex, fiDocx);
}

TEST_F(TSaveFixture, SaveCopyAsLeavesTheDocumentAsItWas) {
    const std::string path = SandboxFile("docs/Own.rtf");
    SaveNewAs(path);
    doc.SetModified(true);
    // The copy gets another format than the document on purpose: if SaveCopyAs let the copy's name
    // or format through to the document, the checks on FileName and FormatIndex would catch it.
    const std::string copy = SandboxFile("docs/Copy.txt");
    QueueFileDialogAnswer(copy);
    EXPECT_EQ(doc.SaveCopyAs(), 0);
    EXPECT_EQ(ReadWholeFile(copy), "First paragraph\r\nSecond one");
    EXPECT_EQ(doc.FileName, path);
    EXPECT_EQ(doc.FormatIndex, fiRtf);
    // A copy doesn't count as saving, so the unsaved changes stay marked.
    EXPECT_TRUE(doc.Modified);
    EXPECT_NE(doc.File, nullptr);
}

TEST_F(TSaveFixture, EncryptedDocumentsAreSavedEnciphered) {
    const std::string path = SandboxFile("docs/Secret.cod");
    // Password dialogs and file dialogs take their answers from separate queues, so it doesn't
    // matter that the password is queued first here and last in the next test.
    AnswerPassword("Password1");
    QueueFileDialogAnswer(path);
    ASSERT_EQ(doc.SaveAs(doc.FileName, true, AnsiString()), 0);
    std::string file = ReadWholeFile(path);
    ASSERT_TRUE(IsEncryptedDocument(reinterpret_cast<const Byte*>(file.data()), Int64(file.size())));
    EXPECT_FALSE(Contains(file, "First paragraph"));
    TEncryptionManager& m = GetEncryptionManager();
    Byte* bytes = reinterpret_cast<Byte*>(file.data());
    m.OpenHeader(bytes, "Password1");
    // The file is a header, the enciphered body and an enciphered digest, in that order; the body
    // is whatever remains between the two fixed sizes.
    const Integer body = Integer(file.size()) - EncryptedHeaderSize - EncryptedDigestSize;
    m.Decrypt(bytes + EncryptedHeaderSize, body);
    // The order matters, as the manager carries its state from call to call: the header is opened
    // first, then the body is deciphered, and the digest gathered over it is taken before the
    // stored one goes through the same Decrypt. Both must then agree.
    const TCipherBlock digest = m.Digest();
    m.Decrypt(bytes + EncryptedHeaderSize + body, EncryptedDigestSize);
    EXPECT_EQ(0, std::memcmp(digest.data(), bytes + EncryptedHeaderSize + body, EncryptedDigestSize));
    // Decrypt works in place, so the string that held the file now holds the plain RTF behind the
    // header.
    const std::string plain = file.substr(EncryptedHeaderSize, std::size_t(body));
    EXPECT_EQ(plain.rfind("{\\rtf1", 0), 0u);
    EXPECT_TRUE(Contains(plain, "First paragraph"));
    // The document keeps the password in obscured form, so that later saves need not ask for it
    // again.
    EXPECT_EQ(GetEncryptionManager().RevealString(doc.ObscuredPassword), "Password1");
}

TEST_F(TSaveFixture, CancelledPasswordSavesNothing) {
    QueueFileDialogAnswer(SandboxFile("docs/Secret.cod"));
    // The name has already been chosen when the password is asked for, so cancelling here must
    // also leave no empty file under that name.
    QueueModalAnswer(mrCancel);  // "Specify Password"
    EXPECT_EQ(doc.SaveAs(doc.FileName, true, AnsiString()), 1);
    EXPECT_FALSE(HasModalAnswer());
    EXPECT_FALSE(FileExists(SandboxFile("docs/Secret.cod")));
}

TEST_F(TSaveFixture, ThePropertiesDialogComesBeforeTheFirstSaveWhenAskedFor) {
    Options.LoadSave.Flags = AskProperties;
    // Cancel: no file dialog, nothing saved.
    QueueModalAnswer(mrCancel);
    // No file name is queued at this point, because the properties dialog comes first and
    // cancelling it ends the command with 1.
    EXPECT_EQ(doc.Save(), 1);
    EXPECT_FALSE(HasModalAnswer());
    // OK: the title proposed from the first sentence is kept.
    QueueModalAnswer(mrOK);
    SaveNewAs(SandboxFile("docs/Titled.rtf"));
    EXPECT_EQ(doc.Props.Title, u"First paragraph");
    EXPECT_FALSE(HasModalAnswer());
    // Plain text has no properties to ask for.
    doc.FormatIndex = fiText;
    // The call must answer true, meaning "go on", without showing the dialog, even though the
    // option is still set and no answer is queued.
    EXPECT_TRUE(doc.AskDocumentProperties(true));
}

// --- Templates, selections and clips --------------------------------------

TEST_F(TSaveFixture, SaveAsTemplateWritesACopyBelowTheTemplatesFolderOnly) {
    TDocDispatcher& dispatcher = GetDocDispatcher();
    const std::string folder = dispatcher.GetTemplatesFolder();
    TDoc other(true);
    // This name lies below the templates folder, so it passes the folder check and is refused only
    // because the document is open.
    other.FileName = folder + "Open.rtf";
    dispatcher.Docs.Add(&other);
    const std::string target = folder + "Letters/Memo.txt";
    CreateFolderPath(folder + "Letters");
    // Three names are tried in one run of the command: outside the folder, open elsewhere, and
    // allowed. After each refusal the dialog comes back, so three file names and two message
    // answers are used up.
    QueueFileDialogAnswer(SandboxFile("docs/Outside.rtf"));
    QueueModalAnswer(mrOK);  // "Document templates should be stored under this folder ..."
    QueueFileDialogAnswer(other.FileName);
    QueueModalAnswer(mrOK);  // "You cannot overwrite open documents ..."
    QueueFileDialogAnswer(target);
    EXPECT_EQ(doc.SaveAsTemplate(), 0);
    EXPECT_FALSE(HasModalAnswer());
    EXPECT_EQ(ReadWholeFile(target), "First paragraph\r\nSecond one");
    EXPECT_FALSE(FileExists(SandboxFile("docs/Outside.rtf")));
    EXPECT_FALSE(FileExists(other.FileName));
    // The document stays what it was.
    EXPECT_EQ(doc.FileName, SandboxFile("Document1.rtf"));
    EXPECT_EQ(doc.FormatIndex, fiRtf);
    EXPECT_TRUE(doc.Modified);
    // An empty name cancels, and the command reports 1 just as Save does.
    QueueFileDialogAnswer("");
    EXPECT_EQ(doc.SaveAsTemplate(), 1);
    dispatcher.Forget(&other);
}

TEST_F(TSaveFixture, SaveSelectionAsWritesOnlyTheSelection) {
    const TDocProps props = doc.Props;
    // Paragraph and position are given for each end: from position 6 of "First paragraph", just
    // behind "First ", to position 6 of "Second one", just behind "Second".
    doc.Select(0, 6, 1, 6, slNoUIUpdate);  // "paragraph", "Second"
    const std::string path = SandboxFile("docs/Part.txt");
    QueueFileDialogAnswer(path);
    doc.SaveSelectionAs();
    EXPECT_EQ(ReadWholeFile(path), "paragraph\r\nSecond");
    // The command remembers the format last used for a selection. This is a shared option, so it
    // is set back to RTF at the end.
    EXPECT_EQ(Options.Internal.SaveSelAsDefDocFmt, fiText);
    // The document keeps its properties, name and state.
    EXPECT_EQ(doc.Props, props);
    EXPECT_EQ(doc.FileName, SandboxFile("Document1.rtf"));
    EXPECT_TRUE(doc.Modified);
    // An open document's name ends the command.
    TDoc other(true);
    other.FileName = SandboxFile("docs/Open.txt");
    GetDocDispatcher().Docs.Add(&other);
    QueueFileDialogAnswer(other.FileName);
    QueueModalAnswer(mrOK);
    doc.SaveSelectionAs();
    EXPECT_FALSE(HasModalAnswer());
    EXPECT_FALSE(FileExists(other.FileName));
    GetDocDispatcher().Forget(&other);
    Options.Internal.SaveSelAsDefDocFmt = fiRtf;
}

// A selection saved as a file of its own keeps what it was in its table
// (255: no table selection; a DOC file has no place for it), and a
// selection ending with a whole paragraph ends with one more, empty one in
// a DOCX or DOC file, so that inserting the file keeps that paragraph
// whole; a whole save of the document keeps neither.
TEST_F(TSaveFixture, ASavedSelectionKeepsItsTableKindAndItsLastParagraphWhole) {
    const std::string table = SandboxFile("docs/table.rtf");
    WriteWholeFile(table, "{\\rtf1\\ansi\\trowd\\cellx1000\\cellx2000\\pard\\intbl a\\cell b\\cell\\row"
                          "\\trowd\\cellx1000\\cellx2000\\pard\\intbl c\\cell d\\cell\\row\\pard after\\par}");
    TDoc cells{true};
    qrv::test::TRecordedPrompts prompts;
    ASSERT_TRUE(qrv::test::LoadFile(cells, table, prompts));
    // The two rows, from the first cell to the second row end.
    Integer rowEnd = 0;
    // The loop runs on to the last match, so rowEnd is the end of the second row and the paragraph
    // "after" stays outside the selection.
    for (Integer p = 0; p < cells.StoryCounts[stMain]; ++p)
        if (cells.IsRowEndPar(p)) rowEnd = p;
    cells.Select(0, 0, rowEnd, cells.GetParLength(rowEnd), slNoUIUpdate);
    ASSERT_TRUE(cells.IsCellSelection(*cells.Selection));
    const Integer rows = cells.GetTableSelectionKind();
    // The two rows are the whole table, so either kind is accepted here; what counts is that the
    // file brings back the same kind.
    ASSERT_TRUE(rows == TDoc::tskRows || rows == TDoc::tskTable) << rows;
    const Integer wholePar = doc.GetParLength(0);
    // SelectedTo is normally a position in the first paragraph, which is never negative, so
    // negative values can mark the two other ways of saving.
    constexpr Integer rowsSelected = -1, wholeDocument = -2;
    // Kind is what the reopened file must report: a table kind, 255 for a selection outside a
    // table, or -1 where the file records nothing. An empty Pars skips the comparison of the text.
    struct TCase {
        const char* Name;
        Integer Format;
        Integer SelectedTo;  // in the first paragraph; or the rows, or the whole document saved
        Integer Kind;
        std::vector<std::string> Pars;
    };
    const std::vector<TCase> cases = {
        {"rows as DOCX", fiDocx, rowsSelected, rows, {}},
        {"rows as RTF", fiRtf, rowsSelected, rows, {}},
        {"a whole paragraph as DOCX", fiDocx, wholePar, 255, {"First paragraph", ""}},
        {"a whole paragraph as RTF", fiRtf, wholePar, 255, {"First paragraph"}},
        {"a whole paragraph as DOC", fiDoc, wholePar, -1, {"First paragraph", ""}},
        {"part of a paragraph as DOC", fiDoc, 5, -1, {"First"}},
        {"part of a paragraph as DOCX", fiDocx, 5, 255, {"First"}},
        {"the document as DOCX", fiDocx, wholeDocument, -1, {"First paragraph", "Second one"}},
        {"the document as RTF", fiRtf, wholeDocument, -1, {"First paragraph", "Second one"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The case's name is also the file's name, so names have to differ from each other and be
        // valid in a path.
        const std::string path =
            SandboxFile(std::string("docs/") + c.Name + (c.Format == fiDocx ? ".docx" : c.Format == fiDoc ? ".doc" : ".rtf"));
        if (c.SelectedTo == rowsSelected) {
            ASSERT_TRUE(cells.SaveSelectionToFile(path, c.Format));
        } else if (c.SelectedTo >= 0) {
            doc.Select(0, 0, 0, c.SelectedTo, slNoUIUpdate);
            ASSERT_TRUE(doc.SaveSelectionToFile(path, c.Format));
        } else {
            // WriteDocument takes no path but writes to the document's own name, so the name is
            // swapped for the call and put back afterwards. Without that, the next case would
            // start with the wrong name.
            TDocSavingOptions whole;
            whole.Format = c.Format;
            whole.Options = soCopy;
            doc.GetMainTextRange(whole.Range);
            const AnsiString name = doc.FileName;
            doc.FileName = path;
            ASSERT_EQ(doc.WriteDocument(whole), 0);
            doc.FileName = name;
        }
        TDoc read{true};
        qrv::test::TRecordedPrompts readPrompts;
        ASSERT_TRUE(qrv::test::LoadFile(read, path, readPrompts));
        EXPECT_EQ(read.TableSelectionType, c.Kind);
        if (c.Pars.empty()) continue;
        std::vector<std::string> pars = qrv::test::ParTexts(read, false);
        // Only the paragraphs of the main text are compared, so the list is cut to their count.
        pars.resize(std::size_t(read.StoryCounts[stMain]));
        EXPECT_EQ(pars, c.Pars);
    }
}

TEST_F(TSaveFixture, ASelectionOfSeveralRangesIsWrittenOneRangeAParagraph) {
    const TDocProps props = doc.Props;
    doc.Select(0, 0, 0, 5, slNoUIUpdate);  // "First"
    TDocRange second;
    MakeDocRange(1, 0, 1, 6, second);  // "Second"
    // Inserting at GetCount() appends, so the ranges stay in the order of the text.
    doc.Selection->InsertItem(doc.Selection->GetCount(), second);
    const std::string text = SandboxFile("docs/Two.txt");
    ASSERT_TRUE(doc.SaveSelectionToFile(text, fiText));
    EXPECT_EQ(ReadWholeFile(text), "First\r\nSecond");
    // Through the dialog, as RTF: the two ranges only, and the document
    // keeps its own properties and name.
    const std::string rtf = SandboxFile("docs/Two.rtf");
    QueueFileDialogAnswer(rtf);
    doc.SaveSelectionAs();
    const std::string written = ReadWholeFile(rtf);
    EXPECT_EQ(written.rfind("{\\rtf1", 0), 0u);
    EXPECT_TRUE(Contains(written, "First"));
    EXPECT_TRUE(Contains(written, "Second"));
    // "paragraph" and " one" are the parts of the two paragraphs that lie outside the ranges;
    // finding either would mean that whole paragraphs had been written.
    EXPECT_FALSE(Contains(written, "paragraph"));
    EXPECT_FALSE(Contains(written, " one"));
    EXPECT_EQ(doc.Props, props);
    EXPECT_EQ(doc.FileName, SandboxFile("Document1.rtf"));
    Options.Internal.SaveSelAsDefDocFmt = fiRtf;
}

TEST_F(TSaveFixture, AddToClipLibraryWritesTextClipsBelowTheLibraryOnly) {
    Options.ClipLib.Folder = SandboxFile("Clip Library");
    Options.ClipLib.AddTextClipRecentFolder.clear();
    doc.Select(1, 0, 1, 10, slNoUIUpdate);  // "Second one"
    const std::string library = SandboxFile("Clip Library/");
    // A name outside the library is answered with a message, and the dialog then returns for the
    // second name.
    QueueFileDialogAnswer(SandboxFile("docs/Clip.txt"));
    QueueModalAnswer(mrOK);  // "Clips must be saved to the ... folder ..."
    QueueFileDialogAnswer(library + "Tables/Second.txt");
    doc.AddToClipLibrary();
    EXPECT_FALSE(HasModalAnswer());
    // The test creates no folder of the library itself: the command sets them up, Images included,
    // although this clip goes into Tables.
    EXPECT_TRUE(FolderExists(library + "Images"));
    EXPECT_FALSE(FileExists(SandboxFile("docs/Clip.txt")));
    EXPECT_EQ(ReadWholeFile(library + "Tables/Second.txt"), "Second one");
    EXPECT_EQ(Options.ClipLib.RecentClip, library + "Tables/Second.txt");
    // The recent folder is kept relative to the library, while the recent clip is kept with its
    // full path.
    EXPECT_EQ(Options.ClipLib.AddTextClipRecentFolder, "Tables");
    Options.ClipLib.Folder.clear();
    Options.ClipLib.RecentClip.clear();
    Options.ClipLib.AddTextClipRecentFolder.clear();
}

// --- Safe copies -----------------------------------------------------------

TEST_F(TSaveFixture, SafeCopyIsWrittenWhenDueAndRemovedBySaving) {
    const std::string path = SandboxFile("docs/Work.rtf");
    SaveNewAs(path);
    // Being due depends on sfChangedSinceSafeCopy, so this call, right after a save, must not even
    // choose a file name.
    doc.SaveSafeCopy();
    EXPECT_TRUE(doc.SafeCopyFileName.empty()) << "nothing changed since the save";
    doc.SetModified(true);
    doc.SetFlag(sfChangedSinceSafeCopy, true);
    doc.SaveSafeCopy();
    const std::string copy = doc.SafeCopyFileName;
    ASSERT_FALSE(copy.empty());
    EXPECT_EQ(copy.substr(copy.size() - 4), ".qad");
    EXPECT_EQ(copy.rfind(GetTempFolder(), 0), 0u);
    const std::string text = ReadWholeFile(copy);
    EXPECT_TRUE(Contains(text, "First paragraph"));
    EXPECT_TRUE(Contains(text, "\\autosavedorigname"));
    EXPECT_TRUE(doc.Flag(sfOwnsSafeCopy));
    // Writing the copy clears its own flag but not Modified: the changes are in the safe copy, yet
    // still not in the document's file.
    EXPECT_FALSE(doc.Flag(sfChangedSinceSafeCopy));
    EXPECT_EQ(doc.FileName, path) << "the document keeps its own name";
    EXPECT_TRUE(doc.Modified);
    ASSERT_NE(doc.SafeCopyFile, nullptr);
    // A real save makes the copy needless: the file is deleted, and both the ownership flag and
    // the name are cleared.
    ASSERT_EQ(doc.Save(), 0);
    EXPECT_FALSE(FileExists(copy));
    EXPECT_FALSE(doc.Flag(sfOwnsSafeCopy));
    EXPECT_TRUE(doc.SafeCopyFileName.empty());
}

TEST_F(TSaveFixture, ClosingTheDocumentRemovesItsSafeCopy) {
    // Declared outside the block, because the name is needed after the document has been
    // destroyed.
    std::string copy;
    {
        // The block ends the document's life while the test is still running; its destructor is
        // what must delete the safe copy.
        TDoc closing(true);
        SetCodeParagraphs(closing, {"Unsaved words"});
        closing.SetModified(true);
        closing.SetFlag(sfChangedSinceSafeCopy, true);
        closing.SaveSafeCopy();
        copy = closing.SafeCopyFileName;
        ASSERT_TRUE(FileExists(copy));
    }
    EXPECT_FALSE(FileExists(copy));
}

TEST_F(TSaveFixture, SafeCopiesOfEncryptedDocumentsAreEncrypted) {
    doc.FormatIndex = fiEncrypted;
    // With the obscured password already in the document, the safe copy can be enciphered without
    // a dialog; none is queued here.
    doc.ObscuredPassword = GetEncryptionManager().ObscureString("Password1");
    doc.SetFlag(sfChangedSinceSafeCopy, true);
    doc.SaveSafeCopy();
    const std::string file = ReadWholeFile(doc.SafeCopyFileName);
    EXPECT_TRUE(IsEncryptedDocument(reinterpret_cast<const Byte*>(file.data()), Int64(file.size())));
    EXPECT_FALSE(Contains(file, "First paragraph"));
}


// Handles what is waiting and returns once the queue is empty, instead of blocking for the next
// message as a normal message loop would. Timers that are due by the current tick source get their
// turn here.
void PumpMessages() {
    MSG msg;
    while (PeekMessageA(msg, 0, 0, 0, PM_REMOVE)) DispatchMessage(msg);
}

TEST_F(TSaveFixture, SafeCopiesAreWrittenOnTheirTimer) {
    // The timer is measured with the test's own clock, so three minutes pass without any waiting.
    SetTickSource(FakeTicks);
    FakeNow() = 1000;
    // The timer has no document of its own to save; it reaches this one through the dispatcher's
    // list.
    GetDocDispatcher().Docs.Add(&doc);
    doc.SetFlag(sfChangedSinceSafeCopy, true);
    Options.LoadSave.AutoSave = 3;
    {
        // The form lives in a block of its own so that it is gone before the document leaves the
        // list and the tick source is reset.
        TMainForm main;
        main.UpdateSafeCopyTimer();
        // AutoSave counts minutes: 3 * 60000 is 180000 ms. At 179999 ms nothing may be written
        // yet, and the one millisecond added below makes the copy due.
        FakeNow() += 3 * 60000 - 1;
        PumpMessages();
        EXPECT_TRUE(doc.SafeCopyFileName.empty());
        FakeNow() += 1;
        PumpMessages();
        EXPECT_FALSE(doc.SafeCopyFileName.empty());
        EXPECT_TRUE(FileExists(doc.SafeCopyFileName));
    }
    GetDocDispatcher().Forget(&doc);
    // Without this, later tests would go on running by the halted clock.
    SetTickSource(nullptr);
}

// --- Backups ----------------------------------------------------------------

struct TBackupFixture : TSaveFixture {
    // The base SetUp has to run first because it sets the flags to 0; done the other way round, it
    // would switch the backups off again.
    void SetUp() override {
        TSaveFixture::SetUp();
        file = SandboxFile("docs/Report.rtf");
        WriteWholeFile(file, "old contents");
        SetLocalWriteTime(file, 2026, 12, 14, 22, 50);
        Options.LoadSave.Flags |= 0x10;
        Options.LoadSave.BackupMaxFiles = 5;
        // BackupMinDiff and BackupMaxFiles are not plain amounts: 2 here means a difference of 5
        // minutes, and as a file count 0 means one backup and 2 means three.
        Options.LoadSave.BackupMinDiff = 2;
        Options.LoadSave.BackupMaxAmount = 100;
        CreateFolderPath(SandboxFile("backups"));
    }
    std::string file;
};

TEST_F(TBackupFixture, OneFileLimitReplacesTheOldBackup) {
    // With room for one backup, the one of 12-10 has to go when that of 12-14 is made. The limit
    // is per document, so the backup of Other stays.
    Options.LoadSave.BackupMaxFiles = 0;
    WriteWholeFile(SandboxFile("backups/Report 26-12-10 0900.rtf"), "older");
    WriteWholeFile(SandboxFile("backups/Other 26-12-10 0900.rtf"), "another document");
    EXPECT_TRUE(doc.CreateBackup(file, file, false));
    const std::vector<std::string> expected = {SandboxFile("backups/Other 26-12-10 0900.rtf"),
                                               SandboxFile("backups/Report 26-12-14 2250.rtf")};
    EXPECT_EQ(BackupFiles(), expected);
    EXPECT_EQ(ReadWholeFile(expected[1]), "old contents");
}

TEST_F(TBackupFixture, ABackupYoungerThanTheMinimumDifferenceIsEnough) {
    // The file was last written at 22:50; the minimum difference is 5
    // minutes.
    struct TCase {
        const char* Newest;
        bool NoAgeCheck;
        bool Made;
    } cases[] = {
        {"Report 26-12-14 2247.rtf", false, false},
        {"Report 26-12-14 2247.rtf", true, true},
        {"Report 26-12-14 2244.rtf", false, true},
        {"Other 26-12-14 2249.rtf", false, true},
    };
    // Counted back from 22:50, a backup of 22:47 is 3 minutes old and enough, unless the age check
    // is off; one of 22:44 is 6 minutes old, so a new one is made. The backup of 22:49 belongs to
    // another document and doesn't count.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Newest);
        // Each case starts with an empty folder, or the 22:50 backup made by an earlier case would
        // still be there.
        DeleteFolderTree(SandboxFile("backups"));
        CreateFolderPath(SandboxFile("backups"));
        WriteWholeFile(SandboxFile(std::string("backups/") + c.Newest), "earlier");
        // True means that the save may go on. It is also the answer when the existing backup is
        // recent enough and no new one is made.
        EXPECT_TRUE(doc.CreateBackup(file, file, c.NoAgeCheck));
        EXPECT_EQ(FileExists(SandboxFile("backups/Report 26-12-14 2250.rtf")), c.Made);
    }
}

TEST_F(TBackupFixture, TheCountLimitDeletesTheOldestBackups) {
    Options.LoadSave.BackupMaxFiles = 2;  // 3 per document
    for (int day = 1; day <= 5; ++day) {
        WriteWholeFile(SandboxFile("backups/Report 26-12-0" + std::to_string(day) + " 1000.rtf"), "x");
    }
    // Five old backups and the new one make six. Three may stay, so those of the 1st, 2nd and 3rd
    // are deleted.
    EXPECT_TRUE(doc.CreateBackup(file, file, false));
    const std::vector<std::string> expected = {SandboxFile("backups/Report 26-12-04 1000.rtf"),
                                               SandboxFile("backups/Report 26-12-05 1000.rtf"),
                                               SandboxFile("backups/Report 26-12-14 2250.rtf")};
    EXPECT_EQ(BackupFiles(), expected);
}

TEST_F(TBackupFixture, BackupsOffMakeNoBackup) {
    Options.LoadSave.Flags = 0;
    EXPECT_TRUE(doc.CreateBackup(file, file, false));
    EXPECT_TRUE(BackupFiles().empty());
    // ForcesBackup overrides the option for this one document, although the flags are still 0.
    doc.ForcesBackup = true;
    EXPECT_TRUE(doc.CreateBackup(file, file, false));
    EXPECT_EQ(BackupFiles().size(), 1u);
}

TEST_F(TBackupFixture, EachDocumentMayHaveItsOwnSubfolder) {
    // Bit 0x20 adds a subfolder named after the whole file name, extension included, so Report.rtf
    // and Report.doc would not share one.
    Options.LoadSave.Flags |= 0x20;
    EXPECT_TRUE(doc.CreateBackup(file, file, false));
    EXPECT_EQ(BackupFiles(), std::vector<std::string>({SandboxFile("backups/Report.rtf/Report 26-12-14 2250.rtf")}));
}

TEST_F(TBackupFixture, TooLongABackupPathStopsTheSave) {
    // The name has 234 characters and can still be created in docs, but the backup's path adds the
    // date and time to it and becomes too long.
    const std::string longFile = SandboxFile("docs/" + std::string(230, 'L') + ".rtf");
    WriteWholeFile(longFile, "long");
    QueueModalAnswer(mrOK);
    // False tells the caller not to write over the file, since its old contents could not be kept.
    EXPECT_FALSE(doc.CreateBackup(longFile, longFile, false));
    EXPECT_FALSE(HasModalAnswer());
    EXPECT_TRUE(BackupFiles().empty());
}

TEST_F(TBackupFixture, TheSizeLimitAsksWhatToDo) {
    // The limit is in megabytes: two files of 700000 bytes make 1.4 million, which is over 1 but
    // still under 2.
    Options.LoadSave.BackupMaxAmount = 1;
    const std::string big(700000, 'b');
    WriteWholeFile(SandboxFile("backups/Old 26-01-01 1000.rtf"), big);
    WriteWholeFile(SandboxFile("backups/Old 26-02-01 1000.rtf"), big);
    qrv::test::TCommandRecorder recorder;
    const std::vector<Integer>& commands = recorder.Ids;

    // Cancel stops the save but first opens the Backup Files dialog, which uses up the second
    // answer. The recorder shows that this goes through a single command, and both old backups
    // stay.
    QueueModalAnswer(mrCancel);
    QueueModalAnswer(mrOK);  // the Backup Files dialog, accepted as it opens
    EXPECT_FALSE(doc.CreateBackup(file, file, false));
    EXPECT_EQ(commands, std::vector<Integer>({123}));
    EXPECT_EQ(BackupFiles().size(), 2u);

    // No raises the limit from 1 to 2 instead of deleting anything, so the new backup joins the
    // two old ones.
    QueueModalAnswer(mrNo);
    EXPECT_TRUE(doc.CreateBackup(file, file, true));
    EXPECT_EQ(Options.LoadSave.BackupMaxAmount, 2);
    EXPECT_EQ(BackupFiles().size(), 3u);

    Options.LoadSave.BackupMaxAmount = 1;
    QueueModalAnswer(mrYes);
    // The age check is off because the call before has just made a backup with the same 22:50
    // time, which would otherwise be enough. Yes makes room by deleting, beginning with the oldest
    // file, that of January.
    EXPECT_TRUE(doc.CreateBackup(file, file, true));
    EXPECT_FALSE(FileExists(SandboxFile("backups/Old 26-01-01 1000.rtf")));
    EXPECT_TRUE(FileExists(SandboxFile("backups/Report 26-12-14 2250.rtf")));
    EXPECT_FALSE(HasModalAnswer());
}

}  // namespace
