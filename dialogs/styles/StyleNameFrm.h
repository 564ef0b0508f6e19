#pragma once
// The Style by Name dialog: a box to type a style name of the active
// document or pick it from the sorted list of the document's styles, with
// the description of the style the box names. An empty box is accepted
// (no style); a name the document lacks is refused.

#include "foundation/controls/EditW.h"
#include "foundation/forms/StdDlgForm.h"
#include "platform/gui/Edit.h"
#include "platform/gui/Label.h"
#include "platform/gui/ListBox.h"
#include "platform/gui/Memo.h"
#include "platform/rtl/SysTypes.h"

class TDoc;

class TStyleNameForm : public TStdDlgForm {
public:
    TStyleNameForm(const TDoc& doc, const AnsiString& name);

    // Selects the list's entry equal to the box (case aside) and shows its
    // description; no entry and an empty description when none is.
    void NameChanged();
    // Puts the name of that row into the box.
    void PickRow(int row);
    // OK refuses a name the document has no style of.
    void DlgButtonClick(TControl& sender) override;

    TLabel EdtLbl, DescLbl;
    TEditW Edt;
    TListBox LstBx;
    TMemo DescMemo;

private:
    const TDoc& doc_;
};

// Runs the dialog with name in the box; true on OK, name then holding the
// box's text (empty for no style).
bool ExecuteStyleNameDialog(const TDoc& doc, AnsiString& name);
