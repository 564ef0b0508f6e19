// The "Specify Password" dialog for saving encrypted documents.

#include "formats/export/encryption/EncPswdForSaving.h"

#include <cstdint>
#include <memory>

#include "formats/export/encryption/Encrypt.h"
#include "formats/import/encryption/EncryptedInput.h"
#include "foundation/forms/DlgButton.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/settings/Options.h"
#include "platform/gui/Gdi.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/MulDiv.h"
#include "platform/sys/Ticks.h"

namespace {

// "ReuseEncPass": the remembered password is suggested for new encrypted
// documents.
constexpr Byte SuggestPasswordBit = 0x02;


}  // namespace

// Builds the dialog from the saved option and the session's password. A remembered password
// travels from KeepForSession through SessionPassword back into both boxes here, while key timing
// goes to the encryption manager. The check box gets its state before its handler is attached, so
// setting it up does not write the option.
TEncPswdForSavingForm::TEncPswdForSavingForm() : TStdDlgForm(330, 300) {
    SetCaption("Specify Password");
    InfoLbl.SetParent(this);
    InfoLbl.SetCaption(
        "Please specify the password you would like to use to open this document in future (Quorvane passwords are "
        "case sensitive).");
    InfoLbl.SetBounds(ScaleDesign(10), ScaleDesign(8), ScaleDesign(310), ScaleDesign(30));
    // The edit sits 18 design units below its label: with top 44 it spans 62 to 83, clear of the
    // next label at 88.
    const auto placeEdit = [this](TLabel& label, const char* caption, TEditW& edit, int top) {
        label.SetParent(this);
        label.SetCaption(caption);
        label.SetBounds(ScaleDesign(10), ScaleDesign(top), ScaleDesign(310), ScaleDesign(16));
        edit.SetParent(this);
        edit.SetBounds(ScaleDesign(10), ScaleDesign(top + 18), ScaleDesign(310), ScaleDesign(21));
        edit.MaxLength = MaxPasswordLength;
        edit.PasswordChar = u'*';
        // The key itself is neither read nor changed; just the moment of the press is used.
        edit.OnKeyPress = [this](TEdit&, char16_t&) { FeedKeyTiming(); };
    };
    placeEdit(Pswd1Lbl, "&Enter password:", Pswd1Edt, 44);
    placeEdit(Pswd2Lbl, "&Re-enter password:", Pswd2Edt, 88);
    SuggestChkBx.SetParent(this);
    SuggestChkBx.SetCaption("&Suggest this password when creating other encrypted documents.");
    SuggestChkBx.SetBounds(ScaleDesign(10), ScaleDesign(136), ScaleDesign(310), ScaleDesign(30));
    NoteLbl.SetParent(this);
    NoteLbl.SetCaption(
        "For maximum security, this password will be encrypted and stored in RAM for the current Quorvane working "
        "session only. No password will ever be saved to your hard disk.");
    NoteLbl.SetBounds(ScaleDesign(28), ScaleDesign(168), ScaleDesign(292), ScaleDesign(44));
    WarningLbl.SetParent(this);
    WarningLbl.SetCaption(
        "Attention! Quorvane uses a very strong type of encryption which cannot be cracked. Safeguard your password "
        "very carefully. If you lose a document password, you will not be able to open that document and access the "
        "information inside. Please be cautious!");
    WarningLbl.SetBounds(ScaleDesign(10), ScaleDesign(214), ScaleDesign(310), ScaleDesign(56));
    const bool suggest = (Options.LoadSave.ReuseEncPass & SuggestPasswordBit) != 0;
    SuggestChkBx.SetChecked(suggest);
    // Both boxes are filled so that an unchanged suggestion passes the match check on OK.
    if (suggest && !SessionPassword.empty()) {
        const AnsiString remembered = GetEncryptionManager().RevealString(SessionPassword);
        Pswd1Edt.SetText(remembered);
        Pswd2Edt.SetText(remembered);
    }
    SuggestChkBx.OnClick = [this](TCheckBox&) { SuggestChkBxClick(); };
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
              Width(), Height());
    // Without this start value the first key press would be measured from tick 0.
    lastKeyTick_ = GetTickCount();
    ready_ = true;
}

void TEncPswdForSavingForm::FeedKeyTiming() {
    const Cardinal now = GetTickCount();
    // The casts keep the low byte of the elapsed ticks. From 0x12345 to 0x12377 the subtraction
    // gives 0x10032, and 0x32, or 50 ms, goes to the pool.
    GetEncryptionManager().AddEntropy(static_cast<Byte>(static_cast<std::int16_t>(now - (lastKeyTick_ & 0xFFFF))));
    lastKeyTick_ = now;
}

// Obscuring keys the shared encryption manager anew, as revealing does, so neither may happen
// between MakeHeader and the last Encrypt of a document. An empty entry stores an empty string,
// which the constructor does not suggest.
void TEncPswdForSavingForm::KeepForSession() {
    SessionPassword = GetEncryptionManager().ObscureString(Pswd1Edt.Text());
}

void TEncPswdForSavingForm::SuggestChkBxClick() {
    if (!ready_) return;
    // Other bits of the option survive: 0x05 becomes 0x07 when the box is checked and 0x05 again
    // when it is cleared.
    Options.LoadSave.ReuseEncPass = static_cast<Byte>((Options.LoadSave.ReuseEncPass & ~SuggestPasswordBit) |
                                                      (SuggestChkBx.Checked() ? SuggestPasswordBit : 0));
    if (SuggestChkBx.Checked()) KeepForSession();
    // The option is already changed at this point and Cancel does not restore it. DlgButtonClick
    // recognizes the new caption, so both texts must stay the same.
    if (TDlgButton* cancel = Buttons->Buttons[1]) cancel->SetCaption("Close");
}

void TEncPswdForSavingForm::DlgButtonClick(TControl& sender) {
    auto* button = dynamic_cast<TDlgButton*>(&sender);
    // The inherited handler goes first, so that a refusal below has the last word on ModalResult.
    TStdDlgForm::DlgButtonClick(sender);
    if (button == nullptr) return;
    if (button->Kind == 1) {
        if (button->Caption() == "Close") KeepForSession();
        return;
    }
    if (button->Kind != 0) return;
    // Each failed check keeps the dialog open on the box it names.
    const auto refuse = [this](const AnsiString& text, TEditW& box, bool warning, bool clearFirst) {
        if (warning) ShowWarningMessage(text);
        else ShowInfoMessage(text);
        if (clearFirst) Pswd1Edt.SetText(AnsiString());
        box.SetFocus();
        ModalResult = 0;
    };
    // Each refusal returns at once, so this reference is not read after its box has been cleared.
    const WideString& first = Pswd1Edt.WideText();
    if (first.empty()) return refuse("Please specify a non-blank password.", Pswd1Edt, false, false);
    if (Integer(first.size()) < MinPasswordLength) {
        return refuse(Format("The password cannot be shorter than %d characters.", MinPasswordLength), Pswd1Edt,
                      false, true);
    }
    if (Pswd2Edt.WideText().empty()) return refuse("Please reenter password.", Pswd2Edt, false, false);
    if (Pswd2Edt.WideText() != first) return refuse("Both password entries must match.", Pswd1Edt, true, true);
    // The password is kept whether or not the box is checked; the option bit decides if the next
    // dialog suggests it.
    KeepForSession();
}

bool AskPasswordForSaving(AnsiString& password) {
    auto form = std::make_unique<TEncPswdForSavingForm>();
    // On any other result the caller's string stays untouched.
    if (form->ShowModal() != 1) return false;
    password = form->Pswd1Edt.Text();
    return true;
}
