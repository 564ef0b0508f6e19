#pragma once
// The Delete Cells dialog: the cells after the deleted ones move left or
// up.

#include "foundation/forms/StdDlgForm.h"
#include "platform/gui/RadioButton.h"

#include <vector>

class TDelCellsForm : public TStdDlgForm {
public:
    explicit TDelCellsForm(bool shiftLeft);

    TRadioButton LeftRadBtn, UpRadBtn;

private:
    std::vector<TRadioButton*> group_;
};

// shiftLeft comes preset and holds the choice on OK; true on OK.
bool ExecuteDeleteCellsDialog(bool& shiftLeft);
