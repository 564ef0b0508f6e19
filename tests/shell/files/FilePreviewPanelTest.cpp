// The file dialogs' preview panel without its dialog: what it loads, when
// it loads again, what it shows for each mode and for pictures.

#include "shell/files/FilePreviewPanel.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "document/layout/DocPreview.h"
#include "document/layout/Page.h"
#include "document/model/Document.h"
#include "document/model/shapes/Shape.h"
#include "document/model/shapes/ShapeProps.h"
#include "document/model/DocSavingOptions.h"
#include "formats/export/encryption/Encrypt.h"
#include "formats/export/encryption/EncryptedOutput.h"
#include "formats/export/SaveBuffer.h"
#include "formats/import/encryption/EncPswdForOpening.h"
#include "formats/import/encryption/EncryptedInput.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/graphics/ToolbarImage.h"
#include "foundation/settings/Options.h"
#include "pictures/PNG.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/TestHooks.h"
#include "platform/gui/WinControl.h"
#include "platform/rtl/FileStream.h"
#include "platform/rtl/MulDiv.h"
#include "shell/files/ExOpenDialog.h"
#include "tests/common/GoldenPicture.h"
#include "tests/common/Sandbox.h"
#include "tests/document/layout/PrintTestSupport.h"
#include "tests/formats/import/LoadTestSupport.h"

namespace qrv::test {
namespace {

// Feeds small files written into the sandbox to a preview panel, asks for a view of a given width
// and height, and then checks the returned view, the document the panel loaded or the bitmap it
// painted. The preview mode lives in the global Options, so a test that previews a document sets
// the mode before it builds the panel, and the fixture saves both mode settings and puts them
// back. The dialog behind the panel is made but not shown. Two test hooks, one for the next modal
// form and one for queued answers, stand in for the user where a password is needed.
struct TFilePreviewPanelTest : PrintDocFixture {
    void SetUp() override {
        PrintDocFixture::SetUp();
        saved_ = Options.Internal.OpenDlgPreview;
        savedTemplates_ = Options.Internal.TemplateDlgPreview;
    }
    void TearDown() override {
        Options.Internal.OpenDlgPreview = saved_;
        Options.Internal.TemplateDlgPreview = savedTemplates_;
        PrintDocFixture::TearDown();
    }

    static std::string File(const std::string& name, const std::string& text) {
        const std::string path = SandboxFile(name);
        // The stream is a temporary, closed at the end of this statement, so the bytes are on disk
        // before the path is returned. Binary mode keeps line ends as the test wrote them.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // A PNG of the size given, black on white halves.
    static std::string Png(const std::string& name, int width, int height) {
        TBitmap b;
        b.SetPixelFormat(TPixelFormat::pf24bit);
        b.SetSize(width, height);
        // The whole area gets the window colour, which the picture test below expects to read back
        // as plain white.
        FillSysColor(b.Canvas().Handle(), RECT{0, 0, width, height}, COLOR_WINDOW);
        const std::string path = SandboxFile(name);
        TFileStream out(path, fmCreate);
        WritePng(b, out);
        return path;
    }
    // A desktop link to the path.
    static std::string Link(const std::string& name, const std::string& target) {
        // The target goes into the URL as it stands, without percent-encoding, so it should be a
        // path with no characters that a URL would escape.
        return File(name, "[Desktop Entry]\nType=Link\nName=Link\nURL=file://" + target + "\n");
    }
    // Dark pixels of a picture.
    static int Ink(TBitmap& b) {
        int n = 0;
        // Only the red channel is compared, which is enough to tell black letters from a white
        // page.
        for (int y = 0; y < b.Height(); ++y)
            for (int x = 0; x < b.Width(); ++x) n += GetRValue(GoldenPixelAt(b, x, y)) < 100;
        return n;
    }

    // A fixture member, so it outlives the panels that the tests build on it as local variables.
    TExOpenDialog open{TFileDialogKind::fdOpen};
    Byte saved_ = 0, savedTemplates_ = 0;
};

// RTF gives \fs in half-points, so 96 means 48-point letters: big enough to leave plenty of dark
// pixels even when the page is shrunk to the panel.
constexpr const char* BigText = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs96\\b WWWW\\par}";

TEST_F(TFilePreviewPanelTest, TheReadablePreviewShowsTheTextAtThePanelsWidthAndLoadsAFileOnce) {
    Options.Internal.OpenDlgPreview = 1;
    const std::string file = File("big.rtf", BigText);
    // False makes the panel of a document dialog, true that of a picture dialog.
    TFilePreviewPanel panel(open, false);
    // The filter number is the format number plus one: 8 goes with the 7 that LoadDocument gets in
    // the password test, just as fiDocx + 1 means DOCX. The last two arguments are the panel's
    // width and height in pixels.
    const TFilePreviewView view = panel.Preview(file, 8, 200, 300);
    ASSERT_TRUE(view.Valid);
    EXPECT_TRUE(view.ButtonVisible);
    EXPECT_TRUE(view.ScrollBarVisible);
    EXPECT_GT(view.ContentHeight, 0);
    EXPECT_LT(view.ContentHeight, 300) << "one line of text is not a 22-inch page";
    TBitmap bitmap;
    // The bitmap is sized by the caller and must match the size given to Preview.
    bitmap.SetSize(200, 300);
    panel.Paint(bitmap, 0);
    EXPECT_GT(Ink(bitmap), 400) << "the letters";
    // The page is as wide as the panel, less its gaps.
    TDoc& doc = *panel.Document()->Document();
    // The panel's 200 pixels less 20 for the gaps leave 180; the tolerance of 2 takes up rounding
    // between twips and pixels.
    EXPECT_NEAR(doc.TwipsToPixelsX(doc.Pages[0]->Width()), 180, 2);

    // The same file again is not loaded again; another mode loads it.
    EXPECT_EQ(panel.LoadCount(), 1);
    EXPECT_TRUE(panel.Preview(file, 8, 200, 300).Valid);
    EXPECT_EQ(panel.LoadCount(), 1);
    // The count is read again only after the next Preview, so the test leaves open whether
    // ModeChanged or Preview does the second load.
    panel.ModeChanged(2);
    EXPECT_TRUE(panel.Preview(file, 8, 200, 300).Valid);
    EXPECT_EQ(panel.LoadCount(), 2);
    EXPECT_EQ(Options.Internal.OpenDlgPreview, 2) << "the mode chosen is kept";
}

// A picture wider than the panel is shown at the panel's width, its
// proportions kept; a smaller one keeps its size. A desktop link shows the
// document it points to.
TEST_F(TFilePreviewPanelTest, TheReadablePreviewFitsWidePicturesAndFollowsDesktopLinks) {
    Options.Internal.OpenDlgPreview = 1;
    const auto pictureRtf = [](const std::string& png, int widthPixels, int heightPixels) {
        const std::string bytes = ReadWholeFile(png);
        std::string hex;
        // Each byte becomes two hex digits, the high half first: 0x89, the first byte of a PNG,
        // becomes "89".
        for (unsigned char c : bytes) hex += "0123456789abcdef"[c >> 4], hex += "0123456789abcdef"[c & 15];
        // The goal sizes are in twips, 15 to a pixel at 96 dpi (1440 / 96), so a picture 800
        // pixels wide asks for 12000 twips.
        return "{\\rtf1\\ansi {\\pict\\pngblip\\picw" + std::to_string(widthPixels) + "\\pich" +
               std::to_string(heightPixels) + "\\picwgoal" + std::to_string(widthPixels * 15) + "\\pichgoal" +
               std::to_string(heightPixels * 15) + " " + hex + "}\\par}";
    };
    const struct {
        const char* Why;
        int Width, Height;
        Integer ScaleX, ScaleY;  // -1: cut to the panel
    } cases[] = {
        {"a wide picture is cut to the panel", 800, 100, -1, -1},
        {"a small picture keeps its size", 60, 30, 100, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Why);
        const std::string file = File("picture.rtf", pictureRtf(Png("wide.png", c.Width, c.Height), c.Width, c.Height));
        // Both cases write the same picture.rtf, so each gets a new panel; one kept from the case
        // before could take the file for the one it has already loaded.
        TFilePreviewPanel panel(open, false);
        ASSERT_TRUE(panel.Preview(file, 8, 200, 300).Valid);
        TDoc& doc = *panel.Document()->Document();
        ASSERT_EQ(doc.Shapes.Count(), 1);
        const TShapeProps& props = *doc.Shapes[0]->Props;
        // From twips to pixels, then by the scale in percent. At 96 dpi 12000 twips are 800
        // pixels, and a scale of 22 gives 176, inside the 170 to 180 asked for below; 23 would
        // give 184 and be too wide.
        const Integer shown = MulDiv(MulDiv(props.Width, ScreenPixelsPerInch(), 1440), props.ScaleX, 100);
        if (c.ScaleX < 0) {
            EXPECT_LE(shown, 180);
            EXPECT_GE(shown, 170);
            // Each scale is a whole percent rounded by itself, so the two may differ by one.
            EXPECT_NEAR(props.ScaleY, props.ScaleX, 1) << "the proportions";
        } else {
            EXPECT_EQ(props.ScaleX, c.ScaleX);
            EXPECT_EQ(props.ScaleY, c.ScaleY);
        }
    }
    const std::string linked = File("linked.rtf", BigText);
    TFilePreviewPanel panel(open, false);
    ASSERT_TRUE(panel.Preview(Link("linked.desktop", linked), 8, 200, 300).Valid);
    // PreviewedFileName is a global that holds the link's target, not the path of the .desktop
    // file given to Preview.
    EXPECT_EQ(PreviewedFileName, linked) << "the document itself was loaded";
}

TEST_F(TFilePreviewPanelTest, ThePageLayoutPreviewFitsTheWholePageInThePanel) {
    Options.Internal.OpenDlgPreview = 2;
    const std::string file = File("big.rtf", BigText);
    TFilePreviewPanel panel(open, false);
    const TFilePreviewView view = panel.Preview(file, 8, 200, 300);
    ASSERT_TRUE(view.Valid);
    TDoc& doc = *panel.Document()->Document();
    ASSERT_GT(doc.Pages.Count(), 0);
    EXPECT_LE(doc.TwipsToPixelsX(doc.Pages[0]->Width()), 180);
    // The height of 300 loses 20 to the gaps as the width does. Both limits must hold, so the
    // tighter side decides the zoom.
    EXPECT_LE(doc.TwipsToPixelsY(doc.Pages[0]->Height()), 280);
    TBitmap bitmap;
    bitmap.SetSize(200, 300);
    panel.Paint(bitmap, 0);
    // With the whole page in 280 pixels the letters are far smaller than in the readable preview,
    // hence a limit of 20 instead of 400.
    EXPECT_GT(Ink(bitmap), 20) << "the page's frame and letters";
}

TEST_F(TFilePreviewPanelTest, FilesThatCannotBeShownShowNone) {
    Options.Internal.OpenDlgPreview = 1;
    const std::string rtf = File("letter.rtf", BigText);
    const struct {
        const char* Why;
        std::string Name;
        Integer Filter;
    } cases[] = {
        {"a damaged DOCX", File("broken.docx", "PK not a zip"), fiDocx + 1},
        {"a missing file", SandboxFile("missing.rtf"), 8},
        {"a wildcard", SandboxFile("*.rtf"), 8},
        {"no file", "", 8},
        // The DOCX entry: the RTF file is refused without a word.
        {"a file in another format than the filter's", rtf, fiDocx + 1},
        {"a desktop link to a folder", Link("folder.desktop", SandboxFile("")), 8},
    };
    // No modal answer is queued for these cases, so a file that raised a question or message would
    // end the test program instead of passing unnoticed.
    for (const auto& c : cases) {
        TFilePreviewPanel panel(open, false);
        const TFilePreviewView view = panel.Preview(c.Name, c.Filter, 200, 300);
        EXPECT_FALSE(view.Valid) << c.Why;
        EXPECT_FALSE(view.ButtonVisible) << c.Why;
    }
    // Mode 0 shows nothing for a good file.
    Options.Internal.OpenDlgPreview = 0;
    TFilePreviewPanel panel(open, false);
    EXPECT_FALSE(panel.Preview(rtf, 8, 200, 300).Valid);
}

TEST_F(TFilePreviewPanelTest, ThePropertiesPreviewListsThePropertiesWithoutTheText) {
    Options.Internal.OpenDlgPreview = 3;
    // This file has a creation time but no \revtim, which is why no "Last modified" line may
    // appear for it.
    const std::string created = File(
        "props.rtf",
        "{\\rtf1\\ansi{\\info{\\title Annual report}{\\author Ada Example}{\\creatim\\yr2024\\mo3\\dy5\\hr10\\min30}}"
        "Body text\\par}");
    const std::string modified = File(
        "modified.rtf",
        "{\\rtf1\\ansi{\\info{\\title Notes}{\\operator Bo Example}{\\creatim\\yr2024\\mo3\\dy5\\hr10\\min30}"
        "{\\revtim\\yr2024\\mo4\\dy1\\hr9\\min0}}Body text\\par}");
    TFilePreviewPanel panel(open, false);
    const TFilePreviewView view = panel.Preview(created, 8, 300, 300);
    ASSERT_TRUE(view.Valid);
    EXPECT_FALSE(view.ButtonVisible) << "the properties have no large preview";
    // The panel's document is a list made from the properties, not the file's own text: label,
    // tab, value, with "(None)" for a property that is not set, such as the subject here.
    const std::string text = MainText(*panel.Document()->Document());
    EXPECT_NE(text.find("Title:\tAnnual report\n\nSubject:\t(None)\n\nAuthor:\tAda Example"), std::string::npos) << text;
    // Only the label is looked for, so the test does not depend on how the date is written.
    EXPECT_NE(text.find("Created on:\t"), std::string::npos) << text;
    EXPECT_EQ(text.find("Last modified"), std::string::npos) << "no modification date: " << text;
    EXPECT_EQ(text.find("Body text"), std::string::npos) << text;

    ASSERT_TRUE(panel.Preview(modified, 8, 300, 300).Valid);
    // The second file replaces the first in the same panel, so the document is fetched anew. Its
    // \revtim gives the modification date and its \operator the name.
    const std::string later = MainText(*panel.Document()->Document());
    EXPECT_NE(later.find("Last modified on:\t"), std::string::npos) << later;
    EXPECT_NE(later.find("Last modified by:\tBo Example"), std::string::npos) << later;
}

TEST_F(TFilePreviewPanelTest, APictureIsShrunkToThePanelOrShownAtItsSizeCentred) {
    const std::string wide = Png("wide.png", 4000, 1000);
    const std::string small = Png("small.png", 40, 20);
    TFilePreviewPanel panel(open, true);
    EXPECT_TRUE(panel.ModeItems().empty()) << "picture dialogs have no mode list";
    TFilePreviewView view = panel.Preview(wide, 1, 400, 300);
    ASSERT_TRUE(view.Valid);
    EXPECT_TRUE(view.ButtonVisible);
    EXPECT_FALSE(view.ScrollBarVisible);
    // The 13 characters run from the leading space to the comma; what follows in Info is not
    // compared.
    EXPECT_EQ(view.Info.substr(0, 13), " (4000x1000),");
    // The white picture on the button face: 400 x 100, centred.
    TBitmap bitmap;
    bitmap.SetSize(400, 300);
    panel.Paint(bitmap, 0);
    const COLORREF white = RGB(255, 255, 255);
    // The width needs a scale of 0.1 and the height only 0.3, so 0.1 is used: 400 x 100, with (300
    // - 100) / 2 = 100 rows above. The picture covers rows 100 to 199, and rows 98 and 201 lie
    // just outside.
    EXPECT_EQ(GoldenPixelAt(bitmap, 0, 100), white);
    EXPECT_EQ(GoldenPixelAt(bitmap, 399, 199), white);
    EXPECT_NE(GoldenPixelAt(bitmap, 200, 98), white);
    EXPECT_NE(GoldenPixelAt(bitmap, 200, 201), white);

    view = panel.Preview(small, 1, 400, 300);
    ASSERT_TRUE(view.Valid);
    panel.Paint(bitmap, 0);
    // Centred without scaling, 40 x 20 starts at (400 - 40) / 2 = 180 and (300 - 20) / 2 = 140, so
    // its last pixel is at 219, 159.
    EXPECT_EQ(GoldenPixelAt(bitmap, 180, 140), white);
    EXPECT_EQ(GoldenPixelAt(bitmap, 219, 159), white);
    // These two points lay inside the wide picture painted before into the same bitmap, so they
    // also show that Paint covers what was there.
    EXPECT_NE(GoldenPixelAt(bitmap, 178, 150), white);
    EXPECT_NE(GoldenPixelAt(bitmap, 221, 150), white);
    EXPECT_FALSE(panel.Preview(File("bad.png", "not a picture"), 1, 400, 300).Valid);
}

// The template chooser keeps a mode of its own (page layout at first)
// beside the open dialog's, and previews templates of any format under its
// one filter entry.
TEST_F(TFilePreviewPanelTest, TheTemplateChooserKeepsItsOwnModeAndPreviewsEveryFormat) {
    Options.Internal.OpenDlgPreview = 1;
    Options.Internal.TemplateDlgPreview = 2;
    TExOpenDialog templates{TFileDialogKind::fdOpen};
    // This flag makes the panel read and write TemplateDlgPreview instead of OpenDlgPreview, so it
    // is set before the panel is built.
    templates.ForTemplates = true;
    TFilePreviewPanel panel(templates, false);
    EXPECT_EQ(panel.Mode(), 2);
    for (const std::string& file : {File("letter.rtf", BigText), File("memo.txt", "A plain memo\r\n")}) {
        SCOPED_TRACE(file);
        // Both files are given filter 1, so the format cannot be taken from the filter number as
        // it is for the open dialog.
        ASSERT_TRUE(panel.Preview(file, 1, 200, 300).Valid);
        TDoc& doc = *panel.Document()->Document();
        EXPECT_LE(doc.TwipsToPixelsY(doc.Pages[0]->Height()), 280) << "whole pages";
    }
    panel.ModeChanged(1);
    EXPECT_EQ(Options.Internal.TemplateDlgPreview, 1);
    EXPECT_EQ(Options.Internal.OpenDlgPreview, 1) << "the open dialog's mode is left alone";
    panel.ModeChanged(3);
    EXPECT_EQ(Options.Internal.OpenDlgPreview, 1);
    TFilePreviewPanel opening(open, false);
    EXPECT_EQ(opening.Mode(), 1);
}

// An encrypted file asks its password when first previewed (the one
// question a preview asks); the password is kept for that file, so the
// same file previewed again or opened next asks nothing.
TEST_F(TFilePreviewPanelTest, AnEncryptedFileAsksItsPasswordOnceForThePreviewAndTheOpening) {
    Options.Internal.OpenDlgPreview = 1;
    const std::string file = SandboxFile("secret.cod");
    {
        // The block closes the stream before the preview reads the file. The text has to be put
        // between Begin and End to be encrypted.
        TFileStream out(file, fmCreate);
        TSaveBuffer buffer(out, file);
        TEncryptedOutput output(buffer);
        output.Begin("Password1", nullptr);
        buffer.PutText(BigText);
        output.End();
    }
    TFilePreviewPanel panel(open, false);
    // The hook is set before Preview is called, because the form is modal and Preview does not
    // return until it is closed.
    OnNextModalForm([](HWND wnd) {
        auto* form = dynamic_cast<TEncPswdForOpeningForm*>(TWinControl::FromHandle(wnd));
        ASSERT_NE(form, nullptr) << "the password was not asked for";
        form->PasswordEdt.SetText("Password1");
        form->ModalResult = 1;
    });
    QueueModalAnswer(0);
    ASSERT_TRUE(panel.Preview(file, 8, 200, 300).Valid);
    // The queued answer has been used up, so the form was really shown.
    EXPECT_FALSE(HasModalAnswer());
    EXPECT_EQ(PreviewedFileName, file);
    // The password is kept obscured in memory and has to be revealed for the comparison.
    EXPECT_EQ(GetEncryptionManager().RevealString(PreviewedPassword), "Password1");
    // Under test a question with no answer queued would end the program.
    TDocPreviewer opening;
    // A new previewer with no hook or answer waiting: it can get the password only from what the
    // preview kept.
    EXPECT_TRUE(opening.LoadDocument(file, 7, false, true));
    EXPECT_EQ(GetEncryptionManager().RevealString(opening.Document()->ObscuredPassword), "Password1");
    // These are globals; left filled, they would hand this file's name and password to later
    // tests.
    PreviewedFileName.clear();
    PreviewedPassword.clear();
    SessionPassword.clear();
}

// The Preview button of both kinds of dialog shows the toolbar strip's
// preview picture, 20 pixels at 96 dpi.
TEST_F(TFilePreviewPanelTest, ThePreviewButtonShowsTheToolbarPreviewPicture) {
    for (const bool pictures : {false, true}) {
        TFilePreviewPanel panel(open, pictures);
        TBitmap* shown = panel.ButtonPicture();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->Width(), ScaleByDpi(20));
        TBitmap strip;
        // The strip picture is fetched at the width the button has, so the two can be compared
        // pixel by pixel at whatever dpi the screen has.
        ASSERT_TRUE(GetToolbarImage(1000000024, shown->Width(), strip));
        EXPECT_EQ(CountPictureDifferences(*shown, strip), 0);
    }
}

}  // namespace
}  // namespace qrv::test
