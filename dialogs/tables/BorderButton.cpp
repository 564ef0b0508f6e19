// The picture buttons of the borders preview.

#include "dialogs/tables/BorderButton.h"

#include <algorithm>

#include "document/model/TableRow.h"
#include "foundation/graphics/ScreenScaling.h"
#include "platform/gui/Gdi.h"

namespace {

// A line of the picture from (x0, y0) to (x1, y1), horizontal or
// vertical, both ends included: solid when set, else every other pixel.
void PictureLine(HDC dc, int x0, int y0, int x1, int y1, bool set, COLORREF solid, COLORREF dotted) {
    const int steps = std::max(x1 - x0, y1 - y0);
    for (int i = 0; i <= steps; ++i) {
        if (!set && i % 2 != 0) continue;
        SetPixel(dc, x0 + (x1 > x0 ? i : 0), y0 + (y1 > y0 ? i : 0), set ? solid : dotted);
    }
}

}  // namespace

void TBorderButton::SetPicture(int rows, int columns, unsigned setSides) {
    rows = std::clamp(rows, 1, 2);
    columns = std::clamp(columns, 1, 2);
    if (rows == rows_ && columns == columns_ && setSides == setSides_) return;
    rows_ = rows;
    columns_ = columns;
    setSides_ = setSides;
    Invalidate();
}

void TBorderButton::PaintPicture(HDC dc, int glyphSize) {
    Paint(dc);
    const RECT r = ClientRect();
    const int g = std::max(3, glyphSize);
    const int x0 = (r.right - r.left - g) / 2, y0 = (r.bottom - r.top - g) / 2;
    const int x1 = x0 + g - 1, y1 = y0 + g - 1;
    const int xm = (x0 + x1) / 2, ym = (y0 + y1) / 2;
    const COLORREF solid = GetSysColor(Enabled() ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    const COLORREF dotted = GetSysColor(COLOR_BTNSHADOW);
    const auto set = [this](int side) { return (setSides_ & (1u << side)) != 0; };
    // The inside lines first, so that the outer frame's corners stay whole.
    if (rows_ > 1) PictureLine(dc, x0, ym, x1, ym, set(tbInsideHorizontal), solid, dotted);
    if (columns_ > 1) PictureLine(dc, xm, y0, xm, y1, set(tbInsideVertical), solid, dotted);
    PictureLine(dc, x0, y0, x0, y1, set(tbLeft), solid, dotted);
    PictureLine(dc, x0, y0, x1, y0, set(tbTop), solid, dotted);
    PictureLine(dc, x1, y0, x1, y1, set(tbRight), solid, dotted);
    PictureLine(dc, x0, y1, x1, y1, set(tbBottom), solid, dotted);
}

void TBorderButton::WndProc(TMessage& message) {
    if (message.Msg == WM_PAINT) {
        PaintMessage(message, [this](HDC dc) { PaintPicture(dc, ScaleByDpi(15)); });
        return;
    }
    TButton::WndProc(message);
}
