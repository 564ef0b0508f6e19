#pragma once
// One button of a dialog button bar: OK (kind 0, the default button),
// Cancel (kind 1, the Esc button) or Apply (kind 2).

#include "platform/gui/Button.h"

class TDlgButtons;

class TDlgButton : public TButton {
public:
    TDlgButton(TDlgButtons& bar, Byte kind);
    // The button's own click (modal result, OnClick), then the bar's.
    void Click() override;

    const Byte Kind;

private:
    TDlgButtons& bar_;
};
