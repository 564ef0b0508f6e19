#pragma once
// The "Writing Target" dialog: the amount of text (characters without or
// with spaces, or words) to add to the active document. The progress
// counts from the document's count of that unit when the target was set
// (kept when the dialog is closed again with the same unit); the last
// amount and unit entered are offered for the next document.

#include "foundation/controls/UpDownEdit.h"
#include "foundation/forms/StdDlgForm.h"
#include "platform/gui/CheckBox.h"
#include "platform/gui/ComboBox.h"
#include "platform/gui/Label.h"
#include "platform/rtl/SysTypes.h"

class TDoc;

class TTargetForm : public TStdDlgForm {
public:
    explicit TTargetForm(TDoc& doc);

    TDoc& Doc;
    TCheckBox ChkBx;
    TUpDownEdit Edt;
    TComboBox CmbBx;
    TLabel Lbl;

    void ChkBxClick();
    // OK with an invalid amount shows the edit's message and stays.
    void DlgButtonClick(TControl& sender) override;
    // The dialog's choice given to the document (after OK).
    void Apply();
};

// The whole document's count (main text and notes, no selection) of a
// target unit: 0 characters without spaces, 1 with spaces, 2 words.
Integer WritingTargetCount(TDoc& doc, Integer kind);
// The dialog on the active document; true on OK.
bool RunWritingTargetDialog();
