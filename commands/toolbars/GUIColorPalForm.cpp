#include "commands/toolbars/GUIColorPalForm.h"

TGUIColorPalForm::TGUIColorPalForm(TWinControl* focusBack) : TDropDownForm(Palette, focusBack, "TGUIColorPalForm") {
    // The window's name lets the desktop (and tests) tell it.
    SetCaption("Background color");
    Palette.SetParent(this);
    Palette.SetBounds(0, 0, Palette.Width(), Palette.Height());
    SetBounds(0, 0, Palette.Width(), Palette.Height());
    Palette.OnDone = [this](TGUIColorPal&) { HidePopup(); };
}

TGUIColorPalForm::~TGUIColorPalForm() = default;
