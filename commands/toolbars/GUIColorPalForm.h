#pragma once
// TGUIColorPalForm: the toolbar background palette as a drop-down (a
// TDropDownForm whose client area is exactly one TGUIColorPal). Esc hides
// it; every drop-down loads the palette with the bars' colour.

#include "commands/toolbars/GUIColorPal.h"
#include "foundation/forms/DropDownForm.h"

class TGUIColorPalForm : public TDropDownForm {
public:
    // focusBack: the control that takes the focus back (observed; may be
    // null).
    explicit TGUIColorPalForm(TWinControl* focusBack);
    ~TGUIColorPalForm() override;

    TGUIColorPal Palette;

protected:
    void BeforePopup() override { Palette.Load(); }
};
