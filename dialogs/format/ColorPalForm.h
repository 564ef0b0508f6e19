#pragma once
// TColorPalForm: the colour palette as a drop-down (a TDropDownForm that
// holds one TColorPal and takes its size). It also hides when its palette
// is done with (OnDone, Esc among others) and before the palette opens a
// dialog; every drop-down rebuilds the palette's buttons.

#include "dialogs/format/ColorPal.h"
#include "foundation/forms/DropDownForm.h"

class TColorPalForm : public TDropDownForm {
public:
    // focusBack: the control that takes the focus back (observed; may be
    // null).
    explicit TColorPalForm(TWinControl* focusBack);
    ~TColorPalForm() override;

    TColorPal Palette;

protected:
    void BeforePopup() override { Palette.RebuildButtons(); }
};
