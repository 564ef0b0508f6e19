#pragma once
// A radio button whose caption is drawn in its font colour, enabled or
// not; the circle itself is always drawn in its normal state, chosen or
// clear.

#include "platform/gui/RadioButton.h"

class TColorRadioButton : public TRadioButton {
public:
    TColorRadioButton();

    COLORREF FontColor;

protected:
    void Paint(HDC dc) override;
};
