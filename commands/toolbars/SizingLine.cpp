/*
 * A popup window that paints itself as one solid strip. ShowAt places, shows and paints it in one
 * go; Hide takes it off the screen but keeps its window for the next drag.
 */
#include "commands/toolbars/SizingLine.h"

#include "platform/gui/Gdi.h"
#include "platform/gui/User.h"

void TSizingLine::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    params.ClassName = "TSizingLine";
    params.Style = WS_POPUP;
    params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
}

void TSizingLine::ShowAt(int left, int top, int width) {
    SetBounds(left, top, width, Thickness);
    // Shown without taking the activation (the bar being sized keeps the
    // mouse) and drawn at once: the drag keeps the queue busy.
    const HWND h = Handle();
    SetWindowPos(h, HWND_TOPMOST, left, top, width, Thickness, SWP_SHOWWINDOW | SWP_NOACTIVATE);
    visible_ = true;
    InvalidateRect(h, nullptr, true);
    UpdateWindow(h);
}

void TSizingLine::Hide() {
    // Tested first so that hiding a line that was never shown does not ask for a window handle.
    if (HandleAllocated()) ShowWindow(Handle(), SW_HIDE);
    visible_ = false;
}

void TSizingLine::WndProc(TMessage& message) {
    switch (message.Msg) {
        case WM_PAINT:
            PaintMessage(message, [this](HDC dc) {
                // COLORREF keeps red in the lowest byte, Color in the third: 0x00FF8000 becomes
                // 0x000080FF.
                const COLORREF ref = RGB((Color >> 16) & 0xFF, (Color >> 8) & 0xFF, Color & 0xFF);
                HBRUSH brush = CreateSolidBrush(ref);
                FillRect(dc, ClientRect(), brush);
                DeleteObject(brush);
            });
            return;
        case WM_ERASEBKGND:
            // Tells Windows the background is done; WM_PAINT fills the whole client area, so
            // erasing first would only flicker.
            message.Result = 1;
            return;
        default: break;
    }
    TWinControl::WndProc(message);
}
