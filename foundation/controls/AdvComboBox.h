#pragma once
// The wide combo box with calmer selection events: moving through the open
// list fires no change until the list closes with a choice, a cancelled
// choice leaves the typed text alone, and Up or Down on a closed list
// opens it.

#include <functional>

#include "foundation/controls/ComboBoxW.h"

class TAdvComboBox : public TComboBoxW {
public:
    TAdvComboBox();

    // Set from a cancelled close-up until the next drop-down or selection
    // notification.
    bool SelectionCancelled = false;
    std::function<void(TAdvComboBox& sender)> OnCloseUp;

    void WndProc(TMessage& message) override;

protected:
    void ComboWndProc(TMessage& message, TComboPart part) override;
};
