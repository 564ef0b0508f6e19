#pragma once
// TGUIColorPalComboBox: the Customize Toolbars dialog's "Background color"
// box. It shows the toolbar background colour as the bars paint it and
// drops the background palette (TGUIColorPalForm) down instead of a list:
// on a click, Alt+Down, Alt+Up or F4. Every change the palette makes runs
// OnChange after the toolbars are rebuilt.

#include <memory>

#include "foundation/forms/DropDownComboBox.h"

class TGUIColorPalForm;

class TGUIColorPalComboBox : public TDropDownComboBox {
public:
    TGUIColorPalComboBox();
    ~TGUIColorPalComboBox() override;

    TGUIColorPalForm& PopupForm() { return *form_; }

protected:
    TDropDownForm& DropDownForm() override;
    void PaintFace(HDC dc) override;

private:
    std::unique_ptr<TGUIColorPalForm> form_;
};
