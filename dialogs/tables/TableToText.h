#pragma once
// The Convert Table to Text dialog: what separates the text of the cells,
// paragraph end marks, tabs, commas or a character of the user's.

#include <vector>

#include "foundation/controls/EditW.h"
#include "foundation/forms/StdDlgForm.h"
#include "platform/gui/Edit.h"
#include "platform/gui/Label.h"
#include "platform/gui/RadioButton.h"
#include "platform/rtl/SysTypes.h"

class TTableToTextForm : public TStdDlgForm {
public:
    // separator: 2 paragraph end marks, 44 comma, below 32 tab, else the
    // character.
    explicit TTableToTextForm(Integer separator);

    TLabel SeparateLbl;
    TRadioButton ParRadBtn, TabRadBtn, CommaRadBtn, OtherRadBtn;
    TEditW Edt;

    // The chosen separator code (9 for a character below 32).
    Integer Separator() const;
    void DlgButtonClick(TControl& sender) override;

private:
    void RadBtnClick();

    std::vector<TRadioButton*> group_;
};

// Presets from and, on OK, stores in the "TableToText_CellSep" option;
// true on OK.
bool ExecuteTableToTextDialog(Integer& separator);
