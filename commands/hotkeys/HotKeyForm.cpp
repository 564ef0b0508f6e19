/*
 * Lets the user give one item a key, by pressing it, picking a free one or clearing it. The form
 * only edits the code in its box; ExecuteHotKeyDialog hands it to the caller, who has to store it.
 * On OK, DlgButtonClick runs AcceptKeyForOwner, which may already take the key from its old owner
 * in the hot-key manager.
 */
#include "commands/hotkeys/HotKeyForm.h"

#include <memory>

#include "commands/HotKeyManager.h"
#include "commands/hotkeys/ChooseHotKeyFrm.h"
#include "foundation/forms/FormEx.h"
#include "foundation/forms/MessageDlg.h"
#include "platform/rtl/Format.h"

bool AcceptKeyForOwner(Integer code, const AnsiString& newOwner) {
    const AnsiString text = KeyCodeToText(code);
    if (IsReservedKey(code)) {
        ShowWarningMessage(Format("The \"%s\" hot key is reserved. Please choose another hot key.", text));
        return false;
    }
    THotKeyManager& keys = GetHotKeyManager();
    const AnsiString owner = keys.KeyOwnerName(code);
    // Both tests must pass: a key that is not free still leads to the question, even when its
    // owner has no name.
    if (owner.empty() && keys.IsKeyFree(code)) return true;
    const AnsiString question = Format(
        "The \"%s\" hot key is already assigned to the \"%s\" command.\rWould you like to reassign this hot key to "
        "the \"%s\" command?",
        text, owner, newOwner);
    if (ShowMessageDlg(question, mtConfirmation, mbYes | mbNo) != IDYES) return false;
    // From here the key has no owner until the caller assigns it, so a true result should be
    // followed by the assignment.
    keys.TakeKeyFromOwner(code);
    return true;
}

THotKeyForm::THotKeyForm(Integer code, const AnsiString& caption, bool allowChords)
    : TStdDlgForm(249, 160), startCode_(code), caption_(caption) {
    SetCaption("Hot Key");
    const auto place = [this](TControl& c, int x, int y, int w, int h) { PlaceDesigned(c, *this, x, y, w, h); };
    place(HotKeyLbl, 8, 8, 233, 16);
    HotKeyLbl.SetCaption("&Hot key:");
    HotKeyLbl.FocusControl = &HotKey;
    place(HotKey, 8, 26, 150, 21);
    HotKey.SupportsComplexHotKeys = allowChords;
    HotKey.SetHotKey(code);
    place(ChooseBtn, 162, 25, 24, 23);
    ChooseBtn.SetCaption("...");
    ChooseBtn.Hint = "Choose from the list of unused hot keys";
    ChooseBtn.OnClick = [this](TButton&) {
        Integer chosen = 0;
        if (ChooseFreeHotKey(chosen, HotKey.SupportsComplexHotKeys)) HotKey.SetHotKey(chosen);
        HotKey.SetFocus();
    };
    place(ClearBtn, 190, 25, 51, 23);
    ClearBtn.SetCaption("C&lear");
    ClearBtn.OnClick = [this](TButton&) {
        HotKey.SetHotKey(0);
        HotKey.SetFocus();
    };
    place(InfoLbl, 8, 56, 233, 64);
    InfoLbl.SetCaption(
        "Click the \"Hot key\" box above, and press\rthe required hot key on your keyboard.\rOr click the three dots "
        "button in this dialog,\rto choose from the list of unused hot keys.");
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
              Width(), Height());
}

void THotKeyForm::DlgButtonClick(TControl& sender) {
    // The base class sets ModalResult first; what follows only decides whether an OK may stand.
    TStdDlgForm::DlgButtonClick(sender);
    if (ModalResult != 1) return;
    const Integer code = HotKey.HotKey();
    // Clearing the key or keeping the one the dialog opened with needs no question. Without the
    // startCode_ test, the item would be asked about its own key.
    if (code == 0 || code == startCode_ || AcceptKeyForOwner(code, caption_)) return;
    // Zero keeps the dialog open, so that another key can be tried.
    ModalResult = 0;
    HotKey.SetFocus();
}

bool ExecuteHotKeyDialog(Integer& code, const AnsiString& caption, bool allowChords) {
    auto form = std::make_unique<THotKeyForm>(code, caption, allowChords);
    if (form->ShowModal() != 1) return false;
    code = form->HotKey.HotKey();
    return true;
}
