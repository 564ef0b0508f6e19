// The colour palette's popup form.

#include "dialogs/format/ColorPalForm.h"

TColorPalForm::TColorPalForm(TWinControl* focusBack) : TDropDownForm(Palette, focusBack, "TColorPalForm") {
    // The window's name lets the desktop (and tests) tell it.
    SetCaption("Color palette");
    Palette.SetParent(this);
    Palette.SetBounds(0, 0, Palette.Width(), Palette.Height());
    Palette.OnLayout = [this](TColorPal& pal) { SetBounds(Left(), Top(), pal.Width(), pal.Height()); };
    Palette.OnDone = [this](TColorPal&) { HidePopup(); };
    Palette.OnBeforeDialog = [this](TColorPal&) { HidePopup(); };
}

TColorPalForm::~TColorPalForm() = default;
