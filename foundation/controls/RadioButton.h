#pragma once
// A radio button: a check box drawn as a circle that a click or the space
// key only ever turns on; the buttons of one group (a list the dialog
// gives each of them) are turned off as one is chosen.

#include <vector>

#include "platform/gui/CheckBox.h"

class TRadioButton : public TCheckBox {
public:
    // The buttons of the group (observed), this one among them.
    void SetGroup(const std::vector<TRadioButton*>* group) { group_ = group; }
    // Turns this button on and the others of its group off.
    void Select();

    void WndProc(TMessage& message) override;

protected:
    void Paint(HDC dc) override;

private:
    const std::vector<TRadioButton*>* group_ = nullptr;
};
