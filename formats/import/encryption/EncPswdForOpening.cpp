// The password prompt for opening encrypted documents.

#include "formats/import/encryption/EncPswdForOpening.h"

#include <cstdint>
#include <memory>

#include "formats/export/encryption/Encrypt.h"
#include "formats/import/encryption/EncryptedInput.h"
#include "foundation/forms/DlgButton.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/settings/Options.h"
#include "platform/gui/Gdi.h"
#include "platform/rtl/MulDiv.h"
#include "platform/sys/Ticks.h"

// Shows the modal password prompt, keeps the typed password for the session and returns it to the
// caller. The constructor places the controls and wires their events: key presses feed the entropy
// pool, while the box, OK and Close go through KeepForSession, which puts the obscured text in
// SessionPassword. OpenEncryptedInput tries that password on later documents while bit 0 of
// ReuseEncPass is set. AskOpeningPassword reads the edit after ShowModal returns, so the form has
// to outlive the modal loop.
TEncPswdForOpeningForm::TEncPswdForOpeningForm() : TStdDlgForm(296, 195) {
    SetCaption("Specify Password");
    PromptLbl.SetParent(this);
    PromptLbl.SetCaption("This document is password-protected. Specify &password:");
    PromptLbl.SetBounds(ScaleDesign(10), ScaleDesign(10), ScaleDesign(274), ScaleDesign(16));
    PasswordEdt.SetParent(this);
    PasswordEdt.SetBounds(ScaleDesign(10), ScaleDesign(30), ScaleDesign(274), ScaleDesign(21));
    PasswordEdt.MaxLength = MaxPasswordLength;
    PasswordEdt.PasswordChar = u'*';
    PasswordEdt.OnKeyPress = [this](TEdit&, char16_t&) {
        const Cardinal now = GetTickCount();
        // The last cast keeps the low byte, so the pool gets the milliseconds since the previous
        // key modulo 256: a pause of 300 ms adds 44.
        GetEncryptionManager().AddEntropy(static_cast<Byte>(static_cast<std::int16_t>(now - (lastKeyTick_ & 0xFFFF))));
        lastKeyTick_ = now;
    };
    MemChkBx.SetParent(this);
    MemChkBx.SetCaption("Try opening &all encrypted documents with this password.");
    MemChkBx.SetBounds(ScaleDesign(12), ScaleDesign(65), ScaleDesign(278), ScaleDesign(34));
    MemChkBx.SetChecked((Options.LoadSave.ReuseEncPass & 1) != 0);
    MemChkBx.OnClick = [this](TCheckBox&) { MemChkBxClick(); };
    NoteLbl.SetParent(this);
    NoteLbl.SetCaption(
        "For maximum security, this password will be encrypted and stored in RAM for the current Quorvane working "
        "session only. No password will ever be saved to your hard disk.");
    NoteLbl.SetBounds(ScaleDesign(30), ScaleDesign(98), ScaleDesign(255), ScaleDesign(52));
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
              Width(), Height());
    lastKeyTick_ = GetTickCount();
    // Until this is set MemChkBxClick returns at once, so nothing done during construction can
    // change the option.
    ready_ = true;
}

void TEncPswdForOpeningForm::KeepForSession() {
    SessionPassword = GetEncryptionManager().ObscureString(PasswordEdt.Text());
}

void TEncPswdForOpeningForm::MemChkBxClick() {
    if (!ready_) return;
    // Replaces bit 0 and leaves the other bits of the option as they were.
    Options.LoadSave.ReuseEncPass = static_cast<Byte>((Options.LoadSave.ReuseEncPass & ~1) | (MemChkBx.Checked() ? 1 : 0));
    if (MemChkBx.Checked()) KeepForSession();
    // The caption doubles as a flag: DlgButtonClick compares it with "Close" to learn that the box
    // was used.
    if (TDlgButton* cancel = Buttons->Buttons[1]) cancel->SetCaption("Close");
}

void TEncPswdForOpeningForm::DlgButtonClick(TControl& sender) {
    auto* button = dynamic_cast<TDlgButton*>(&sender);
    TStdDlgForm::DlgButtonClick(sender);
    if (button == nullptr) return;
    if (button->Kind == 0) {
        if (PasswordEdt.Text().empty()) {
            ShowInfoMessage("Please specify a non-blank password.");
            PasswordEdt.SetFocus();
            // The base handler has already run for this click; putting the result back to 0 is
            // what keeps the dialog open.
            ModalResult = 0;
            return;
        }
        KeepForSession();
    } else if (button->Kind == 1 && button->Caption() == "Close") {
        KeepForSession();
    }
}

bool AskOpeningPassword(AnsiString& password) {
    auto form = std::make_unique<TEncPswdForOpeningForm>();
    if (form->ShowModal() != 1) return false;
    password = form->PasswordEdt.Text();
    return true;
}
