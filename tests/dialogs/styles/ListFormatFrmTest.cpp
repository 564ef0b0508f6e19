// The bullets-and-numbering dialog: a character of the symbol chooser
// becomes the level's bullet in its font, a picture file of the open-picture
// dialog its picture bullet, and the level's buttons follow what the bullet
// is; a numbered level's restart, legal numbering and alignment; the
// gallery's entries made and edited in a nested dialog; "Apply changes to:"
// and the explanations shown without a list.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/ListGallery.h"
#include "dialogs/format/InsertSymbolFrm.h"
#include "dialogs/styles/ListFormatFrm.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "foundation/forms/DlgButton.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/graphics/ToolbarImage.h"
#include "foundation/styles/Style.h"
#include "foundation/styles/StyleList.h"
#include "document/model/shapes/PictureFactory.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/settings/Options.h"
#include "foundation/system/AppDataFolders.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Menus.h"
#include "platform/gui/ScrollBar.h"
#include "platform/gui/TestHooks.h"
#include "platform/gui/WinControl.h"
#include "platform/sys/SpecialFolders.h"
#include "platform/text/CharSets.h"
#include "tests/common/GoldenPicture.h"
#include "tests/common/Sandbox.h"
#include "tests/document/model/PictureTestSupport.h"
#include "tests/document/structure/ListTestSupport.h"
#include "tests/platform/gui/InjectedKeys.h"

using namespace qrv::test;

namespace {

// Replaces the global font manager with one of its own for a test. The pointer is switched in the
// constructor's body, when fonts is already built, and put back before fonts is destroyed. Declare
// it ahead of the documents and forms that use fonts, so that it outlives them.
struct TListFonts {
    TListFonts() : previous(FontManager) { FontManager = &fonts; }
    ~TListFonts() { FontManager = previous; }
    TFontManager fonts{ANSI_CHARSET};
    TFontManager* previous;
};

// Gives the name behind the level's font index, or an empty string when the level inherits its
// font. An index has meaning for the current FontManager alone, so call this while the manager
// that gave the index is still installed.
AnsiString LevelFont(const TListLevel& level) {
    const Integer index = level.CharFormat[csFont];
    return index == UndefinedAttr ? AnsiString() : FontManager->Entry(index).GetName(FontManager->Families());
}

// Writes a 4 by 4 PNG, two columns of one colour and two of another, and returns its path. The
// name may include folders below the sandbox.
std::string TinyPicture(const std::string& name) {
    return WriteSandboxFile(name, PngBytes(4, 4, [](int x, int) { return x < 2 ? 0xFF0000u : 0x0000FFu; }));
}

// The working options the choosers change, put back afterwards.
struct TSavedBulletOptions {
    // The destructor also drops the hook and any unused modal answers. The hooks capture locals of
    // their test by reference, and an answer left by a failed assertion would otherwise close a
    // dialog of the next test.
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
    // The document owns the picture and the levels merely point at it, so one shape serves all the
    // cases even though a chosen character clears a level's pointer.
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
    // In the second case nothing is picked, yet OK counts as a change: the chooser opened on Arial
    // and code 32, and the level that had neither text nor font takes both.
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
        // The action runs when the chooser opens, so it must be registered before
        // ChooseBulletSymbol is called. If it never ran, openedCode would still be -1 and the
        // checks below would fail. An ASSERT in here leaves just the lambda, not the test.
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
    // The first case has files in the bullets folder as well, which shows that an existing last
    // picture wins over it. The second names a file that does not exist, so the folder is used; in
    // the third the folder itself is gone.
    const Case cases[] = {
        {"the last picture while it exists", last, true, last, ""},
        {"the bullets folder when it holds files", SandboxFile("gone.png"), true, "", bullets},
        {"else the user's pictures", "", false, "", GetSpecialFolderPath(CSIDL_MYPICTURES)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // The folder's state is set anew for each case, since the cases share it and the first two
        // leave star.png behind.
        if (c.BulletsHoldFiles) TinyPicture("Clip Library/Images/Bullets/star.png");
        else DeleteFolderTree(bullets);
        Options.Internal.LastBulPic = c.Last;
        // The dash is a value no case expects, so a hook that was never called cannot pass for one
        // that was given empty strings.
        AnsiString proposed = "-", folder = "-";
        // The hook stands in for the open-picture dialog: fileName comes in as the proposal and
        // would go out as the choice. Returning false means cancelled, so nothing may be stored in
        // the level or the options.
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
    // The name ends like a picture's but the content is text, so the refusal has to come from
    // reading the file.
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
    // The unreadable file is still remembered as the last picture: the path is kept once a file is
    // chosen, whether or not it loads. Cancelling keeps nothing.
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
        // Just the unreadable file brings up a message, so an answer is queued for that case
        // alone. That none is left afterwards proves the message was shown.
        if (!c.Chosen.empty() && !c.Picture) QueueModalAnswer(1);
        TDoc doc(true);
        TListLevel level;
        level.NumberFormat = lnfFirstBullet;
        level.LevelText = u"\u2022";
        EXPECT_EQ(ChooseBulletPicture(level, doc), c.Picture);
        EXPECT_FALSE(HasModalAnswer()) << "the unreadable file is reported";
        EXPECT_EQ(level.PictureBullet != nullptr, c.Picture);
        if (c.Picture) {
            // The level holds a plain pointer, so the shape must be in the document's list, which
            // keeps it alive and frees it.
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
    // A single-level list whose level has a bullet format is of kind 0. The other kinds in these
    // tests are 1 for a simple numbered list and 2 for an outline.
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
    // The hook answers in place of the file dialog, so the click below returns with the picture
    // already in the level and the buttons brought up to date.
    OpenBulletPictureHook = [&](AnsiString& fileName, const AnsiString&) {
        fileName = png;
        return true;
    };
    form.PicBtn.Click();
    ASSERT_NE(form.Current()->Levels[0].PictureBullet, nullptr);
    EXPECT_TRUE(form.PicSizeBtn.Enabled());
    EXPECT_FALSE(form.FntBtn.Enabled());

    // The Symbol button opens a nested modal chooser. Both the action that picks the character and
    // the answer that closes it have to be in place before the click, because the click does not
    // return until the chooser is closed.
    OnNextModalForm([](HWND wnd) {
        auto* chooser = dynamic_cast<TInsertSymbolForm*>(TWinControl::FromHandle(wnd));
        ASSERT_NE(chooser, nullptr);
        chooser->SelectFontAndChar("DejaVu Sans", 0x2666);
    });
    QueueModalAnswer(1);
    form.SymbolBtn.Click();
    EXPECT_EQ(form.Current()->Levels[0].LevelText, u"\u2666");
    EXPECT_FALSE(form.PicSizeBtn.Enabled());
    EXPECT_TRUE(form.FntBtn.Enabled());
    // TakeResult passes ownership of the edited list to the caller. The picture chosen first must
    // not survive in it, since the symbol chosen later replaced it.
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
    // Each level's text is one item whose code is the level's own index, so level 2 holds the
    // single item 2. It is built by count because a literal holding the item 0 would end there.
    for (Integer l = 0; l < ListLevelCount; ++l) outline.Levels[l].LevelText = std::u16string(1, char16_t(l));
    TAutoList bullets;
    bullets.SingleLevel = 1;
    bullets.Levels[0].NumberFormat = lnfFirstBullet;
    bullets.Levels[0].LevelText = u"*";
    TGenerateListPreviewOptions plain, styled, associated;
    styled.Style = associated.Style = &style;
    styled.StyleIndex = associated.StyleIndex = 0;
    // This differs from styled in the associated list alone, which is enough to hide the hint.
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
        // The text is measured wrapped at the label's width, and its height must not exceed the
        // label's, or the last lines would be cut off. The hidden labels are measured too.
        EXPECT_LE(TLabel::MeasureText(form.StyleHintLbl.Caption(), form.StyleHintLbl.Width()).cy,
                  form.StyleHintLbl.Height());
    }
}

// Lists for the dialog: a simple numbered one ("1.") and an outline whose
// levels read "1.", "1.2." and so on, the second level a bullet.
TAutoList NumberedList() {
    TAutoList list;
    list.SingleLevel = 1;
    list.Levels[0].NumberFormat = lnfDecimal;
    // Item 0 stands for the number of the first level and the dot follows as plain text. The item
    // is made by count because a literal would end at it.
    list.Levels[0].LevelText = std::u16string(1, u'\0') + u".";
    return list;
}

TAutoList OutlineList() {
    TAutoList list;
    list.SingleLevel = 0;
    for (Integer l = 0; l < ListLevelCount; ++l) {
        list.Levels[l].NumberFormat = lnfLowerLetter;
        // Each level names all the levels above it and then itself: for l = 2 the loop appends 0,
        // 1 and 2, each followed by a dot, six items in all. The second level's text is replaced
        // below by a bullet.
        for (Integer k = 0; k <= l; ++k) list.Levels[l].LevelText += std::u16string{char16_t(k), u'.'};
    }
    list.Levels[1].NumberFormat = lnfFirstBullet;
    list.Levels[1].LevelText = u"\u2022";
    return list;
}

// The gallery read afresh from the built-in one, and dropped afterwards with
// the options it marks.
struct TFreshGallery {
    // As a member initializer this copy is taken before the constructor's body runs, so it holds
    // the options as they were before the gallery was loaded.
    TInternalOptions saved = Options.Internal;
    TFreshGallery() {
        GetListGallery().Free();
        LoadListGallery(true);
    }
    ~TFreshGallery() {
        // The entries are freed here, so a pointer to one must not be kept past the fixture. The
        // tests declare it first, which makes it the last to go, after their forms.
        GetListGallery().Free();
        Options.Internal = saved;
        ClearModalAnswers();
    }
};

TEST(ListFormatFrm, RestartLegalNumberingAndAlignmentShowForTheLevelsTheyServe) {
    TDoc doc(true);
    const TAutoList numbered = NumberedList(), outline = OutlineList();
    struct Case {
        const char* What;
        const TAutoList* List;
        Integer Level;
        bool Restart, Legal, Alignment, BulletIndent;
        const char* TextIndent;
    };
    // Restarting needs a higher level to restart after, so neither a simple list nor an outline's
    // first level offers it. A bullet has no number to restart, make legal or align, so the bullet
    // level shows none of the three and gets a caption for its position instead.
    const Case cases[] = {
        {"a simple numbered list", &numbered, 0, false, false, true, false, "Indent paragraph te&xt at:"},
        {"an outline's first level has no higher one", &outline, 0, false, true, true, false,
         "Indent paragraph te&xt at:"},
        {"an outline's third level", &outline, 2, true, true, true, false, "Indent paragraph te&xt at:"},
        {"a bullet level of an outline", &outline, 1, false, false, false, true, "Indent te&xt at:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TListForm form(doc, c.List, c.Level, nullptr, 0);
        EXPECT_EQ(form.RestartChkBx.Visible(), c.Restart);
        EXPECT_EQ(form.LegalNumChkBx.Visible(), c.Legal);
        EXPECT_EQ(form.NumAlignCmbBx.Visible(), c.Alignment);
        EXPECT_EQ(form.IndentNumLbl.Visible(), c.BulletIndent) << "a number's position is captioned by its alignment";
        // The box for the position is there in all the cases; what changes is whether a label or
        // the alignment list captions it.
        EXPECT_EQ(form.IndentNumUpDnEdt.Visible(), true);
        EXPECT_EQ(form.IndentTextLbl.Caption(), c.TextIndent);
        EXPECT_EQ(form.FntBtn.Caption(), c.BulletIndent ? "&Font Properties..." : "&Font...");
    }
}

TEST(ListFormatFrm, ALevelsRestartLegalNumberingAndAlignmentFollowTheirControls) {
    TDoc doc(true);
    TAutoList outline = OutlineList();
    // The field is the opposite of the check box: 1 here shows as unchecked, and checking the box
    // later writes 0.
    outline.Levels[2].NoRestart = 1;
    // 255 is no row of the alignment list, whose rows 0 to 2 are used here, so the dialog has to
    // fall back to row 0 rather than show an empty box.
    outline.Levels[2].Alignment = 255;  // as a file may leave it
    outline.Levels[3].LegalNumbering = 1;
    outline.Levels[3].Alignment = 2;
    TListForm form(doc, &outline, 2, nullptr, 0);
    EXPECT_FALSE(form.RestartChkBx.Checked()) << "the level does not restart";
    EXPECT_FALSE(form.LegalNumChkBx.Checked());
    EXPECT_EQ(form.NumAlignCmbBx.ItemIndex(), 0) << "an unknown alignment shows as left";
    EXPECT_TRUE(form.NumStyleCmbBx.Enabled());

    // Setting a check box reaches the level by itself. For the alignment list below, the test
    // calls OnChange after setting the row, as a user's pick would.
    form.RestartChkBx.SetChecked(true);
    form.LegalNumChkBx.SetChecked(true);
    EXPECT_FALSE(form.NumStyleCmbBx.Enabled()) << "a legal number is a decimal whatever its style";
    form.NumAlignCmbBx.SetItemIndex(1);
    form.NumAlignCmbBx.OnChange(form.NumAlignCmbBx);
    const TListLevel& third = form.Current()->Levels[2];
    EXPECT_EQ(third.NoRestart, 0);
    EXPECT_EQ(third.LegalNumbering, 1);
    EXPECT_EQ(third.Alignment, 1);

    // Going to another level loads that level's values into the same controls: NoRestart 0, legal
    // numbering 1 and alignment 2. The edits that follow must reach level 3 alone, which the
    // return to level 2 and the final result both check.
    form.ChooseLevel(3);
    EXPECT_TRUE(form.RestartChkBx.Checked());
    EXPECT_TRUE(form.LegalNumChkBx.Checked());
    EXPECT_EQ(form.NumAlignCmbBx.ItemIndex(), 2);
    EXPECT_FALSE(form.NumStyleCmbBx.Enabled());
    form.RestartChkBx.SetChecked(false);
    form.LegalNumChkBx.SetChecked(false);
    EXPECT_TRUE(form.NumStyleCmbBx.Enabled());
    form.ChooseLevel(2);
    EXPECT_EQ(form.NumAlignCmbBx.ItemIndex(), 1) << "each level keeps its own choices";

    const std::unique_ptr<TAutoList> result = form.TakeResult();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->Levels[2].NoRestart, 0);
    EXPECT_EQ(result->Levels[2].LegalNumbering, 1);
    EXPECT_EQ(result->Levels[2].Alignment, 1);
    EXPECT_EQ(result->Levels[3].NoRestart, 1);
    EXPECT_EQ(result->Levels[3].LegalNumbering, 0);
    EXPECT_EQ(result->Levels[3].Alignment, 2);
}

// The dark pixels of the bottom right quarter of a button as it paints
// itself, where a picture button shows its access key.
int DarkCornerPixels(TButton& button) {
    const int w = button.Width(), h = button.Height();
    // The button paints into a bitmap in memory, so the count does not depend on whether its
    // window is visible or covered.
    HDC dc = CreateCompatibleDC(0);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, w, h);
    HGDIOBJ old = SelectObject(dc, bitmap);
    button.Paint(dc);
    int dark = 0;
    // The last two rows and columns are left out, so that the button's edge is not counted as part
    // of the letter.
    for (int y = h / 2; y < h - 2; ++y)
        for (int x = w / 2; x < w - 2; ++x) {
            const COLORREF c = GetPixel(dc, x, y);
            // A pixel is dark when its three channels add up to less than 200 of 765: a grey of 60
            // gives 180 and counts, a grey of 70 gives 210 and does not.
            dark += GetRValue(c) + GetGValue(c) + GetBValue(c) < 200 ? 1 : 0;
        }
    // The bitmap has to be selected out of the device context before it is deleted, because GDI
    // does not delete a bitmap still selected into one.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return dark;
}

// At the keyboard: the bar's picture buttons answer their access keys
// (Alt+V and Alt+H move the highlighted entry, Alt+K makes it the default,
// Alt+A loads it) and in the gallery Delete deletes the highlighted entry
// and Insert adds a new one.
TEST(ListFormatFrm, TheGallerysCommandsAnswerTheKeyboard) {
    const TFreshGallery fresh;
    TListGallery& gallery = GetListGallery();
    TDoc doc(true);
    auto list = std::make_unique<TAutoList>(NumberedList());
    Integer level = 0;
    // A snapshot of the order before any command. The pointers stay usable while entries are
    // moved, but the order does not, so highlight asks the gallery afresh each time.
    const std::vector<TAutoList*> entries = gallery.EntriesOfKind(1);
    ASSERT_GE(entries.size(), 4u);
    TAutoList* third = entries[2];
    const std::size_t count = entries.size();
    std::string nested;
    // The whole session runs inside this action, while the dialog opened by
    // ExecuteListFormatDialog at the end is up. The queued answers are used by the dialogs that
    // open from within it, and then by the dialog itself.
    OnNextModalForm([&](HWND wnd) {
        auto* form = dynamic_cast<TListForm*>(TWinControl::FromHandle(wnd));
        ASSERT_NE(form, nullptr);
        const auto highlight = [&](const TAutoList* entry) {
            const std::vector<TAutoList*> now = gallery.EntriesOfKind(1);
            // The dialog is opened without lfNoListItem, so the rows match the entries of the kind
            // one for one. With a "(No list)" row first, the index would be off by one.
            form->LstBx.SetItemIndex(int(std::find(now.begin(), now.end(), entry) - now.begin()));
            form->LstBx.OnClick(form->LstBx);
            // The focus goes to the list because Delete and Insert act there, and because a
            // command may have moved it.
            form->LstBx.SetFocus();
        };
        highlight(third);
        const int plain = DarkCornerPixels(form->LoadBtn);
        // The third entry starts at index 2, goes to 1 and comes back to 2, so the order is the
        // original one again when the fourth entry is deleted below.
        Press({{'V', 0, {VK_MENU}}});
        EXPECT_GT(DarkCornerPixels(form->LoadBtn), plain) << "with Alt pressed the key shows on the button";
        EXPECT_EQ(gallery.IndexInKind(*third), 1) << "Alt+V moves it left";
        Press({{'H', 0, {VK_MENU}}});
        EXPECT_EQ(gallery.IndexInKind(*third), 2) << "Alt+H moves it right";
        Press({{'K', 0, {VK_MENU}}});
        EXPECT_EQ(gallery.DefaultEntry(1), third) << "Alt+K makes it the default";
        Press({{'A', 0, {VK_MENU}}});
        ASSERT_NE(form->Current(), nullptr);
        EXPECT_TRUE(form->Current()->SameAs(*third, 0)) << "Alt+A loads it";

        // The fourth entry is deleted here, so its pointer in the snapshot must not be used again.
        highlight(entries[3]);
        Press({{VK_DELETE}});
        EXPECT_EQ(gallery.EntriesOfKind(1).size(), count - 1) << "Delete deletes it";
        // Registered after Delete has asked its question, so that it meets the dialog Insert
        // opens. It keeps that dialog's caption for a check after everything has closed.
        OnNextModalForm([&](HWND inner) {
            if (auto* made = dynamic_cast<TListForm*>(TWinControl::FromHandle(inner))) nested = made->Caption();
        });
        form->LstBx.SetFocus();
        Press({{VK_INSERT}});
    });
    // The answers are queued in the order in which the dialogs close, not the order in which they
    // open: the outer dialog opens first but is answered last, after the two it leads to.
    QueueModalAnswer(MessageDlgButtonResult(0));  // Delete: yes
    QueueModalAnswer(2);                          // the new list format: cancelled
    QueueModalAnswer(2);                          // the dialog
    EXPECT_FALSE(ExecuteListFormatDialog(list, level, doc, "List", nullptr, nullptr, lfShowGallery));
    EXPECT_FALSE(HasModalAnswer());
    EXPECT_EQ(nested, "New List Format") << "Insert adds a new list format";
}

// "New..." edits a copy of the current kind's default entry, "Edit..." a
// copy of the chosen entry, each in a nested dialog on the gallery's
// document that shows no gallery; on OK the gallery takes it, and Cancel
// becomes "Close" since the change stays.
TEST(ListFormatFrm, TheGallerysNewAndEditButtonsOpenANestedDialog) {
    const TFreshGallery fresh;
    TListGallery& gallery = GetListGallery();
    TDoc doc(true);
    const TAutoList numbered = NumberedList();
    TListForm form(doc, &numbered, 0, nullptr, lfShowGallery | lfNoListItem);
    ASSERT_EQ(form.Kind(), 1);
    EXPECT_TRUE(form.NewGalBtn.Enabled());
    const std::size_t before = gallery.EntriesOfKind(1).size();

    // Prepares the next nested dialog: what to expect of it, what to type and the OK that closes
    // it. The action runs after this lambda has returned, so the caption, flag and start are
    // captured by value. The expected list is held by reference and must still exist when the
    // button is clicked.
    const auto nested = [&](const char* caption, bool fixedKind, const TAutoList& opensOn, Integer start) {
        OnNextModalForm([&, caption, fixedKind, start](HWND wnd) {
            auto* inner = dynamic_cast<TListForm*>(TWinControl::FromHandle(wnd));
            ASSERT_NE(inner, nullptr);
            EXPECT_EQ(inner->Caption(), caption);
            EXPECT_EQ(inner->LstBx.Parent(), nullptr) << "no gallery of its own";
            EXPECT_LT(inner->Height(), form.Height());
            EXPECT_EQ(inner->KindTabs.PageCount(), fixedKind ? 1 : 3) << "a fixed kind has its tab alone";
            ASSERT_NE(inner->Current(), nullptr);
            EXPECT_TRUE(inner->Current()->SameAs(opensOn, 0));
            // The start is the mark by which the change is recognised in the gallery afterwards.
            inner->StartAtUpDnEdt.SetValue(start);
        });
        QueueModalAnswer(1);
    };
    // A list is being edited, so the kind is fixed and the nested dialog has just its tab. The
    // expected content is the default entry of kind 1, the kind of the list in the outer dialog.
    nested("New List Format", true, *gallery.DefaultEntry(1), 7);
    form.NewGalBtn.Click();
    EXPECT_FALSE(HasModalAnswer());
    ASSERT_EQ(gallery.EntriesOfKind(1).size(), before + 1);
    // The new entry is appended, so it is the last of its kind. The pointer is kept because
    // editing later changes this same object.
    TAutoList* made = gallery.EntriesOfKind(1).back();
    EXPECT_EQ(made->Levels[0].Start, 7);
    EXPECT_EQ(form.Buttons->Buttons[1]->Caption(), "Close");

    // The new entry chosen and edited.
    int row = -1;
    // Each row is selected in turn, as a click would do, and the last one stays selected for the
    // edit below. Row 0 is "(No list)". The new entry came after the earlier ones, so its index in
    // the kind equals their number, and it must sit in the final row with Edit enabled.
    for (int i = 0; i < form.LstBx.Count(); ++i) {
        form.LstBx.SetItemIndex(i);
        if (form.LstBx.OnClick) form.LstBx.OnClick(form.LstBx);
        if (form.EditGalBtn.Enabled() && gallery.IndexInKind(*made) == Integer(before)) {
            row = i;
            if (i == form.LstBx.Count() - 1) break;
        }
    }
    ASSERT_EQ(row, form.LstBx.Count() - 1) << "the new entry is the last of its kind";
    EXPECT_EQ(form.DefGalBtn.Hint, "Set as default simple numbered list format") << "the hint names the kind";
    EXPECT_EQ(form.LstBx.Columns, 4);
    // There are more rows than the four columns can show, so the last one is visible only after
    // the list has scrolled.
    EXPECT_GE(form.LstBx.TopIndex(), 1) << "the chosen entry's column scrolled into view";
    // A copy taken before the edit, because OK writes the new definition into the entry itself.
    const TAutoList copy = *made;
    nested("Edit List Format", true, copy, 12);
    form.EditGalBtn.Click();
    EXPECT_EQ(gallery.EntriesOfKind(1).size(), before + 1) << "edited in its place";
    EXPECT_EQ(made->Levels[0].Start, 12);

    // Cancelled, the gallery stays.
    OnNextModalForm([](HWND) {});
    // Answer 2 cancels the nested dialog, so the start typed in the edit before it, 12, must still
    // be there.
    QueueModalAnswer(2);
    form.EditGalBtn.Click();
    EXPECT_EQ(made->Levels[0].Start, 12);

    // Without a list the new entry may be of any kind.
    TListForm none(doc, nullptr, 0, nullptr, lfShowGallery | lfNoListItem);
    // With no list in the outer dialog no kind is settled, so all three tabs are offered, and the
    // dialog opens on the default entry of kind 0.
    nested("New List Format", false, *gallery.DefaultEntry(0), 0);
    none.NewGalBtn.Click();
    EXPECT_FALSE(HasModalAnswer());
}

// The gallery's bar is square buttons, each with its command's picture of
// the toolbar strip and its hint; "Add to List Gallery" sits at the end of
// the kinds' tabs while a list is edited. The seven numbered entries and
// "(No list)" are more than the four columns show: a bar under them
// scrolls them a column at a time.
TEST(ListFormatFrm, TheGallerysButtonsShowTheirCommandsPicturesAndTheEntriesScrollSideways) {
    const TFreshGallery fresh;
    TDoc doc(true);
    const TAutoList numbered = NumberedList();
    TListForm form(doc, &numbered, 0, nullptr, lfShowGallery | lfNoListItem);
    struct TCase {
        TButton& Button;
        Integer Command;
        const char* Hint;
        char Key;  // its access key, 0 none
    };
    // The order matters: the loop checks that each button starts at or below the bottom of the one
    // before it. The button for adding comes last because it is not part of the bar.
    const TCase cases[] = {
        {form.LoadBtn, 9501, "Load highlighted list format", 'A'},
        {form.NewGalBtn, 9502, "Add new list format", 0},
        {form.EditGalBtn, 9503, "Edit highlighted list format", 0},
        {form.DelGalBtn, 9504, "Delete highlighted list format", 0},
        {form.DefGalBtn, 9507, "Set highlighted list format as default", 'K'},
        {form.LeftGalBtn, 9505, "Move highlighted item left", 'V'},
        {form.RightGalBtn, 9506, "Move highlighted item right", 'H'},
        {form.RestoreGalBtn, 9508, "Restore default List Gallery", 0},
        {form.AddGalBtn, 9500, "Add to List Gallery", 'D'},
    };
    int previousBottom = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Hint);
        EXPECT_EQ(c.Button.Hint, c.Hint);
        EXPECT_EQ(MenuAccessKey(c.Button.Caption()), c.Key);
        EXPECT_EQ(c.Button.Width(), c.Button.Height());
        TBitmap* shown = c.Button.Picture();
        ASSERT_NE(shown, nullptr);
        TBitmap strip;
        // The command's picture is fetched at the width the button shows, so the two can be
        // compared pixel by pixel; a difference of 0 means the button has the right command's
        // picture at the right size.
        ASSERT_TRUE(GetToolbarImage(c.Command, shown->Width(), strip));
        EXPECT_EQ(CountPictureDifferences(*shown, strip), 0);
        // This button stands beside the tabs, so the checks on the bar's column and order do not
        // apply to it; its place is checked after the loop.
        if (&c.Button == &form.AddGalBtn) continue;
        EXPECT_EQ(c.Button.Left(), form.LoadBtn.Left()) << "one column right of the previews";
        EXPECT_GT(c.Button.Left(), form.LstBx.Left() + form.LstBx.Width());
        EXPECT_GE(c.Button.Top(), previousBottom) << "in the bar's order";
        previousBottom = c.Button.Top() + c.Button.Height();
    }
    EXPECT_LE(previousBottom, form.LstBx.Top() + form.LstBx.Height());
    EXPECT_TRUE(form.AddGalBtn.Visible());
    EXPECT_GE(form.AddGalBtn.Left(), form.KindTabs.Left() + form.KindTabs.Width()) << "beside the tabs";
    EXPECT_LE(form.AddGalBtn.Left() + form.AddGalBtn.Width(), form.ClientRect().right);

    // The extra row is "(No list)", which lfNoListItem puts ahead of the entries.
    ASSERT_EQ(form.LstBx.Count(), 1 + Integer(GetListGallery().EntriesOfKind(1).size()));
    TScrollBar* bar = form.LstBx.ColumnBar();
    ASSERT_NE(bar, nullptr) << "more entries than columns";
    // The highest position is the one at which the last four rows fill the columns: with seven
    // entries and "(No list)" there are 8 rows and the bar ends at 4.
    EXPECT_EQ(bar->Max(), form.LstBx.Count() - 4);
    EXPECT_EQ(bar->Top() + bar->Height(), form.LstBx.ClientRect().bottom);
    bar->SetPosition(2);
    EXPECT_EQ(form.LstBx.TopIndex(), 2);
    // A point near the top left corner falls in the first visible column, so hit testing has to
    // take the scrolled position into account.
    EXPECT_EQ(form.LstBx.ItemAt(5, 5), 2) << "the third entry now leads";

    // Without a list there is nothing to add.
    TListForm none(doc, nullptr, 0, nullptr, lfShowGallery | lfNoListItem);
    EXPECT_FALSE(none.AddGalBtn.Visible());
}

// "Apply changes to:" offers the selected (or current) paragraphs or the
// whole list; a list that a style uses, or one selected whole, leaves no
// choice.
TEST(ListFormatFrm, ApplyChangesToLeavesNoChoiceForAStylesListOrAListSelectedWhole) {
    const TFreshGallery fresh;
    struct Case {
        const char* What;
        bool StyleUsesList;
        Integer SelectPars;  // 0 the caret only
        int Item;
        bool Enabled;
    };
    // The list covers three paragraphs. The caret alone proposes the whole list (item 1), and two
    // of the three paragraphs propose the selection (item 0). With all three selected both mean
    // the same, so the whole list is set and the box disabled. A style's list keeps item 0 but
    // cannot be changed.
    const Case cases[] = {
        {"the caret in a list", false, 0, 1, true},
        {"part of a list selected", false, 2, 0, true},
        {"the whole list selected", false, 3, 1, false},
        {"a list a style uses", true, 2, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // The fourth paragraph stays outside the list, so selecting the whole list is not the same
        // as selecting the whole document.
        TFormattedDoc d({{T("one")}, {T("two")}, {T("three")}, {T("after")}});
        TDoc& doc = d.doc;
        TAutoList* list = AddList(doc, 1);
        for (Integer p = 0; p < 3; ++p) PutInList(doc, p, list, 0);
        auto style = std::make_unique<TStyle>(doc.Styles.get());
        style->StoredName = style->DisplayName = "Numbered";
        // The style is added in all the cases; what varies is whether it refers to the list.
        // Styles refer to a list by its handle, not by pointer.
        if (c.StyleUsesList) style->ParFormat[psList] = Integer(list->Handle());
        doc.Styles->Add(std::move(style));
        if (c.SelectPars > 0) {
            d.Select(0, 0, c.SelectPars - 1, doc.GetParLength(c.SelectPars - 1));
        } else {
            doc.SetCaretAt(1, 1, 0, 0);
            doc.SelectionChanged();
        }
        // Confirms that the selection really lies in the list before the dialog is judged by it.
        ASSERT_EQ(doc.CommonParFormat[psList], Integer(list->Handle()));
        TListForm form(doc, list, 0, nullptr, lfShowGallery | lfShowApplyTo);
        EXPECT_EQ(form.ApplyCmbBx.Item(0), c.SelectPars > 0 ? "selected paragraphs" : "current paragraph");
        EXPECT_EQ(form.ApplyCmbBx.ItemIndex(), c.Item);
        EXPECT_EQ(form.ApplyCmbBx.Enabled(), c.Enabled);
    }
}

// Without a list the dialog says why: no list, several lists, or a style
// without list formatting.
// The kinds are tabs: the list's kind is the tab shown, another tab
// (clicked or reached by its access key) edits that kind's copy; without a
// list no tab is shown.
TEST(ListFormatFrm, TheKindTabsShowAndChooseTheKindEdited) {
    const TFreshGallery fresh;
    TDoc doc(true);
    const TAutoList numbered = NumberedList();
    TListForm form(doc, &numbered, 0, nullptr, lfShowGallery);
    ASSERT_EQ(form.KindTabs.PageCount(), 3);
    EXPECT_EQ(form.KindTabs.ActivePageIndex(), 1);
    EXPECT_EQ(form.KindTabs.Page(2)->Caption(), "&Outline");
    // Changing the page must change the kind as well, just as a click on the tab does, and the
    // reverse holds when the form opens on the list's kind.
    form.KindTabs.SetActivePageIndex(2);
    EXPECT_EQ(form.Kind(), 2);
    EXPECT_TRUE(form.LvlLstBx.Visible()) << "an outline list shows its levels";
    // The key goes to the tabs as a dialog would pass it on; U belongs to the first tab, so the
    // form returns to kind 0 from kind 2.
    EXPECT_TRUE(form.KindTabs.DialogChar('U'));
    EXPECT_EQ(form.Kind(), 0);
    EXPECT_EQ(form.KindTabs.ActivePageIndex(), 0);

    TListForm none(doc, nullptr, 0, nullptr, lfShowGallery | lfNoListItem);
    // No active page, -1, stands for having no list. Choosing a page from that state gives the
    // form a list to edit, of that page's kind.
    EXPECT_EQ(none.KindTabs.ActivePageIndex(), -1);
    none.KindTabs.SetActivePageIndex(1);
    EXPECT_EQ(none.Kind(), 1);
}

TEST(ListFormatFrm, WithoutAListTheExplanationFitsTheCase) {
    const TFreshGallery fresh;
    TDoc doc(true);
    TStyleList styles(&doc);
    TStyle style(&styles);
    style.StoredName = style.DisplayName = "Quote";
    TGenerateListPreviewOptions ofStyle;
    ofStyle.Style = &style;
    struct Case {
        const char* What;
        const TGenerateListPreviewOptions* Options;
        Byte Flags;
        const char* Opening;
    };
    // The flag alone tells "several lists" from "no list", as both come without a list. A style in
    // the options changes the wording, since it is then the style that lacks a list.
    const Case cases[] = {
        {"no list", nullptr, 0, "The current specification is \"no list\"."},
        {"several lists", nullptr, lfSeveralLists, "The document selection contains multiple lists"},
        {"a style", &ofStyle, 0, "This style currently has no list-formatting properties."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TListForm form(doc, nullptr, 0, c.Options, Byte(lfShowGallery | c.Flags));
        EXPECT_TRUE(form.NoListLbl.Visible());
        // Searching backwards from position 0 can match nowhere but at the start, so this compares
        // the opening and leaves the rest of the text free.
        EXPECT_EQ(form.NoListLbl.Caption().rfind(c.Opening, 0), 0u) << form.NoListLbl.Caption();
        EXPECT_LE(TLabel::MeasureText(form.NoListLbl.Caption(), form.NoListLbl.Width()).cy, form.NoListLbl.Height());
    }
}

// "Start at:" reads and takes the start as the level numbers it.
TEST(ListFormatFrm, TheStartReadsAsTheLevelNumbersIt) {
    TDoc doc(true);
    struct Case {
        Integer Format, Start;
        const char* Shown;
        const char* Typed;
        Integer Start2;
    };
    // Shown and typed texts are in the level's own numbering: "b" is 2 and "d" gives 4, "IV" is 4
    // and "ix" gives 9 although typed in small letters. An ordinal is shown as the bare number,
    // "2".
    const Case cases[] = {
        {lnfDecimal, 3, "3", "12", 12},          {lnfLowerLetter, 2, "b", "d", 4},
        {lnfUpperRoman, 4, "IV", "ix", 9},       {lnfDecimalLeadingZero, 5, "05", "07", 7},
        {lnfOrdinal, 2, "2", "6", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Shown);
        TAutoList list = NumberedList();
        list.Levels[0].NumberFormat = c.Format;
        list.Levels[0].Start = c.Start;
        TListForm form(doc, &list, 0, nullptr, 0);
        EXPECT_EQ(form.StartAtUpDnEdt.Text(), c.Shown);
        // Setting the text is enough to reach the level: the start is read back from the edited
        // list without OK and without leaving the box.
        form.StartAtUpDnEdt.SetText(c.Typed);
        EXPECT_EQ(form.Current()->Levels[0].Start, c.Start2);
    }
}

// Styles sharing lists: "Normal" without one, "Heading 1" and "Heading 2"
// on the outline list, "Bullet" on the bulleted one.
struct TStylesWithLists {
    TStylesWithLists() {
        // The lists are made first, as the styles below store their handles. The document owns
        // them; the two pointers here are for comparing and changing them in the tests.
        outline = AddList(doc);
        bullets = AddList(doc, 1);
        bullets->Levels[0].NumberFormat = lnfFirstBullet;
        bullets->Levels[0].LevelText = u"\u2022";
        const struct {
            const char* Name;
            const TAutoList* List;
            Integer Level;
        } specs[] = {{"Normal", nullptr, 0}, {"Heading 1", outline, 0}, {"Heading 2", outline, 1}, {"Bullet", bullets, 0}};
        for (const auto& spec : specs) {
            auto style = std::make_unique<TStyle>(&styles);
            style->StoredName = style->DisplayName = spec.Name;
            if (spec.List) {
                style->ParFormat[psList] = Integer(spec.List->Handle());
                style->ParFormat[psListLevel] = spec.Level;
            }
            styles.Add(std::move(style));
        }
    }
    // The options of the dialog serving a copy of the style at index.
    TGenerateListPreviewOptions OptionsFor(Integer index) {
        // The options hold a bare pointer to this copy, so the fixture keeps it alive. The next
        // call replaces it, after which earlier options must not be used. Being a copy, it can be
        // handed to a dialog while the style in the list stays as it is.
        copy = std::make_unique<TStyle>(&styles, *styles[index]);
        TGenerateListPreviewOptions options;
        options.Style = copy.get();
        options.StyleIndex = index;
        return options;
    }
    // A style knows its list by handle, which is looked up among the document's objects.
    const TAutoList* ListOf(Integer index) const { return doc.Objects.FindAs<TAutoList>(styles[index]->ListHandle()); }

    TDoc doc{true};
    TStyleList styles{&doc};
    TAutoList* outline = nullptr;
    TAutoList* bullets = nullptr;
    std::unique_ptr<TStyle> copy;
};

// Serving a style, the dialog offers the lists the other styles use, each
// once; a style whose list others share starts associated with it.
TEST(ListFormatFrm, AStyleIsOfferedTheListsOfTheOtherStyles) {
    const TFreshGallery fresh;
    TStylesWithLists d;
    struct Case {
        const char* What;
        Integer Style;
        Byte Flags;
        bool Associated;  // with the style's own list
        std::vector<const TAutoList*> Lists;
    };
    // Heading 2 shares the outline with Heading 1, so it starts associated. Normal has no list and
    // is offered both. Bullet alone uses the bulleted list, so it is offered just the outline,
    // which appears once although two styles use it. Without lfStyleLists nothing is offered,
    // shared list or not.
    const Case cases[] = {
        {"a style whose list another style shares", 2, lfStyleLists, true, {d.outline, d.bullets}},
        {"a style without a list", 0, lfStyleLists, false, {d.outline, d.bullets}},
        {"a style whose list is its own alone", 3, lfStyleLists, false, {d.outline}},
        {"a caller that cannot take an associated list", 2, 0, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TGenerateListPreviewOptions options = d.OptionsFor(c.Style);
        TListForm form(d.doc, d.ListOf(c.Style), 0, &options, Byte(lfShowGallery | lfNoListItem | c.Flags));
        // The comparison is of pointers and in order: the dialog must offer the document's own
        // lists, not copies, since an associated list is changed in place.
        EXPECT_EQ(std::vector<const TAutoList*>(form.StyleLists().begin(), form.StyleLists().end()), c.Lists);
        EXPECT_EQ(form.Associated(), c.Associated ? d.ListOf(c.Style) : nullptr);
        EXPECT_EQ(form.StyleListsShown(), c.Associated) << "the page of style-controlled lists opens when associated";
        EXPECT_EQ(form.LowerTabs.PageCount() == 2, !c.Lists.empty()) << "no such page without such lists";
        EXPECT_EQ(form.AssociateBtn.Visible(), c.Associated);
        // Associate and Load take turns: the first serves the page of the styles' lists, the
        // second the gallery.
        EXPECT_EQ(form.LoadBtn.Visible(), !c.Associated);
        if (c.Associated) {
            EXPECT_FALSE(form.AssociateBtn.Enabled()) << "it is associated already";
            EXPECT_TRUE(form.DissociateBtn.Enabled());
            // Picture buttons whose hints name the style.
            for (const TButton* b : {&form.AssociateBtn, &form.DissociateBtn}) {
                EXPECT_NE(b->Picture(), nullptr);
                EXPECT_NE(b->Hint.find("\"" + options.Style->DisplayName + "\""), AnsiString::npos) << b->Hint;
            }
        }
        if (!form.Current()) {
            const AnsiString& text = form.NoListLbl.Caption();
            // The longer explanation, which counts the ways to get a list, is right only if there
            // are lists to associate with. It has to fit the label just as the shorter one does.
            EXPECT_EQ(text.find("in three ways") != AnsiString::npos, !c.Lists.empty()) << text;
            EXPECT_LE(TLabel::MeasureText(text, form.NoListLbl.Width()).cy, form.NoListLbl.Height());
        }
    }
}

// Associating the style with another style's list edits that list: on OK
// the definition chosen is copied into it and handed back as the
// associated list. Dissociated, the style gets a list of its own.
TEST(ListFormatFrm, AnAssociatedListIsChangedInPlaceAndADissociatedOneCopied) {
    const TFreshGallery fresh;
    TStylesWithLists d;
    {
        TGenerateListPreviewOptions options = d.OptionsFor(0);
        // Normal has no list, so the dialog starts with an empty pointer. A list of the style's
        // own would come back in list, an associated one in associated.
        std::unique_ptr<TAutoList> list;
        Integer level = 0;
        TAutoList* associated = nullptr;
        AnsiString message;
        OnNextModalForm([&](HWND wnd) {
            auto* form = dynamic_cast<TListForm*>(TWinControl::FromHandle(wnd));
            ASSERT_NE(form, nullptr);
            form->LowerTabs.SetActivePageIndex(1);
            ASSERT_TRUE(form->StyleListsShown());
            // Row 1 is the second list offered, the bulleted one: on this page the rows are the
            // styles' lists alone, in the order outline, bullets, with no "(No list)" ahead of
            // them despite the flag.
            form->LstBx.SetItemIndex(1);
            form->LstBx.OnClick(form->LstBx);
            ASSERT_TRUE(form->AssociateBtn.Enabled());
            // Cleared first, so that the text read after the click can come only from the message
            // the click shows.
            MessageDlgInfo.Text.clear();
            form->AssociateBtn.Click();
            message = MessageDlgInfo.Text;
            EXPECT_EQ(form->Associated(), d.bullets);
            ASSERT_NE(form->Current(), nullptr);
            EXPECT_EQ(form->Kind(), 0) << "the list's kind is edited";
            // The edit goes into the dialog's working list; the check after the call shows that it
            // has reached the shared list once OK was given.
            form->Current()->Levels[0].LevelText = u"*";
        });
        // The message opens from within the dialog and closes first, so its answer is queued
        // first.
        QueueModalAnswer(1);  // the word of caution
        QueueModalAnswer(1);  // the dialog
        ASSERT_TRUE(ExecuteListFormatDialog(list, level, d.doc, "List", nullptr, &options, lfShowGallery | lfNoListItem,
                                            &associated));
        EXPECT_FALSE(HasModalAnswer());
        EXPECT_EQ(message.rfind("A word of caution. You have associated the \"Normal\" style", 0), 0u) << message;
        EXPECT_EQ(associated, d.bullets);
        // The style takes the shared list itself, so no separate list is handed back for it.
        EXPECT_EQ(list, nullptr);
        EXPECT_EQ(d.bullets->Levels[0].LevelText, u"*") << "the shared list itself changed";
    }
    {
        TGenerateListPreviewOptions options = d.OptionsFor(2);
        // The dialog is given a copy, yet it must come up associated with the document's own
        // outline. It therefore has to find that list through the style, not through the object
        // passed in.
        auto list = std::make_unique<TAutoList>(*d.outline);
        const TAutoList before = *d.outline;
        Integer level = 1;
        // Starts on a list that would be wrong, so that the null checked afterwards shows the call
        // cleared it.
        TAutoList* associated = d.bullets;
        OnNextModalForm([&](HWND wnd) {
            auto* form = dynamic_cast<TListForm*>(TWinControl::FromHandle(wnd));
            ASSERT_NE(form, nullptr);
            ASSERT_EQ(form->Associated(), d.outline);
            form->DissociateBtn.Click();
            EXPECT_EQ(form->Associated(), nullptr);
            EXPECT_FALSE(form->StyleListsShown()) << "back on the gallery";
            // The dialog opened on level 1, so the start goes to the second level, where it is
            // looked for below.
            form->StartAtUpDnEdt.SetValue(4);
        });
        // One answer is enough here, for the dialog itself: dissociating asks nothing.
        QueueModalAnswer(1);
        ASSERT_TRUE(ExecuteListFormatDialog(list, level, d.doc, "List", nullptr, &options, lfShowGallery | lfNoListItem,
                                            &associated));
        EXPECT_EQ(associated, nullptr);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->Levels[1].Start, 4);
        // Compared with the copy taken before the call: the new start of 4 is in the style's own
        // list and must not have reached the outline that Heading 1 still uses.
        EXPECT_TRUE(d.outline->SameAs(before, 0)) << "the shared list stays";
    }
}

}  // namespace
