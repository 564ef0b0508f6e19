#pragma once
// The wide combo box with calmer selection events: a cancelled choice
// leaves the typed text alone, and Up or Down on a closed list opens it
// (so that moving through the items fires no change until the list closes
// with a choice).

#include <functional>

#include "foundation/controls/ComboBoxW.h"

class TAdvComboBox : public TComboBoxW {
public:
    TAdvComboBox();

    // Set from a cancelled close-up until its OnCloseUp has run.
    bool SelectionCancelled = false;
    std::function<void(TAdvComboBox& sender)> OnCloseUp;

    void WndProc(TMessage& message) override;

protected:
    void ComboWndProc(TMessage& message, TComboPart part) override;
};
