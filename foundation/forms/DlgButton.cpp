/*
 * Sets up a bar button from a table indexed by kind, which must be 0 to 2, and tells the bar of a
 * click after the inherited handling.
 */
#include "foundation/forms/DlgButton.h"

#include "foundation/forms/DlgButtons.h"

namespace {

struct TKindInfo {
    const char* Caption;
    int ModalResult;
};
constexpr TKindInfo kKinds[3] = {{"OK", 1}, {"Cancel", 2}, {"Apply", 1}};

}  // namespace

TDlgButton::TDlgButton(TDlgButtons& bar, Byte kind) : Kind(kind), bar_(bar) {
    SetCaption(kKinds[kind].Caption);
    ModalResult = kKinds[kind].ModalResult;
    Default = kind == 0;
    Cancel = kind == 1;
}

void TDlgButton::Click() {
    TButton::Click();
    bar_.ButtonClick(*this);
}
