#pragma once
// TDropDownComboBox: a combo box that drops a popup form (TDropDownForm)
// down instead of its list: on a click (a click while it shows hides it),
// Alt+Down, Alt+Up or F4. The arrows alone and typing change nothing; the
// box paints itself (PaintFace).

#include "platform/gui/ComboBox.h"

class TDropDownForm;

class TDropDownComboBox : public TComboBox {
public:
    // Shows the popup below the box (OnDropDown first).
    void DropPalette();

    UINT DialogCode() const override { return DLGC_WANTARROWS; }
    void WndProc(TMessage& message) override;

protected:
    virtual TDropDownForm& DropDownForm() = 0;
    virtual void PaintFace(HDC dc) = 0;
};
