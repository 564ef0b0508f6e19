#pragma once
// The "Go To" window: a small stay-on-top window that moves the caret of
// the active document to a page, section, paragraph, line, footnote,
// endnote or table by its number (or a step back or on, "-2", "+3"), to
// the next or previous one, or to a bookmark chosen by name. While it has
// the focus the document shows its caret as an inverted rectangle, so that
// the place the caret went shows. One instance is made on first use and
// only ever hidden.

#include <vector>

#include "foundation/controls/UpDownEdit.h"
#include "foundation/forms/FormEx.h"
#include "platform/gui/Button.h"
#include "platform/gui/ComboBox.h"
#include "platform/gui/Label.h"
#include "platform/gui/ListBox.h"
#include "platform/gui/RadioButton.h"
#include "platform/rtl/SysTypes.h"

class TDoc;
struct TDocPosition;

class TGoToForm : public TFormEx {
public:
    TGoToForm();

    // Refreshes the window and shows it in front with the number edit
    // focused.
    void Open();
    // Chooses the list row of the kind (the first row when the kind is not
    // listed) and refreshes.
    void SelectKind(Byte kind);
    // The kind of the chosen row.
    Byte Kind() const;
    // The rows (without "Page" outside the page view), the prompt, the
    // edit's limit, the item at the caret and the buttons' states, from the
    // active document.
    void Refresh();
    // "Go"/"Next": to the typed number or step, or to the next item, or to
    // the chosen bookmark; a number out of range is reported and nothing
    // moves.
    void GoToBtnClick();
    // "Previous": to the item before the caret's.
    void PrevBtnClick();

    void SetVisible(bool visible) override;
    void WndProc(TMessage& message) override;

    TLabel GoToLbl;
    TListBox GoToLstBx;
    TLabel NumLbl;
    TUpDownEdit NumUpDnEdt;
    TComboBox NameCmbBx;
    TLabel SortByLbl;
    TRadioButton SortByNameRadBtn;
    TRadioButton SortByLocatRadBtn;
    TButton PrevBtn;
    TButton GoToBtn;
    TButton CloseBtn;

protected:
    void CreateParams(TCreateParams& params) override;

private:
    void FillKinds(bool withPages);
    void RefreshBookmarks(TDoc& doc);
    // The caret at the place, nothing selected, scrolled into view.
    void MoveCaret(TDoc& doc, const TDocPosition& place);

    // Clear while the window changes its own controls.
    bool ready_ = false;
    // The item at the caret of the chosen kind (-1 before the first).
    Integer current_ = -1;
    std::vector<TRadioButton*> sortGroup_;
};

// The window, made on first use.
TGoToForm& GetGoToForm();
// The window once it was made, else nullptr.
TGoToForm* ExistingGoToForm();
// Refreshes the window while it shows (the main window's interface update
// runs it, so that the window follows the caret and the document); makes
// no window.
void RefreshShownGoToForm();
