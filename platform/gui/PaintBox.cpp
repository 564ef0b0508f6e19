// A control its owner draws.

#include "platform/gui/PaintBox.h"

#include "platform/gui/Gdi.h"

// Turns window messages into calls of the owner's handlers; a mouse press without a handler, like
// any message not named here, goes on to TWinControl.
void TPaintBox::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    params.ClassName = "TPaintBox";
    // Without this style Windows sends no WM_LBUTTONDBLCLK, and OnDblClick would never run.
    params.ClassStyle |= CS_DBLCLKS;
}

void TPaintBox::WndProc(TMessage& message) {
    switch (message.Msg) {
        // Nonzero tells Windows the erasing is done, so no background fill flashes before OnPaint.
        case WM_ERASEBKGND: message.Result = 1; return;
        case WM_PAINT:
            PaintMessage(message, [this](HDC dc) {
                if (OnPaint) OnPaint(*this, dc, ClientRect());
            });
            return;
        case WM_LBUTTONDBLCLK:
            if (OnDblClick) {
                OnDblClick(*this);
                return;
            }
            [[fallthrough]];
        case WM_LBUTTONDOWN:
            if (OnClick) {
                OnClick(*this);
                return;
            }
            break;
        default: break;
    }
    TWinControl::WndProc(message);
}
