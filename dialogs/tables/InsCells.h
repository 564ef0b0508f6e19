#pragma once
// The Insert Cells dialog: the new cells push the selected ones right or
// down.

#include "foundation/forms/StdDlgForm.h"
#include "platform/gui/RadioButton.h"

#include <vector>

class TInsCellsForm : public TStdDlgForm {
public:
    explicit TInsCellsForm(bool shiftDown);

    TRadioButton RightRadBtn, DnRadBtn;

private:
    std::vector<TRadioButton*> group_;
};

// shiftDown comes preset and holds the choice on OK; true on OK.
bool ExecuteInsertCellsDialog(bool& shiftDown);
