/*
 * Splits its height into two buttons and reports a press on either through OnClick. WndProc stores
 * the pressed half in pressed_ and asks for a repaint, and Paint draws that half darker until the
 * button is released. OnClick runs once, on the press and not on the release.
 */
#include "platform/gui/UpDown.h"

#include "platform/gui/Gdi.h"

TUpDown::TUpDown() { width_ = 16; }

void TUpDown::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    params.ClassName = "TUpDown";
}

void TUpDown::WndProc(TMessage& message) {
    switch (message.Msg) {
        case WM_PAINT:
            PaintMessage(message, [this](HDC dc) { Paint(dc); });
            return;
        case WM_LBUTTONDOWN: {
            if (!enabled_) return;
            // With a height of 21 the halves meet at 10: y = 9 is the upper half, y = 10 the
            // lower. Paint divides the same way, so an odd pixel goes to the lower half.
            pressed_ = GET_Y_LPARAM(message.LParam) < height_ / 2 ? 0 : 1;
            Invalidate();
            if (OnClick) OnClick(*this, pressed_ == 0 ? TUDBtnType::btNext : TUDBtnType::btPrev);
            return;
        }
        case WM_LBUTTONUP:
            pressed_ = -1;
            Invalidate();
            return;
        default: break;
    }
    TWinControl::WndProc(message);
}

void TUpDown::Paint(HDC dc) {
    const int half = height_ / 2;
    const RECT halves[2] = {RECT{0, 0, width_, half}, RECT{0, half, width_, height_}};
    HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    HBRUSH down = CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW));
    HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_3DDKSHADOW));
    HBRUSH glyph = CreateSolidBrush(GetSysColor(enabled_ ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    for (int i = 0; i < 2; ++i) {
        FillRect(dc, halves[i], pressed_ == i ? down : face);
        FrameRect(dc, halves[i], frame);
        // A small triangle pointing up or down.
        const int cx = width_ / 2;
        const int cy = (halves[i].top + halves[i].bottom) / 2;
        for (int row = 0; row < 3; ++row) {
            // Row 0 is the tip, one pixel wide, and row 2 the base, five wide. The upper glyph is
            // built downwards from its tip and the lower one upwards, so they point away from each
            // other.
            const int y = i == 0 ? cy - 1 + row : cy + 1 - row;
            FillRect(dc, RECT{cx - row, y, cx + row + 1, y + 1}, glyph);
        }
    }
    DeleteObject(face);
    DeleteObject(down);
    DeleteObject(frame);
    DeleteObject(glyph);
}
