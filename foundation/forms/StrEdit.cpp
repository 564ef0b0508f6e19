/*
 * Runs a modal one-line text prompt whose text reaches the caller only when the dialog ends with
 * 1, so any other ending leaves the caller's string as it was.
 */
#include "foundation/forms/StrEdit.h"

#include "foundation/forms/DlgButton.h"
#include "foundation/graphics/ScreenScaling.h"
#include "platform/rtl/MulDiv.h"

Integer StrEditMaxLength = 0;

TStrEditForm::TStrEditForm() : TStdDlgForm(325, 65) {
    StrEdt.SetParent(this);
    StrEdt.SetBounds(ScaleDesign(7), ScaleDesign(7), ScaleDesign(310), ScaleDesign(21));
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
              Width(), Height());
}

void TStrEditForm::DlgButtonClick(TControl& sender) {
    // The base runs first so that a refusal below has the last word on the modal result.
    TStdDlgForm::DlgButtonClick(sender);
    auto* button = dynamic_cast<TDlgButton*>(&sender);
    if (button == nullptr || button->Kind != 0 || !Validator) return;
    if (!Validator(StrEdt.Text())) {
        StrEdt.SetFocus();
        ModalResult = 0;
    }
}

bool ExecuteStrEditDialog(AnsiString& text, const AnsiString& caption, const TStrValidator& validator) {
    auto form = std::make_unique<TStrEditForm>();
    form->SetCaption(caption);
    form->StrEdt.SetText(text);
    // Read for each dialog and not reset here, so a limit lasts until it is changed.
    form->StrEdt.MaxLength = StrEditMaxLength;
    form->Validator = validator;
    if (form->ShowModal() != 1) return false;
    text = form->StrEdt.Text();
    return true;
}
