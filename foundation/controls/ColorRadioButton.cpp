/*
 * Paints the whole radio button itself: background, circle, the dot when chosen, then the caption
 * through PaintCaption in FontColor.
 */
#include "foundation/controls/ColorRadioButton.h"

#include <algorithm>

#include "platform/gui/Gdi.h"

TColorRadioButton::TColorRadioButton() : FontColor(GetSysColor(COLOR_BTNTEXT)) {}

void TColorRadioButton::Paint(HDC dc) {
    const RECT r = ClientRect();
    FillSysColor(dc, r, COLOR_BTNFACE);
    const int h = r.bottom;
    const int box = std::min(13, h);
    const int top = (h - box) / 2;
    HPEN frame = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    HBRUSH window = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
    HGDIOBJ oldPen = SelectObject(dc, frame);
    HGDIOBJ oldBrush = SelectObject(dc, window);
    // Ellipse outlines with the selected pen and fills with the selected brush, so both are chosen
    // first.
    Ellipse(dc, 0, top, box, top + box);
    HBRUSH mark = CreateSolidBrush(GetSysColor(COLOR_WINDOWTEXT));
    if (Checked()) {
        SelectObject(dc, mark);
        // Without a pen the dot has no outline in the frame colour.
        SelectObject(dc, GetStockObject(NULL_PEN));
        Ellipse(dc, 4, top + 4, box - 3, top + box - 3);
    }
    // The old pen and brush go back first, because a GDI object must not be deleted while a device
    // context has it selected.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(mark);
    DeleteObject(frame);
    DeleteObject(window);
    // The caption at box + box / 7 + 2, as the coloured check box has it.
    PaintCaption(dc, box + box / 7 - 2, FontColor);
}
