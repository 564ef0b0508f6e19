#pragma once
// The "Set Undefined State" context menu of the format dialogs, chosen as
// a person would: opened on the control from the keyboard, its item taken
// by the access key.

#include "platform/gui/TestHooks.h"
#include "platform/gui/WinControl.h"

namespace qrv::test {

inline void ChooseUndefinedState(TWinControl& control) {
    OnNextModalForm([](HWND popup) { InjectKey('U', U'u', popup); });
    control.Perform(WM_CONTEXTMENU, 0, -1);
    OnNextModalForm(nullptr);
}

}  // namespace qrv::test
