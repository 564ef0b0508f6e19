/*
 * Turns mouse and key input into positions, and positions into pixels. Input goes through
 * SetPosition, which clamps, repaints and calls OnChange only if the value really changed. XOf and
 * PositionAt convert between a position and the x of the thumb's centre and must stay inverse to
 * each other, or a click would put the thumb beside the mouse. A drag lasts from button down to
 * button up, with the mouse captured in between.
 */
#include "platform/gui/TrackBar.h"

#include <algorithm>

#include "platform/gui/Gdi.h"

TTrackBar::TTrackBar() {
    TabStop = true;
    height_ = 28;
}

void TTrackBar::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    params.ClassName = "TTrackBar";
}

void TTrackBar::SetRange(int min, int max) {
    min_ = min;
    // Keeps max_ from falling below min_, which std::clamp requires here and in SetPosition.
    max_ = std::max(min, max);
    position_ = std::clamp(position_, min_, max_);
    Invalidate();
}

void TTrackBar::SetPosition(int position) {
    position = std::clamp(position, min_, max_);
    if (position == position_) return;
    position_ = position;
    Invalidate();
    if (OnChange) OnChange(*this);
}

// The thumb's centre travels over the width less one thumb. With a width of 111 the span is 100,
// so position 3 of 0 to 10 lies at 5 + 30 = 35. The product is taken in 64 bits because a wide
// range would overflow an int, and an empty range avoids the division by zero.
int TTrackBar::XOf(int position) const {
    const int span = std::max(1, width_ - kThumbWidth);
    return kThumbWidth / 2 + (max_ == min_ ? 0 : static_cast<int>(static_cast<long long>(position - min_) * span / (max_ - min_)));
}

// Rounds to the nearest step. With a span of 100 and a range of 0 to 10, x = 38 gives (330 + 50) /
// 100 = 3 and x = 41 gives (360 + 50) / 100 = 4. Left of the channel the half is subtracted, as
// integer division cuts towards zero. The result may lie outside the range; SetPosition clamps it.
int TTrackBar::PositionAt(int x) const {
    const int span = std::max(1, width_ - kThumbWidth);
    const long long steps = static_cast<long long>(x - kThumbWidth / 2) * (max_ - min_);
    return min_ + static_cast<int>((steps + (steps >= 0 ? span / 2 : -span / 2)) / span);
}

void TTrackBar::WndProc(TMessage& message) {
    switch (message.Msg) {
        case WM_PAINT:
            PaintMessage(message, [this](HDC dc) { Paint(dc); });
            return;
        case WM_LBUTTONDOWN:
            TWinControl::WndProc(message);
            dragging_ = true;
            // With the capture, the moves and the release still arrive when the mouse leaves the
            // control.
            SetCapture(Handle());
            SetPosition(PositionAt(GET_X_LPARAM(message.LParam)));
            return;
        case WM_MOUSEMOVE:
            if (dragging_) SetPosition(PositionAt(GET_X_LPARAM(message.LParam)));
            break;
        case WM_LBUTTONUP:
            if (dragging_) {
                dragging_ = false;
                ReleaseCapture();
            }
            return;
        case WM_KEYDOWN:
            switch (static_cast<int>(message.WParam)) {
                case VK_LEFT: case VK_UP: SetPosition(position_ - LineSize); return;
                case VK_RIGHT: case VK_DOWN: SetPosition(position_ + LineSize); return;
                case VK_PRIOR: SetPosition(position_ - PageSize); return;
                case VK_NEXT: SetPosition(position_ + PageSize); return;
                case VK_HOME: SetPosition(min_); return;
                case VK_END: SetPosition(max_); return;
                default: break;
            }
            break;
        case WM_SETFOCUS:
        // The thumb's colour shows the focus, so it has to be painted again.
        case WM_KILLFOCUS: Invalidate(); break;
        default: break;
    }
    TWinControl::WndProc(message);
}

void TTrackBar::Paint(HDC dc) {
    const RECT r = ClientRect();
    FillSysColor(dc, r, COLOR_BTNFACE);
    const int channelY = 8;
    HBRUSH shadow = CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW));
    FrameRect(dc, RECT{kThumbWidth / 2, channelY, r.right - kThumbWidth / 2, channelY + 4}, shadow);
    // Ticks only while they stay apart by a pixel at least.
    if (Frequency > 0 && (max_ - min_) / Frequency < width_ / 2)
        for (int p = min_; p <= max_; p += Frequency) {
            const int x = XOf(p);
            FillRect(dc, RECT{x, channelY + 12, x + 1, channelY + 16}, shadow);
        }
    DeleteObject(shadow);
    const int x = XOf(position_);
    // The right edge of a rectangle is not painted, so x - 5 to x + 6 covers the 11 pixels of the
    // thumb around its centre.
    FillSysColor(dc, RECT{x - kThumbWidth / 2, channelY - 5, x + kThumbWidth / 2 + 1, channelY + 9}, Focused() ? COLOR_HIGHLIGHT : COLOR_BTNSHADOW);
}
