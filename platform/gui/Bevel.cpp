/*
 * Paints a sunken one-pixel frame by answering WM_PAINT itself and leaves other messages to
 * TWinControl.
 */
#include "platform/gui/Bevel.h"

#include "platform/gui/Gdi.h"

TBevel::TBevel() = default;

void TBevel::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    params.ClassName = "TBevel";
}

void TBevel::WndProc(TMessage& message) {
    if (message.Msg == WM_PAINT) {
        PaintMessage(message, [this](HDC dc) {
            const RECT r = ClientRect();
            FillSysColor(dc, r, COLOR_BTNFACE);
            FillSysColor(dc, RECT{0, 0, r.right, 1}, COLOR_BTNSHADOW);
            FillSysColor(dc, RECT{0, 0, 1, r.bottom}, COLOR_BTNSHADOW);
            // The light edges come after the dark ones, so the top right and bottom left corner
            // pixels end up light.
            FillSysColor(dc, RECT{0, r.bottom - 1, r.right, r.bottom}, COLOR_BTNHIGHLIGHT);
            FillSysColor(dc, RECT{r.right - 1, 0, r.right, r.bottom}, COLOR_BTNHIGHLIGHT);
        });
        return;
    }
    TWinControl::WndProc(message);
}
