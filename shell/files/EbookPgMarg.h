#pragma once
// TEbookPgMargForm, the "Page margins" dialog of the eBook dialog: the
// four margins and their unit, kept in the "EbookMarg..." settings (the
// numbers with "." as separator).

#include "foundation/controls/EditW.h"
#include "foundation/forms/StdDlgForm.h"
#include "platform/gui/ComboBox.h"
#include "platform/gui/Label.h"

// A margin as typed: a number of at least 0 with "." or "," as
// separator; false for anything else. value gets it with ".".
bool ParseEbookMargin(const AnsiString& text, AnsiString& value);

class TEbookPgMargForm : public TStdDlgForm {
public:
    TEbookPgMargForm();

    // OK stores the entries when each margin is valid; else the warning,
    // focus on the margin and the dialog stays.
    void DlgButtonClick(TControl& sender) override;

    TLabel TopLbl;
    TEditW TopEdt;
    TLabel LeftLbl;
    TEditW LeftEdt;
    TLabel RightLbl;
    TEditW RightEdt;
    TLabel BottomLbl;
    TEditW BottomEdt;
    TLabel UnitLbl;
    TComboBox UnitCmbBx;
};
