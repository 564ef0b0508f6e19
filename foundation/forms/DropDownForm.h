#pragma once
// TDropDownForm: a borderless popup on top of the program's windows that
// holds one control (the palettes that boxes drop down instead of a list)
// and takes its size. Shown, the control has the focus so that the keys
// work there; the form hides when it loses the activation, and HidePopup
// gives the focus back to the control it was made for (else to the main
// window) when the focus was in the popup. The form is kept and shown
// again for every drop-down.

#include "foundation/forms/ShadowedForm.h"

class TDropDownForm : public TShadowedForm {
public:
    // content: the control the form holds (observed, a member of the
    // derived form); focusBack: the control that takes the focus back
    // (observed; may be null); className: the window class, which lets the
    // desktop and tests tell the popups apart.
    TDropDownForm(TWinControl& content, TWinControl* focusBack, const char* className);
    ~TDropDownForm() override;

    TWinControl* FocusBack;

    // Readies the content (BeforePopup) and shows the form with its top left
    // at the screen point, above the excluded top edge instead when it would
    // leave the screen's work area below, kept inside it sideways; the
    // content takes the focus.
    void Popup(POINT at, int excludedTop);
    // Hides the form; the control it was made for takes the focus back when
    // the focus was in the popup.
    void HidePopup();

    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;
    // Called before every drop-down (the content rebuilt or reloaded).
    virtual void BeforePopup() {}

private:
    TWinControl& content_;
    const char* className_;
};
