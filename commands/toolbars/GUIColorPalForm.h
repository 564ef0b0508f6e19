#pragma once
// TGUIColorPalForm: the toolbar background palette as a drop-down, a
// borderless popup on top of the program's windows whose client area is
// exactly one TGUIColorPal. Shown, the palette has the keys; Esc hides the
// form and gives the focus back to the control it was made for, and the
// activation going elsewhere hides it.

#include "commands/toolbars/GUIColorPal.h"
#include "foundation/forms/ShadowedForm.h"

class TGUIColorPalForm : public TShadowedForm {
public:
    // focusBack: the control that takes the focus back (observed; may be
    // null).
    explicit TGUIColorPalForm(TWinControl* focusBack);
    ~TGUIColorPalForm() override;

    TGUIColorPal Palette;

    // Loads the palette and shows the form with its top left at the screen
    // point, above the excluded top edge instead when it would pass the
    // work area's bottom, kept inside it sideways.
    void Popup(POINT at, int excludedTop);
    void HidePopup();

    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;

private:
    TWinControl* focusBack_;
};
