#pragma once
// The Paragraph Format dialog: a private copy of a paragraph record
// (alignment, outline level, indents, spacing, line spacing, line and page
// break options) edited with lengths shown in the user's measurement unit
// and stored in twips; the caller's record changes only on OK.

#include <utility>
#include <vector>

#include "foundation/styles/FormatRecords.h"
#include "document/model/Section.h"
#include "foundation/controls/UpDownEdit.h"
#include "foundation/forms/DlgFormManager.h"
#include "foundation/forms/StdDlgForm.h"
#include "platform/gui/Button.h"
#include "platform/gui/CheckBox.h"
#include "platform/gui/ComboBox.h"
#include "platform/gui/Label.h"
#include "platform/gui/Menus.h"
#include "platform/gui/PageControl.h"
#include "platform/rtl/SysTypes.h"

class TDoc;

// Flags of the dialog: undefined values allowed; the outline level fixed.
constexpr Byte pfUndefinedAllowed = 1;
constexpr Byte pfFixedOutlineLevel = 2;

class TParFormatForm : public TStdDlgForm {
public:
    // Rows of the first-line and line-spacing lists.
    enum { fiNone, fiIndent, fiOutdent };
    enum { lsSingle, lsOneAndHalf, lsDouble, lsAtLeast, lsExactly, lsMultiple };

    // Only the page height and the text width of the page parameters are
    // used, for the ranges.
    TParFormatForm(const TParFormat& format, const TPageParams& page, Byte flags);

    TParFormat Data;
    Byte Flags;
    TDlgFormManager Manager;

    void DlgButtonClick(TControl& sender) override;

    // The document's default tab width, which the Tabs dialog shows.
    Integer DefaultTabWidth = 720;

    // "Tabs...": the tab table of the record in the Tabs dialog; "Copy":
    // the record to the paragraph-format clipboard; "Paste": its indents,
    // spacing, alignment, breaks and tabs into the record.
    void EditTabs();
    void CopyFormat();
    void PasteFormat();
    // "Default...": the checked record (without table level) to
    // the whole text of the default template, when the user agrees.
    void MakeDefault();

    TPageControl Pages;
    TTabSheet IndentsPage, BreaksPage;
    TLabel AlignLbl, OutlineLvlLbl, LILbl, RILbl, FILbl, FIAtLbl, BeforeLbl, AfterLbl, LineSpacingLbl;
    TComboBox AlignCmbBx, OutlineLvlCmbBx, FICmbBx, LineSpacingCmbBx;
    TUpDownEdit LIUpDnEdt, RIUpDnEdt, FIUpDnEdt, SpaceBeforeUpDnEdt, SpaceAfterUpDnEdt, LineSpacingValUpDnEdt;
    TCheckBox ContextSpaceChkBx;
    TCheckBox KeepWithNextChkBx, KeepIntactChkBx, PageBreakChkBx, WidowOrphanChkBx, DontHyphChkBx, LineNumChkBx;
    TButton DefBtn, TabsBtn, CopyBtn, PasteBtn;
    // "Set Undefined State", on the lists and length edits when undefined
    // values are allowed: the slot of the control it was opened on becomes
    // undefined (an outdent first going back into the left indent, the
    // line spacing with its mode) and every control shows the record.
    TPopupMenu SetUndefValPopupMenu;
    void SetUndefinedState(const TControl& control);

private:
    bool Undefined() const { return (Flags & pfUndefinedAllowed) != 0; }
    void GetDataFromControls(TControl* sender);
    void SetDataToControls();
    void FirstLineKindChanged();
    void FirstLineValueChanged();
    void LineSpacingKindChanged();
    void SetLineUnit(bool lines);
    void TakeBackOutdent();
    // The controls the undefined-state menu serves, each with its slot.
    std::vector<std::pair<TControl*, int>> UndefinableSlots();
    void AttachUndefinedMenu();

    Integer pageHeight_;
    int lineUnitLines_ = -1;  // 1 lines, 0 points; undetermined at first
};

// Paragraph Format on the record (mode 0 plain, 2 with a heading in the
// selection, 3 for the Format Brush's record; bit 0 allows undefined
// values, bit 1 fixes the outline level), the ranges from the page of the
// document's caret, with the help topic given; true on OK, and only then is
// the record changed.
bool ExecuteParFormatDialog(TDoc& doc, TParFormat& format, Byte mode, Integer helpTopic);
