// The Borders page's preview of the block of target cells.

#include "dialogs/tables/BorderPreview.h"

#include <algorithm>

#include "dialogs/tables/TableBorderEdit.h"
#include "platform/gui/Gdi.h"
#include "platform/sys/Ticks.h"

namespace {

constexpr int kMargin = 25;

bool Inside(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// A side's line: its width in pixels (a twip width of 20 per point, one
// pixel at least), grey and thin when there is no border.
void DrawSide(HDC dc, const TTableBorder& border, int x0, int y0, int x1, int y1) {
    const bool drawn = border.Style > 0 && border.Style != BorderStyleNone && border.Style != BorderStyleMixed;
    const int width = drawn ? std::max(1, border.Width / 15) : 1;
    COLORREF color = RGB(192, 192, 192);
    if (border.Style == BorderStyleMixed) color = RGB(128, 128, 128);
    else if (drawn) color = (border.Color & 0xFF000000) ? RGB(0, 0, 0) : static_cast<COLORREF>(border.Color);
    HPEN pen = CreatePen(drawn ? PS_SOLID : PS_DOT, width, color);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
    SelectObject(dc, old);
    DeleteObject(pen);
}

}  // namespace

void TBorderPreview::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    params.ClassName = "TBorderPreview";
}

void TBorderPreview::SetLayout(int rows, int columns, const std::array<TTableBorder, 6>& sides) {
    rows_ = std::clamp(rows, 1, 2);
    columns_ = std::clamp(columns, 1, 2);
    sides_ = sides;
    Invalidate();
}

RECT TBorderPreview::Block() const {
    const RECT r = ClientRect();
    return RECT{r.left + kMargin, r.top + kMargin, std::max(r.left + kMargin + 1, r.right - kMargin),
                std::max(r.top + kMargin + 1, r.bottom - kMargin)};
}

RECT TBorderPreview::SideZone(int side) const {
    const RECT b = Block();
    const int midX = (b.left + b.right) / 2, midY = (b.top + b.bottom) / 2;
    switch (side) {
        case tbLeft: return RECT{b.left - 5, b.top, b.left + 4, b.bottom};
        case tbTop: return RECT{b.left, b.top - 5, b.right, b.top + 4};
        case tbRight: return RECT{b.right - 5, b.top, b.right + 4, b.bottom};
        case tbBottom: return RECT{b.left, b.bottom - 5, b.right, b.bottom + 4};
        case tbInsideHorizontal: return rows_ > 1 ? RECT{b.left - 1, midY - 4, b.right, midY + 5} : RECT{};
        case tbInsideVertical: return columns_ > 1 ? RECT{midX - 5, b.top, midX + 4, b.bottom} : RECT{};
        default: return RECT{};
    }
}

int TBorderPreview::SideAt(int x, int y) const {
    if (hovered_ != NoSide) {
        RECT keep = SideZone(hovered_);
        if (keep.right > keep.left) {
            keep = RECT{keep.left - 1, keep.top - 1, keep.right + 1, keep.bottom + 1};
            if (Inside(keep, x, y)) return hovered_;
        }
    }
    for (int side = 0; side < 6; ++side)
        if (Inside(SideZone(side), x, y)) return side;
    return NoSide;
}

void TBorderPreview::Paint(HDC dc) {
    const RECT r = ClientRect();
    FillSysColor(dc, r, COLOR_WINDOW);
    const RECT b = Block();
    if (hovered_ != NoSide) FillSysColor(dc, SideZone(hovered_), COLOR_HIGHLIGHT);
    const int midX = (b.left + b.right) / 2, midY = (b.top + b.bottom) / 2;
    DrawSide(dc, sides_[tbLeft], b.left, b.top, b.left, b.bottom);
    DrawSide(dc, sides_[tbTop], b.left, b.top, b.right, b.top);
    DrawSide(dc, sides_[tbRight], b.right, b.top, b.right, b.bottom);
    DrawSide(dc, sides_[tbBottom], b.left, b.bottom, b.right, b.bottom);
    if (rows_ > 1) DrawSide(dc, sides_[tbInsideHorizontal], b.left, midY, b.right, midY);
    if (columns_ > 1) DrawSide(dc, sides_[tbInsideVertical], midX, b.top, midX, b.bottom);
    FrameSysColor(dc, r, COLOR_GRAYTEXT);
}

void TBorderPreview::WndProc(TMessage& message) {
    switch (message.Msg) {
        case WM_PAINT: PaintMessage(message, [this](HDC dc) { Paint(dc); }); return;
        case WM_MOUSEMOVE: {
            const int side = SideAt(GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam));
            if (side != hovered_) {
                hovered_ = side;
                Invalidate();
                if (OnHoverChange) OnHoverChange(*this, side);
            }
            return;
        }
        case WM_LBUTTONDOWN:
            pressedSide_ = SideAt(GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam));
            pressedAt_ = GetTickCount();
            return;
        case WM_LBUTTONUP: {
            const int side = SideAt(GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam));
            const int pressed = pressedSide_;
            pressedSide_ = NoSide;
            if (side != NoSide && side == pressed && OnSideClick) OnSideClick(*this, side, GetTickCount() - pressedAt_);
            return;
        }
        case WM_RBUTTONUP:
            if (OnContextMenu)
                OnContextMenu(*this, ClientToScreen(POINT{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)}));
            return;
        default: break;
    }
    TWinControl::WndProc(message);
}
