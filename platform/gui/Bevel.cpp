#include "platform/gui/Bevel.h"

#include "platform/gui/Gdi.h"

TBevel::TBevel() = default;

void TBevel::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    params.ClassName = "TBevel";
}

void TBevel::WndProc(TMessage& message) {
    if (message.Msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(Handle(), ps);
        const RECT r = ClientRect();
        HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
        FillRect(dc, r, face);
        DeleteObject(face);
        HBRUSH shadow = CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW));
        FillRect(dc, RECT{0, 0, r.right, 1}, shadow);
        FillRect(dc, RECT{0, 0, 1, r.bottom}, shadow);
        DeleteObject(shadow);
        HBRUSH light = CreateSolidBrush(GetSysColor(COLOR_BTNHIGHLIGHT));
        FillRect(dc, RECT{0, r.bottom - 1, r.right, r.bottom}, light);
        FillRect(dc, RECT{r.right - 1, 0, r.right, r.bottom}, light);
        DeleteObject(light);
        EndPaint(Handle(), ps);
        message.Result = 0;
        return;
    }
    TWinControl::WndProc(message);
}
