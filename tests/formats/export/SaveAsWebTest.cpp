// The "Save As Web Page" form: its entries reach the written page and the
// document's properties, Cancel keeps the options, a missing background
// picture keeps the form open, the picture folder choice, the background
// picture chosen and cleared, the background preview, and the preview in
// the browser.

#include <gtest/gtest.h>

#include <string>

#include "document/model/shapes/PictureFactory.h"
#include "document/model/shapes/Shape.h"
#include "shell/files/SaveAsWeb.h"
#include "formats/export/web/WebPageExport.h"
#include "foundation/forms/DlgButton.h"
#include "foundation/settings/Options.h"
#include "foundation/text/CodePages.h"
#include "foundation/graphics/DrawUtils.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/FileDialog.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/TestHooks.h"
#include "platform/gui/WinControl.h"
#include "platform/rtl/SafeFileStream.h"
#include "platform/sys/Files.h"
#include "platform/sys/ShellOpen.h"
#include "shell/files/ExOpenDialog.h"
#include "tests/common/Sandbox.h"
#include "tests/document/model/PictureTestSupport.h"
#include "tests/formats/export/RtfTestSupport.h"

namespace {

using qrv::test::TSaveDoc;
using namespace qrv::test;

// Gives each test a one-paragraph document with a small picture, fresh web options and a page name
// in the sandbox. Tests either run the whole command, with answers queued beforehand for the
// dialogs it will open, or build the form themselves and call its handlers. The options are
// global, so they are saved before a test and put back after it.
class SaveAsWebForm : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = Options.SaveAsWeb;
        Options.SaveAsWeb = TSaveAsWebOptions();
        Options.SaveAsWeb.Author = "Options author";
        ClearModalAnswers();
        d_.NewPar();
        // The first sentence, without its full stop, is what the form proposes as the title.
        d_.Text("First words of the page. ");
        const std::string file = WriteSandboxFile("dot.png", PngBytes(4, 4, [](int x, int) { return x ? 0xFFu : 0u; }));
        TShape* shape = d_.doc->CreateShapeFromFile(file, pkDetect, cfSilent);
        d_.Char(tcShape, shape->Handle(), ccShape).End();
        // The document's name supplies "web" for the page previewed later, and page_ uses the same
        // base, so the picture folder is web_files.
        d_.doc->FileName = SandboxFile("web.rtf");
        page_ = SandboxFile("web.htm");
    }
    void TearDown() override {
        Options.SaveAsWeb = saved_;
        // An answer still queued means that a dialog the test counted on never opened. This must
        // come before the queue is cleared.
        EXPECT_FALSE(HasModalAnswer());
        ClearModalAnswers();
    }
    static void Save(TSaveAsWebForm& form) {
        // Reset so that the value afterwards comes from this click: 1 when the form accepts, 0
        // when it stays open.
        form.ModalResult = 0;
        form.Buttons->Buttons[0]->Click();
    }
    TSaveDoc d_;
    std::string page_;
    TSaveAsWebOptions saved_;
};

TEST_F(SaveAsWebForm, EntriesReachThePageAndTheDocument) {
    // The page's file name is asked for before the form appears, so this answer is used first.
    QueueFileDialogAnswer(page_);
    // Runs when the form opens, with its window. A failed ASSERT leaves just this function, not
    // the test around it.
    OnNextModalForm([](HWND wnd) {
        auto* form = dynamic_cast<TSaveAsWebForm*>(TWinControl::FromHandle(wnd));
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->TitleEdt.Text(), "First words of the page") << "the title the text proposes";
        EXPECT_EQ(form->AuthorEdt.Text(), "Options author");
        EXPECT_EQ(form->PictEdit.Text(), "(None)");
        EXPECT_FALSE(form->ClearPictBtn.Enabled());
        form->TitleEdt.SetWideText(u"My \u201Cpage\u201D");
        form->KeywordsEdt.SetWideText(u"alpha, beta");
        form->AuthorEdt.SetWideText(u"Jo <Q>");
        form->SepFldrChkBx.SetChecked(false);
        // Red is the low byte, so 0x00FFFF is red and green together, written as yellow. Setting
        // the palette's colour by code is followed by the change handler, which is called by hand.
        form->BkColorCmbBx.Palette().SelectedColor = 0x00FFFF;
        form->BkColorCmbBxChange();
        InjectKey(VK_RETURN, '\r', form->Handle());
    });
    // The cancel test queues 0 as well, yet ends the other way: with this answer the key sent to
    // the form decides the outcome.
    QueueModalAnswer(0);
    SaveDocumentAsWebPage(*d_.doc);
    const std::string html = FileBytes(page_);
    EXPECT_NE(html.find("<title>My &ldquo;page&rdquo;</title>"), std::string::npos) << html;
    EXPECT_NE(html.find("<meta name=\"Author\" content=\"Jo &lt;Q&gt;\">"), std::string::npos) << html;
    EXPECT_NE(html.find("<meta name=\"keywords\" content=\"alpha, beta\">"), std::string::npos) << html;
    EXPECT_NE(html.find("<body bgcolor=yellow>"), std::string::npos) << html;
    // With the folder switched off, the picture is saved next to the page and its link has no
    // folder part.
    EXPECT_NE(html.find("src=\"Img000001.png\""), std::string::npos) << "the picture beside the page" << html;
    EXPECT_TRUE(FileExists(SandboxFile("Img000001.png")));
    EXPECT_FALSE(DirectoryExists(SandboxFile("web_files")));
    EXPECT_EQ(d_.doc->Props.Title, u"My \u201Cpage\u201D");
    EXPECT_EQ(d_.doc->Props.Keywords, u"alpha, beta");
    // Accepting stores the entries as the options for next time, besides writing them to the page
    // and the document.
    EXPECT_EQ(Options.SaveAsWeb.Author, "Jo <Q>");
    EXPECT_EQ(Options.SaveAsWeb.BackColor, 0x00FFFF);
    EXPECT_FALSE(Options.SaveAsWeb.SepFolder);
}

TEST_F(SaveAsWebForm, CancelKeepsTheOptionsAndTheDocument) {
    // A colour other than the default, so that the check can tell a restored value from a reset
    // one.
    Options.SaveAsWeb.BackColor = 0x123456;
    const TSaveAsWebOptions before = Options.SaveAsWeb;
    QueueFileDialogAnswer(page_);
    OnNextModalForm([](HWND wnd) {
        auto* form = dynamic_cast<TSaveAsWebForm*>(TWinControl::FromHandle(wnd));
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->BkColorCmbBx.Palette().SelectedColor, 0x123456u) << "the colour of the options is shown";
        form->SepFldrChkBx.SetChecked(false);
        form->BkColorCmbBx.Palette().Click(0);
        // The palette changes the shared options at once, while the form is still open. Cancel
        // therefore has to put the old colour back, which the checks after the command confirm.
        EXPECT_EQ(Options.SaveAsWeb.BackColor, NoWebBackColor) << "the palette's (None) chosen";
        EXPECT_EQ(form->ChosenBackColor(), NoWebBackColor);
        form->KeywordsEdt.SetText("changed");
        InjectKey(VK_ESCAPE, 0, form->Handle());
    });
    QueueModalAnswer(0);
    SaveDocumentAsWebPage(*d_.doc);
    EXPECT_FALSE(FileExists(page_));
    EXPECT_EQ(Options.SaveAsWeb.BackColor, before.BackColor);
    EXPECT_EQ(Options.SaveAsWeb.SepFolder, before.SepFolder);
    EXPECT_EQ(Options.SaveAsWeb.Keywords, before.Keywords);
    EXPECT_TRUE(d_.doc->Props.Keywords.empty());
}

TEST_F(SaveAsWebForm, SeparateFolderHoldsThePictures) {
    QueueFileDialogAnswer(page_);
    // Answers the form with 1, so it is accepted with the entries it opened with; the separate
    // folder comes from the default options set in SetUp.
    QueueModalAnswer(1);
    SaveDocumentAsWebPage(*d_.doc);
    EXPECT_NE(FileBytes(page_).find("src=\"web_files/Img000001.png\""), std::string::npos);
    EXPECT_TRUE(FileExists(SandboxFile("web_files/Img000001.png")));
}

TEST_F(SaveAsWebForm, MissingBackgroundPictureKeepsTheFormOpen) {
    const std::string missing = SandboxFile("gone.jpg");
    Options.SaveAsWeb.BackImage = missing;
    // Built without being shown, so the test itself calls what a user would click.
    TSaveAsWebForm form(*d_.doc, page_);
    EXPECT_EQ(form.PictEdit.Text(), missing);
    EXPECT_TRUE(form.ClearPictBtn.Enabled());
    QueueModalAnswer(1);  // the warning
    Save(form);
    // Still 0: the form did not accept. Once the missing picture is cleared, the same click gives
    // 1.
    EXPECT_EQ(form.ModalResult, 0);
    EXPECT_FALSE(HasModalAnswer()) << "the warning was shown";
    form.ClearPictBtnClick();
    EXPECT_EQ(form.PictEdit.Text(), "(None)");
    EXPECT_FALSE(form.ClearPictBtn.Enabled());
    Save(form);
    EXPECT_EQ(form.ModalResult, 1);
}

TEST_F(SaveAsWebForm, BackgroundPictureIsChosenInThePictureDialog) {
    const std::string picture = WriteSandboxFile("Back.PNG", PngBytes(2, 2, [](int, int) { return 0xFF00u; }));
    TExOpenDialog& dialog = GetMainDialogs().OpenPicDlg;
    // This dialog is shared with the rest of the program, so the form has to leave its file name
    // as it was.
    dialog.FileName = "own.png";
    TSaveAsWebForm form(*d_.doc, page_);
    QueueFileDialogAnswer(picture);
    form.BrowsePictBtnClick();
    EXPECT_EQ(Options.SaveAsWeb.BackImage, picture);
    EXPECT_EQ(form.PictEdit.Text(), picture);
    EXPECT_TRUE(form.ClearPictBtn.Enabled());
    EXPECT_EQ(dialog.FileName, "own.png") << "the dialog's own name comes back";
    Save(form);
    ASSERT_EQ(form.ModalResult, 1);
    ASSERT_EQ(SaveDocumentAsWebPageTo(*d_.doc, page_), 0);
    // The background takes number 1, ahead of the picture in the text.
    EXPECT_NE(FileBytes(page_).find("background=\"web_files/Img000001.png\""), std::string::npos) << "before the document's pictures";
    // The file is copied byte for byte, and its extension .PNG is written in small letters.
    EXPECT_EQ(FileBytes(SandboxFile("web_files/Img000001.png")), FileBytes(picture));
}

// The preview shows the page's background: the colour (the window's for
// none), the picture tiled over it, the text colour kept readable on it.
TEST_F(SaveAsWebForm, BackgroundPreviewShowsTheColourAndThePicture) {
    const std::string green = WriteSandboxFile("green.png", PngBytes(3, 3, [](int, int) { return 0xFF00u; }));
    const std::string notPicture = WriteSandboxFile("words.png", std::vector<Byte>{'n', 'o', ' ', 'p', 'i', 'c'});
    // Taken from the system rather than fixed, so the expected colours hold under any colour
    // scheme.
    const COLORREF window = GetSysColor(COLOR_WINDOW), windowText = GetSysColor(COLOR_WINDOWTEXT);
    const struct {
        const char* Why;
        Integer Color;
        std::string Picture;
        COLORREF Inside;
        COLORREF Frame;
    } cases[] = {
        {"no colour: the window colour", NoWebBackColor, "", window, AdaptColorToBackground(windowText, window)},
        {"a colour fills it", 0x000080, "", 0x000080, AdaptColorToBackground(windowText, 0x000080)},
        {"a picture covers the colour", 0x000080, green, 0x00FF00, windowText},
        {"a file that is no picture is left out", 0x808000, notPicture, 0x808000,
         AdaptColorToBackground(windowText, 0x808000)},
    };
    TSaveAsWebForm form(*d_.doc, page_);
    for (const auto& c : cases) {
        // Set after the form was built: the preview reads the options each time it paints.
        Options.SaveAsWeb.BackColor = c.Color;
        Options.SaveAsWeb.BackImage = c.Picture;
        TBitmap shown;
        // 24 bits for each pixel keep colours exact, so the pixels can be compared for equality.
        shown.SetPixelFormat(TPixelFormat::pf24bit);
        shown.SetSize(148, 81);
        const RECT rect{0, 0, 148, 81};
        form.PaintBackgroundPreview(shown.Canvas().Handle(), rect);
        // A point near the lower left corner, inside the frame and clear of the word. The next two
        // are on the left edge and in the top right corner, both part of the frame.
        EXPECT_EQ(GetPixel(shown.Canvas().Handle(), 3, 77), c.Inside) << c.Why;
        EXPECT_EQ(GetPixel(shown.Canvas().Handle(), 0, 40), c.Frame) << c.Why;
        EXPECT_EQ(GetPixel(shown.Canvas().Handle(), 147, 0), c.Frame) << c.Why;
        // Any pixel in the upper middle that differs from the background counts as writing; the
        // shape of the letters is not checked.
        bool text = false;
        for (int x = 20; x < 128 && !text; ++x)
            for (int y = 5; y < 20 && !text; ++y) text = GetPixel(shown.Canvas().Handle(), x, y) != c.Inside;
        EXPECT_TRUE(text) << c.Why << ": the word Preview is written";
    }
}

TEST_F(SaveAsWebForm, ChangeFileNameAsksAgain) {
    TSaveAsWebForm form(*d_.doc, page_);
    const std::string other = SandboxFile("other.xhtml");
    QueueFileDialogAnswer(other);
    form.ChangeFileNameBtnClick();
    EXPECT_EQ(form.PageFile(), other);
    EXPECT_EQ(form.HTMLFileNameEdt.Text(), other);
    // An empty name stands for a cancelled dialog.
    QueueFileDialogAnswer("");
    form.ChangeFileNameBtnClick();
    EXPECT_EQ(form.PageFile(), other) << "cancelled: the name stays";
}

// The page is saved into a new temporary folder, whose predecessor is
// removed, and handed to the desktop's opener: no command line is made.
TEST_F(SaveAsWebForm, PreviewOpensThePageInTheBrowser) {
    TSaveAsWebForm form(*d_.doc, page_);
    form.TitleEdt.SetText("Previewed");
    form.PagePreviewBtnClick();
    const std::string first = LastWebPreviewFolder();
    ASSERT_FALSE(first.empty());
    const std::string shown = first + "/web.htm";
    EXPECT_NE(FileBytes(shown).find("<title>Previewed</title>"), std::string::npos);
    EXPECT_TRUE(FileExists(first + "/web_files/Img000001.png"));
    // The log holds what was handed to the desktop: one "open" with the path of the temporary
    // page.
    EXPECT_EQ(ReadShellLog().back(), "open " + shown);
    EXPECT_EQ(d_.doc->Props.Title, u"Previewed") << "previewing takes the entries";
    EXPECT_FALSE(FileExists(page_)) << "the page itself is not saved";
    // A file planted in the first preview's folder. It can vanish only if the second preview
    // clears away the first.
    const std::string stale = first + "/web_files/Img000099.png";
    TSafeFileStream::WriteFile(stale, "x", 1);
    form.PagePreviewBtnClick();
    EXPECT_FALSE(FileExists(stale)) << "the previous preview is removed";
    // The folder is asked for again, since the second preview may have another name.
    EXPECT_TRUE(FileExists(LastWebPreviewFolder() + "/web.htm"));
    EXPECT_EQ(ReadShellLog().size(), 2u);
}

}  // namespace
