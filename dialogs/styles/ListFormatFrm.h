#pragma once
// The bullets-and-numbering dialog: edits one list definition, its kind
// (simple bulleted, simple numbered, outline) and per level the bullet or
// the numbering (number style, start, level text with placeholders of this
// and higher levels, restart after a higher level, legal numbering, the
// number's alignment), the follower and the indents, with a preview of the
// whole list; below it the List Gallery's presets of the current kind to
// load, add, edit and manage and, serving a style, the lists the document's
// other styles use, to associate the style with one of them. The dialog
// works on three working copies, one per kind; the one current on OK is
// handed to the caller, or copied into the associated list.

#include <functional>
#include <memory>
#include <vector>

#include "foundation/forms/ListPreviewSource.h"
#include "dialogs/styles/LevelTextEdit.h"
#include "dialogs/styles/ListPreview.h"
#include "dialogs/styles/ListPreviewBox.h"
#include "document/model/AutoList.h"
#include "foundation/controls/UpDownEdit.h"
#include "foundation/forms/StdDlgForm.h"
#include "platform/gui/Button.h"
#include "platform/gui/CheckBox.h"
#include "platform/gui/ComboBox.h"
#include "platform/gui/Label.h"
#include "platform/gui/ListBox.h"
#include "platform/gui/PageControl.h"
#include "platform/gui/RadioButton.h"
#include "platform/rtl/SysTypes.h"

class TDoc;

// Flags of ExecuteListFormatDialog.
enum : Byte {
    lfShowGallery = 1,     // the List Gallery below the editor
    lfNoListItem = 2,      // the gallery's first item is "(No list)"
    lfFixedKind = 4,       // only the current list's kind can be edited
    lfShowApplyTo = 8,     // "Apply changes to:" (dropped without a list)
    lfSeveralLists = 16,   // no list: the selection holds several lists, or
                           // listed and unlisted text
    lfStyleLists = 32,     // serving a style: the lists of the other styles
                           // to associate it with (on the lower part)
};

// The level text after choosing a number format for the level: "(None)"
// (255) takes the level's placeholder out, any other format puts it in when
// missing: at the end, or before a closing sign that ends the text.
WideString LevelTextForNumberFormat(const WideString& text, Integer placeholder, Integer format);

class TListForm : public TStdDlgForm {
public:
    TListForm(TDoc& doc, const TAutoList* list, Integer level, const TGenerateListPreviewOptions* options, Byte flags);
    ~TListForm() override;

    // The kind shown: 0 bulleted, 1 numbered, 2 outline, -1 no list.
    Integer Kind() const { return current_ ? current_->GetListKind() : -1; }
    TAutoList* Current() const { return current_; }
    Integer Level() const { return level_; }
    // Hands out the current working copy (nullptr: no list).
    std::unique_ptr<TAutoList> TakeResult();
    // The document's list the style is associated with; nullptr none.
    TAutoList* Associated() const { return associated_; }
    // The lists of the other styles, in the order of their styles.
    const std::vector<TAutoList*>& StyleLists() const { return styleLists_; }
    bool StyleListsShown() const { return styleTab_; }
    // Shows the List Gallery (false) or the style-controlled lists (true).
    void ShowStyleLists(bool shown);
    // The highlighted style-controlled list becomes the one the style is
    // associated with, and its definition the one edited; dissociating
    // leaves the style without it and goes back to the gallery.
    void AssociateStyle();
    void DissociateStyle();
    // 0 the selected (or current) paragraphs, 1 the whole list.
    Integer ApplyTo() const { return ApplyCmbBx.ItemIndex() < 0 ? 0 : ApplyCmbBx.ItemIndex(); }

    void ChooseKind(Integer kind);
    void ChooseLevel(Integer level);
    // Loads gallery row (the "(No list)" row first with lfNoListItem).
    void LoadGalleryItem(int row);
    // The gallery's editing buttons: the current list added, a new entry
    // made or the chosen one edited in a nested dialog on the gallery's
    // document, the chosen entry deleted, made its kind's default or moved
    // within its kind, the built-in gallery restored. Gallery changes stay
    // whatever the dialog's outcome, so Cancel becomes "Close".
    void AddToGallery();
    void NewGalleryItem();
    void EditGalleryItem();
    void DeleteGalleryItem();
    void SetGalleryDefault();
    void MoveGalleryItem(Integer delta);
    void RestoreGallery();
    void ShowLevel();
    void DlgButtonClick(TControl& sender) override;

    TLabel PreviewLbl, LevelLbl, NumStyleLbl, StartLbl, TextLbl, PrevLvlNumLbl, BulletLbl, FollowLbl, IndentNumLbl,
        IndentTextLbl, GalleryLbl, ApplyLbl, NoListLbl, StyleHintLbl;
    // The lower part's pages as tabs: the List Gallery and, with other
    // styles' lists to offer, the style-controlled lists.
    TPageControl LowerTabs;
    TListPreviewBox PreviewPntBx;
    // The kinds as tabs: all three, or with lfFixedKind the current list's
    // alone.
    TPageControl KindTabs;
    TRadioButton BulLvlRadBtn, NumLvlRadBtn;
    TListBox LvlLstBx;
    TComboBox NumStyleCmbBx, PrevLvlNumCmbBx, FollowCmbBx, NumAlignCmbBx, ApplyCmbBx;
    TCheckBox RestartChkBx, LegalNumChkBx;
    TUpDownEdit StartAtUpDnEdt, IndentNumUpDnEdt, IndentTextUpDnEdt;
    TLevelTextEdit LevelTextEdt;
    // The level's bullet as it is drawn: its character in its font, or
    // its picture.
    TListPreviewBox BulPntBx;
    TButton SymbolBtn, PicBtn, FntBtn, PicSizeBtn, LoadBtn, AddGalBtn, NewGalBtn, EditGalBtn, DelGalBtn, DefGalBtn,
        LeftGalBtn, RightGalBtn, RestoreGalBtn, AssociateBtn, DissociateBtn;
    TListBox LstBx;

private:
    TListLevel& EditedLevel() { return current_->Levels[current_->SingleLevel ? 0 : level_]; }
    Integer Placeholder() const { return current_ && !current_->SingleLevel ? level_ : 0; }
    void ControlChange(TControl& sender);
    // Puts the placeholder of the level chosen in PrevLvlNumCmbBx at the
    // editor's caret (taking it out where it was).
    void InsertLevelNumber();
    void FillGallery();
    // Draws the gallery's row into inner, reporting what a full-size
    // preview of it needs.
    void DrawGalleryItem(int index, HDC dc, const RECT& inner, TListPreviewMetrics* metrics);
    // The current list in the large preview's place, highlighting the level.
    void DrawPreview(HDC dc, const RECT& inner, TListPreviewMetrics* metrics);
    // Where the full-size preview of an item drawn into inner of the box
    // (client pixels) goes, and its button.
    static TListPreviewSource::THit FullPreviewHit(const TWinControl& box, const RECT& inner,
                                                   const TListPreviewMetrics& full, Integer index);
    // The gallery item under the screen point whose preview is cramped.
    bool GalleryHitTest(POINT screen, TListPreviewSource::THit& hit) const;
    void UpdateGalleryButtons();
    // The gallery entry highlighted on the gallery page; nullptr none.
    TAutoList* ChosenEntry() const;
    // Takes the list into the working copy of its kind, which becomes
    // current.
    void TakeList(const TAutoList& list);
    // The lists of the styles of the edited style's list other than it.
    void CollectStyleLists();
    void GalleryChanged(const TAutoList* select);
    // Runs a nested dialog on list for the gallery; true on OK with a list.
    bool EditForGallery(std::unique_ptr<TAutoList>& list, const AnsiString& caption, Byte flags);
    void FntBtnClick();
    void SwitchLevelType(bool bullet);

    TDoc& doc_;
    const TGenerateListPreviewOptions* options_;
    Byte flags_;
    std::unique_ptr<TAutoList> working_[3];
    TAutoList* current_ = nullptr;
    Integer level_ = 0;
    // The last bullet and numbered definition per outline level, taken
    // when a level's type is switched.
    TListLevel bulletSet_[ListLevelCount];
    TListLevel numberSet_[ListLevelCount];
    // The kind of the tab shown (-1 none).
    Integer KindOfTab(int page) const;
    std::unique_ptr<TTabSheet> kindTabs_[3];
    std::vector<TRadioButton*> typeGroup_;
    std::vector<TAutoList*> galleryRows_;  // nullptr: "(No list)"
    // What each gallery row's last drawing found of its full-size preview.
    std::vector<TListPreviewMetrics> galleryFull_;
    // What the large preview's last drawing found of its full size.
    TListPreviewMetrics previewFull_;
    std::vector<TAutoList*> styleLists_;
    TAutoList* associated_ = nullptr;
    bool styleTab_ = false;
    std::unique_ptr<TTabSheet> galleryTab_, styleListsTab_;
    bool updating_ = false;
};

// The program's open-picture dialog for one bullet picture: it proposes
// fileName (empty: none) and starts in initialDir when that is set; true on
// a choice, fileName then the chosen file. The command manager sets it;
// unset, no picture can be chosen.
extern std::function<bool(AnsiString& fileName, const AnsiString& initialDir)> OpenBulletPictureHook;

// The level's bullet from the symbol chooser, opened on the level's font
// ("Arial" when inherited) and first bullet character (a space when there is
// none): a chosen character becomes the level text, its font the level's
// font and a picture bullet is dropped. True when a character was chosen.
bool ChooseBulletSymbol(TListLevel& level);
// The level's picture bullet from a picture file of the open-picture dialog,
// which proposes the last bullet picture while it exists, else starts in the
// clip library's bullets folder when that holds files, else in the user's
// pictures folder: the chosen file becomes the last bullet picture and a
// picture made from it for the document the level's picture bullet. True
// when the level has a new picture.
bool ChooseBulletPicture(TListLevel& level, TDoc& doc);

// Runs the dialog on a copy of list (nullptr: none) at level, with the
// caption; true on OK, list then being the chosen list (a new object; nullptr
// for none), level its level (0 for a single-level list) and *applyTo the
// "Apply changes to:" choice when that was shown. Given associated (and a
// style in the options), the dialog offers the lists of the style's other
// styles; on OK with one of them associated, the chosen definition is
// copied into that document list, *associated is it and list is nullptr
// (else *associated is nullptr).
bool ExecuteListFormatDialog(std::unique_ptr<TAutoList>& list, Integer& level, TDoc& doc, const AnsiString& caption,
                             Integer* applyTo, const TGenerateListPreviewOptions* options, Byte flags,
                             TAutoList** associated = nullptr);

// Format > List on the list at the caret (a copy in list, nullptr none):
// on OK list holds the chosen list and modifyList tells whether the list
// itself is to change ("whole list") rather than be applied.
bool ExecuteListDialog(TDoc& doc, std::unique_ptr<TAutoList>& list, bool& modifyList);
