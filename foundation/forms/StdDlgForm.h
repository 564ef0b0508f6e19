#pragma once
// A standard dialog: a form with a bar of dialog buttons (OK and Cancel
// unless the dialog changes ButtonIndexes) whose clicks reach
// DlgButtonClick.

#include <memory>

#include "foundation/forms/DlgButtons.h"
#include "foundation/forms/FormEx.h"

class TControl;

class TStdDlgForm : public TFormEx {
public:
    // The client size in design pixels; the form is rescaled to the screen
    // before the buttons are laid out.
    TStdDlgForm(int clientWidth, int clientHeight);
    ~TStdDlgForm() override;

    // The clicks of the bar's buttons, and of other controls that accept
    // the dialog (the base then sets the modal result to 1); dialogs
    // override it to check or apply their data, and may set the modal
    // result back to 0 to keep the dialog open.
    virtual void DlgButtonClick(TControl& sender);

    std::unique_ptr<TDlgButtons> Buttons;
};
