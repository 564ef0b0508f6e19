#include "platform/gui/ListBox.h"

#include <algorithm>

#include "platform/gui/DialogFont.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/GdiText.h"

TListBox::TListBox() { TabStop = true; }

void TListBox::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    params.ClassName = "TListBox";
    params.ClassStyle |= CS_DBLCLKS;
}

void TListBox::AddItem(const AnsiString& text, std::intptr_t object) {
    items_.push_back(TItem{text, object});
    Invalidate();
}

void TListBox::Clear() {
    items_.clear();
    topIndex_ = 0;
    itemIndex_ = -1;
    Invalidate();
}

void TListBox::SetTopIndex(int index) {
    index = std::clamp(index, 0, std::max(0, Count() - Rows()));
    if (index == topIndex_) return;
    topIndex_ = index;
    Invalidate();
}

void TListBox::SetItemIndex(int index) {
    if (index < -1 || index >= Count()) index = -1;
    itemIndex_ = index;
    if (index >= 0 && index < topIndex_) SetTopIndex(index);
    else if (index >= 0 && index >= topIndex_ + Rows()) SetTopIndex(index - Rows() + 1);
    Invalidate();
}

void TListBox::WndProc(TMessage& message) {
    switch (message.Msg) {
        case WM_ERASEBKGND: {
            HBRUSH b = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
            FillRect(static_cast<HDC>(message.WParam), ClientRect(), b);
            DeleteObject(b);
            message.Result = 1;
            return;
        }
        case WM_PAINT:
            PaintMessage(message, [this](HDC dc) { PaintItems(dc); });
            return;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            SetFocus();
            const int row = ItemHeight > 0 ? GET_Y_LPARAM(message.LParam) / ItemHeight : 0;
            if (topIndex_ + row < Count()) {
                SetItemIndex(topIndex_ + row);
                if (OnClick) OnClick(*this);
                if (message.Msg == WM_LBUTTONDBLCLK && OnDblClick) OnDblClick(*this);
            }
            return;
        }
        case WM_KEYDOWN:
            if (message.WParam == VK_UP || message.WParam == VK_DOWN) {
                const int next = itemIndex_ + (message.WParam == VK_UP ? -1 : 1);
                if (next >= 0 && next < Count()) {
                    SetItemIndex(next);
                    if (OnClick) OnClick(*this);
                }
                return;
            }
            break;
        case WM_MOUSEWHEEL:
            SetTopIndex(topIndex_ - 3 * GET_WHEEL_DELTA_WPARAM(message.WParam) / WHEEL_DELTA);
            return;
        default: break;
    }
    TWinControl::WndProc(message);
}

void TListBox::PaintItems(HDC dc) {
    const RECT client = ClientRect();
    SelectObject(dc, GetDialogFont());
    SetBkMode(dc, TRANSPARENT);
    for (int i = topIndex_, y = 0; i < Count() && y < client.bottom; ++i, y += ItemHeight) {
        const bool selected = i == itemIndex_;
        FillSysColor(dc, RECT{0, y, client.right, y + ItemHeight}, selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
        SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        if (OnDrawItem) {
            OnDrawItem(*this, dc, i, RECT{0, y, client.right, y + ItemHeight}, selected);
            SelectObject(dc, GetDialogFont());
            SetBkMode(dc, TRANSPARENT);
            continue;
        }
        const AnsiString& t = Item(i);
        ExtTextOut(dc, 2, y, 0, nullptr, t.data(), static_cast<int>(t.size()), nullptr);
    }
}
