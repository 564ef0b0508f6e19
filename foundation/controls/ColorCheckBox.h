#pragma once
// A check box whose caption is drawn in its font colour, enabled or not;
// the box itself is always drawn in its normal state, ticked or clear.

#include "platform/gui/CheckBox.h"

class TColorCheckBox : public TCheckBox {
public:
    TColorCheckBox();

    COLORREF FontColor;

protected:
    void Paint(HDC dc) override;
};
