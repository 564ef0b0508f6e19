/*
 * Paints a filled shape with one character centred on it, both chosen by the kind given at
 * construction and scaled to the client area. WndProc answers WM_PAINT through PaintMessage, which
 * hands Paint the device context, and leaves other messages to TWinControl. Paint selects its own
 * brush and font and takes each out of the context again before deleting it.
 */
#include "platform/gui/SystemIcon.h"

#include "platform/gui/DialogFont.h"
#include "platform/gui/GdiText.h"

TSystemIcon::TSystemIcon(TSystemIconKind kind) : kind_(kind) {}

void TSystemIcon::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    params.ClassName = "TSystemIcon";
}

void TSystemIcon::WndProc(TMessage& message) {
    if (message.Msg == WM_PAINT) {
        PaintMessage(message, [this](HDC dc) { Paint(dc); });
        return;
    }
    TWinControl::WndProc(message);
}

void TSystemIcon::Paint(HDC dc) {
    const RECT r = ClientRect();
    FillSysColor(dc, r, COLOR_BTNFACE);
    // Both tables are indexed by the value of TSystemIconKind, so a new or moved kind needs its
    // entry at the same place: Hand is 1, a red disc with an X.
    static const COLORREF colours[] = {RGB(255, 200, 0), RGB(220, 0, 0), RGB(0, 90, 200), RGB(0, 90, 200)};
    static const char marks[] = {'!', 'X', 'i', '?'};
    const int k = static_cast<int>(kind_);
    HBRUSH fill = CreateSolidBrush(colours[k]);
    HGDIOBJ oldBrush = SelectObject(dc, fill);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    if (kind_ == TSystemIconKind::Exclamation) {
        const POINT triangle[3] = {{r.right / 2, 1}, {r.right - 1, r.bottom - 2}, {1, r.bottom - 2}};
        Polygon(dc, triangle, 3);
    } else {
        Ellipse(dc, 1, 1, r.right - 1, r.bottom - 1);
    }
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(fill);
    LOGFONT lf;
    // A negative height asks for the height of the characters, not of the line cell: a control 32
    // pixels high gets -16.
    lf.lfHeight = -(r.bottom / 2);
    lf.lfWeight = FW_BOLD;
    lf.lfFaceName = "Arial";
    HFONT font = CreateFontIndirect(lf);
    SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, kind_ == TSystemIconKind::Exclamation ? RGB(0, 0, 0) : RGB(255, 255, 255));
    SIZE size;
    GetTextExtentPoint32(dc, &marks[k], 1, size);
    ExtTextOut(dc, (r.right - size.cx) / 2, (r.bottom - size.cy) / 2 + 1, 0, nullptr, &marks[k], 1, nullptr);
    // Selecting another font releases the bold one, which must not be deleted while the context
    // still uses it.
    SelectObject(dc, GetDialogFont());
    DeleteObject(font);
}
