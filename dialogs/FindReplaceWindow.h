#pragma once
// The "Find/Replace" window: a floating, stay-on-top tool window over the
// program-wide find and replace state (TFindReplaceForm, find/). It shows
// the Find and Replace pages, the Find and Replace boxes with their
// histories, the options, the scope caption or the "Search:" choice
// between the selection and the whole document, and the buttons that run
// find next, replace, replace all and find and select all on the active
// document. One instance lives from its
// first opening until the program ends; closing it only hides it.

#include <array>
#include <vector>

#include "foundation/forms/FloatingNonModalForm.h"
#include "platform/gui/Button.h"
#include "platform/gui/CheckBox.h"
#include "foundation/controls/ComboBoxW.h"
#include "platform/gui/ComboBox.h"
#include "platform/gui/Label.h"
#include "platform/gui/PageControl.h"
#include "platform/gui/RadioButton.h"

class TFindReplaceForm;

// "More" / "Less": its caption with two stacked chevrons before it, in a
// white square of 10 pixels (scaled, made even), pointing up in the less
// state and down in the more state.
class TMoreLessButton : public TButton {
public:
    void SetMore(bool more);
    bool More() const { return more_; }
    // The square's place on the face of that size.
    RECT GlyphRect(HDC dc, const RECT& client) const;
    // The face and the caption, then the chevrons.
    void PaintWithGlyph(HDC dc);
    void WndProc(TMessage& message) override;

private:
    bool more_ = false;
};

class TFindReplaceWindow : public TFloatingNonModalForm {
public:
    TFindReplaceWindow();

    // Opens the Find (0) or Replace (1) page, the Find box filled from the
    // active document's selection (or the word at the caret), and shows the
    // window in front with the Find box focused and its text selected; or,
    // when the Edit option sends Find/Replace to the Control Board, shows
    // the board's Find/Replace page instead (ShowOnControlBoard).
    void Open(Byte page);
    // With the option on, the board's command enabled and its Find/Replace
    // page offered: the window hides, the board shows on that page with its
    // Find box focused and its text selected (the Replace page asks for the
    // more state, the page's Replace box belonging to it); true then.
    bool ShowOnControlBoard();
    // Lays the window out for the page and the more state and shows every
    // control from the find state; resize also sets the window's height.
    void RefreshLayout(bool resize);
    // The caption telling which part of the document the search covers,
    // or the choice between the selection and the whole document when the
    // selection could be the scope.
    void UpdateScopeCaption();

    // The button handlers: the boxes' texts are taken into the find state,
    // the operation runs and the histories are shown again.
    void FindNextBtnClick();
    void FindAllBtnClick();
    void RplcBtnClick();
    void RplcAllBtnClick();
    // "Add special symbol" beside box 0 (Find) or 1 (Replace): a menu of
    // the caret codes that box takes, at the button's top right corner;
    // the chosen one replaces the box's selected text.
    void ShowSpecialSymbolMenu(Byte box);

    // Hiding the active window gives the keyboard back to the document's
    // window.
    void SetVisible(bool visible) override;

    Byte Page = 0;

    // The tabs "Find" and "Replace" behind the boxes (the pages hold no
    // controls: the boxes show or hide by page).
    TPageControl PageControl;
    TTabSheet FindTab;
    TTabSheet ReplaceTab;
    TLabel SearchScopeLbl;
    TLabel SearchScopeLbl2;
    TRadioButton SelRadBtn;
    TRadioButton WholeDocRadBtn;
    TLabel FindLbl;
    // The patterns take characters of any script.
    TComboBoxW FindCmbBx;
    TLabel ReplaceLbl;
    TComboBoxW ReplaceCmbBx;
    TCheckBox FindFmtChkBx;
    TCheckBox RplcFmtChkBx;
    // The format bar under each box: square buttons with the pictures of
    // the font, paragraph, style and language commands of its pattern.
    TButton FindFontBtn;
    TButton FindParBtn;
    TButton FindStyleBtn;
    TButton FindLangBtn;
    TButton RplcFontBtn;
    TButton RplcParBtn;
    TButton RplcStyleBtn;
    TButton RplcLangBtn;
    TCheckBox WholeWordsChkBx;
    TCheckBox MatchChkBx;
    TCheckBox WildcardChkBx;
    TLabel DirectionLbl;
    TComboBox DirectionCmbBx;
    TButton FindNextBtn;
    TButton FindAllBtn;
    TButton RplcBtn;
    TButton RplcAllBtn;
    TButton CloseBtn;
    TMoreLessButton MoreLessBtn;
    TButton FindSymbolBtn;
    TButton RplcSymbolBtn;

protected:
    void CreateParams(TCreateParams& params) override;

private:
    // Events of the controls are ignored while the layout is being set.
    void ControlChange(TControl& sender);
    void TakeBoxes();
    void ShowHistories();
    // Edits part fp* of box 0 (Find) or 1 (Replace)'s format pattern.
    void EditFormat(Byte box, int part);
    std::array<TButton*, 4> FormatBar(Byte box);
    // Lays out a box's format bar at a design top under the box.
    void PlaceFormatBar(Byte box, int top, bool shown);
    void RefreshFormatHints();

    TFindReplaceForm& state_;
    std::vector<TRadioButton*> scopeGroup_;
    bool ready_ = false;
    bool busy_ = false;
};

// The program's one Find/Replace window, created at its first use, at the
// place the options kept for it.
TFindReplaceWindow& GetFindReplaceWindow();
// The window once it was made, else nullptr.
TFindReplaceWindow* ExistingFindReplaceWindow();

// Edits part fp* of the find (box 0) or replace (1) format pattern in its
// dialog: font, paragraph, style or language.
void EditFindFormatPart(Byte box, int part);

// The find state the options kept (histories, options, more state), taken
// at start-up; and given back at shutdown with the window's place when it
// was shown in this run.
void LoadFindReplaceSettings();
void SaveFindReplaceSettings();
