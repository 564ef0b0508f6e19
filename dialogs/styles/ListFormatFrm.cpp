// The bullets-and-numbering dialog.

#include "dialogs/styles/ListFormatFrm.h"

#include <algorithm>
#include <cwctype>
#include <memory>

#include "dialogs/CommandServices.h"
#include "dialogs/FntFormat.h"
#include "dialogs/ListGallery.h"
#include "dialogs/format/InsertSymbolFrm.h"
#include "dialogs/styles/BulPicSize.h"
#include "document/model/CompoundFragment.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/shapes/PictureFactory.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/forms/DlgButton.h"
#include "foundation/forms/FormEx.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/graphics/ToolbarImage.h"
#include "foundation/system/AppDataFolders.h"
#include "foundation/tables/MeasureUnits.h"
#include "foundation/text/WideStringList.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/GdiText.h"
#include "platform/gui/User.h"
#include "foundation/settings/Options.h"
#include "foundation/styles/Style.h"
#include "foundation/styles/StyleList.h"
#include "foundation/tables/ResConst.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/MulDiv.h"
#include "platform/sys/Files.h"
#include "platform/sys/SpecialFolders.h"

namespace {

// Runs the dialog that edits the list format of a paragraph selection or a style. The dialog works
// on private copies, one for each of the three kinds, and the current list points into one of them
// or is null for "no list". An edit reaches the chosen level through ControlChange or a button
// handler, and ShowLevel then writes the level back into the controls, with the updating_ flag
// keeping those writes from coming back as edits. Gallery commands change the shared List Gallery
// at once, while the edited list leaves the dialog through ExecuteListFormatDialog after a modal
// result of 1.
constexpr COLORREF kListPreviewBack = RGB(255, 255, 255);
// Where the lower part (the List Gallery or "Apply changes to:") starts.
constexpr int kGalleryTop = 310;
// The side of the gallery bar's buttons.
constexpr int kBarButton = 20;

// The number styles the box offers, by number format.
struct TNumberStyle {
    // Null when the caption has to be built at run time: the constructor then formats 1, 2 and 3
    // in this style through the document.
    const char* Caption;
    // Stored as the item's object in the style box. ShowLevel and ControlChange find the format
    // through that object, so the table can be reordered without touching them.
    Integer Format;
};
// The ten rows match the box's DropDownCount of 10, which lets the whole list drop down without
// scrolling. Change both together.
constexpr TNumberStyle kNumberStyles[] = {{"(None)", lnfNoNumber},         {"1, 2, 3, ...", lnfDecimal},
                                          {"I, II, III, ...", lnfUpperRoman}, {"i, ii, iii, ...", lnfLowerRoman},
                                          {"A, B, C, ...", lnfUpperLetter},  {"a, b, c, ...", lnfLowerLetter},
                                          {nullptr, lnfOrdinal},             {nullptr, lnfCardinalText},
                                          {nullptr, lnfOrdinalText},         {"01, 02, 03, ...", lnfDecimalLeadingZero}};

// Tells whether a character can stand behind a number as punctuation, such as ")" or ".". The
// lower bound of 8 keeps out placeholders, whose codes are 0 to 8; letters, digits, the space and
// anything from 256 up are refused too.
bool IsClosingSign(WideChar c) { return c > 8 && c < 256 && !std::iswalnum(wint_t(c)) && c != u' '; }

// Turns an attribute that is not set into 0 so that it can take part in arithmetic.
Integer OrZero(Integer v) { return v == UndefinedAttr ? 0 : v; }

// Encodes the text unit by unit in one, two or three bytes. For example 0xE9 is below 0x800 and
// gives 0xC3 (0xC0 | 3) and 0xA9 (0x80 | 0x29).
AnsiString Utf8(const WideString& text) {
    AnsiString out;
    for (char16_t c : text) {
        if (c < 0x80) out += char(c);
        else if (c < 0x800) out += {char(0xC0 | (c >> 6)), char(0x80 | (c & 0x3F))};
        else out += {char(0xE0 | (c >> 12)), char(0x80 | ((c >> 6) & 0x3F)), char(0x80 | (c & 0x3F))};
    }
    return out;
}

// The first outline gallery entry with that identifier, else the first
// whose levels are all bullets (or all numbered).
const TAutoList* OutlineLevelSource(Integer id, bool bullets) {
    // Kind 2 is the outline kind; 0 and 1 are the simple bulleted and the simple numbered lists.
    const std::vector<TAutoList*>& outlines = GetListGallery().EntriesOfKind(2);
    for (const TAutoList* list : outlines)
        if (list->ListId == id) return list;
    for (const TAutoList* list : outlines) {
        bool all = true;
        // The loop ends at the first level of the wrong type, so a gallery list mixing bullets and
        // numbers is passed over.
        for (Integer l = 0; l < ListLevelCount && all; ++l) all = list->IsLevelBullet(l) == bullets;
        if (all) return list;
    }
    // Null is a normal result when the gallery has no fitting outline; the constructor then leaves
    // the matching level set as it was created.
    return nullptr;
}

}  // namespace

// Asks for the picture file. It is empty until another part of the program assigns it, and until
// then ChooseBulletPicture returns false without changing the level. The file name goes in as the
// proposal and comes back as the choice.
std::function<bool(AnsiString& fileName, const AnsiString& initialDir)> OpenBulletPictureHook;

// Lets the user pick a character as the level's bullet, starting from the level's own font and
// first character, or from Arial and a space when these are missing. The level is written to after
// a valid code has come back, so false means it is unchanged.
bool ChooseBulletSymbol(TListLevel& level) {
    const Integer fontIndex = level.CharFormat[csFont];
    AnsiString font;
    if (fontIndex != UndefinedAttr && FontManager) font = FontManager->Entry(fontIndex).GetName(FontManager->Families());
    if (font.empty()) font = "Arial";
    const Integer code = ChooseSymbol(font, level.LevelText.empty() ? Integer(u' ') : Integer(level.LevelText[0]),
                                      nullptr, smChooser);
    // Zero and negative codes count as no choice, and values above 0x10FFFF lie outside Unicode.
    if (code <= 0 || code > 0x10FFFF) return false;
    if (code <= 0xFFFF) {
        level.LevelText.assign(1, char16_t(code));
    } else {
        // Characters above 0xFFFF need two UTF-16 units. For 0x1F600 the rest is 0xF600, which
        // gives 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00. The level text of such a
        // bullet is therefore two items long.
        const Integer rest = code - 0x10000;
        level.LevelText = {char16_t(0xD800 + (rest >> 10)), char16_t(0xDC00 + (rest & 0x3FF))};
    }
    if (FontManager) level.CharFormat[csFont] = FontManager->GetFontIndex(font, AnyCharset, false);
    // A level with a picture still set would be treated as a picture bullet: ShowLevel would offer
    // the picture size and disable the font button.
    level.PictureBullet = nullptr;
    return true;
}

// Proposes the picture used last, or a starting folder when that file is gone, and puts the shape
// made from the chosen file into the level. The level's text and font stay as they are. False
// means that the level was not changed.
bool ChooseBulletPicture(TListLevel& level, TDoc& doc) {
    if (!OpenBulletPictureHook) return false;
    AnsiString file = Options.Internal.LastBulPic;
    // Clearing the name of a file that no longer exists is what starts the search for a folder
    // below.
    if (!file.empty() && !FileExists(file)) file.clear();
    AnsiString folder;
    if (file.empty()) {
        folder = Options.ClipLib.Folder.empty() ? AnsiString() : Options.ClipLib.Folder + "/Images/Bullets";
        // The clip library's bullet folder is used when it exists and holds something; otherwise
        // the search starts in the user's pictures folder.
        if (folder.empty() || !FolderExists(folder) || IsFolderEmpty(folder)) folder = GetSpecialFolderPath(CSIDL_MYPICTURES);
    }
    if (!OpenBulletPictureHook(file, folder) || file.empty()) return false;
    // Remembered before the shape is created, so the next call proposes this file even if no shape
    // could be made from it.
    Options.Internal.LastBulPic = file;
    TShape* picture = doc.CreateShapeFromFile(file, pkDetect, 0);
    if (!picture) return false;
    level.PictureBullet = picture;
    return true;
}

// Brings a level text into line with its number format. Without a number the level's own
// placeholder is taken out; with one it is put in if absent, and a text that already has it is
// returned as it is. Placeholders of other levels are left alone.
WideString LevelTextForNumberFormat(const WideString& text, Integer placeholder, Integer format) {
    WideString out = text;
    const char16_t mark = char16_t(placeholder);
    const std::size_t at = out.find(mark);
    if (format == lnfNoNumber) {
        if (at != WideString::npos) out.erase(at, 1);
        return out;
    }
    if (at != WideString::npos) return out;
    const std::size_t n = out.size();
    // A final sign gets the number in front of it if it stands alone or follows another sign. So
    // ")" becomes number + ")", and "()" becomes "(" + number + ")". In "a)" the sign follows a
    // letter, so the number goes to the end.
    const bool closing = n > 0 && IsClosingSign(out[n - 1]) && (n == 1 || IsClosingSign(out[n - 2]));
    if (closing) out.insert(n - 1, 1, mark);
    else out += mark;
    return out;
}

// Builds the controls, then the working copies, then the handlers, and fills the controls last.
// The form keeps the document by reference and the options as a pointer, so both must outlive it;
// the list is copied. The client height depends on whether the gallery is shown.
TListForm::TListForm(TDoc& doc, const TAutoList* list, Integer level, const TGenerateListPreviewOptions* options,
                     Byte flags)
    : TStdDlgForm(600, (flags & lfShowGallery) ? kGalleryTop + 288 : kGalleryTop + 28), doc_(doc), options_(options),
      flags_(flags) {
    SetHelpTopic(15010);
    // Needed even when no gallery is shown, because the default entries serve as starting points
    // for the working copies and the level sets.
    LoadListGallery();
    const auto place = [this](TControl& c, int x, int y, int w, int h) { PlaceDesigned(c, *this, x, y, w, h); };
    const auto label = [&](TLabel& l, const char* caption, int x, int y, int w) {
        place(l, x, y, w, 16);
        l.SetCaption(caption);
    };
    label(PreviewLbl, "Preview:", 10, 8, 170);
    place(PreviewPntBx, 10, 26, 170, 226);
    // A strip of tabs over the editor; their pages hold nothing.
    place(KindTabs, 195, 6, (flags & lfShowGallery) ? 385 - kBarButton : 389, 24);
    KindTabs.TabHeight = ScaleDesign(20);

    label(LevelLbl, "&Level:", 195, 36, 60);
    place(LvlLstBx, 195, 54, 40, 154);
    // The items read 1 to 9, while levels are counted from 0 in the code, so the item index can be
    // used as the level.
    for (int l = 1; l <= ListLevelCount; ++l) LvlLstBx.AddItem(std::to_string(l), l - 1);
    place(BulLvlRadBtn, 245, 54, 90, 18);
    BulLvlRadBtn.SetCaption("&bulleted");
    place(NumLvlRadBtn, 245, 74, 90, 18);
    NumLvlRadBtn.SetCaption("&numbered");
    typeGroup_ = {&BulLvlRadBtn, &NumLvlRadBtn};
    for (TRadioButton* b : typeGroup_) b->SetGroup(&typeGroup_);

    label(NumStyleLbl, "Number st&yle:", 340, 54, 98);
    place(NumStyleCmbBx, 440, 50, 110, 21);
    label(StartLbl, "&Start at:", 340, 80, 98);
    place(StartAtUpDnEdt, 440, 76, 70, 21);
    label(TextLbl, "&Text:", 340, 106, 98);
    place(LevelTextEdt, 440, 102, 110, 21);
    label(PrevLvlNumLbl, "Insert level numb&er:", 195, 214, 140);
    place(PrevLvlNumCmbBx, 195, 232, 130, 21);
    label(BulletLbl, "Bullet:", 340, 132, 98);
    place(BulPntBx, 440, 127, 40, 23);
    place(SymbolBtn, 485, 127, 65, 23);
    SymbolBtn.SetCaption("&Symbol...");
    // Takes the place of the level text box, which is at the same spot. ShowLevel shows this
    // button for bullets and the box for numbers, never both. IndentNumLbl and NumAlignCmbBx share
    // a place in the same way.
    place(PicBtn, 440, 101, 110, 23);
    PicBtn.SetCaption("&Picture...");
    place(FntBtn, 440, 154, 110, 23);
    FntBtn.SetCaption("&Font...");
    place(PicSizeBtn, 340, 154, 96, 23);
    PicSizeBtn.SetCaption("Picture Si&ze...");
    label(FollowLbl, "Follo&w with:", 340, 188, 98);
    place(FollowCmbBx, 440, 184, 110, 21);
    // A bullet's indent has its label, a number's the alignment box as
    // its caption.
    label(IndentNumLbl, "&Indent bullet at:", 340, 214, 150);
    place(NumAlignCmbBx, 340, 210, 150, 21);
    place(IndentNumUpDnEdt, 494, 210, 80, 21);
    label(IndentTextLbl, "Indent te&xt at:", 340, 240, 150);
    place(IndentTextUpDnEdt, 494, 236, 80, 21);
    place(RestartChkBx, 340, 264, 234, 18);
    RestartChkBx.SetCaption("&Restart after higher level");
    place(LegalNumChkBx, 340, 284, 234, 18);
    LegalNumChkBx.SetCaption("Le&gal style numbering");
    // Has to come before the "no list" text and the lower tabs are built, since both depend on
    // whether there are lists of other styles. It may also set the associated list and choose the
    // style page to open with.
    CollectStyleLists();
    place(NoListLbl, 195, 54, 379, 248);
    // Why there is no list, and how to make one.
    NoListLbl.SetCaption(
        options_ && options_->Style && !styleLists_.empty()
            ? "This style currently has no list-formatting properties.\rList-formatting properties can be specified for "
              "this style in three ways:\r\r1) Choose the kind of list above and specify the desired properties "
              "manually.\r\r2) Load a preset list format from the Quorvane List Gallery below.\r\r3) Choose a list "
              "format from the \"Style-controlled list formats\" available below and associate it with the current "
              "style. From now on, the list-formatting properties of the current style will automatically be used in "
              "combination with those of any other style(s) already associated with the chosen list format."
        : options_ && options_->Style
            ? "This style currently has no list-formatting properties.\r\rList-formatting properties can be specified "
              "for this style in two ways:\r\r\r1) Choose the kind of list above and specify the desired properties "
              "manually.\r\r\r2) Load a preset list format from the Quorvane List Gallery below."
        : (flags_ & lfSeveralLists)
            ? "The document selection contains multiple lists or a mix of lists\rand unlisted text.\r\r\rIf desired, "
              "you can define a list format manually.\rPlease, choose the kind of list above.\r\r\rYou can also load a "
              "preset list format from the Quorvane List Gallery below."
            : "The current specification is \"no list\".\r\r\rIf desired, you can define a list format manually.\r"
              "Please, choose the kind of list above.\r\r\rYou can also load a preset list format from the Quorvane "
              "List Gallery below.");

    NumStyleCmbBx.Style = FollowCmbBx.Style = NumAlignCmbBx.Style = ApplyCmbBx.Style = TComboBoxStyle::csDropDownList;
    // The order is that of the Alignment values 0, 1 and 2, as ControlChange stores the item index
    // itself.
    for (const char* a : {"Number left-aligned at:", "Number center-aligned at:", "Number right-aligned at:"})
        NumAlignCmbBx.AddItem(a);
    NumStyleCmbBx.DropDownCount = 10;
    // Supplies the paragraph handed to FormatListNumber for the sample captions. The index is
    // clamped into the document, and a document without paragraphs gives null.
    const TPar* languagePar = doc_.ParCount() > 0 ? doc_.Par(std::clamp(doc_.GetSelectionStartPar(), 0, doc_.ParCount() - 1)) : nullptr;
    for (const TNumberStyle& s : kNumberStyles) {
        if (s.Caption) {
            NumStyleCmbBx.AddItem(s.Caption, s.Format);
            continue;
        }
        WideString numbers;
        for (Integer n = 1; n <= 3; ++n) {
            WideString one;
            doc_.FormatListNumber(languagePar, n, one, s.Format);
            // The separator follows all three numbers, so adding "..." afterwards gives the same
            // pattern as the fixed captions, such as "1, 2, 3, ...".
            numbers += one + u", ";
        }
        NumStyleCmbBx.AddItem(Utf8(numbers) + "...", s.Format);
    }
    // The order is that of the Follower values 0, 1 and 2.
    for (const char* f : {"Tab", "Space", "Nothing"}) FollowCmbBx.AddItem(f);
    AnsiString suffix;
    GetUnitSuffix(suffix);
    for (TUpDownEdit* e : {&IndentNumUpDnEdt, &IndentTextUpDnEdt}) {
        e->SetNrOfDigitsAfterSeparator(2);
        e->SetTailString(suffix);
        // The limits of 31680 twips are 22 inches (1440 twips to the inch) to either side,
        // converted to hundredths of the user's unit because the edit works with two decimals. The
        // Increment of 10 is thus a step of 0.10.
        e->Min = TwipsToUnitHundredths(-31680);
        e->Max = TwipsToUnitHundredths(31680);
        e->Increment = 10;
        e->Loaded();
        // Attached after Loaded. Should a change be reported before the constructor has set
        // current_, ControlChange ignores it, as there is no list yet.
        e->OnValueChanged = [this](TValidationEdit& sender) { ControlChange(sender); };
    }
    StartAtUpDnEdt.SetNrOfDigitsAfterSeparator(0);
    // A starting limit; ShowLevel raises it to 1 for number formats that have no zero.
    StartAtUpDnEdt.Min = 0;
    StartAtUpDnEdt.Max = 32767;
    StartAtUpDnEdt.Increment = 1;
    StartAtUpDnEdt.Loaded();
    StartAtUpDnEdt.OnValueChanged = [this](TValidationEdit& sender) { ControlChange(sender); };

    if (flags_ & lfShowGallery) {
        // With lists of other styles to offer, two pages share the box.
        if (styleLists_.empty()) {
            label(GalleryLbl, "List Gallery:", 10, kGalleryTop, 200);
        } else {
            place(LowerTabs, 10, kGalleryTop - 6, 488, 24);
            LowerTabs.TabHeight = ScaleDesign(20);
            galleryTab_ = std::make_unique<TTabSheet>();
            galleryTab_->SetCaption("List Gallery");
            LowerTabs.AddPage(*galleryTab_);
            styleListsTab_ = std::make_unique<TTabSheet>();
            styleListsTab_->SetCaption("Style-controlled list formats");
            LowerTabs.AddPage(*styleListsTab_);
            LowerTabs.OnChange = [this](TPageControl& tabs) {
                // ShowStyleLists itself selects a page while updating_ is set; without this test
                // that could call it again from within.
                if (!updating_) ShowStyleLists(tabs.ActivePageIndex() == 1);
            };
        }
        // Four previews side by side, a column each, scrolled a column at
        // a time by the bar under them.
        place(LstBx, 10, kGalleryTop + 18, 488, 176);
        // The scroll bar's height is added in screen pixels after the scaled placing, so that the
        // bar lies under the previews and does not take height from them.
        LstBx.SetBounds(LstBx.Left(), LstBx.Top(), LstBx.Width(), LstBx.Height() + GetSystemMetrics(SM_CYHSCROLL));
        LstBx.Columns = 4;
        LstBx.ColumnScrollBar = true;
        LstBx.ItemHeight = ScaleDesign(172);
        // The gallery's bar: square buttons with the pictures of their
        // commands and their hints, in groups (load; new, edit, delete,
        // default, move; restore). Without a picture a button is as wide as
        // the bar and reads its caption; with one, the caption's access key
        // still clicks it (the letters the controls above leave free).
        const auto barButton = [&](TButton& button, int y, Integer command, const char* caption, const char* hint) {
            place(button, 508, y, kBarButton, kBarButton);
            button.Hint = hint;
            button.SetCaption(caption);
            // With a picture the small square stays; without one the button is placed again, 82
            // wide, to make room for its caption.
            if (SetButtonToolbarImage(button, command, ScaleDesign(kBarButton - 5))) return;
            place(button, 508, y, 82, kBarButton);
        };
        struct TBarButton {
            TButton& Button;
            Integer Command;
            const char* Caption;
            const char* Hint;
            int GapAfter;
        };
        const TBarButton bar[] = {
            {LoadBtn, 9501, "Lo&ad", "Load highlighted list format", 4},
            {NewGalBtn, 9502, "New...", "Add new list format", 0},
            {EditGalBtn, 9503, "Edit...", "Edit highlighted list format", 0},
            {DelGalBtn, 9504, "Delete", "Delete highlighted list format", 0},
            {DefGalBtn, 9507, "Ma&ke default", "Set highlighted list format as default", 0},
            {LeftGalBtn, 9505, "Mo&ve left", "Move highlighted item left", 0},
            {RightGalBtn, 9506, "Move rig&ht", "Move highlighted item right", 4},
            {RestoreGalBtn, 9508, "Restore", "Restore default List Gallery", 0}};
        int y = kGalleryTop + 18;
        for (const TBarButton& b : bar) {
            barButton(b.Button, y, b.Command, b.Caption, b.Hint);
            // A button takes its 20 units, 1 unit of space and its group gap. The first one stands
            // at 328, the second at 328 + 21 + 4 = 353 and the third at 374.
            y += kBarButton + 1 + b.GapAfter;
        }
        // Adding the list edited above sits at the end of the kinds' tabs.
        place(AddGalBtn, 584 - kBarButton, 7, kBarButton, kBarButton);
        AddGalBtn.Hint = "Add to List Gallery";
        AddGalBtn.SetCaption("A&dd");
        if (!SetButtonToolbarImage(AddGalBtn, 9500, ScaleDesign(kBarButton - 5))) {
            place(AddGalBtn, 584 - 60, 7, 60, kBarButton);
            // The tab strip gives up width so that the wider Add button does not cover it.
            place(KindTabs, 195, 6, 385 - 60, 24);
        }
        // The style page's buttons take the gallery's first places.
        const AnsiString styleName = options_ && options_->Style ? options_->Style->DisplayName : AnsiString();
        const AnsiString associateHint = Format("Associate style \"%s\" with highlighted list format", styleName);
        const AnsiString dissociateHint = Format("Dissociate style \"%s\" from its associated list format", styleName);
        // These two overlap the gallery's first buttons; UpdateGalleryButtons shows one set or the
        // other, depending on the page.
        barButton(AssociateBtn, kGalleryTop + 18, 9520, "&Associate", associateHint.c_str());
        barButton(DissociateBtn, kGalleryTop + 19 + kBarButton, 9521, "&Dissociate", dissociateHint.c_str());
        AssociateBtn.OnClick = [this](TButton&) { AssociateStyle(); };
        DissociateBtn.OnClick = [this](TButton&) { DissociateStyle(); };
        LoadBtn.OnClick = [this](TButton&) { LoadGalleryItem(LstBx.ItemIndex()); };
        AddGalBtn.OnClick = [this](TButton&) { AddToGallery(); };
        NewGalBtn.OnClick = [this](TButton&) { NewGalleryItem(); };
        EditGalBtn.OnClick = [this](TButton&) { EditGalleryItem(); };
        DelGalBtn.OnClick = [this](TButton&) { DeleteGalleryItem(); };
        DefGalBtn.OnClick = [this](TButton&) { SetGalleryDefault(); };
        LeftGalBtn.OnClick = [this](TButton&) { MoveGalleryItem(-1); };
        RightGalBtn.OnClick = [this](TButton&) { MoveGalleryItem(1); };
        RestoreGalBtn.OnClick = [this](TButton&) { RestoreGallery(); };
        // Serving a style, the level chosen is the one the style is tied to.
        place(StyleHintLbl, 10, kGalleryTop + 216, 488, 28);
        StyleHintLbl.SetCaption("Note: It is of paramount importance to specify which level of the list format is to be "
                                "associated with the current style (use the Level box).");
        // A single click changes what the buttons can do and leaves the edited list alone; loading
        // takes the Load button or a double click.
        LstBx.OnClick = [this](TListBox&) { UpdateGalleryButtons(); };
        // The gallery's own keys for the bar's commands whose names leave
        // no access key free: Insert adds a new list format, Delete deletes
        // the highlighted one.
        LstBx.OnKeyDown = [this](TListBox&, int key) {
            TButton* button = key == VK_INSERT ? &NewGalBtn : key == VK_DELETE ? &DelGalBtn : nullptr;
            // Returning false leaves the key unhandled. On the style page neither command applies.
            if (button == nullptr || styleTab_) return false;
            // The key obeys the state of the button, so Delete does nothing without a chosen
            // entry. It still counts as handled.
            if (button->Visible() && button->Enabled()) button->Click();
            return true;
        };
        LstBx.OnDblClick = [this](TListBox& box) {
            if (styleTab_) AssociateStyle();
            else LoadGalleryItem(box.ItemIndex());
        };
        LstBx.OnDrawItem = [this](TListBox&, HDC dc, int index, const RECT& rect, bool selected) {
            if (index < 0 || index >= Integer(galleryRows_.size())) return;
            // FillGallery empties these measurements, and drawing a row fills in its own.
            // GalleryHitTest relies on them, so a row that has not been painted yet offers no
            // full-size preview.
            if (galleryFull_.size() != galleryRows_.size()) galleryFull_.assign(galleryRows_.size(), {});
            // The inset of 3 leaves room for the blue selection frame, which is drawn 1 pixel
            // inside the item. GalleryHitTest uses the same inset.
            DrawGalleryItem(index, dc, {rect.left + 3, rect.top + 3, rect.right - 3, rect.bottom - 3},
                            &galleryFull_[size_t(index)]);
            if (selected) {
                HBRUSH frame = CreateSolidBrush(RGB(0, 0, 255));
                FrameRect(dc, {rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1}, frame);
                DeleteObject(frame);
            }
        };
        TListPreviewSource source;
        source.Control = &LstBx;
        source.HitTest = [this](POINT screen, TListPreviewSource::THit& hit) { return GalleryHitTest(screen, hit); };
        source.Paint = [this](Integer index, HDC dc, const RECT& rect) {
            // The full-size drawing passes no metrics, so it does not overwrite those measured for
            // the row in the list box.
            if (index >= 0 && size_t(index) < galleryRows_.size()) DrawGalleryItem(int(index), dc, rect, nullptr);
        };
        // The callbacks hold this form's pointer, so the destructor has to unregister the source.
        RegisterListPreviewSource(source);
    }
    if (flags_ & lfShowApplyTo) {
        const int applyTop = (flags_ & lfShowGallery) ? kGalleryTop + 254 : kGalleryTop;
        label(ApplyLbl, "Apply &changes to:", 10, applyTop + 4, 110);
        place(ApplyCmbBx, 120, applyTop, 150, 21);
        ApplyCmbBx.AddItem(doc_.HasSelection() ? "selected paragraphs" : "current paragraph");
        ApplyCmbBx.AddItem("whole list");
        // A list a style uses changes only through the style; a list that is
        // selected whole has no other paragraphs to keep.
        const TAutoList* own = doc_.Objects.FindAs<TAutoList>(Cardinal(doc_.CommonParFormat[psList]));
        // A list used by a style is offered with the selected paragraphs only. A list selected
        // whole is offered as "whole list" only. In both cases the box is disabled because there
        // is nothing to choose.
        if (own && doc_.IsStyleListUsed(own)) {
            ApplyCmbBx.SetItemIndex(0);
            ApplyCmbBx.SetEnabled(false);
        } else if (own && doc_.IsWholeListSelected(own, UndefinedAttr)) {
            ApplyCmbBx.SetItemIndex(1);
            ApplyCmbBx.SetEnabled(false);
        } else {
            // With a selection the change is proposed for the selected paragraphs; with just a
            // caret, for the whole list.
            ApplyCmbBx.SetItemIndex(doc_.HasSelection() ? 0 : 1);
        }
    }

    // The working copies: the list itself for its kind, the gallery's
    // default entry of each other kind.
    for (Integer kind = 0; kind < 3; ++kind) {
        working_[kind] = std::make_unique<TAutoList>();
        // The list goes into the slot of its own kind and the other slots get the gallery's
        // defaults, so changing the kind has something to show. Without a default, the two simple
        // kinds are at least marked as single-level.
        if (list && list->GetListKind() == kind) working_[kind]->AssignForDoc(*list, doc_);
        else if (const TAutoList* preset = GetListGallery().DefaultEntry(kind)) working_[kind]->AssignForDoc(*preset, doc_);
        else if (kind < 2) working_[kind]->SingleLevel = 1;
    }
    const TAutoList* bullets = OutlineLevelSource(65552, true);
    const TAutoList* numbers = OutlineLevelSource(65551, false);
    // The two sets hold, for each level, the definition that SwitchLevelType puts in when the
    // level becomes a bullet or a number.
    for (Integer l = 0; l < ListLevelCount; ++l) {
        if (bullets) bulletSet_[l] = bullets->Levels[l];
        if (numbers) numberSet_[l] = numbers->Levels[l];
    }
    // The list's own levels replace the presets in the set of their type. Switching a level away
    // and back therefore returns to the list's formatting, not the gallery's.
    if (list && list->GetListKind() == 2)
        for (Integer l = 0; l < ListLevelCount; ++l)
            (list->IsLevelBullet(l) ? bulletSet_[l] : numberSet_[l]) = list->Levels[l];
    // This is a pointer into working_, not an owner; null stands for "no list". It has to be set
    // before the tabs are made, since Kind() is asked there.
    current_ = list ? working_[list->GetListKind()].get() : nullptr;
    level_ = current_ && !current_->SingleLevel ? std::clamp<Integer>(level, 0, ListLevelCount - 1) : 0;
    static const char* const kindCaptions[] = {"Simple b&ulleted", "Simple nu&mbered", "&Outline"};
    for (Integer kind = 0; kind < 3; ++kind) {
        // With a fixed kind the other two tabs are left out, so page numbers need not equal kinds;
        // KindOfTab translates. Without a current list there is no kind to hold to, and all three
        // tabs appear.
        if ((flags_ & lfFixedKind) && Kind() >= 0 && kind != Kind()) continue;
        kindTabs_[kind] = std::make_unique<TTabSheet>();
        kindTabs_[kind]->SetCaption(kindCaptions[kind]);
        KindTabs.AddPage(*kindTabs_[kind]);
    }
    KindTabs.OnChange = [this](TPageControl& tabs) {
        const Integer kind = KindOfTab(tabs.ActivePageIndex());
        if (!updating_ && kind >= 0 && kind != Kind()) ChooseKind(kind);
    };

    PreviewPntBx.OnPaint = [this](TListPreviewBox&, HDC dc, const RECT& client) {
        // Painting also records the size of the full preview in previewFull_, which the hit test
        // below reads.
        DrawPreview(dc, {client.left + 1, client.top + 1, client.right - 1, client.bottom - 1}, &previewFull_);
        HBRUSH frame = CreateSolidBrush(RGB(128, 128, 128));
        FrameRect(dc, client, frame);
        DeleteObject(frame);
    };
    // A list with more levels than the preview shows opens at full size
    // from it too.
    TListPreviewSource preview;
    preview.Control = &PreviewPntBx;
    preview.HitTest = [this](POINT screen, TListPreviewSource::THit& hit) {
        // There is something to open only if the last painting found that the list does not fit
        // the box.
        if (!PreviewPntBx.Visible() || !previewFull_.FullPreview) return false;
        const RECT client = PreviewPntBx.ClientRect();
        const POINT at = PreviewPntBx.ScreenToClient(screen);
        if (at.x < client.left || at.x >= client.right || at.y < client.top || at.y >= client.bottom) return false;
        hit = FullPreviewHit(PreviewPntBx, {client.left + 1, client.top + 1, client.right - 1, client.bottom - 1},
                             previewFull_, 0);
        return true;
    };
    preview.Paint = [this](Integer, HDC dc, const RECT& rect) { DrawPreview(dc, rect, nullptr); };
    RegisterListPreviewSource(preview);
    for (TRadioButton* b : typeGroup_)
        b->OnClick = [this](TCheckBox& sender) {
            // The test for Checked lets the button being turned on act and ignores the one being
            // turned off.
            if (!updating_ && static_cast<TRadioButton&>(sender).Checked()) SwitchLevelType(&sender == &BulLvlRadBtn);
        };
    LvlLstBx.OnClick = [this](TListBox& sender) {
        if (!updating_ && sender.ItemIndex() >= 0) ChooseLevel(sender.ItemIndex());
    };
    // The controls from here to the level text share ControlChange, which tells them apart by
    // their address.
    NumStyleCmbBx.OnChange = [this](TComboBox& sender) { ControlChange(sender); };
    FollowCmbBx.OnChange = [this](TComboBox& sender) { ControlChange(sender); };
    NumAlignCmbBx.OnChange = [this](TComboBox& sender) { ControlChange(sender); };
    RestartChkBx.OnClick = [this](TCheckBox& sender) { ControlChange(sender); };
    LegalNumChkBx.OnClick = [this](TCheckBox& sender) { ControlChange(sender); };
    LevelTextEdt.OnChange = [this](TLevelTextEdit& sender) { ControlChange(sender); };
    // A placeholder shows the part of the level's sample label it makes.
    LevelTextEdt.OnPlaceholderLook = [this](Integer placeholder, COLORREF&, WideString& text) {
        if (!current_) return;
        WideString label;
        TWideStringList parts;
        // The call also splits the sample label into parts. Each part's object is not a pointer
        // but the placeholder code stored as a number. The level is 0 for a single-level list,
        // whatever level_ holds.
        doc_.BuildListLabelPreview(*current_, current_->SingleLevel ? 0 : level_, label, &parts);
        for (Integer i = 0; i < parts.Count(); ++i)
            if (Integer(reinterpret_cast<std::intptr_t>(parts.GetObject(i))) == placeholder) text = parts.Get(i);
    };
    PrevLvlNumCmbBx.Style = TComboBoxStyle::csDropDownList;
    PrevLvlNumCmbBx.OnChange = [this](TComboBox&) { InsertLevelNumber(); };
    PrevLvlNumCmbBx.OnDrawItem = [](TComboBox& box, HDC dc, int index, const RECT& rect, bool) {
        // The items are added from "Level 1" up, so the index equals the placeholder code and
        // gives the colour the placeholder has in the text box.
        HBRUSH brush = CreateSolidBrush(TLevelTextEdit::PlaceholderColor(index));
        FillRect(dc, rect, brush);
        DeleteObject(brush);
        const AnsiString& text = box.Item(index);
        TextOut(dc, rect.left + 2, rect.top + 1, text.c_str(), int(text.size()));
    };
    BulPntBx.OnPaint = [this](TListPreviewBox&, HDC dc, const RECT& client) {
        if (current_)
            RenderListPreview(current_, current_->SingleLevel ? 0 : level_, doc_, kListPreviewBack, nullptr, options_,
                              lpGlyphOnly, AllFittingLevels,
                              {client.left + 1, client.top + 1, client.right - 1, client.bottom - 1}, dc);
        FrameSysColor(dc, client, COLOR_WINDOWTEXT);
    };
    FntBtn.OnClick = [this](TButton&) { FntBtnClick(); };
    SymbolBtn.OnClick = [this](TButton&) {
        // The level is changed in place, and a false result means nothing was chosen, so the
        // controls are refreshed on success alone.
        if (current_ && ChooseBulletSymbol(EditedLevel())) ShowLevel();
    };
    PicBtn.OnClick = [this](TButton&) {
        if (current_ && ChooseBulletPicture(EditedLevel(), doc_)) ShowLevel();
    };
    PicSizeBtn.OnClick = [this](TButton&) {
        if (current_ && ExecuteBulletPictureSizeDialog(*current_, level_, doc_, options_, lpGlyphOnly)) ShowLevel();
    };
    // Fills the gallery first, on the page CollectStyleLists decided on, because ShowLevel ends by
    // setting the gallery buttons from the rows.
    ShowStyleLists(styleTab_);
    ShowLevel();
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
              Width(), Height());
}

// Finds the kind by comparing the page itself, as tabs may be missing. It returns -1 for an index
// without a page.
Integer TListForm::KindOfTab(int page) const {
    const TTabSheet* shown = KindTabs.Page(page);
    for (Integer kind = 0; kind < 3; ++kind)
        if (shown && kindTabs_[kind].get() == shown) return kind;
    return -1;
}

// Hands the current working copy to the caller and leaves the form without a list, so it is meant
// to be the last thing asked of the form. Null is returned for "no list".
std::unique_ptr<TAutoList> TListForm::TakeResult() {
    for (auto& copy : working_)
        if (copy.get() == current_) {
            current_ = nullptr;
            return std::move(copy);
        }
    return nullptr;
}

// Switches to the working copy of that kind. The copy left behind keeps its edits, so returning to
// its tab brings them back. The gallery is refilled before ShowLevel because its rows depend on
// the kind.
void TListForm::ChooseKind(Integer kind) {
    if (kind < 0 || kind > 2) return;
    current_ = working_[kind].get();
    if (current_->SingleLevel) level_ = 0;
    FillGallery();
    ShowLevel();
}

// Does nothing for single-level lists, whose level stays 0. Other values are clamped to the
// existing levels.
void TListForm::ChooseLevel(Integer level) {
    if (!current_ || current_->SingleLevel) return;
    level_ = std::clamp<Integer>(level, 0, ListLevelCount - 1);
    ShowLevel();
}

// Changes one outline level between bullet and number without losing either definition. Turning
// level index 1 into a bullet saves it in numberSet_[1] and takes bulletSet_[1]; turning it back
// restores the number with its edits. The saving must come first, since own refers to the level
// that is overwritten.
void TListForm::SwitchLevelType(bool bullet) {
    if (!current_ || current_->SingleLevel || current_->IsLevelBullet(level_) == bullet) return;
    TListLevel& own = current_->Levels[level_];
    (bullet ? numberSet_ : bulletSet_)[level_] = own;
    own = (bullet ? bulletSet_ : numberSet_)[level_];
    ShowLevel();
}

// Gathers the lists used by other styles of the same style list, each once even if several styles
// share it. Nothing is gathered without the gallery, the lfStyleLists flag and a style, or when
// the options already name an associated list.
void TListForm::CollectStyleLists() {
    if (!(flags_ & lfStyleLists) || !(flags_ & lfShowGallery) || !options_ || !options_->Style || options_->AssociatedList)
        return;
    const TStyleList* styles = options_->Style->Owner();
    for (Integer i = 0; styles && i < styles->Count(); ++i) {
        // The style being edited is skipped here, as its own list is not an offer. It turns up
        // below if another style uses it too.
        if (i == options_->StyleIndex) continue;
        TAutoList* list = doc_.Objects.FindAs<TAutoList>(styles->Get(i)->ListHandle());
        if (list && std::find(styleLists_.begin(), styleLists_.end(), list) == styleLists_.end())
            styleLists_.push_back(list);
    }
    // A style that shares its list with others starts associated with it.
    const Cardinal own = options_->Style->ListHandle();
    for (TAutoList* list : styleLists_)
        if (own != 0 && list->Handle() == own) {
            associated_ = list;
            styleTab_ = true;
        }
}

// Changes between the gallery page and the page of style lists, and refills the shared box.
// Without style lists the gallery page is used whatever was asked.
void TListForm::ShowStyleLists(bool shown) {
    styleTab_ = shown && !styleLists_.empty();
    const bool was = updating_;
    updating_ = true;
    // The second page exists only when there are style lists. Selecting it under updating_ keeps
    // the tab's handler from calling this method again.
    if (LowerTabs.PageCount() == 2) LowerTabs.SetActivePageIndex(styleTab_ ? 1 : 0);
    updating_ = was;
    FillGallery();
    UpdateGalleryButtons();
    LstBx.Invalidate();
}

// Both sources hold callbacks into this form, which must not be called once it is gone.
TListForm::~TListForm() {
    UnregisterListPreviewSource(&LstBx);
    UnregisterListPreviewSource(&PreviewPntBx);
}

void TListForm::DrawGalleryItem(int index, HDC dc, const RECT& inner, TListPreviewMetrics* metrics) {
    // Null for the "(No list)" row, which exists on the gallery page and not on the style page.
    const TAutoList* row = galleryRows_[size_t(index)];
    TGenerateListPreviewOptions shown;
    Byte mode = 0;
    if (styleTab_) {
        // A style's list with the names of the styles tied to its
        // levels; the associated one as it is being edited.
        const TStyleList* styles = options_->Style->Owner();
        for (Integer i = 0; styles && i < styles->Count(); ++i) {
            // The edited style is taken from the options, not from the style list, so the caption
            // shows the name and level as they stand in the edit.
            const TStyle* style = i == options_->StyleIndex ? options_->Style : styles->Get(i);
            if (style->ListHandle() != row->Handle()) continue;
            const Integer tied = style->ParFormat[psListLevel];
            shown.StyleNames.push_back({style->DisplayName, tied == UndefinedAttr ? 0 : tied});
        }
        // Swapped after the names were collected, because they are found by the handle of the list
        // in the document. From here on the row shows the unsaved edits.
        if (row == associated_ && current_) row = current_;
    } else {
        shown.HideStyleNames = true;
        const Integer kind = row ? row->GetListKind() : -1;
        if (row && GetListGallery().DefaultEntry(kind) == row) mode = lpDefaultMark;
    }
    RenderListPreview(row, NoHighlightedLevel, doc_, kListPreviewBack, metrics, &shown, mode, AllFittingLevels, inner,
                      dc);
}

void TListForm::DrawPreview(HDC dc, const RECT& inner, TListPreviewMetrics* metrics) {
    // A single-level list has no level to stand out from others, so none is highlighted.
    RenderListPreview(current_, current_ && !current_->SingleLevel ? level_ : NoHighlightedLevel, doc_,
                      kListPreviewBack, metrics, options_, 0, AllFittingLevels, inner, dc);
}

// Describes in screen coordinates where a full-size preview opens and where its button goes. With
// an item 160 wide and a full preview 300 wide the result is 300 wide; with a full preview of 120
// it stays at 160.
TListPreviewSource::THit TListForm::FullPreviewHit(const TWinControl& box, const RECT& inner,
                                                   const TListPreviewMetrics& full, Integer index) {
    TListPreviewSource::THit hit;
    const POINT topLeft = box.ClientToScreen(POINT{inner.left, inner.top});
    const POINT topRight = box.ClientToScreen(POINT{inner.right, inner.top});
    // Never narrower than the item, whose bars reach its right edge.
    const Integer width = std::max<Integer>(full.Width, inner.right - inner.left);
    hit.Item = RECT{topLeft.x, topLeft.y, topLeft.x + width, topLeft.y + full.Height};
    hit.Offset = full.Offset;
    hit.Index = index;
    // In the item's top right corner, clear of its selection frame.
    hit.Button = POINT{topRight.x - ScaleDesign(26) - 2, topRight.y + 2};
    return hit;
}

bool TListForm::GalleryHitTest(POINT screen, TListPreviewSource::THit& hit) const {
    if (!LstBx.Visible()) return false;
    const POINT at = LstBx.ScreenToClient(screen);
    const int index = LstBx.ItemAt(at.x, at.y);
    // The measurements are checked apart from the rows: they are empty between FillGallery and the
    // next painting.
    if (index < 0 || size_t(index) >= galleryFull_.size() || size_t(index) >= galleryRows_.size()) return false;
    const TListPreviewMetrics& full = galleryFull_[size_t(index)];
    if (!full.FullPreview) return false;
    const RECT item = LstBx.ItemRect(index);
    hit = FullPreviewHit(LstBx, {item.left + 3, item.top + 3, item.right - 3, item.bottom - 3}, full, index);
    return true;
}

// Rebuilds the rows, their measurements and the box's items together, because the item index
// serves as the index into galleryRows_. The selection is worked out anew from the list being
// edited.
void TListForm::FillGallery() {
    if (!(flags_ & lfShowGallery)) return;
    galleryRows_.clear();
    galleryFull_.clear();
    if (styleTab_) {
        galleryRows_ = styleLists_;
        LstBx.Clear();
        int selected = -1;
        for (std::size_t i = 0; i < galleryRows_.size(); ++i) {
            LstBx.AddItem("list");
            // On the style page the selection marks the associated list, by address and not by
            // formatting.
            if (galleryRows_[i] == associated_) selected = int(i);
        }
        LstBx.SetItemIndex(selected);
        return;
    }
    // A null row stands for "no list" and comes first; LoadGalleryItem clears the current list for
    // it.
    if (flags_ & lfNoListItem) galleryRows_.push_back(nullptr);
    const TListGallery& gallery = GetListGallery();
    for (Integer kind = 0; kind < TListGallery::KindCount; ++kind) {
        // With a current list only entries of its kind are offered; without one, all kinds are.
        if (current_ && kind != Kind()) continue;
        for (TAutoList* entry : gallery.EntriesOfKind(kind)) galleryRows_.push_back(entry);
    }
    LstBx.Clear();
    for (std::size_t i = 0; i < galleryRows_.size(); ++i) LstBx.AddItem(galleryRows_[i] ? "list" : "(No list)");
    int selected = -1;
    // Selects the first entry with the same formatting as the edited list. If none matches,
    // nothing is selected.
    for (std::size_t i = 0; i < galleryRows_.size() && selected < 0; ++i)
        if (current_ && galleryRows_[i] && galleryRows_[i]->SameAs(*current_, 0)) selected = int(i);
    LstBx.SetItemIndex(selected);
}

// Null can mean the style page, no selection or the "(No list)" row. Where the last must be told
// from the others, the item index has to be checked as well, as the Load button does.
TAutoList* TListForm::ChosenEntry() const {
    const int row = styleTab_ ? -1 : LstBx.ItemIndex();
    return row >= 0 && row < Integer(galleryRows_.size()) ? galleryRows_[size_t(row)] : nullptr;
}

// Sets which buttons are shown and enabled from the page, the selected row and the current list.
// It has to run after any change of these three.
void TListForm::UpdateGalleryButtons() {
    if (!(flags_ & lfShowGallery)) return;
    for (TButton* b :
         {&LoadBtn, &NewGalBtn, &EditGalBtn, &DelGalBtn, &DefGalBtn, &LeftGalBtn, &RightGalBtn, &RestoreGalBtn})
        b->SetVisible(!styleTab_);
    AddGalBtn.SetVisible(!styleTab_ && current_ != nullptr);
    AssociateBtn.SetVisible(styleTab_);
    DissociateBtn.SetVisible(styleTab_);
    const int chosen = LstBx.ItemIndex();
    AssociateBtn.SetEnabled(styleTab_ && chosen >= 0 && chosen < Integer(galleryRows_.size()) &&
                            galleryRows_[size_t(chosen)] != associated_);
    DissociateBtn.SetEnabled(associated_ != nullptr);
    const TListGallery& gallery = GetListGallery();
    TAutoList* entry = ChosenEntry();
    const int row = LstBx.ItemIndex();
    // An entry can be loaded unless it equals the current list already. The "(No list)" row gives
    // no entry and can be loaded while there is a list to drop.
    LoadBtn.SetEnabled(row >= 0 && (entry ? !(current_ && entry->SameAs(*current_, 0)) : current_ != nullptr));
    AddGalBtn.SetEnabled(current_ != nullptr);
    EditGalBtn.SetEnabled(entry != nullptr);
    DelGalBtn.SetEnabled(entry != nullptr);
    const Integer index = entry ? gallery.IndexInKind(*entry) : -1;
    const Integer count = entry ? Integer(gallery.EntriesOfKind(entry->GetListKind()).size()) : 0;
    DefGalBtn.SetEnabled(entry && gallery.DefaultEntry(entry->GetListKind()) != entry);
    // The default button names the kind it would make the entry the default of.
    const Integer entryKind = entry ? entry->GetListKind() : -1;
    DefGalBtn.Hint = DefGalBtn.Enabled() && entryKind >= 0 && entryKind <= 2
                         ? Format("Set as default %s list format", AnsiString(ListKindNames[entryKind]))
                         : AnsiString("Set highlighted list format as default");
    LeftGalBtn.SetEnabled(entry && index > 0);
    // With 3 entries of the kind, index 2 is the last and cannot move right; index 0 cannot move
    // left.
    RightGalBtn.SetEnabled(entry && index >= 0 && index < count - 1);
    RestoreGalBtn.SetEnabled((Options.Internal.Flags & ifListGalleryEdited) != 0);
}

void TListForm::GalleryChanged(const TAutoList* select) {
    // The gallery has been changed already, and closing the dialog does not take that back, so the
    // second button no longer reads as a cancel.
    if (TDlgButton* cancel = Buttons->Buttons[1]) cancel->SetCaption("Close");
    FillGallery();
    // Rows are matched by address after the refill. A null select, or an entry not among the rows,
    // leaves the selection FillGallery made.
    for (std::size_t i = 0; i < galleryRows_.size(); ++i)
        if (select && galleryRows_[i] == select) LstBx.SetItemIndex(int(i));
    UpdateGalleryButtons();
    LstBx.Invalidate();
}

void TListForm::AddToGallery() {
    if (!current_) return;
    TListGallery& gallery = GetListGallery();
    const Integer same = gallery.FindIdentical(*current_);
    if (same >= 0) {
        // Highlights the duplicate before asking, so that the user can see which entry is meant.
        for (std::size_t i = 0; i < galleryRows_.size(); ++i)
            if (galleryRows_[i] == gallery.Document()->Lists.Get(same)) LstBx.SetItemIndex(int(i));
        const AnsiString question =
            "The List Gallery already contains a list with identical formatting. Adding this list would create a "
            "duplicate entry in the List Gallery. Do you still want to add this list to the List Gallery?";
        if (ShowMessageDlg(question, mtConfirmation, mbYes | mbNo) != MessageDlgButtonResult(0)) return;
    }
    // Adds the edited list as an entry and highlights that entry through the pointer Add returns.
    GalleryChanged(gallery.Add(*current_));
}

// The nested dialogs edit a copy on the gallery's document, with this
// dialog's style but no style names, and without a gallery of their own.
bool TListForm::EditForGallery(std::unique_ptr<TAutoList>& list, const AnsiString& caption, Byte flags) {
    TListGallery& gallery = GetListGallery();
    if (!list || !gallery.Document()) return false;
    TGenerateListPreviewOptions nested;
    // The options are copied field by field, so the nested dialog's own settings do not change
    // those of this dialog.
    if (options_) {
        nested.Style = options_->Style;
        nested.StyleIndex = options_->StyleIndex;
        nested.AssociatedList = options_->AssociatedList;
    }
    nested.HideStyleNames = true;
    // A local copy: the nested dialog writes the level it ended on, and this dialog's level must
    // not move with it.
    Integer level = level_;
    // The result also has to hold a list, as the nested dialog can succeed with none.
    return ExecuteListFormatDialog(list, level, *gallery.Document(), caption, nullptr, &nested, flags) && list;
}

void TListForm::NewGalleryItem() {
    TListGallery& gallery = GetListGallery();
    // Starts from the default of the current kind, or of the simple bulleted kind when there is no
    // list. In the second case the nested dialog leaves the kind open.
    const TAutoList* preset = gallery.DefaultEntry(current_ ? Kind() : 0);
    if (!preset) return;
    auto list = std::make_unique<TAutoList>();
    list->Assign(*preset);
    if (EditForGallery(list, "New List Format", current_ ? lfFixedKind : 0)) GalleryChanged(gallery.Add(*list));
}

void TListForm::EditGalleryItem() {
    TAutoList* entry = ChosenEntry();
    if (!entry) return;
    auto list = std::make_unique<TAutoList>();
    // Editing a copy means that a cancelled dialog leaves the gallery entry as it was.
    list->Assign(*entry);
    if (!EditForGallery(list, "Edit List Format", lfFixedKind)) return;
    GetListGallery().Replace(*entry, *list);
    GalleryChanged(entry);
}

void TListForm::DeleteGalleryItem() {
    TAutoList* entry = ChosenEntry();
    if (!entry) return;
    TListGallery& gallery = GetListGallery();
    const Integer kind = entry->GetListKind();
    // A default entry is refused with a message before any question is put, so deleting cannot
    // leave a kind without its default.
    if (gallery.DefaultEntry(kind) == entry) {
        ShowInfoMessage(Format("The selected list cannot be deleted because it is the default %s list in the List "
                               "Gallery.",
                               AnsiString(ListKindNames[std::clamp<Integer>(kind, 0, 2)])));
        return;
    }
    if (ShowMessageDlg("Are you sure that you want to delete the selected list from the List Gallery?", mtConfirmation,
                       mbYes | mbNo) != MessageDlgButtonResult(0))
        return;
    // The neighbour takes the selection.
    const int row = LstBx.ItemIndex();
    // Worked out before the deletion, while the rows are still valid. The row after the deleted
    // one is preferred, then the one before it: deleting the last of 3 rows selects the second.
    const TAutoList* next = row + 1 < Integer(galleryRows_.size()) ? galleryRows_[size_t(row + 1)]
                            : row > 0                             ? galleryRows_[size_t(row - 1)]
                                                                  : nullptr;
    if (gallery.Delete(*entry)) GalleryChanged(next);
}

void TListForm::SetGalleryDefault() {
    if (TAutoList* entry = ChosenEntry()) {
        GetListGallery().SetDefault(*entry);
        GalleryChanged(entry);
    }
}

void TListForm::MoveGalleryItem(Integer delta) {
    // A move the gallery does not carry out leaves the rows and the button captions alone.
    if (TAutoList* entry = ChosenEntry(); entry && GetListGallery().Move(*entry, delta)) GalleryChanged(entry);
}

void TListForm::RestoreGallery() {
    if (ShowMessageDlg("Are you sure that you want to restore the default List Gallery?", mtConfirmation,
                       mbYes | mbNo) != MessageDlgButtonResult(0))
        return;
    GetListGallery().Restore();
    // No entry is passed for selection, as pointers from before the restoring should not be used
    // any more.
    GalleryChanged(nullptr);
}

void TListForm::LoadGalleryItem(int row) {
    if (row < 0 || row >= Integer(galleryRows_.size())) return;
    const TAutoList* entry = galleryRows_[size_t(row)];
    if (entry) {
        TakeList(*entry);
    } else {
        // Choosing "no list" also ends the association with another style's list. The working
        // copies remain, so choosing a kind brings back its earlier edits.
        current_ = associated_ = nullptr;
        level_ = 0;
    }
    ShowLevel();
}

// Copies the list over the working copy of its kind, replacing edits made there, and makes it
// current. For an outline its levels also become the ones SwitchLevelType returns to. The controls
// are not refreshed; callers follow with ShowLevel.
void TListForm::TakeList(const TAutoList& list) {
    const Integer kind = list.GetListKind();
    working_[kind]->AssignForDoc(list, doc_);
    current_ = working_[kind].get();
    if (kind == 2)
        for (Integer l = 0; l < ListLevelCount; ++l)
            (list.IsLevelBullet(l) ? bulletSet_[l] : numberSet_[l]) = list.Levels[l];
    if (current_->SingleLevel) level_ = 0;
}

void TListForm::AssociateStyle() {
    const int row = LstBx.ItemIndex();
    if (!styleTab_ || row < 0 || row >= Integer(galleryRows_.size()) || galleryRows_[size_t(row)] == associated_) return;
    // The document's list is only noted here and a copy of it is edited. ExecuteListFormatDialog
    // writes the edits into it when the dialog is accepted.
    associated_ = galleryRows_[size_t(row)];
    TakeList(*associated_);
    ShowLevel();
    ShowOptionalMessageDlg(Format(OptionalMessageTable[35].Text, options_->Style->DisplayName), mtInformation, 35);
}

// Ends the association but keeps the current working copy, so the style goes on with the same
// formatting in a list of its own.
void TListForm::DissociateStyle() {
    if (!associated_) return;
    associated_ = nullptr;
    ShowStyleLists(false);
    ShowLevel();
}

// Writes the current level into the controls, shows those that fit its kind and type, and
// repaints. Most values are compared first and set only if different, so that a field the user is
// typing in is not rewritten.
void TListForm::ShowLevel() {
    // The former value is kept because the method can be reached while an outer caller has the
    // flag set; clearing it at the end would open that caller to false edits.
    const bool was = updating_;
    updating_ = true;
    const Integer kind = Kind();
    // Stays -1 without a list, so no kind's tab is shown as active.
    int tab = -1;
    for (int page = 0; page < KindTabs.PageCount(); ++page)
        if (KindOfTab(page) == kind) tab = page;
    if (KindTabs.ActivePageIndex() != tab) KindTabs.SetActivePageIndex(tab);
    const bool outline = kind == 2;
    const bool any = current_ != nullptr;
    const bool bullet = any && current_->IsLevelBullet(level_);
    for (TControl* c : std::initializer_list<TControl*>{&LevelLbl, &LvlLstBx, &BulLvlRadBtn, &NumLvlRadBtn})
        c->SetVisible(outline);
    for (TControl* c : std::initializer_list<TControl*>{&NumStyleLbl, &NumStyleCmbBx, &StartLbl, &StartAtUpDnEdt,
                                                        &TextLbl, &LevelTextEdt})
        c->SetVisible(any && !bullet);
    PrevLvlNumLbl.SetVisible(outline && !bullet);
    PrevLvlNumCmbBx.SetVisible(outline && !bullet);
    for (TControl* c : std::initializer_list<TControl*>{&BulletLbl, &BulPntBx, &SymbolBtn, &PicBtn, &PicSizeBtn})
        c->SetVisible(any && bullet);
    // A picture bullet has a size, not a font.
    const bool picture = bullet && current_->UsedLevel(level_).PictureBullet != nullptr;
    PicSizeBtn.SetEnabled(picture);
    FntBtn.SetEnabled(!picture);
    FntBtn.SetCaption(bullet ? "&Font Properties..." : "&Font...");
    for (TControl* c : std::initializer_list<TControl*>{&FntBtn, &FollowLbl, &FollowCmbBx, &IndentNumUpDnEdt,
                                                        &IndentTextLbl, &IndentTextUpDnEdt})
        c->SetVisible(any);
    // A number's position is captioned by its alignment; restarting after a
    // higher level and legal numbering are choices of outline levels, and
    // the first level has no higher one.
    const bool numbered = any && !bullet;
    IndentNumLbl.SetVisible(any && bullet);
    NumAlignCmbBx.SetVisible(numbered);
    IndentTextLbl.SetCaption(numbered ? "Indent paragraph te&xt at:" : "Indent te&xt at:");
    LegalNumChkBx.SetVisible(outline && numbered);
    RestartChkBx.SetVisible(outline && numbered && level_ > 0);
    NoListLbl.SetVisible(!any);
    StyleHintLbl.SetVisible((flags_ & lfShowGallery) && outline && options_ && options_->Style &&
                            !options_->AssociatedList);
    if (any) {
        const TListLevel& own = EditedLevel();
        if (outline) {
            LvlLstBx.SetItemIndex(level_);
            (bullet ? BulLvlRadBtn : NumLvlRadBtn).SetChecked(true);
            (bullet ? NumLvlRadBtn : BulLvlRadBtn).SetChecked(false);
        }
        if (!bullet) {
            int row = -1;
            for (int i = 0; i < NumStyleCmbBx.Count() && row < 0; ++i)
                if (static_cast<Integer>(NumStyleCmbBx.Object(i)) == own.NumberFormat) row = i;
            if (NumStyleCmbBx.ItemIndex() != row) NumStyleCmbBx.SetItemIndex(row);
            // Legal numbering shows the number as a decimal, whatever its style.
            NumStyleCmbBx.SetEnabled(!(outline && own.LegalNumbering));
            // The start reads as the level numbers it: "iv", "D", "04".
            const Integer style = own.NumberFormat <= lnfLowerLetter || own.NumberFormat == lnfDecimalLeadingZero
                                      ? own.NumberFormat
                                      : TValidationEdit::nsDecimal;
            if (StartAtUpDnEdt.NumberStyle() != style) StartAtUpDnEdt.SetNumberStyle(style);
            // Formats from upper Roman to the ordinal text have no zero. The minimum must be set
            // before the value, which is raised to it: a Roman level with a start of 0 shows as 1.
            StartAtUpDnEdt.Min = own.NumberFormat >= lnfUpperRoman && own.NumberFormat <= lnfOrdinalText ? 1 : 0;
            if (StartAtUpDnEdt.Value() != own.Start) StartAtUpDnEdt.SetValue(std::max(own.Start, StartAtUpDnEdt.Min));
            StartAtUpDnEdt.SetEnabled(own.NumberFormat != lnfNoNumber);
            // After typing, the text is already equal, and setting it again would move the caret.
            // Refresh is still needed then, because a changed number style alters the width of the
            // placeholders' samples.
            if (LevelTextEdt.Text() != own.LevelText) {
                const std::size_t at = own.LevelText.find(char16_t(Placeholder()));
                LevelTextEdt.SetText(own.LevelText, at == WideString::npos ? 0 : int(at));
            } else {
                LevelTextEdt.Refresh(LevelTextEdt.FirstVisible());
            }
            PrevLvlNumCmbBx.Clear();
            // A level can show its own number and those above it: at level_ 2 the box offers Level
            // 1 to Level 3. Nothing stays selected, since the box is used as a command and not as
            // a setting.
            for (Integer l = 1; l <= level_ + 1; ++l) PrevLvlNumCmbBx.AddItem("Level " + std::to_string(l));
            PrevLvlNumCmbBx.SetItemIndex(-1);
            RestartChkBx.SetChecked(own.NoRestart == 0);
            LegalNumChkBx.SetChecked(own.LegalNumbering != 0);
            const int alignment = own.Alignment <= 2 ? own.Alignment : 0;
            if (NumAlignCmbBx.ItemIndex() != alignment) NumAlignCmbBx.SetItemIndex(alignment);
        }
        if (FollowCmbBx.ItemIndex() != own.Follower) FollowCmbBx.SetItemIndex(std::min<int>(own.Follower, 2));
        // The first-line indent is relative to the left indent. With left 720 and first -360 twips
        // the text stands at 720 and the number at 720 - 360 = 360.
        const Integer left = OrZero(own.ParFormat[psLeftIndent]);
        const Integer first = own.ParFormat[psFirstIndent] == UndefinedAttr ? 0 : own.ParFormat[psFirstIndent];
        const Integer textAt = TwipsToUnitHundredths(left), numberAt = TwipsToUnitHundredths(left + first);
        if (IndentTextUpDnEdt.Value() != textAt) IndentTextUpDnEdt.SetValue(textAt);
        if (IndentNumUpDnEdt.Value() != numberAt) IndentNumUpDnEdt.SetValue(numberAt);
    }
    updating_ = was;
    PreviewPntBx.Invalidate();
    BulPntBx.Invalidate();
    if (flags_ & lfShowGallery) LstBx.Invalidate();
    UpdateGalleryButtons();
    // Without the gallery the first button needs a list, or a fixed kind, to be enabled. With the
    // gallery "no list" is a result that can be accepted.
    if (Buttons->Buttons[0] && !(flags_ & lfShowGallery)) Buttons->Buttons[0]->SetEnabled(any || (flags_ & lfFixedKind));
}

// Carries a change from a control into the edited level. Changes that affect other controls call
// for a full ShowLevel; the rest just repaint the preview. Calls made while ShowLevel fills the
// controls, or without a list, are ignored.
void TListForm::ControlChange(TControl& sender) {
    if (updating_ || !current_) return;
    TListLevel& own = EditedLevel();
    bool reshow = false;
    if (&sender == &NumStyleCmbBx && NumStyleCmbBx.ItemIndex() >= 0) {
        own.NumberFormat = static_cast<Integer>(NumStyleCmbBx.Object(NumStyleCmbBx.ItemIndex()));
        // The text follows the format: "(None)" takes the level's own placeholder out, and a
        // number format puts it back if it is missing.
        own.LevelText = LevelTextForNumberFormat(own.LevelText, Placeholder(), own.NumberFormat);
        // Keeps the start within what the format can show, matching the minimum ShowLevel gives
        // the box.
        if (own.NumberFormat >= lnfUpperRoman && own.NumberFormat <= lnfOrdinalText) own.Start = std::max(own.Start, 1);
        reshow = true;
    } else if (&sender == &StartAtUpDnEdt) {
        // An invalid entry is not stored, and the level keeps its last valid start. DlgButtonClick
        // reports it when the dialog is accepted.
        if (StartAtUpDnEdt.IsValueValid()) own.Start = StartAtUpDnEdt.Value();
    } else if (&sender == &LevelTextEdt) {
        own.LevelText = LevelTextEdt.Text();
        // Without its own placeholder the level shows no number.
        if (own.LevelText.find(char16_t(Placeholder())) == WideString::npos && own.NumberFormat != lnfNoNumber) {
            own.NumberFormat = lnfNoNumber;
            reshow = true;
        }
    } else if (&sender == &FollowCmbBx && FollowCmbBx.ItemIndex() >= 0) {
        own.Follower = Byte(FollowCmbBx.ItemIndex());
    } else if (&sender == &RestartChkBx) {
        // The box and the field are opposites: a checked box means NoRestart is 0.
        own.NoRestart = RestartChkBx.Checked() ? 0 : 1;
    } else if (&sender == &LegalNumChkBx) {
        own.LegalNumbering = LegalNumChkBx.Checked() ? 1 : 0;
        // Legal numbering disables the number style box, so the controls have to be shown again.
        reshow = true;
    } else if (&sender == &NumAlignCmbBx && NumAlignCmbBx.ItemIndex() >= 0) {
        own.Alignment = Byte(NumAlignCmbBx.ItemIndex());
    } else if (&sender == &IndentTextUpDnEdt || &sender == &IndentNumUpDnEdt) {
        Integer& left = own.ParFormat[psLeftIndent];
        Integer& first = own.ParFormat[psFirstIndent];
        // Both indents need numbers before they are added, as an unset one holds the UndefinedAttr
        // marker.
        if (left == UndefinedAttr) left = 0;
        if (first == UndefinedAttr) first = 0;
        TUpDownEdit& edit = static_cast<TUpDownEdit&>(sender);
        if (edit.IsValueValid()) {
            const Integer twips = UnitHundredthsToTwips(edit.Value());
            if (&sender == &IndentTextUpDnEdt) {
                // The label stays where it was.
                const Integer labelAt = left + first;
                left = twips;
                first = labelAt - left;
            } else {
                // Moving the label leaves the text in place: with left 720, a label at 0 makes
                // first -720.
                first = twips - left;
            }
        }
    }
    if (reshow) ShowLevel();
    else PreviewPntBx.Invalidate();
}

// Puts the placeholder of the chosen level at the caret. If the text has it already, it is moved,
// so that this command does not make a second one.
void TListForm::InsertLevelNumber() {
    const int chosen = PrevLvlNumCmbBx.ItemIndex();
    if (updating_ || !current_ || chosen < 0) return;
    TListLevel& own = EditedLevel();
    const char16_t mark = char16_t(current_->SingleLevel ? 0 : chosen);
    WideString text = LevelTextEdt.Text();
    int caret = LevelTextEdt.CaretPos();
    if (const std::size_t at = text.find(mark); at != WideString::npos) {
        text.erase(at, 1);
        // Removing an item before the caret shifts the rest by one. With the items 0, "." and 1,
        // the caret at 3 and placeholder 0 chosen, the removal leaves caret 2 and the result is
        // ".", 1, 0.
        if (int(at) < caret) --caret;
    }
    text.insert(std::size_t(std::min<int>(caret, int(text.size()))), 1, mark);
    own.LevelText = text;
    // Inserting the level's own number into a level without one gives it a format again, the
    // counterpart of ControlChange setting "(None)" when that placeholder is deleted.
    if (own.NumberFormat == lnfNoNumber && text.find(char16_t(Placeholder())) != WideString::npos)
        own.NumberFormat = lnfDecimal;
    {
        const bool was = updating_;
        updating_ = true;
        // The caret goes behind the new item. Since the text now equals the level's, ShowLevel
        // refreshes the editor without moving the caret.
        LevelTextEdt.SetText(text, caret + 1);
        updating_ = was;
    }
    ShowLevel();
    // Returns the focus from the box to the text, so that typing can go on behind the inserted
    // number.
    LevelTextEdt.SetFocus();
}

void TListForm::FntBtnClick() {
    if (!current_) return;
    // The font dialog works on a copy, so cancelling it leaves the level's format alone.
    TCharFormat format = EditedLevel().CharFormat;
    if (!ExecuteFontFormatDialog(format, ffUndefinedAllowed | ffNoHighlight, 9000)) return;
    EditedLevel().CharFormat = format;
    ShowLevel();
}

// Lets the base class decide the result first, then holds the dialog open if a number field has an
// invalid value. The check is needed because ControlChange passes over such values silently.
void TListForm::DlgButtonClick(TControl& sender) {
    TStdDlgForm::DlgButtonClick(sender);
    if (ModalResult != 1 || !current_) return;
    const bool bullet = current_->IsLevelBullet(level_);
    // The start is skipped for bullets, whose start box is hidden; the user could not correct it
    // there.
    TUpDownEdit* edits[] = {bullet ? nullptr : &StartAtUpDnEdt, &IndentNumUpDnEdt, &IndentTextUpDnEdt};
    for (TUpDownEdit* edit : edits) {
        if (!edit || !edit->Enabled() || edit->IsValueValid()) continue;
        // A result of 0 keeps the dialog open. One invalid field is reported at a time and gets
        // the focus.
        ModalResult = 0;
        edit->ReportInvalidValue();
        edit->SetFocus();
        return;
    }
}

bool ExecuteListFormatDialog(std::unique_ptr<TAutoList>& list, Integer& level, TDoc& doc, const AnsiString& caption,
                             Integer* applyTo, const TGenerateListPreviewOptions* options, Byte flags,
                             TAutoList** associated) {
    // Without a list at the start there is no "whole list" to apply changes to, so the choice is
    // hidden and applyTo is set to 0.
    if (!list) flags &= Byte(~lfShowApplyTo);
    if (!list && applyTo) *applyTo = 0;
    if (associated) {
        *associated = nullptr;
        // Asking for an associated list is what turns on the offer of other styles' lists.
        flags |= lfStyleLists;
    }
    auto form = std::make_unique<TListForm>(doc, list.get(), level < 0 ? 0 : level, options, flags);
    form->SetCaption(caption);
    // On cancel the caller's list and level are untouched, as the form worked on copies.
    if (form->ShowModal() != 1) return false;
    // The level has a meaning for outlines alone; the simple kinds report 0.
    level = form->Kind() == 2 ? form->Level() : 0;
    if (applyTo && (flags & lfShowApplyTo)) *applyTo = form->ApplyTo();
    if (associated && form->Associated() && form->Current()) {
        // The style shares the list: its definition changes in place.
        form->Associated()->Assign(*form->Current());
        *associated = form->Associated();
        // The caller's own list is dropped because the style now uses the shared one, returned
        // through associated. An empty list together with a true result is therefore not "no list"
        // in this case.
        list.reset();
        return true;
    }
    // May be null, which with a true result means that "no list" was accepted.
    list = form->TakeResult();
    return true;
}

namespace {

// Whether the selection holds several lists, or listed and unlisted text.
bool SelectionHasSeveralLists(const TDoc& doc) {
    // A defined common value means that the paragraphs agree, in one list or in none.
    if (doc.CommonParFormat[psList] != UndefinedAttr) return false;
    TPooledFragment selected(doc.GetSelectionOrCaretPar());
    for (Integer i = 0; i < selected->GetCount(); ++i) {
        const TDocRange& range = *selected->GetItem(i);
        for (Integer p = range.Start.Par; p <= range.End.Par && p < doc.ParCount(); ++p) {
            const Integer list = doc.Par(p)->Format[psList];
            // The common value is undefined here, so the paragraphs differ, and a single listed
            // one proves several lists or a mix. Without such a paragraph the result is false.
            if (list != UndefinedAttr && list != 0) return true;
        }
    }
    return false;
}

}  // namespace

// Opens the dialog for the selected paragraphs with the gallery, the "(No list)" row and the
// choice of what to apply to. It starts at the level the paragraphs have in common, or at the
// first one if they differ.
bool ExecuteListDialog(TDoc& doc, std::unique_ptr<TAutoList>& list, bool& modifyList) {
    Integer level = doc.CommonParFormat[psListLevel];
    if (level == UndefinedAttr) level = 0;
    Integer applyTo = 0;
    TGenerateListPreviewOptions options;
    modifyList = false;
    // Selects the text that explains the missing list: a selection with several lists gets another
    // message than one with none.
    const Byte several = !list && SelectionHasSeveralLists(doc) ? lfSeveralLists : 0;
    if (!ExecuteListFormatDialog(list, level, doc, "Bullets and Numbering", &applyTo, &options,
                                 lfShowGallery | lfNoListItem | lfShowApplyTo | several))
        return false;
    // The existing list is to be changed as a whole only if a list came back and "whole list" was
    // chosen; applyTo 0 means the paragraphs alone.
    modifyList = list && applyTo == 1;
    return true;
}
