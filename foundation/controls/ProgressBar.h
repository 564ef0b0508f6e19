#pragma once
// A plain progress bar: a frame filled from the left in the highlight
// colour to Position out of Max.

#include "platform/gui/WinControl.h"

class TProgressBar : public TWinControl {
public:
    Int64 Max() const { return max_; }
    Int64 Position() const { return position_; }
    void SetMax(Int64 max);
    void SetPosition(Int64 position);
    void WndProc(TMessage& message) override;

private:
    void Paint(HDC dc);
    Int64 max_ = 100;
    Int64 position_ = 0;
};
