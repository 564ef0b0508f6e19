/*
 * Keeps a position within 0 to a maximum and paints it as a filled share of the client area,
 * repainting through Invalidate when a value is set.
 */
#include "foundation/controls/ProgressBar.h"

#include <algorithm>

#include "platform/gui/Gdi.h"

void TProgressBar::SetMax(Int64 max) {
    max_ = std::max<Int64>(max, 0);
    // A smaller maximum pulls the position down with it, so the filled part cannot exceed the
    // frame.
    position_ = std::min(position_, max_);
    Invalidate();
}

void TProgressBar::SetPosition(Int64 position) {
    position = std::clamp<Int64>(position, 0, max_);
    if (position == position_) return;
    position_ = position;
    Invalidate();
}

void TProgressBar::WndProc(TMessage& message) {
    if (message.Msg == WM_PAINT) {
        PaintMessage(message, [this](HDC dc) { Paint(dc); });
        return;
    }
    TWinControl::WndProc(message);
}

void TProgressBar::Paint(HDC dc) {
    const RECT r = ClientRect();
    FillSysColor(dc, r, COLOR_WINDOW);
    const int inner = r.right - r.left - 2;
    // Multiplies in 64 bits before dividing: 100 inner pixels at 30 of 120 give 25. A maximum of 0
    // draws an empty bar.
    const int filled = max_ > 0 ? int(Int64(inner) * position_ / max_) : 0;
    if (filled > 0) {
        FillSysColor(dc, RECT{r.left + 1, r.top + 1, r.left + 1 + filled, r.bottom - 1}, COLOR_HIGHLIGHT);
    }
    HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW));
    FrameRect(dc, r, frame);
    DeleteObject(frame);
}
