#pragma once
// The "Default Zoom" dialog: the zoom every opened document gets (the
// "DefZoom" setting: 0 off, 10 to 500 a percent, -1 to -4 a fit mode),
// edited on a copy and stored on OK.

#include <vector>

#include "dialogs/windows/ZoomChoices.h"
#include "foundation/controls/UpDownEdit.h"
#include "foundation/forms/StdDlgForm.h"
#include "platform/gui/CheckBox.h"
#include "platform/gui/Label.h"
#include "platform/gui/RadioButton.h"
#include "platform/rtl/SysTypes.h"

class TDefZoomForm : public TStdDlgForm {
public:
    explicit TDefZoomForm(Integer defZoom);

    // OK with the box ticked and an edit neither empty nor valid keeps the
    // dialog open.
    void DlgButtonClick(TControl& sender) override;
    // The controls from the copy: the box ticked when it is not 0, the edit
    // showing a positive value (else empty), the radio of the value; the
    // edit and the radios enabled only while the box is ticked.
    void Refresh();

    TCheckBox AlwaysChkBx;
    TRadioButton ChoiceBtns[ZoomChoiceCount];
    TLabel PercentLbl;
    TUpDownEdit Edt;

    // The copy of "DefZoom" being edited.
    Integer Value;

private:
    std::vector<TRadioButton*> group_;
    bool refreshing_ = false;
};

// Runs the dialog on "DefZoom"; OK stores the choice.
bool ShowDefaultZoomDialog();
