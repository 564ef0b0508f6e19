// Document templates: new documents copied from them, the built-in ones
// read from the resources when their files are gone, the chooser, the
// change of the default template, and Write and text files taking the
// template of their format.

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "dialogs/FntFormat.h"
#include "dialogs/ParFormat.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/Section.h"
#include "document/model/DocSavingOptions.h"
#include "formats/export/encryption/EncPswdForSaving.h"
#include "formats/export/encryption/Encrypt.h"
#include "document/model/DocOpeningOptions.h"
#include "foundation/app/CommandLine.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/settings/Options.h"
#include "foundation/system/AppDataFolders.h"
#include "platform/gui/FileDialog.h"
#include "platform/gui/TestHooks.h"
#include "platform/gui/WinControl.h"
#include "platform/rtl/StringList.h"
#include "platform/sys/Files.h"
#include "shell/dispatcher/DocDisp.h"
#include "shell/dispatcher/DocTemplates.h"
#include "tests/common/Sandbox.h"
#include "tests/formats/import/LoadTestSupport.h"

using qrv::test::MainText;
using qrv::test::SandboxFile;
using qrv::test::ReadWholeFile;
using qrv::test::WriteWholeFile;

namespace {

// An RTF template with one paragraph of text, a font size and margins.
std::string TemplateRtf(const std::string& text, int halfPoints, int leftMargin) {
    // The size goes in twice, into the Normal style and onto the text itself, so 30 here means
    // \fs30, which is 15 points. The margin is in twips, where 1440 make an inch. The text goes in
    // unescaped, so it must hold no braces or backslashes.
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\stylesheet{\\s0\\fs" + std::to_string(halfPoints) +
           " Normal;}}\\sectd\\margl" + std::to_string(leftMargin) + "\\pard\\plain\\fs" +
           std::to_string(halfPoints) + " " + text + "\\par}";
}

// Reads the size in force at the first character of the first paragraph, in half-points like the
// \fs values above, so both can be compared directly.
Integer SizeAtStart(const TDoc& doc) {
    TCharFormat format{};
    doc.GetCharFormatAtPos(0, 0, format);
    return format[csSize];
}

// The tests work on the dispatcher and the options the whole program shares, not on copies, so
// every setting a test changes has to be put back here or it reaches the next test.
struct TTemplateFixture : ::testing::Test {
    void SetUp() override {
        ClearModalAnswers();
        Options.General.DefDocTemplates = TDefDocTemplates();
        Options.General.DefDocTemplates.TemplateRtf = "Normal.rtf";
        Options.General.DefDocTemplates.TemplateTxt = "Plain.rtf";
        // Emptied before the getter is asked, so that a folder left in the shared dispatcher is
        // not carried into this test.
        d.TemplatesFolder.clear();
        folder = d.GetTemplatesFolder();
        // Only the folder is made, no template file. A test that needs one writes it, and the
        // others depend on the built-in templates standing in.
        CreateFolderPath(folder);
    }
    void TearDown() override {
        d.CloseAll();
        // An answer still queued means an expected message never came. The check has to come
        // before the clearing, which would wipe out that evidence.
        EXPECT_FALSE(HasModalAnswer());
        ClearModalAnswers();
        Options.General.DefDocTemplates = TDefDocTemplates();
    }
    // New and opened documents go to the end of the list, so this is the one the last call made.
    // At least one document must be open, as an empty list would give the index -1.
    TDoc& Last() { return *d.Docs[d.Docs.Count() - 1]; }

    TDocDispatcher& d = GetDocDispatcher();
    std::string folder;
};

TEST_F(TTemplateFixture, TheFolderLiesInTheDataFolderAndItsPathsAreRecognised) {
    // The folder's path ends with a slash, which is why the tests can append file names to it
    // directly.
    EXPECT_EQ(folder, GetAppFolder(4) + "Templates/");
    struct Case {
        std::string path;
        bool isTemplate;
        bool isBuiltIn;
    };
    std::string upper = folder;
    // The cast keeps the argument in the range toupper accepts; a negative char, as in a path with
    // non-ASCII letters, would be undefined behaviour.
    for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    // Case does not matter in the folder or the name. A built-in template must lie directly in the
    // folder, so Letters/Normal.rtf is a template but not a built-in one. Templates.rtf beside the
    // folder shares its text up to the slash and must not match, and a bare name without a folder
    // is neither.
    const Case cases[] = {
        {folder + "Normal.rtf", true, true},
        {folder + "plain.RTF", true, true},
        {upper + "Normal.rtf", true, true},
        {folder + "Letters/Normal.rtf", true, false},
        {folder + "Mine.rtf", true, false},
        {folder.substr(0, folder.size() - 1) + ".rtf", false, false},
        {"/elsewhere/Normal.rtf", false, false},
        {"Normal.rtf", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(d.IsTemplatePath(c.path), c.isTemplate) << c.path;
        EXPECT_EQ(d.IsBuiltInTemplatePath(c.path), c.isBuiltIn) << c.path;
    }
}

TEST_F(TTemplateFixture, TemplateNamesFollowTheFormatOfNewDocuments) {
    TDefDocTemplates& t = Options.General.DefDocTemplates;
    // Each field gets a name of its own, so the result shows which field was read.
    t.TemplateRtf = "R.rtf";
    t.TemplateDoc = "D.rtf";
    t.TemplateDocx = "X.rtf";
    t.TemplateCod = "C.rtf";
    t.TemplateTxt = "T.rtf";
    // Formats without a field of their own here, such as fiOdt, fiWrite and fiDetect, take the RTF
    // name, while fiEncrypted reads TemplateCod.
    const std::pair<Integer, const char*> cases[] = {{fiRtf, "R.rtf"}, {fiDoc, "D.rtf"},   {fiDocx, "X.rtf"},
                                                     {fiOdt, "R.rtf"}, {fiEncrypted, "C.rtf"}, {fiWrite, "R.rtf"},
                                                     {fiText, "T.rtf"}, {fiDetect, "R.rtf"}};
    for (const auto& [format, name] : cases) EXPECT_EQ(GetTemplateNameForFormat(format), name) << format;
    // With its field empty, text falls back to the built-in Plain.rtf, not to the RTF template's
    // R.rtf.
    t.TemplateTxt.clear();
    EXPECT_EQ(GetTemplateNameForFormat(fiText), "Plain.rtf");
}

TEST_F(TTemplateFixture, ANewDocumentIsACopyOfTheUsersTemplate) {
    WriteWholeFile(folder + "Normal.rtf", TemplateRtf("Dear Sir", 30, 2000));
    ASSERT_TRUE(d.NewDocument());
    TDoc& doc = Last();
    // The line end comes from the template's \par.
    EXPECT_EQ(MainText(doc), "Dear Sir\n");
    EXPECT_EQ(SizeAtStart(doc), 30);
    EXPECT_EQ(doc.Sections[0]->PageParams.LeftMargin, 2000);
    EXPECT_EQ(doc.FormatIndex, fiRtf);
    // The copy must not pass for the template: it is untitled, so it does not count as the
    // template's file, and the copied content is neither a change nor a step that undo could take
    // out.
    EXPECT_TRUE(doc.Flag(sfUntitled));
    EXPECT_FALSE(doc.Modified);
    EXPECT_FALSE(doc.CanUndo());
    // The template file is only read.
    EXPECT_EQ(ReadWholeFile(folder + "Normal.rtf"), TemplateRtf("Dear Sir", 30, 2000));
}

TEST_F(TTemplateFixture, MissingBuiltInTemplatesComeFromTheResourcesWithoutAMessage) {
    ASSERT_FALSE(FileExists(folder + "Plain.rtf"));
    // An empty name leaves the choice to the format: fiText leads to Plain.rtf with size 20, and
    // the call without arguments below to Normal.rtf with size 24. The two sizes tell which
    // resource was read. No answer is queued, as no message is expected.
    ASSERT_TRUE(d.NewDocument(AnsiString(), fiText, false));
    EXPECT_EQ(Last().FormatIndex, fiText);
    EXPECT_EQ(SizeAtStart(Last()), 20);
    ASSERT_TRUE(d.NewDocument());
    EXPECT_EQ(Last().FormatIndex, fiRtf);
    EXPECT_EQ(SizeAtStart(Last()), 24);
    EXPECT_EQ(MainText(Last()), "\n");
}

TEST_F(TTemplateFixture, AMissingUserTemplateIsReportedAndNormalStandsIn) {
    Options.General.DefDocTemplates.TemplateRtf = "Gone.rtf";
    // Answers must be queued before the call, because the message is shown and answered inside it.
    QueueModalAnswer(mrOK);  // "Cannot open file ..."
    ASSERT_TRUE(d.NewDocument());
    EXPECT_EQ(SizeAtStart(Last()), 24);
    QueueModalAnswer(mrOK);
    // Path keeps the file that was asked for, while the document's FileName names the Normal that
    // stood in. A caller needs both, along with FellBack, to avoid saving a change over the wrong
    // file.
    TTemplateDoc t = d.OpenTemplate("Letters/Gone.rtf");
    EXPECT_FALSE(HasModalAnswer());
    ASSERT_TRUE(t);
    EXPECT_TRUE(t.FellBack);
    EXPECT_EQ(t.Path, folder + "Letters/Gone.rtf");
    EXPECT_EQ(t.Doc->FileName, folder + "Normal.rtf");
}

TEST_F(TTemplateFixture, AChosenTemplateGivesItsOwnFormatWhenThatCanBeSaved) {
    CreateFolderPath(folder + "Notes");
    WriteWholeFile(folder + "Notes/Memo.txt", "Memo text");
    // The format -1 leaves the choice to the template, so a .txt template gives a text document
    // and not the default format.
    ASSERT_TRUE(d.NewDocument("Notes/Memo.txt", -1, true));
    EXPECT_EQ(Last().FormatIndex, fiText);
    EXPECT_EQ(MainText(Last()), "Memo text");
    // A Write template cannot be saved as Write: the default format is used.
    Options.General.DefDocTemplates.DefDocFmt = fiDocx;
    TTemplateDoc open = d.OpenTemplate("Notes/Memo.txt");
    // The test goes on to change this document, so it must be one opened just for this call and
    // not one that belongs to a window.
    ASSERT_TRUE(open.Owned);
    open.Doc->FormatIndex = fiWrite;
    // No Old.wri exists on disk. The document is renamed and put into the list, so the dispatcher
    // finds it as an open template under that path and takes its fiWrite format from it.
    open.Doc->FileName = folder + "Notes/Old.wri";
    d.Docs.Add(open.Doc);
    ASSERT_TRUE(d.NewDocument("Notes/Old.wri", -1, true));
    // The list must not keep this pointer beyond the test body: the variable open goes out of
    // scope before TearDown closes what is listed.
    d.Docs.Remove(open.Doc);
    EXPECT_EQ(Last().FormatIndex, fiDocx);
}

TEST_F(TTemplateFixture, ANewEncryptedDocumentAsksForItsPasswordFirst) {
    Options.General.DefDocTemplates.DefDocFmt = fiEncrypted;
    QueueModalAnswer(2);  // "Specify Password": Cancel
    // Cancelling the password makes the whole call fail and leaves no half-made document in the
    // list.
    EXPECT_FALSE(d.NewDocument());
    EXPECT_EQ(d.Docs.Count(), 0);
    // The hook has to be in place before NewDocument, which does not return until the dialog
    // closes. It types the same password into both fields and presses Enter. An ASSERT in the
    // lambda leaves only the lambda, not the test.
    OnNextModalForm([](HWND wnd) {
        auto* form = dynamic_cast<TEncPswdForSavingForm*>(TWinControl::FromHandle(wnd));
        ASSERT_NE(form, nullptr);
        InjectText("Password1", form->Pswd1Edt.Handle());
        InjectText("Password1", form->Pswd2Edt.Handle());
        InjectKey(VK_RETURN, '\r', form->Handle());
    });
    QueueModalAnswer(0);
    ASSERT_TRUE(d.NewDocument());
    EXPECT_EQ(Last().FormatIndex, fiEncrypted);
    // The document keeps its password obscured, so it has to be revealed before it can be
    // compared.
    EXPECT_EQ(GetEncryptionManager().RevealString(Last().ObscuredPassword), "Password1");
}

TEST_F(TTemplateFixture, AnOpenTemplateIsUsedAsItStandsInItsWindow) {
    WriteWholeFile(folder + "Normal.rtf", TemplateRtf("Saved text", 24, 1440));
    ASSERT_TRUE(d.OpenDocument(folder + "Normal.rtf", fiDetect, 0));
    TDoc& open = Last();
    // The empty name means the default template, Normal.rtf from SetUp. As it is open, the result
    // points to the window's own document, unsaved changes included, and Owned is false because
    // the window keeps it.
    TTemplateDoc t = d.OpenTemplate(AnsiString());
    EXPECT_EQ(t.Doc, &open);
    EXPECT_FALSE(t.Owned);
}

TEST_F(TTemplateFixture, ABuiltInTemplateWhoseFileIsGoneStillOpensAsADocument) {
    ASSERT_FALSE(FileExists(folder + "Normal.rtf"));
    // Unlike NewDocument, opening by path gives the template itself: it keeps the file name and is
    // not untitled, even though the file does not exist yet.
    ASSERT_TRUE(d.OpenDocument(folder + "Normal.rtf", fiDetect, 0));
    EXPECT_EQ(Last().FileName, folder + "Normal.rtf");
    EXPECT_FALSE(Last().Flag(sfUntitled));
    EXPECT_EQ(SizeAtStart(Last()), 24);
}

TEST_F(TTemplateFixture, ListingFindsTemplateFilesBelowTheFolderAndTheBuiltInOnes) {
    CreateFolderPath(folder + "Sub");
    // The content is no real RTF or DOCX, as listing goes by the name alone. B.TXT checks that the
    // extension's case does not matter, and notes.pdf that other types are left out.
    WriteWholeFile(folder + "A.rtf", "x");
    WriteWholeFile(folder + "Sub/B.TXT", "x");
    WriteWholeFile(folder + "Sub/C.docx", "x");
    WriteWholeFile(folder + "notes.pdf", "x");
    WriteWholeFile(folder + "Plain.rtf", "x");
    TStringList list;
    d.ListTemplates(list);
    std::set<std::string> names;
    for (Integer i = 0; i < list.Count(); ++i) names.insert(list.Strings(i));
    // Four files plus Normal.rtf, which is listed although it has no file. Plain.rtf is both on
    // disk and built in.
    const std::set<std::string> expected = {folder + "A.rtf", folder + "Sub/B.TXT", folder + "Sub/C.docx",
                                            folder + "Plain.rtf", folder + "Normal.rtf"};
    EXPECT_EQ(names, expected);
    // The set would swallow a path listed twice, so the count shows that Plain.rtf came only once.
    EXPECT_EQ(list.Count(), 5);
    WriteWholeFile(SandboxFile("open.txt"), "open");
    ASSERT_TRUE(d.OpenDocument(SandboxFile("open.txt"), fiDetect, 0));
    // The list still holds the five entries from before. A count of 6 and not 11 shows that the
    // call starts afresh, and index 5 that open documents follow the templates.
    d.ListTemplatesAndOpenDocuments(list);
    EXPECT_EQ(list.Count(), 6);
    EXPECT_EQ(list.Strings(5), Last().FileName);
}

TEST_F(TTemplateFixture, InstallingWritesOnlyTheMissingFiles) {
    // This text is not RTF, so any overwriting by the installer would show.
    WriteWholeFile(folder + "Normal.rtf", "mine");
    d.InstallTemplates();
    EXPECT_EQ(ReadWholeFile(folder + "Normal.rtf"), "mine");
    const std::string plain = ReadWholeFile(folder + "Plain.rtf");
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the file begins as RTF.
    EXPECT_EQ(plain.rfind("{\\rtf1", 0), 0u);
    EXPECT_EQ(ReadWholeFile(folder + "Rizuda Zida.rtf").rfind("{\\rtf1", 0), 0u);
    TDoc doc(true);
    TDocOpeningOptions opening;
    opening.FileName = folder + "Plain.rtf";
    ASSERT_TRUE(doc.Load(opening));
    EXPECT_EQ(SizeAtStart(doc), 20);
}

TEST_F(TTemplateFixture, TheChooserReturnsNamesRelativeToTheFolderAndRefusesOthers) {
    CreateFolderPath(folder + "Letters");
    WriteWholeFile(folder + "Letters/Formal.rtf", "x");
    WriteWholeFile(SandboxFile("outside.rtf"), "x");
    AnsiString name;
    // The chooser asks again after refusing a file: the outside one leads to the message, and the
    // second dialog then gets the file in Letters.
    QueueFileDialogAnswer(SandboxFile("outside.rtf"));
    QueueModalAnswer(mrOK);  // "Document templates should be stored under this folder ..."
    QueueFileDialogAnswer(folder + "Letters/Formal.rtf");
    ASSERT_TRUE(SelectTemplate(name, "Create From Template"));
    EXPECT_EQ(name, "Letters/Formal.rtf");
    // Found again under the templates folder.
    TTemplateDoc t = d.OpenTemplate(name);
    ASSERT_TRUE(t);
    EXPECT_FALSE(t.FellBack);
    EXPECT_EQ(t.Doc->FileName, folder + "Letters/Formal.rtf");
    // An empty answer stands for a cancelled dialog, which must leave the name chosen before
    // untouched.
    QueueFileDialogAnswer("");
    EXPECT_FALSE(SelectTemplate(name, "Create From Template"));
    EXPECT_EQ(name, "Letters/Formal.rtf");
}

// Sets the first paragraph's left indent, as a formatting dialog's
// "Default..." would.
void Indent(TDoc& doc) { doc.Pars[0]->Format[psLeftIndent] = 1234; }

// Reads the file through a document of its own, so the value comes from the disk and not from an
// open window. EXPECT is used because gtest's ASSERT cannot stand in a function that returns a
// value.
Integer SavedIndent(const std::string& path) {
    TDoc doc(true);
    TDocOpeningOptions opening;
    opening.FileName = path;
    EXPECT_TRUE(doc.Load(opening));
    return doc.Pars[0]->Format[psLeftIndent];
}

TEST_F(TTemplateFixture, ChangingTheDefaultSavesTheTemplateUnlessItIsOpen) {
    // No: nothing changes.
    QueueModalAnswer(mrNo);
    // Indent is only handed over here; the dispatcher decides which document it runs on and
    // whether the result is saved.
    d.ChangeDefaultTemplate("Make this the default?", Indent);
    EXPECT_FALSE(FileExists(folder + "Normal.rtf"));
    // Yes: the built-in Normal, changed, becomes the user's file.
    QueueModalAnswer(mrYes);
    d.ChangeDefaultTemplate("Make this the default?", Indent);
    ASSERT_TRUE(FileExists(folder + "Normal.rtf"));
    EXPECT_EQ(SavedIndent(folder + "Normal.rtf"), 1234);
    ASSERT_TRUE(d.NewDocument());
    EXPECT_EQ(Last().Pars[0]->Format[psLeftIndent], 1234);
    // Open in a window: the window's document changes, the file does not.
    WriteWholeFile(folder + "Normal.rtf", TemplateRtf("Open", 24, 1440));
    ASSERT_TRUE(d.OpenDocument(folder + "Normal.rtf", fiDetect, 0));
    TDoc& open = Last();
    QueueModalAnswer(mrYes);
    d.ChangeDefaultTemplate("Make this the default?", Indent);
    // The function ran on the window's own document, so the new indent waits there as an unsaved
    // change while the file keeps its bytes.
    EXPECT_EQ(open.Pars[0]->Format[psLeftIndent], 1234);
    EXPECT_EQ(ReadWholeFile(folder + "Normal.rtf"), TemplateRtf("Open", 24, 1440));
}

// The "Default..." buttons of the font and paragraph dialogs: on Yes the
// dialog's record goes into the default template's text, which is saved;
// the dialog stays open.
TEST_F(TTemplateFixture, TheFormatDialogsDefaultButtonsChangeTheTemplate) {
    // Only bold is set and the rest stays undefined, so the button has just this one attribute to
    // hand on.
    TCharFormat bold = UndefinedCharFormat;
    bold[csBold] = 1;
    TFontFormatForm font(bold, 0);
    ASSERT_TRUE(font.DefBtn.Enabled());
    QueueModalAnswer(mrNo);
    font.MakeDefault();
    EXPECT_FALSE(FileExists(folder + "Normal.rtf"));
    QueueModalAnswer(mrYes);
    font.MakeDefault();
    ASSERT_TRUE(FileExists(folder + "Normal.rtf"));
    TParFormat indented = UndefinedParFormat;
    indented[psLeftIndent] = 1440;
    TPageParams page;
    InitPageParams(page);
    TParFormatForm paragraph(indented, page, 0);
    QueueModalAnswer(mrYes);
    paragraph.MakeDefault();
    // Making a default must not alter the dialog's own record: a table level that was undefined
    // stays so, as the dialog can still be used afterwards.
    EXPECT_EQ(paragraph.Data[psTableLevel], UndefinedAttr);
    EXPECT_EQ(SavedIndent(folder + "Normal.rtf"), 1440);
    TDoc saved(true);
    TDocOpeningOptions opening;
    opening.FileName = folder + "Normal.rtf";
    ASSERT_TRUE(saved.Load(opening));
    TCharFormat f;
    saved.GetCharFormatAtPos(0, 0, f);
    // Bold came from the first dialog and must survive the second one's save, so each change
    // builds on the saved template and does not start from the built-in one.
    EXPECT_EQ(f[csBold], 1);
}

TEST_F(TTemplateFixture, AFallBackNeverOverwritesTheUsersNormalTemplate) {
    const std::string normal = TemplateRtf("My own normal", 24, 1440);
    WriteWholeFile(folder + "Normal.rtf", normal);
    // The chosen template is missing: the built-in Normal stands in, and the
    // change is saved as the chosen template, not over the user's Normal.
    Options.General.DefDocTemplates.TemplateRtf = "Custom.rtf";
    // The answers are used in the order of the questions: first Yes to the change, then OK to the
    // message about the missing file.
    QueueModalAnswer(mrYes);
    QueueModalAnswer(mrOK);  // "Cannot open file ..."
    d.ChangeDefaultTemplate("Make this the default?", Indent);
    EXPECT_EQ(ReadWholeFile(folder + "Normal.rtf"), normal);
    ASSERT_TRUE(FileExists(folder + "Custom.rtf"));
    EXPECT_EQ(SavedIndent(folder + "Custom.rtf"), 1234);
    // A chosen template that cannot be read is left as it is too.
    const std::string broken = std::string("\x01\x02 not a document", 17);
    // The string holds 17 bytes, two control bytes and fifteen characters, so it is not RTF
    // whatever its extension says.
    WriteWholeFile(folder + "Custom.rtf", broken);
    QueueModalAnswer(mrYes);
    // Saying No leaves the template unread. Saving now would replace the user's file with a
    // changed built-in Normal, so the change is dropped and a message says so.
    QueueModalAnswer(mrNo);  // "... open it as a plain text document?"
    QueueModalAnswer(mrOK);  // "... the change was not saved to it."
    d.ChangeDefaultTemplate("Make this the default?", Indent);
    EXPECT_EQ(ReadWholeFile(folder + "Custom.rtf"), broken);
    EXPECT_EQ(ReadWholeFile(folder + "Normal.rtf"), normal);
}

TEST_F(TTemplateFixture, TextAndWriteFilesTakeTheTemplateOfTheirFormat) {
    // Only the formatting is taken from the template, here size 18 and margin 2222; its text must
    // not appear in the opened file.
    WriteWholeFile(folder + "Plain.rtf", TemplateRtf("ignored", 18, 2222));
    const std::string path = SandboxFile("read.txt");
    WriteWholeFile(path, "one\r\ntwo");
    ASSERT_TRUE(d.OpenDocument(path, fiDetect, 0));
    TDoc& doc = Last();
    // The CR and LF pair counts as one paragraph end.
    EXPECT_EQ(MainText(doc), "one\ntwo");
    EXPECT_EQ(doc.Sections[0]->PageParams.LeftMargin, 2222);
    EXPECT_EQ(SizeAtStart(doc), 18);
    // A text file inside the templates folder is read as it stands.
    WriteWholeFile(folder + "Memo.txt", "memo");
    ASSERT_TRUE(d.OpenDocument(folder + "Memo.txt", fiDetect, 0));
    // A margin of 2222 would mean that Plain.rtf had been applied to a file that is a template
    // itself.
    EXPECT_NE(Last().Sections[0]->PageParams.LeftMargin, 2222);
}

}  // namespace
