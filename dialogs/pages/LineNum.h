#pragma once
// The Line Numbers dialog: whether the lines of a section are numbered,
// the first number, the distance from the text ("Auto" for 0), every how
// many lines a number shows and when the count restarts. It edits a private
// copy of the line-numbering part of a page record; the caller's record
// changes only on OK.

#include "document/model/Section.h"
#include "foundation/controls/UpDownEdit.h"
#include "foundation/forms/DlgFormManager.h"
#include "foundation/forms/StdDlgForm.h"
#include "platform/gui/CheckBox.h"
#include "platform/gui/GroupBox.h"
#include "platform/gui/Label.h"
#include "platform/gui/RadioButton.h"

// The four line-numbering fields of a page record, copied whole.
struct TLineNumbering {
    Integer CountBy = 0;   // 0: no line numbers; n: every n-th line
    Integer Distance = 0;  // from the text, twips; 0: automatic
    Integer StartAt = 1;
    Byte Restart = lnRestartEachPage;
    bool operator==(const TLineNumbering&) const = default;

    static TLineNumbering Of(const TPageParams& params);
    void StoreIn(TPageParams& params) const;
};

class TLineNumForm : public TStdDlgForm {
public:
    explicit TLineNumForm(const TLineNumbering& numbering);

    TLineNumbering Data;
    TDlgFormManager Manager;

    // With numbering on, the first invalid edit (start at, distance,
    // count by) is reported and the result is false; with it off nothing
    // is checked.
    bool ValidateData();
    void DlgButtonClick(TControl& sender) override;

    TCheckBox EnableChkBx;
    TLabel StartAtLbl, DistLbl, ModLbl;
    TUpDownEdit StartAtEdt, DistEdt, ModEdt;
    TGroupBox NumberingGrpBx;
    TRadioButton PageRadBtn, SectRadBtn, ContRadBtn;

private:
    void GetDataFromControls(TControl* sender);
    void SetDataToControls();

    std::vector<TRadioButton*> restartGroup_;
};

// Runs the dialog on the record; true on OK, and only then is it written.
bool ExecuteLineNumbersDialog(TLineNumbering& numbering);
