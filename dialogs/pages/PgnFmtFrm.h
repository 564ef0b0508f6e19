#pragma once
// The Page Numbering Format dialog: a section's page-number style and
// whether its numbering continues from the previous section or restarts at
// a number. It edits private copies; the caller's values change only on OK
// and only when something changed.

#include <vector>

#include "foundation/controls/UpDownEdit.h"
#include "foundation/forms/StdDlgForm.h"
#include "platform/gui/ComboBox.h"
#include "platform/gui/GroupBox.h"
#include "platform/gui/Label.h"
#include "platform/gui/RadioButton.h"
#include "platform/rtl/SysTypes.h"

class TPgnFmtForm : public TStdDlgForm {
public:
    // format: pnDecimal .. pnUpperRoman; start: ContinuePageNumbers or the
    // section's first page number.
    TPgnFmtForm(Byte format, Integer start);

    Byte Format;
    Integer Start;

    TLabel NumFmtLbl;
    TComboBox NumFmtCmbBx;
    TGroupBox NumberingGrpBx;
    TRadioButton ContRadBtn, RestartRadBtn;
    TUpDownEdit InitNumUpDnEdt;

private:
    std::vector<TRadioButton*> group_;
    bool showing_ = false;
};

// Runs the dialog; true on OK (also when nothing changed), and then the
// values are written when the format or the start changed.
bool ExecutePageNumberingDialog(Byte& format, Integer& start);
