#pragma once
// The "Choose Hot Key" dialog: the keys no command, value or symbol has,
// in the hot-key manager's order; a double-click acts as OK.

#include <vector>

#include "foundation/forms/StdDlgForm.h"
#include "platform/gui/ListBox.h"

class TChooseHotKeyFrm : public TStdDlgForm {
public:
    explicit TChooseHotKeyFrm(bool withChords);

    // The code of the chosen row, 0 when none is.
    Integer ChosenKey() const;

    TListBox LstBx;
};

// Shows the dialog; true and the chosen code on OK.
bool ChooseFreeHotKey(Integer& code, bool withChords);
