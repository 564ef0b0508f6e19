#pragma once
// TColorPalForm: the colour palette as a drop-down, a borderless popup on
// top of the program's windows that holds one TColorPal and takes its
// size. Shown, it has the focus in its palette so that the keys work
// there; it hides when it loses the activation, or when its palette is
// done with (OnDone, Esc among others), and then gives the focus back to
// the control it was made for (else to the main window). The form is kept and
// shown again for every drop-down.

#include "dialogs/format/ColorPal.h"
#include "foundation/forms/ShadowedForm.h"

class TColorPalForm : public TShadowedForm {
public:
    // focusBack: the control that takes the focus back (observed; may be
    // null).
    explicit TColorPalForm(TWinControl* focusBack);
    ~TColorPalForm() override;

    TColorPal Palette;
    TWinControl* FocusBack;

    // Rebuilds the palette and shows the form with its top left at the
    // screen point, above the excluded top edge instead when it would
    // leave the screen's work area below, kept inside it sideways; the
    // palette takes the focus.
    void Popup(POINT at, int excludedTop);
    // Hides the form; with focus, the control it was made for takes the
    // focus back when the focus was in the popup.
    void HidePopup();

    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;

private:
    void GiveFocusBack();
};
