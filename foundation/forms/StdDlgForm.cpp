/*
 * Builds a dialog around a button bar, which is laid out only after ReadState has sized the form.
 */
#include "foundation/forms/StdDlgForm.h"

#include "foundation/forms/DlgButton.h"

TStdDlgForm::TStdDlgForm(int clientWidth, int clientHeight) {
    ReadState(clientWidth, clientHeight);
    Buttons = std::make_unique<TDlgButtons>(*this);
    Buttons->OnClick = [this](TDlgButton& sender, Byte) { DlgButtonClick(sender); };
    Buttons->ScaleAndCreate();
}

TStdDlgForm::~TStdDlgForm() = default;

void TStdDlgForm::DlgButtonClick(TControl& sender) {
    // Clicks from the bar's own buttons are left out; this method sets no modal result for them.
    if (dynamic_cast<TDlgButton*>(&sender) == nullptr) ModalResult = 1;
}
