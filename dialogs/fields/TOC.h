#pragma once
// The Table Of Contents dialog: the title and whether it shows, whether
// page numbers show and stand right-aligned after a tab leader, how many
// heading levels are listed, and where the line formats come from. It
// edits a private copy of the program-wide table-of-contents options; they
// change only on OK.

#include "foundation/controls/UpDownEdit.h"
#include "foundation/forms/DlgFormManager.h"
#include "foundation/forms/StdDlgForm.h"
#include "foundation/settings/Options.h"
#include "platform/gui/CheckBox.h"
#include "platform/gui/ComboBox.h"
#include "platform/gui/Edit.h"
#include "platform/gui/Label.h"

class TTOCForm : public TStdDlgForm {
public:
    explicit TTOCForm(const TGenerateTOC_Options& options);

    TGenerateTOC_Options Data;
    TDlgFormManager Manager;

    // Show levels must be valid (else it is reported and the result is
    // false).
    bool ValidateData();
    void DlgButtonClick(TControl& sender) override;

    TCheckBox ShowTitleChkBx;
    TEdit TitleEdt;
    TCheckBox PageNumChkBx, RightAlignChkBx;
    TLabel LeaderLbl, LevelLbl, FormatLbl;
    TComboBox LeaderCmbBx, FormatCmbBx;
    TUpDownEdit LevelUpDnEdt;

private:
    void GetDataFromControls(TControl* sender);
    void SetDataToControls();
};

// Runs the dialog on the program-wide options (Options.Internal.Toc);
// true on OK, and only then are they replaced.
bool ExecuteTOCDialog();
