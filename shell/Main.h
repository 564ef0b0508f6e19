#pragma once
// The main window, as far as the documents talk to it: the deferred refresh
// of menus, toolbars, document bar and status bar.

#include "platform/rtl/SysTypes.h"

class TMainForm {
public:
    // Sets the flag that the idle handler's next pass refreshes by.
    void RequestUIUpdate() { UIUpdatePending = true; }
    // Carries out a pending refresh at once.
    void UpdateUI() { UIUpdatePending = false; }

    bool UIUpdatePending = false;
    bool StatusRefreshPending = false;
};

// The main window; nullptr before it exists and after it is gone.
TMainForm* GetMainForm();
void SetMainForm(TMainForm* form);
