#pragma once
// The line that shows where a dragged edge will go while it is dragged: a
// 2-pixel line over whatever lies under it on the screen, in the inverse of
// the toolbars' background, standing above every window and taking no
// activation. The bar keeps its size until the edge is let go.

#include <cstdint>

#include "platform/gui/WinControl.h"
#include "platform/rtl/SysTypes.h"

class TSizingLine : public TWinControl {
public:
    static constexpr int Thickness = 2;
    // Shows the line across `width` pixels from (left, top) on the screen.
    void ShowAt(int left, int top, int width);
    void Hide();
    // 0x00RRGGBB.
    std::uint32_t Color = 0;

    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;
};
