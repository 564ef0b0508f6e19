#pragma once
// A radio button: a check box drawn as a circle that a click, the space
// key or its access key only ever turns on; the other buttons of its group
// are turned off as one is chosen. The group is the list the dialog gives
// the buttons (SetGroup), or else every radio button with the same parent.
// Inside a dialog the arrows move through the group and Tab stops only at
// its checked button (DialogKeys.h). A double click chooses the button
// with its first click, then runs OnDblClick.

#include <functional>
#include <vector>

#include "platform/gui/CheckBox.h"

class TRadioButton : public TCheckBox {
public:
    // The buttons of the group (observed), this one among them.
    void SetGroup(const std::vector<TRadioButton*>* group) { group_ = group; }
    // The group's buttons in tab order, this one among them.
    std::vector<TRadioButton*> GroupMembers() const;
    // Turns this button on and the others of its group off.
    void Select();

    // The second press of a double click on an enabled button.
    std::function<void(TRadioButton& sender)> OnDblClick;

    UINT DialogCode() const override { return DLGC_BUTTON | DLGC_RADIOBUTTON; }
    bool DialogChar(char key) override;
    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void Toggle() override;
    void Paint(HDC dc) override;

private:
    const std::vector<TRadioButton*>* group_ = nullptr;
};
