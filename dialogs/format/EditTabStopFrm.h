#pragma once
// The "Tab position" dialog: one tab position typed in the user's
// measurement unit, 15 to 31680 twips; the Tabs dialog asks it when a stop
// is added or moved.

#include "foundation/controls/UpDownEdit.h"
#include "foundation/forms/StdDlgForm.h"
#include "platform/gui/Label.h"
#include "platform/rtl/SysTypes.h"

class TEditTabStopForm : public TStdDlgForm {
public:
    // The edit shows the stop's position, or nothing for UndefinedAttr.
    explicit TEditTabStopForm(Integer stop);

    // The typed position as a left stop without leader (positions below
    // 15 twips become 15).
    Cardinal Stop() const;

    void DlgButtonClick(TControl& sender) override;

    TLabel TabStopLbl;
    TUpDownEdit TabStopUpDnEdt;
};

// Asks for a position, starting from the stop's (UndefinedAttr: an empty
// edit); on OK the stop becomes a left stop without leader at the typed
// position and true is returned.
bool ExecuteTabPositionDialog(Integer& stop);
