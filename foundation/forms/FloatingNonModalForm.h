#pragma once
// A floating tool window: placed only at its first showing, at its saved
// place pulled back inside the screen, or without one by the main window
// (centred at its bottom, DockRows status-bar heights up); later showings
// keep wherever the user moved it.

#include "foundation/forms/FormEx.h"

class TFloatingNonModalForm : public TFormEx {
public:
    // Nothing while the form is visible. The first call places the form
    // (when it has a saved place); then the form is shown when asked.
    void ShowFloating(bool show);

    // Status-bar heights between the first place's bottom and the main
    // window's: one keeps the status bar (and the progress of the work the
    // window starts) in sight.
    Byte DockRows = 1;
    Integer ShowCount = 0;
    Integer SavedLeft = static_cast<Integer>(0x80000000u);  // 0x80000000: no saved place
    Integer SavedTop = 0;
};
