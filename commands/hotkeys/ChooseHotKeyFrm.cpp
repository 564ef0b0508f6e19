/*
 * Offers the free keys as a list and hands back the code of the chosen one. Each row's object
 * holds the key code, so ChosenKey needs no parsing of the row text.
 */
#include "commands/hotkeys/ChooseHotKeyFrm.h"

#include <memory>

#include "commands/HotKeyManager.h"
#include "foundation/forms/FormEx.h"

TChooseHotKeyFrm::TChooseHotKeyFrm(bool withChords) : TStdDlgForm(195, 267) {
    SetCaption("Choose Hot Key");
    PlaceDesigned(LstBx, *this, 8, 8, 179, 220);
    for (Integer code : GetHotKeyManager().CollectFreeKeys(withChords)) LstBx.AddItem(KeyCodeToText(code), code);
    if (LstBx.Count() > 0) LstBx.SetItemIndex(0);
    // The check on the row keeps a double-click in an empty list from closing the dialog.
    LstBx.OnDblClick = [this](TListBox& box) {
        if (box.ItemIndex() >= 0) DlgButtonClick(box);
    };
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
              Width(), Height());
}

Integer TChooseHotKeyFrm::ChosenKey() const {
    const int row = LstBx.ItemIndex();
    return row < 0 ? 0 : static_cast<Integer>(LstBx.Object(row));
}

bool ChooseFreeHotKey(Integer& code, bool withChords) {
    auto form = std::make_unique<TChooseHotKeyFrm>(withChords);
    // OK without a row counts as a cancel, and the caller's code is then left untouched.
    if (form->ShowModal() != 1 || form->ChosenKey() == 0) return false;
    code = form->ChosenKey();
    return true;
}
