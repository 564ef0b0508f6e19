#pragma once
// TGUIColorPalComboBox: the Customize Toolbars dialog's "Background color"
// box. It shows the toolbar background colour as the bars paint it and
// drops the background palette (TGUIColorPalForm) down instead of a list:
// on a click, Alt+Down, Alt+Up or F4. Every change the palette makes runs
// OnChange after the toolbars are rebuilt.

#include <memory>

#include "platform/gui/ComboBox.h"

class TGUIColorPalForm;

class TGUIColorPalComboBox : public TComboBox {
public:
    TGUIColorPalComboBox();
    ~TGUIColorPalComboBox() override;

    TGUIColorPalForm& PopupForm() { return *form_; }
    void DropPalette();

    UINT DialogCode() const override { return DLGC_WANTARROWS; }
    void WndProc(TMessage& message) override;

private:
    void Paint(HDC dc);

    std::unique_ptr<TGUIColorPalForm> form_;
};
