#pragma once
// A lowered frame around a region of its parent.

#include "platform/gui/WinControl.h"

class TBevel : public TWinControl {
public:
    TBevel();
    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;
};
