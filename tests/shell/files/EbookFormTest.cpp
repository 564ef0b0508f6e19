// The Save As eBook dialog and command: the stored metadata record, the
// date and margin checks, the fields a new document proposes and the
// publisher and rights the next book takes over, the checks that keep the
// dialog open, Cancel putting the settings back, a cover picture loaded
// from a file (put into the document), the cover previews, and the font
// choice with its embedding exceptions.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/shapes/PictureFactory.h"
#include "document/model/shapes/Shape.h"
#include "foundation/fonts/FontManager.h"
#include "formats/export/web/EpubWriter.h"
#include "foundation/forms/DlgButton.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/graphics/DrawUtils.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/system/AppDataFolders.h"
#include "foundation/text/CodePages.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/FileDialog.h"
#include "platform/gui/TestHooks.h"
#include "platform/gui/WinControl.h"
#include "platform/rtl/TextCompare.h"
#include "platform/sys/Files.h"
#include "shell/files/EbookEmbedForm.h"
#include "shell/files/EbookForm.h"
#include "shell/files/EbookPgMarg.h"
#include "tests/common/Sandbox.h"
#include "tests/document/model/PictureTestSupport.h"
#include "tests/formats/export/RtfTestSupport.h"
#include "tests/formats/export/ZipTestSupport.h"
#include "tests/shell/ProgramTestSupport.h"
#include "tests/shell/downloads/TestHttpServer.h"
#include "tests/shell/downloads/TestSigningKey.h"

namespace {

using namespace qrv::test;


// A packed field is a three-letter tag, a four-byte length with the low byte first, and the text
// as two-byte characters. The title has 5 characters, so its length is 10 (0x0A) and it takes 7 +
// 10 bytes; the date has 4 characters and takes 7 + 8.
TEST(EbookRecord, FieldsRoundTripAndBrokenRecordsStop) {
    TEbookFields fields;
    fields[efTitle] = u"T\u00eftle";
    fields[efDate] = u"1995";
    const std::vector<Byte> packed = PackEbookFields(fields);
    // The expected prefix is built with an explicit size of 7, because its length bytes contain
    // zeros that would end an ordinary C string early.
    EXPECT_EQ(std::string(packed.begin(), packed.begin() + 7), std::string("TTL\x0A\0\0\0", 7));
    EXPECT_EQ(packed.size(), 7u + 10u + 7u + 8u) << "empty fields are left out";
    EXPECT_EQ(UnpackEbookFields(packed), fields);

    // The unknown field stands before the known ones, so the result is right only if the reader
    // uses its length (2) to step over exactly 9 bytes and lands on the TTL tag.
    std::vector<Byte> unknown = {'Z', 'Z', 'Z', 2, 0, 0, 0, 'x', 0};
    unknown.insert(unknown.end(), packed.begin(), packed.end());
    EXPECT_EQ(UnpackEbookFields(unknown), fields) << "an unknown tag is skipped";

    // Each record starts with a known tag, so the damage in its length or header is what leaves
    // the result empty. The huge length 0xFFFFFFFE is even and so gets past a check for odd
    // lengths, and added to the 7 header bytes in 32 bits it would wrap round to 5, which looks as
    // if it fits.
    const struct {
        const char* Name;
        std::vector<Byte> Record;
    } broken[] = {
        {"a length past the end", {'T', 'T', 'L', 9, 0, 0, 0, 'a', 0}},
        {"an odd length", {'T', 'T', 'L', 1, 0, 0, 0, 'a'}},
        {"a cut header", {'T', 'T', 'L', 2, 0}},
        {"a huge length", {'T', 'T', 'L', 0xFE, 0xFF, 0xFF, 0xFF, 'a', 0}},
    };
    for (const auto& c : broken) EXPECT_EQ(UnpackEbookFields(c.Record), TEbookFields()) << c.Name;
}

// A date may be empty, or a four-digit year with an optional month and an optional day after it,
// joined by hyphens. Year 0000, month 00 or 13 and day 32 are out of range, and digits without
// hyphens are refused even when they would form a date.
TEST(EbookChecks, DatesAndMargins) {
    const struct {
        const char16_t* Date;
        bool Valid;
    } dates[] = {
        {u"", true},          {u"1995", true},         {u"2002-05", true},  {u"2012-07-31", true},
        {u"0000", false},     {u"2012-13", false},     {u"12-05-01", false}, {u"2012-00-10", false},
        {u"2012-07-32", false}, {u"2012/07/31", false}, {u"20120731", false}, {u"199a", false},
    };
    for (const auto& c : dates) EXPECT_EQ(IsValidEbookDate(c.Date), c.Valid) << WideToUtf8(c.Date);

    // An accepted margin comes back in one normal form: blanks around it go, a decimal comma
    // becomes a point, and ",5" gains its leading zero. A sign, a unit or a second point makes the
    // text invalid.
    const struct {
        const char* Text;
        bool Valid;
        const char* Value;
    } margins[] = {
        {"0.5", true, "0.5"}, {"1,25", true, "1.25"}, {" 2 ", true, "2"}, {",5", true, "0.5"},
        {"0", true, "0"},     {"-1", false, ""},      {"", false, ""},    {"1.2.3", false, ""},
        {"3cm", false, ""},
    };
    for (const auto& c : margins) {
        AnsiString value;
        EXPECT_EQ(ParseEbookMargin(c.Text, value), c.Valid) << c.Text;
        // The value is compared for accepted texts alone; the empty strings in the refused rows
        // are fillers, not an expectation of what a failed parse leaves behind.
        if (c.Valid) {
            EXPECT_EQ(value, c.Value) << c.Text;
        }
    }
}

// The dialog reads and writes settings shared by the whole process, so the fixture copies them,
// starts each test from a known user name and no earlier book, and puts them back afterwards.
// Answers to modal windows are queued ahead, since no person is there to give them.
class EbookCommand : public ::testing::Test {
protected:
    void SetUp() override {
        savedLoadSave_ = Options.LoadSave;
        savedUser_ = Options.General.UsrName;
        savedMeta_ = GetOptionsHolder().EbookMeta;
        Options.General.UsrName = "Una User";
        Options.LoadSave.EbookLastSavedDoc.clear();
        GetOptionsHolder().EbookMeta.clear();
        ClearModalAnswers();
        // The books are EPUB alone: the converter's download is declined.
        SetOptionalMessageAnswer(53, 0x81);  // No, remembered
    }
    void TearDown() override {
        // This takes back the remembered No from SetUp, so that tests outside the fixture are
        // offered the converter's download again.
        SetOptionalMessageAnswer(53, 0);
        Options.LoadSave = savedLoadSave_;
        Options.General.UsrName = savedUser_;
        GetOptionsHolder().EbookMeta = savedMeta_;
        // An answer still in the queue means that a window the test expected did not open. The
        // queue is emptied after the check so that the leftover cannot answer a window of the next
        // test.
        EXPECT_FALSE(HasModalAnswer());
        ClearModalAnswers();
    }
    // Gives null when the window is no TEbookForm, which is why the callbacks assert the result
    // before they use the form.
    static TEbookForm* FormOf(HWND wnd) { return dynamic_cast<TEbookForm*>(TWinControl::FromHandle(wnd)); }
    // Clears the result before clicking the first button, so that a 1 left by an earlier accepted
    // save cannot pass for the outcome of this click.
    static void Save(TEbookForm& form) {
        form.ModalResult = 0;
        form.Buttons->Buttons[0]->Click();
    }
    TLoadSaveOptions savedLoadSave_;
    AnsiString savedUser_;
    std::vector<TEbookMetaEntry> savedMeta_;
};

// Three runs of the command share the settings, and their order matters: the first stores a record
// for its document, the second takes publisher and rights from it, and the third finds the first
// document's record still there after the second was cancelled.
TEST_F(EbookCommand, NewDocumentProposesNameUserAndTodayAndTheNextBookTakesPublisherAndRights) {
    TSaveDoc first;
    first.NewPar();
    first.Text("Some words of the book").End();
    first.doc->FileName = SandboxFile("first.rtf");
    const std::string epub = SandboxFile("My Book.epub");
    // The path for the file dialog, the callback for the form and the modal answer must all be in
    // place before SaveDocumentAsEbook is called, because the command goes through both dialogs
    // before it returns.
    QueueFileDialogAnswer(epub);
    OnNextModalForm([](HWND wnd) {
        TEbookForm* form = FormOf(wnd);
        ASSERT_NE(form, nullptr);
        // The document has no title of its own, so the proposal comes from the chosen book's file
        // name without its extension, not from first.rtf.
        EXPECT_EQ(form->FieldEdts[efTitle].Text(), "My Book");
        EXPECT_EQ(form->FieldEdts[efAuthor].Text(), "Una User");
        EXPECT_EQ(form->FieldEdts[efDate].Text(), EbookToday());
        EXPECT_EQ(form->CoverCmbBx.ItemIndex(), 0) << "no picture: (None)";
        form->FieldEdts[efPublisher].SetText("Pub House");
        form->FieldEdts[efRights].SetText("Some rights");
        form->FieldEdts[efDate].SetText("1995");
        InjectKey(VK_RETURN, '\r', form->Handle());
    });
    QueueModalAnswer(0);
    SaveDocumentAsEbook(*first.doc);
    ASSERT_TRUE(FileExists(epub));
    const std::string opf = ReadZipEntry(epub, "/Ops/content.opf", SandboxFile("unpacked"));
    EXPECT_NE(opf.find("<dc:title>My Book</dc:title>"), std::string::npos) << opf;
    EXPECT_NE(opf.find("<dc:date>1995</dc:date>"), std::string::npos) << "stored as typed";
    EXPECT_NE(opf.find("<dc:publisher>Pub House</dc:publisher>"), std::string::npos);
    EXPECT_EQ(Options.LoadSave.EbookLastSavedDoc, first.doc->FileName);
    // The fields are kept in packed form, one entry for the one document saved so far, so the
    // record must be unpacked before its date can be compared.
    ASSERT_EQ(GetOptionsHolder().EbookMeta.size(), 1u);
    EXPECT_EQ(UnpackEbookFields(GetOptionsHolder().EbookMeta[0].Meta)[efDate], u"1995");

    TSaveDoc second;
    second.NewPar();
    second.Text("Other words").End();
    second.doc->FileName = SandboxFile("second.rtf");
    // A title in the document's properties goes before the book's file name, which would have
    // given "second".
    second.doc->Props.Title = u"Own Title";
    QueueFileDialogAnswer(SandboxFile("second.epub"));
    OnNextModalForm([](HWND wnd) {
        TEbookForm* form = FormOf(wnd);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->FieldEdts[efTitle].Text(), "Own Title");
        EXPECT_EQ(form->FieldEdts[efPublisher].Text(), "Pub House");
        EXPECT_EQ(form->FieldEdts[efRights].Text(), "Some rights");
        // The date is not carried over as publisher and rights are: a new document gets today,
        // although the book before it was dated 1995.
        EXPECT_EQ(form->FieldEdts[efDate].Text(), EbookToday());
        InjectKey(VK_ESCAPE, 0, form->Handle());
    });
    QueueModalAnswer(0);
    SaveDocumentAsEbook(*second.doc);
    EXPECT_FALSE(FileExists(SandboxFile("second.epub")));

    // The first document's own record fills its fields next time.
    QueueFileDialogAnswer(epub);
    // The date tells the sources apart: 1995 can come only from this document's own record, since
    // a document without one is offered today.
    OnNextModalForm([](HWND wnd) {
        TEbookForm* form = FormOf(wnd);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->FieldEdts[efDate].Text(), "1995");
        EXPECT_EQ(form->FieldEdts[efAuthor].Text(), "Una User");
        InjectKey(VK_ESCAPE, 0, form->Handle());
    });
    QueueModalAnswer(0);
    SaveDocumentAsEbook(*first.doc);
}

// The form is built directly and not run as a modal window, so one form can be filled and saved
// again for each row of the table.
TEST_F(EbookCommand, ChecksKeepTheDialogOpen) {
    TSaveDoc d;
    d.NewPar();
    d.Text("Words").End();
    TEbookForm form(*d.doc, SandboxFile("book.epub"));
    // The rows separate the two checks. An empty title with an empty date fails on the title
    // alone, as the last row shows that an empty date is accepted; a title of blanks counts as
    // empty; and the two bad dates come with a good title.
    const struct {
        const char* Title;
        const char* Date;
        bool Closes;
    } cases[] = {
        {"", "", false}, {"  ", "2001", false}, {"Book", "2012-13", false},
        {"Book", "12-05-01", false}, {"Book", "2012-07-31", true}, {"Book", "", true},
    };
    for (const auto& c : cases) {
        form.FieldEdts[efTitle].SetText(c.Title);
        form.FieldEdts[efDate].SetText(c.Date);
        // An answer is queued just for the rows that must show a message. If such a row showed
        // none, the answer would still be there for the check at the end of the loop.
        if (!c.Closes) QueueModalAnswer(1);  // the message
        Save(form);
        EXPECT_EQ(form.ModalResult == 1, c.Closes) << c.Title << " " << c.Date;
        EXPECT_FALSE(HasModalAnswer()) << "the message was shown";
    }
}

TEST_F(EbookCommand, MarginsDialogStoresValidNumbers) {
    // All four margins start valid, so the text typed into the top box later is the one thing that
    // can make the dialog refuse.
    for (AnsiString* margin : {&Options.LoadSave.EbookMargT, &Options.LoadSave.EbookMargL, &Options.LoadSave.EbookMargR,
                               &Options.LoadSave.EbookMargB})
        *margin = "0.5";
    Options.LoadSave.EbookMargUnit = 2;
    // The boxes are filled from the settings when the form is built, so the settings have to be
    // set before this line.
    TEbookPgMargForm page;
    EXPECT_EQ(page.TopEdt.Text(), "0.5");
    EXPECT_EQ(page.UnitCmbBx.Text(), "cm");
    page.TopEdt.SetText("x");
    QueueModalAnswer(1);  // the warning
    page.ModalResult = 0;
    page.Buttons->Buttons[0]->Click();
    EXPECT_EQ(page.ModalResult, 0) << "an invalid number keeps it open";
    // A refused click stores nothing; the setting keeps the value it had before the dialog.
    EXPECT_EQ(Options.LoadSave.EbookMargT, "0.5");
    // The same form is used again after the refusal. The comma typed here is stored as a point, so
    // the setting does not depend on how the number was typed.
    page.TopEdt.SetText("2,5");
    page.UnitCmbBx.SetItemIndex(1);
    page.Buttons->Buttons[0]->Click();
    EXPECT_EQ(page.ModalResult, 1);
    EXPECT_EQ(Options.LoadSave.EbookMargT, "2.5");
    EXPECT_EQ(Options.LoadSave.EbookMargUnit, 1);
}

TEST_F(EbookCommand, FontChoiceAndTheExceptionsNeverEmbedded) {
    TSaveDoc d;
    d.NewPar();
    d.Text("Words").End();
    ASSERT_NE(FontManager, nullptr);
    ASSERT_FALSE(FontManager->Families().empty());
    // The name is taken from the fonts found on the machine, so the test does not rely on a
    // particular font being installed.
    const AnsiString installed = FontManager->Families().front()->FaceName;
    Options.LoadSave.EbookFntSave = 2;
    // Names are separated by "||", so the four bars are two separators with an empty name between
    // them. One name is not installed and one is, which the list further down has to treat alike.
    Options.LoadSave.EbookFntEmbed = "Nowhere Font||||" + installed;
    TEbookForm form(*d.doc, SandboxFile("book.epub"));
    EXPECT_EQ(form.FntCmbBx.ItemIndex(), 2);
    EXPECT_TRUE(form.EmbedExBtn.Visible());
    EXPECT_EQ(form.EbookOptions().FontEmbedExceptions, (std::vector<AnsiString>{"Nowhere Font", installed}))
        << "empty names between separators are dropped";
    // The test sets the index and then calls the click handler itself; the handler is what stores
    // the choice and hides the button.
    form.FntCmbBx.SetItemIndex(1);
    form.FntCmbBxClick();
    EXPECT_EQ(Options.LoadSave.EbookFntSave, 1);
    EXPECT_FALSE(form.EmbedExBtn.Visible()) << "exceptions matter only when fonts are embedded";
    EXPECT_EQ(form.EbookOptions().FontSaving, 1);

    // The exceptions form reads the stored names on its own, so it still shows both of them
    // although the choice in the first form has changed to 1.
    TEbookEmbedForm embed;
    int nowhere = -1, own = -1;
    for (int i = 0; i < embed.LstBx.Count(); ++i) {
        if (embed.LstBx.Item(i) == "Nowhere Font") nowhere = i;
        if (embed.LstBx.Item(i) == installed) own = i;
        if (i > 0) {
            EXPECT_LE(CompareText(embed.LstBx.Item(i - 1), embed.LstBx.Item(i)), 0) << "sorted";
        }
        // The two positions are set earlier in the same pass, so this comparison already knows
        // whether the current item is one of them. Every other item must be unchecked.
        EXPECT_EQ(embed.LstBx.Checked(i), i == nowhere || i == own) << embed.LstBx.Item(i);
    }
    ASSERT_GE(nowhere, 0) << "a stored name that is not installed is listed";
    ASSERT_GE(own, 0);
    EXPECT_GE(embed.LstBx.Count(), 2);
    // Storing writes just the names still checked, so the unchecked one leaves the setting, and no
    // separator is left around the single name that remains.
    embed.LstBx.SetChecked(nowhere, false);
    embed.Buttons->Buttons[0]->Click();
    EXPECT_EQ(Options.LoadSave.EbookFntEmbed, installed);
    EXPECT_EQ(JoinEbookFontExceptions({"A", "B C"}), "A||B C");
}

// The dialog's boxes write to the settings as soon as they are clicked, before anyone has pressed
// a button to save. Cancel must therefore restore the values from before the dialog opened,
// including those the margins dialog changed meanwhile.
TEST_F(EbookCommand, CancelPutsTheMarginSettingsBack) {
    TSaveDoc d;
    d.NewPar();
    d.Text("Words").End();
    // With no flag set the margins box starts unchecked, which is why its setup button is disabled
    // when the form opens.
    Options.LoadSave.Flags = 0;
    Options.LoadSave.EbookMargT = "0.5";
    QueueFileDialogAnswer(SandboxFile("book.epub"));
    OnNextModalForm([](HWND wnd) {
        TEbookForm* form = FormOf(wnd);
        ASSERT_NE(form, nullptr);
        EXPECT_FALSE(form->MargSetupBtn.Enabled());
        form->MargChkBx.SetChecked(true);
        form->MargChkBxClick();
        EXPECT_TRUE(form->MargSetupBtn.Enabled());
        // What the margins dialog stores.
        Options.LoadSave.EbookMargT = "2.5";
        // The options are made from the current settings at the time of the call, so a margin
        // changed while the form is open is already in them.
        EXPECT_EQ(form->EbookOptions().MarginTop, "2.5");
        EXPECT_TRUE(form->EbookOptions().PageMargins);
        InjectKey(VK_ESCAPE, 0, form->Handle());
    });
    QueueModalAnswer(0);
    SaveDocumentAsEbook(*d.doc);
    EXPECT_EQ(Options.LoadSave.Flags, 0);
    EXPECT_EQ(Options.LoadSave.EbookMargT, "0.5");
    EXPECT_FALSE(FileExists(SandboxFile("book.epub")));
}

TEST_F(EbookCommand, CoverFromAFileAndFromTheDocument) {
    TSaveDoc d;
    d.NewPar();
    const std::string big = WriteSandboxFile("big.png", PngBytes(250, 250, [](int, int) { return 0xFFu; }));
    TShape* shape = d.doc->CreateShapeFromFile(big, pkDetect, cfSilent);
    ASSERT_NE(shape, nullptr);
    // Creating the shape does not put it into the text; this character with the shape's handle
    // does.
    d.Char(tcShape, shape->Handle(), ccShape).End();
    d.NewPar();
    d.Text("Words").End();
    TEbookForm form(*d.doc, SandboxFile("book.epub"));
    ASSERT_EQ(form.CoverCmbBx.Count(), 3) << "(None), the picture, Load from file";
    EXPECT_EQ(form.CoverCmbBx.ItemIndex(), 1) << "the large first picture";
    EXPECT_EQ(form.EbookOptions().Cover, TEbookCover::Picture);
    EXPECT_EQ(form.EbookOptions().CoverShape, shape);

    const std::string file = WriteSandboxFile("front.png", PngBytes(300, 300, [](int, int) { return 0xFF00u; }));
    // The answer must be queued before the change handler is called, because choosing the last
    // entry opens the file dialog from within it.
    QueueFileDialogAnswer(file);
    form.CoverCmbBx.SetItemIndex(2);
    form.CoverCmbBxChange();
    // The picked file is inserted ahead of the load entry: it takes position 2, where that entry
    // was, and the load entry moves to 3.
    ASSERT_EQ(form.CoverCmbBx.Count(), 4);
    EXPECT_EQ(form.CoverCmbBx.ItemIndex(), 2);
    EXPECT_EQ(form.CoverCmbBx.Item(2), file);
    EXPECT_EQ(form.EbookOptions().Cover, TEbookCover::File);
    EXPECT_EQ(form.EbookOptions().CoverFile, file);

    // An empty path stands for a cancelled file dialog. The combo must not stay on the load entry,
    // which names no cover.
    QueueFileDialogAnswer("");
    form.CoverCmbBx.SetItemIndex(3);
    form.CoverCmbBxChange();
    EXPECT_EQ(form.CoverCmbBx.ItemIndex(), 2) << "cancelled: the choice before";

    // The file existed when it was picked and is removed afterwards, so the save itself has to
    // check it again.
    DeleteFile(file);
    QueueModalAnswer(1);  // the error
    Save(form);
    EXPECT_EQ(form.ModalResult, 0) << "a cover file gone keeps the dialog open";
    form.CoverCmbBx.SetItemIndex(0);
    form.CoverCmbBxChange();
    EXPECT_EQ(form.EbookOptions().Cover, TEbookCover::None);
}

// The two note boxes are settings of their own, and the book is written
// as they say.
TEST_F(EbookCommand, TheNoteBoxesKeepTheirSettingsAndTellTheWriter) {
    TSaveDoc d;
    d.NewPar();
    d.Text("Words").End();
    // Both boxes are bits in one flags value. It goes from 0 to 0x0800 with the first box, to
    // 0x1800 with the second, and to 0x1000 when the first is cleared, so neither handler may
    // disturb the other's bit.
    Options.LoadSave.Flags = 0;
    TEbookForm form(*d.doc, SandboxFile("book.epub"));
    EXPECT_FALSE(form.NoteContNumChkBx.Checked());
    EXPECT_FALSE(form.EncloseNoteRefChkBx.Checked());
    form.NoteContNumChkBx.SetChecked(true);
    form.NoteContNumChkBxClick();
    EXPECT_EQ(Options.LoadSave.Flags, 0x0800);
    EXPECT_TRUE(form.EbookOptions().ContinuousNotes);
    EXPECT_FALSE(form.EbookOptions().NoteBrackets);
    form.EncloseNoteRefChkBx.SetChecked(true);
    form.EncloseNoteRefChkBxClick();
    form.NoteContNumChkBx.SetChecked(false);
    form.NoteContNumChkBxClick();
    EXPECT_EQ(Options.LoadSave.Flags, 0x1000);
    EXPECT_FALSE(form.EbookOptions().ContinuousNotes);
    EXPECT_TRUE(form.EbookOptions().NoteBrackets);
    // A second form built from the same settings shows that the boxes are read back from the flags
    // and not remembered by the first form.
    TEbookForm again(*d.doc, SandboxFile("book.epub"));
    EXPECT_FALSE(again.NoteContNumChkBx.Checked());
    EXPECT_TRUE(again.EncloseNoteRefChkBx.Checked());
}

// A cover choice other than the one marked goes into the document as one
// undoable step and is what the dialog shows next time; the marked one
// changes nothing.
TEST_F(EbookCommand, TheCoverChoiceStaysWithTheDocumentAsOneUndoableStep) {
    TSaveDoc d;
    d.NewPar();
    const std::string big = WriteSandboxFile("cover.png", PngBytes(250, 250, [](int, int) { return 0xFFu; }));
    TShape* shape = d.doc->CreateShapeFromFile(big, pkDetect, cfSilent);
    ASSERT_NE(shape, nullptr);
    d.Char(tcShape, shape->Handle(), ccShape).End();
    d.NewPar();
    d.Text("Words").End();
    // A document the person edits keeps its history.
    d.doc->SetFlag(sfHeadless, false);
    // Opens a new form on the document for each choice, so the entry it returns is what the
    // document itself says and not what an earlier form remembered. MarkCoverChoice reports
    // whether it changed the document.
    const auto choose = [&](int entry) {
        TEbookForm form(*d.doc, SandboxFile("book.epub"));
        const int shown = form.CoverCmbBx.ItemIndex();
        form.CoverCmbBx.SetItemIndex(entry);
        form.CoverCmbBxChange();
        EXPECT_EQ(form.MarkCoverChoice(), entry != shown) << "only a choice other than the marked one changes";
        return shown;
    };
    EXPECT_EQ(choose(1), 1) << "the large first picture is the automatic cover";
    EXPECT_FALSE(d.doc->BookmarkExists("_ebook_cover"));
    // Having no cover must be recorded in the document, for otherwise the search would find the
    // large picture again the next time.
    choose(0);
    EXPECT_EQ(FindAutomaticEbookCover(*d.doc), nullptr) << "no cover, though the first picture is large";
    d.doc->Undo(true);
    EXPECT_EQ(FindAutomaticEbookCover(*d.doc), shape) << "one undo takes the choice back";
    EXPECT_FALSE(d.doc->BookmarkExists("_ebook_cover"));
    choose(0);
    // The returned 0 is the entry shown before the new choice, so this one call checks both that
    // the earlier choice was kept and that it can be replaced.
    EXPECT_EQ(choose(1), 0) << "the choice of no cover survives the dialog";
    EXPECT_EQ(FindAutomaticEbookCover(*d.doc), shape) << "the bookmark moved onto the picture";
    EXPECT_TRUE(d.doc->BookmarkExists("_ebook_cover"));
    EXPECT_EQ(choose(1), 1);
}

TEST(MobiConversion, TheCommandLineGivesTheConverterItsWordsWithTheBooksPathAsOne) {
    // The path holds a blank and quotation marks on purpose. Putting it into the command line
    // first and splitting afterwards would cut it apart, so the line has to be split into words
    // before %1 is replaced.
    const AnsiString book = "/tmp/my books/a \"b\".epub";
    struct Case {
        const char* CmdLine;
        std::vector<AnsiString> Args;
    };
    // An empty line means the book alone, but a line with words and no %1 gets no book added.
    // Quotation marks group a word and are dropped, several blanks separate like one, and %1 is
    // also replaced inside a longer word.
    const Case cases[] = {
        {"", {book}},
        {"\"%1\"", {book}},
        {"%1", {book}},
        {"-c2 -verbose %1", {"-c2", "-verbose", book}},
        {"-o \"out name.mobi\"  \"%1\"", {"-o", "out name.mobi", book}},
        {"-dont_append_source", {"-dont_append_source"}},
        {"--in=%1", {"--in=" + book}},
    };
    for (const Case& c : cases) EXPECT_EQ(MobiConverterArguments(c.CmdLine, book), c.Args) << c.CmdLine;
}

// This test does not use the fixture, so it has to save and restore the command line and the
// remembered answer itself.
TEST(MobiConversion, TheConverterInTheDataFolderRunsOnTheBookAndWithoutOneNothingRuns) {
    const AnsiString saved = Options.LoadSave.KindlegenCmdLine;
    const std::string book = SandboxFile("novel.epub");
    const std::string converter = GetAppFolder(4) + "kindlegen";
    Options.LoadSave.KindlegenCmdLine = "-c1 \"%1\"";
    SetOptionalMessageAnswer(53, 0x81);  // No, remembered
    EXPECT_FALSE(ConvertEbookToMobi(book)) << "no converter is installed, and the offer to fetch it is declined";
    EXPECT_FALSE(HasModalAnswer());
    SetOptionalMessageAnswer(53, 0);
    {
        // The stream lives in a block of its own so that the script is flushed and closed before
        // it is run; a program file still open for writing cannot be started on Linux.
        std::ofstream script(converter);
        // The script stands in for the converter: it writes its arguments, one to a line, beside
        // the book. The book is $2 here because the command line puts -c1 before it.
        script << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$2.args\"\n";
    }
    ::chmod(converter.c_str(), 0755);
    ASSERT_TRUE(ConvertEbookToMobi(book));
    std::string args;
    // The converter's output may appear after the call has returned, so the file is opened anew on
    // each try until it has content.
    ASSERT_TRUE(WaitUntil([&] {
        std::ifstream in(book + ".args");
        std::stringstream text;
        text << in.rdbuf();
        args = text.str();
        return !args.empty();
    }));
    EXPECT_EQ(args, "-c1\n" + book + "\n");
    Options.LoadSave.KindlegenCmdLine = saved;
}

// Without a converter the book's save offers to fetch it: No leaves the
// book alone; Yes downloads it into the data folder, runnable, and runs it
// on the book; a download that fails, or one the publisher's key does not
// verify, installs and runs nothing.
TEST(MobiConversion, AMissingConverterIsOfferedForDownloadAndRunsOnceFetched) {
    const AnsiString saved = Options.LoadSave.KindlegenCmdLine;
    // With an empty command line the book is the sole argument, which is why this test's script
    // names its output after $1.
    Options.LoadSave.KindlegenCmdLine = "";
    const std::string book = SandboxFile("offered.epub");
    const std::string converter = GetAppFolder(4) + "kindlegen";
    // A converter already in the data folder would be run without any offer, so one left by
    // another test has to go first.
    DeleteFile(converter);
    const std::string script = "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$1.args\"\n";
    // Both keys sign the same script, but the settings name just the first as the publisher's. The
    // forged download thus differs from the good one in its signature and in nothing else.
    const qrv::test::TSigningKey publisher;
    const qrv::test::TSigningKey stranger;
    const AnsiString savedKey = Options.Internal.PublisherKey;
    Options.Internal.PublisherKey = publisher.PublicBase64();
    const auto answer = [&](int fd, const std::string& body) {
        Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
                     "\r\nConnection: close\r\n\r\n" + body);
    };
    // The signature is served at the download's own address with ".sig" added. The blank after
    // each path in the comparisons keeps "/kindlegen" from also matching "/kindlegen.sig", and any
    // other address, such as "/missing", gets a 404.
    TTestHttpServer server([&](int fd, const std::string& head, int) {
        if (head.find("GET /kindlegen ") == 0 || head.find("GET /forged ") == 0)
            answer(fd, script);
        else if (head.find("GET /kindlegen.sig ") == 0)
            answer(fd, publisher.Sign(script));
        else if (head.find("GET /forged.sig ") == 0)
            answer(fd, stranger.Sign(script));
        else
            Send(fd, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        return true;
    });

    ClearModalAnswers();
    QueueModalAnswer(7);  // No
    EXPECT_FALSE(ConvertEbookToMobi(book));
    EXPECT_FALSE(HasModalAnswer()) << "the offer was made";
    EXPECT_FALSE(FileExists(converter));

    // No modal answer is queued for the address that is not found, unlike for the forged one
    // below, where a message is expected.
    EXPECT_FALSE(InstallMobiConverter(server.Url("/missing")));
    EXPECT_FALSE(FileExists(converter));
    QueueModalAnswer(1);  // the message that the download does not verify
    EXPECT_FALSE(InstallMobiConverter(server.Url("/forged")));
    EXPECT_FALSE(HasModalAnswer()) << "the user is told";
    EXPECT_FALSE(FileExists(converter)) << "a program signed by another key is not installed";
    // The name with ".download" must be gone too, so that a refused program does not stay in the
    // data folder under another name.
    EXPECT_FALSE(FileExists(converter + ".download"));
    ASSERT_TRUE(InstallMobiConverter(server.Url("/kindlegen")));
    EXPECT_EQ(::access(converter.c_str(), X_OK), 0) << "runnable";
    ASSERT_TRUE(ConvertEbookToMobi(book)) << "a converter in the data folder asks nothing";
    std::string args;
    ASSERT_TRUE(WaitUntil([&] {
        std::ifstream in(book + ".args");
        std::stringstream text;
        text << in.rdbuf();
        args = text.str();
        return !args.empty();
    }));
    EXPECT_EQ(args, book + "\n");
    // The converter is removed so that later tests, which count on there being none, do not run it
    // on their books.
    DeleteFile(converter);
    Options.LoadSave.KindlegenCmdLine = saved;
    Options.Internal.PublisherKey = savedKey;
}


// A picture file chosen as the cover goes into the document as its
// centred first paragraph, in one undoable step, and is the book's cover;
// the combo shows each picture entry as its preview.
TEST_F(EbookCommand, ACoverFromAFileBecomesTheDocumentsFirstParagraphAndTheComboShowsPreviews) {
    TSaveDoc d;
    d.NewPar();
    d.Text("Words").End();
    d.doc->SetFlag(sfHeadless, false);
    // The count is taken before the save, because the chosen picture adds a paragraph to the
    // document.
    const Integer pars = d.doc->ParCount();
    const std::string epub = SandboxFile("covered.epub");
    const std::string picture = WriteSandboxFile("front.png", PngBytes(300, 200, [](int, int) { return 0xFF00u; }));
    QueueFileDialogAnswer(epub);
    OnNextModalForm([&](HWND wnd) {
        TEbookForm* form = FormOf(wnd);
        ASSERT_NE(form, nullptr);
        // The book's path has already been used up when the form opens, so this answer goes to the
        // picture's file dialog, opened by the handler below.
        QueueFileDialogAnswer(picture);
        // The document has no picture yet, so the combo holds just (None) and the load entry, and
        // the load entry is at 1.
        form->CoverCmbBx.SetItemIndex(1);
        form->CoverCmbBxChange();
        ASSERT_EQ(form->CoverCmbBx.Count(), 3);
        EXPECT_EQ(form->CoverCmbBx.ItemIndex(), 1);
        // Each entry drawn as the combo draws it: the picture's preview
        // in the middle, the words elsewhere.
        const int side = form->CoverCmbBx.ItemHeight;
        EXPECT_GE(side, 66);
        for (int entry = 0; entry < 3; ++entry) {
            TBitmap shown;
            shown.SetSize(3 * side, side);
            // The bitmap is painted white first, so a green middle can come from the drawn preview
            // alone.
            FillRectColor(shown.Canvas().Handle(), RECT{0, 0, 3 * side, side}, RGB(255, 255, 255));
            ASSERT_TRUE(form->CoverCmbBx.OnDrawItem);
            form->CoverCmbBx.OnDrawItem(form->CoverCmbBx, shown.Canvas().Handle(), entry, RECT{0, 0, 3 * side, side},
                                        false);
            // Finds the middle pixel at four bytes each. With a side of 66 the bitmap is 198 wide,
            // so this is row 33, pixel 99, at byte 396 of the row.
            const Byte* middle = static_cast<const Byte*>(shown.ScanLine(side / 2)) + 4 * (3 * side / 2);
            // The bytes of a pixel run blue, green, red, so the picture's colour 0xFF00 reads as
            // 0, 255, 0.
            const bool green = middle[1] == 255 && middle[0] == 0 && middle[2] == 0;
            EXPECT_EQ(green, entry == 1) << "entry " << entry;
        }
        InjectKey(VK_RETURN, '\r', form->Handle());
    });
    QueueModalAnswer(0);
    SaveDocumentAsEbook(*d.doc);

    ASSERT_EQ(d.doc->ParCount(), pars + 1);
    const TPar* first = d.doc->Par(0);
    // The size is checked first because the next line reads the paragraph's first code, which an
    // empty paragraph does not have.
    ASSERT_GT(first->Codes.Size(), 0);
    EXPECT_EQ(first->Codes.Data()[0], ccShape);
    EXPECT_EQ(first->Format[psAlignment], 1) << "centred";
    EXPECT_TRUE(d.doc->BookmarkExists("_ebook_cover"));
    ASSERT_NE(FindAutomaticEbookCover(*d.doc), nullptr) << "the cover from now on";
    ASSERT_TRUE(FileExists(epub));
    const std::string opf = ReadZipEntry(epub, "/Ops/content.opf", SandboxFile("unpacked"));
    // The package names the cover in two places, the metadata and a reference of type "cover", and
    // the book must have both.
    EXPECT_NE(opf.find("<meta name=\"cover\" content=\"cover\"/>"), std::string::npos) << opf;
    EXPECT_NE(opf.find("type=\"cover\""), std::string::npos) << opf;

    // The paragraph, the picture and the bookmark were added as one step, so a single undo must
    // remove all three and bring the old first paragraph back to the top.
    d.doc->Undo(true);
    EXPECT_EQ(d.doc->ParCount(), pars) << "one undo takes the picture out";
    EXPECT_NE(d.doc->Par(0)->Codes.Data()[0], ccShape);
    EXPECT_FALSE(d.doc->BookmarkExists("_ebook_cover"));
}

}  // namespace
