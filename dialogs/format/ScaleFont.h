#pragma once
// The "Proportional Font Scaling" dialog: the percentage by which the font
// sizes of the selection are scaled, starting from the last one accepted.

#include "foundation/controls/UpDownEdit.h"
#include "foundation/forms/StdDlgForm.h"
#include "platform/gui/Label.h"
#include "platform/rtl/SysTypes.h"

class TScaleFontForm : public TStdDlgForm {
public:
    TScaleFontForm();

    // OK keeps the dialog open while the percentage is no valid number.
    void DlgButtonClick(TControl& sender) override;

    TLabel PercentageLbl;
    TUpDownEdit PercentageUpDnEdt;
};

// Shows the dialog on the last factor used (option "LastFntScaleFactor",
// 1 to 1000 percent); OK keeps the typed factor as the last one used. True
// only on OK with a factor other than 100, which then is in percent.
bool ExecuteFontScalingDialog(Integer& percent);
