// The Delete Cells dialog.

#include "dialogs/tables/DelCells.h"

#include <memory>

#include "dialogs/tables/TableDialogLayout.h"
#include "foundation/forms/FormEx.h"

// Asks which way the remaining cells close the gap: the caller's flag selects the first radio
// button, and only OK writes the choice back.
TDelCellsForm::TDelCellsForm(bool shiftLeft) : TStdDlgForm(200, 92) {
    SetCaption("Delete Cells");
    PlaceDesigned(LeftRadBtn, *this, 16, 12, 170, 18);
    LeftRadBtn.SetCaption("Shift cells &left");
    PlaceDesigned(UpRadBtn, *this, 16, 36, 170, 18);
    UpRadBtn.SetCaption("Shift cells &up");
    group_ = {&LeftRadBtn, &UpRadBtn};
    // Both buttons get the address of the same member list, which already names them both.
    for (TRadioButton* radio : group_) radio->SetGroup(&group_);
    (shiftLeft ? LeftRadBtn : UpRadBtn).Select();
    CenterTableDialog(*this);
}

bool ExecuteDeleteCellsDialog(bool& shiftLeft) {
    auto form = std::make_unique<TDelCellsForm>(shiftLeft);
    if (form->ShowModal() != 1) return false;
    shiftLeft = form->LeftRadBtn.Checked();
    return true;
}
