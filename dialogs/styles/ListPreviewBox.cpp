/*
 * Hands painting to the OnPaint callback, reports background erasing as done and leaves other
 * messages to the base class.
 */
#include "dialogs/styles/ListPreviewBox.h"

void TListPreviewBox::WndProc(TMessage& message) {
    if (message.Msg == WM_PAINT) {
        PaintMessage(message, [this](HDC dc) {
            if (OnPaint) OnPaint(*this, dc, ClientRect());
        });
        return;
    }
    if (message.Msg == WM_ERASEBKGND) {
        message.Result = 1;
        return;
    }
    TWinControl::WndProc(message);
}
