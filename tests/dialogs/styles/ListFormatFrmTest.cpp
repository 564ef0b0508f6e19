// The bullets-and-numbering dialog's bullet choosers: a character of the
// symbol chooser becomes the level's bullet in its font, a picture file of
// the open-picture dialog its picture bullet, and the level's buttons follow
// what the bullet is.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "dialogs/format/InsertSymbolFrm.h"
#include "dialogs/styles/ListFormatFrm.h"
#include "document/model/Document.h"
#include "foundation/styles/Style.h"
#include "foundation/styles/StyleList.h"
#include "document/model/PictureFactory.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/settings/Options.h"
#include "foundation/system/AppDataFolders.h"
#include "platform/gui/TestHooks.h"
#include "platform/gui/WinControl.h"
#include "platform/sys/SpecialFolders.h"
#include "platform/text/CharSets.h"
#include "tests/common/Sandbox.h"
#include "tests/document/model/PictureTestSupport.h"

using namespace qrv::test;

namespace {

struct TListFonts {
    TListFonts() : previous(FontManager) { FontManager = &fonts; }
    ~TListFonts() { FontManager = previous; }
    TFontManager fonts{ANSI_CHARSET};
    TFontManager* previous;
};

AnsiString LevelFont(const TListLevel& level) {
    const Integer index = level.CharFormat[csFont];
    return index == UndefinedAttr ? AnsiString() : FontManager->Entry(index).GetName(FontManager->Families());
}

std::string TinyPicture(const std::string& name) {
    return WriteSandboxFile(name, PngBytes(4, 4, [](int x, int) { return x < 2 ? 0xFF0000u : 0x0000FFu; }));
}

// The working options the choosers change, put back afterwards.
struct TSavedBulletOptions {
    TSavedBulletOptions() : lastPicture(Options.Internal.LastBulPic), clipLibrary(Options.ClipLib.Folder) {}
    ~TSavedBulletOptions() {
        Options.Internal.LastBulPic = lastPicture;
        Options.ClipLib.Folder = clipLibrary;
        OpenBulletPictureHook = nullptr;
        ClearModalAnswers();
    }
    AnsiString lastPicture, clipLibrary;
};

TEST(ListFormatFrm, TheSymbolChooserGivesTheBulletItsCharacterAndFont) {
    TListFonts fonts;
    ClearModalAnswers();
    TDoc doc(true);
    TShape* picture = doc.CreateShapeFromFile(TinyPicture("bullet.png"), pkDetect, cfSilent);
    ASSERT_NE(picture, nullptr);
    struct Case {
        const char* What;
        const char* Font;  // of the level; nullptr inherited
        std::u16string Text;
        int Answer;
        const char* PickFont;  // chosen in the chooser; nullptr as it opens
        Integer PickCode;
        const char* OpensOnFont;
        Integer OpensOnCode;
        bool Changed;
        std::u16string Text2;
        const char* Font2;
    };
    const Case cases[] = {
        {"a character of another font", "DejaVu Sans", u"\u2022", 1, "Liberation Serif", 0x25A0, "DejaVu Sans", 0x2022,
         true, u"\u25A0", "Liberation Serif"},
        {"an inherited font opens on Arial, an empty text on a space", nullptr, u"", 1, nullptr, 0, "Arial", 32, true,
         u" ", "Arial"},
        {"cancelled", "DejaVu Sans", u"\u2022", 2, "Liberation Serif", 0x25A0, "DejaVu Sans", 0x2022, false, u"\u2022",
         "DejaVu Sans"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TListLevel level;
        level.NumberFormat = lnfFirstBullet;
        level.LevelText = c.Text;
        if (c.Font) level.CharFormat[csFont] = FontManager->GetFontIndex(c.Font, AnyCharset, false);
        level.PictureBullet = picture;
        AnsiString openedFont;
        Integer openedCode = -1;
        OnNextModalForm([&](HWND wnd) {
            auto* form = dynamic_cast<TInsertSymbolForm*>(TWinControl::FromHandle(wnd));
            ASSERT_NE(form, nullptr);
            EXPECT_EQ(form->Mode, smChooser);
            openedFont = form->CharMap.FontName();
            openedCode = form->CharMap.SelectedCode();
            if (c.PickFont) form->SelectFontAndChar(c.PickFont, c.PickCode);
        });
        QueueModalAnswer(c.Answer);
        EXPECT_EQ(ChooseBulletSymbol(level), c.Changed);
        EXPECT_EQ(openedFont, c.OpensOnFont);
        EXPECT_EQ(openedCode, c.OpensOnCode);
        EXPECT_EQ(level.LevelText, c.Text2);
        EXPECT_EQ(LevelFont(level), c.Font2);
        EXPECT_EQ(level.PictureBullet, c.Changed ? nullptr : picture) << "a chosen character drops the picture";
    }
}

TEST(ListFormatFrm, ThePictureDialogStartsAtTheLastPictureElseTheBulletsFolderElsePictures) {
    const TSavedBulletOptions saved;
    const std::string last = TinyPicture("last.png");
    Options.ClipLib.Folder = SandboxFile("Clip Library");
    const AnsiString bullets = Options.ClipLib.Folder + "/Images/Bullets";
    CreateFolderPath(bullets);
    struct Case {
        const char* What;
        AnsiString Last;
        bool BulletsHoldFiles;
        AnsiString ProposedFile;
        AnsiString InitialDir;
    };
    const Case cases[] = {
        {"the last picture while it exists", last, true, last, ""},
        {"the bullets folder when it holds files", SandboxFile("gone.png"), true, "", bullets},
        {"else the user's pictures", "", false, "", GetSpecialFolderPath(CSIDL_MYPICTURES)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        if (c.BulletsHoldFiles) TinyPicture("Clip Library/Images/Bullets/star.png");
        else DeleteFolderTree(bullets);
        Options.Internal.LastBulPic = c.Last;
        AnsiString proposed = "-", folder = "-";
        OpenBulletPictureHook = [&](AnsiString& fileName, const AnsiString& initialDir) {
            proposed = fileName;
            folder = initialDir;
            return false;
        };
        TDoc doc(true);
        TListLevel level;
        EXPECT_FALSE(ChooseBulletPicture(level, doc));
        EXPECT_EQ(proposed, c.ProposedFile);
        EXPECT_EQ(folder, c.InitialDir);
        EXPECT_EQ(level.PictureBullet, nullptr);
        EXPECT_EQ(Options.Internal.LastBulPic, c.Last) << "nothing chosen, nothing kept";
    }
}

TEST(ListFormatFrm, AChosenPictureFileBecomesTheLevelsPictureBullet) {
    const TSavedBulletOptions saved;
    const std::string png = TinyPicture("arrow.png");
    const std::string text = SandboxFile("notes.png");
    {
        std::ofstream out(text);
        out << "no picture";
    }
    struct Case {
        const char* What;
        AnsiString Chosen;  // empty: cancelled
        bool Picture;
        AnsiString Last;
    };
    const Case cases[] = {
        {"a picture file", png, true, png},
        {"a file that holds no picture, after saying so", text, false, text},
        {"cancelled", "", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Options.Internal.LastBulPic.clear();
        OpenBulletPictureHook = [&](AnsiString& fileName, const AnsiString&) {
            fileName = c.Chosen;
            return !c.Chosen.empty();
        };
        if (!c.Chosen.empty() && !c.Picture) QueueModalAnswer(1);
        TDoc doc(true);
        TListLevel level;
        level.NumberFormat = lnfFirstBullet;
        level.LevelText = u"\u2022";
        EXPECT_EQ(ChooseBulletPicture(level, doc), c.Picture);
        EXPECT_FALSE(HasModalAnswer()) << "the unreadable file is reported";
        EXPECT_EQ(level.PictureBullet != nullptr, c.Picture);
        if (c.Picture) {
            EXPECT_GE(doc.Shapes.IndexOf(level.PictureBullet), 0) << "the document owns it";
        }
        EXPECT_EQ(level.LevelText, u"\u2022");
        EXPECT_EQ(Options.Internal.LastBulPic, c.Last);
    }
    OpenBulletPictureHook = nullptr;
    TDoc doc(true);
    TListLevel level;
    EXPECT_FALSE(ChooseBulletPicture(level, doc)) << "without the program's dialog there is nothing to choose";
}

// In the dialog the Symbol... and Picture... buttons change the edited
// level; a picture bullet has a size but no font, a symbol a font.
TEST(ListFormatFrm, TheBulletButtonsChangeTheLevelAndWhatItOffers) {
    const TSavedBulletOptions saved;
    TListFonts fonts;
    TDoc doc(true);
    TAutoList bullets;
    bullets.SingleLevel = 1;
    bullets.Levels[0].NumberFormat = lnfFirstBullet;
    bullets.Levels[0].LevelText = u"\u2022";
    TListForm form(doc, &bullets, 0, nullptr, 0);
    ASSERT_EQ(form.Kind(), 0);
    EXPECT_TRUE(form.SymbolBtn.Visible());
    EXPECT_TRUE(form.PicBtn.Visible());
    EXPECT_FALSE(form.PicSizeBtn.Enabled());
    EXPECT_TRUE(form.FntBtn.Enabled());

    const std::string png = TinyPicture("check.png");
    OpenBulletPictureHook = [&](AnsiString& fileName, const AnsiString&) {
        fileName = png;
        return true;
    };
    form.PicBtn.Click();
    ASSERT_NE(form.Current()->Levels[0].PictureBullet, nullptr);
    EXPECT_TRUE(form.PicSizeBtn.Enabled());
    EXPECT_FALSE(form.FntBtn.Enabled());

    OnNextModalForm([](HWND wnd) {
        auto* chooser = dynamic_cast<TInsertSymbolForm*>(TWinControl::FromHandle(wnd));
        ASSERT_NE(chooser, nullptr);
        chooser->SelectFontAndChar("DejaVu Sans", 0x2666);
    });
    QueueModalAnswer(1);
    form.SymbolBtn.Click();
    EXPECT_EQ(form.BulletEdt.WideText(), u"\u2666");
    EXPECT_FALSE(form.PicSizeBtn.Enabled());
    EXPECT_TRUE(form.FntBtn.Enabled());
    const std::unique_ptr<TAutoList> result = form.TakeResult();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->Levels[0].LevelText, u"\u2666");
    EXPECT_EQ(result->Levels[0].PictureBullet, nullptr);
    EXPECT_EQ(LevelFont(result->Levels[0]), "DejaVu Sans");
}

// Serving a style, an outline list reminds the user that the Level box
// chooses the level the style is tied to; the reminder fits its place.
TEST(ListFormatFrm, TheLevelHintShowsForAnOutlineListOfAStyleOnly) {
    TDoc doc(true);
    TStyleList styles(&doc);
    TStyle style(&styles);
    style.StoredName = style.DisplayName = "Heading 1";
    TAutoList outline;
    outline.SingleLevel = 0;
    for (Integer l = 0; l < ListLevelCount; ++l) outline.Levels[l].LevelText = std::u16string(1, char16_t(l));
    TAutoList bullets;
    bullets.SingleLevel = 1;
    bullets.Levels[0].NumberFormat = lnfFirstBullet;
    bullets.Levels[0].LevelText = u"*";
    TGenerateListPreviewOptions plain, styled, associated;
    styled.Style = associated.Style = &style;
    styled.StyleIndex = associated.StyleIndex = 0;
    associated.AssociatedList = &outline;
    struct Case {
        const char* What;
        const TAutoList* List;
        const TGenerateListPreviewOptions* Options;
        bool Shown;
    };
    const Case cases[] = {
        {"an outline list of a style", &outline, &styled, true},
        {"an outline list without a style", &outline, &plain, false},
        {"a bulleted list of a style", &bullets, &styled, false},
        {"an outline list the style is being associated with", &outline, &associated, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TListForm form(doc, c.List, 2, c.Options, lfShowGallery | lfNoListItem);
        EXPECT_EQ(form.StyleHintLbl.Visible(), c.Shown);
        EXPECT_LE(TLabel::MeasureText(form.StyleHintLbl.Caption(), form.StyleHintLbl.Width()).cy,
                  form.StyleHintLbl.Height());
    }
}

}  // namespace
