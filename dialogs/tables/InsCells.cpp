// The Insert Cells dialog.

#include "dialogs/tables/InsCells.h"

#include <memory>

#include "dialogs/tables/TableDialogLayout.h"
#include "foundation/forms/FormEx.h"

// Asks which way existing cells make room for new ones; the caller's flag sets the starting button
// and stays unchanged unless OK is pressed.
TInsCellsForm::TInsCellsForm(bool shiftDown) : TStdDlgForm(200, 92) {
    SetCaption("Insert Cells");
    PlaceDesigned(RightRadBtn, *this, 16, 12, 170, 18);
    RightRadBtn.SetCaption("Shift cells &right");
    PlaceDesigned(DnRadBtn, *this, 16, 36, 170, 18);
    DnRadBtn.SetCaption("Shift cells &down");
    group_ = {&RightRadBtn, &DnRadBtn};
    // The list is filled before its address is given out, so each button finds its partner there.
    for (TRadioButton* radio : group_) radio->SetGroup(&group_);
    (shiftDown ? DnRadBtn : RightRadBtn).Select();
    CenterTableDialog(*this);
}

bool ExecuteInsertCellsDialog(bool& shiftDown) {
    auto form = std::make_unique<TInsCellsForm>(shiftDown);
    if (form->ShowModal() != 1) return false;
    shiftDown = form->DnRadBtn.Checked();
    return true;
}
