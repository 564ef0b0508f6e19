#include "panels/board/BoardListBox.h"

#include <algorithm>

#include "foundation/graphics/ScreenScaling.h"
#include "foundation/text/CodePages.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/GdiText.h"
#include "platform/gui/User.h"

TBoardListBox::TBoardListBox() {
    ItemHeight = ScaleByDpi(18);
    OnDrawItem = [this](TListBox&, HDC dc, int index, const RECT& rect, bool selected) {
        const WideString text = Utf8ToWide(Item(index));
        if (empty_) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
        TEXTMETRIC tm;
        GetTextMetrics(dc, tm);
        ExtTextOutW(dc, rect.left + 3, rect.top + (rect.bottom - rect.top - tm.tmHeight) / 2, ETO_CLIPPED, &rect,
                    text.data(), static_cast<int>(text.size()), nullptr);
    };
}

void TBoardListBox::CreateParams(TCreateParams& params) {
    TListBoxEx::CreateParams(params);
    params.ClassStyle |= CS_DBLCLKS;
}

bool TBoardListBox::SetRows(const std::vector<TRow>& rows, const AnsiString& placeholder) {
    const bool nowEmpty = rows.empty();
    if (rows == rows_ && nowEmpty == empty_ && Count() == (nowEmpty ? 1 : static_cast<int>(rows.size()))) return false;
    const int top = TopIndex();
    rows_ = rows;
    empty_ = nowEmpty;
    Clear();
    if (empty_) AddItem(placeholder, 0);
    for (const TRow& row : rows_) AddItem(row.Text, row.Object);
    SetEnabled(!empty_);
    SetTopIndex(top);
    SyncTopIndex();
    Invalidate();
    return true;
}

std::intptr_t TBoardListBox::SelectedObject() const {
    const int index = ItemIndex();
    return empty_ || index < 0 || index >= static_cast<int>(rows_.size()) ? 0 : rows_[std::size_t(index)].Object;
}

void TBoardListBox::SelectRow(int index) {
    if (empty_) index = -1;
    if (index != ItemIndex()) SetItemIndex(index);
    if (index >= 0) {
        const int visible = std::max(1, TListBox::Rows());
        if (index < TopIndex()) SetTopIndex(index);
        else if (index >= TopIndex() + visible) SetTopIndex(index - visible + 1);
        SyncTopIndex();
    }
    Invalidate();
}

void TBoardListBox::WndProc(TMessage& message) {
    switch (message.Msg) {
        case WM_LBUTTONDBLCLK:
            if (!empty_ && ItemIndex() >= 0 && OnActivate) OnActivate(*this);
            message.Result = 0;
            return;
        case WM_KEYDOWN:
            if (message.WParam == VK_RETURN) {
                if (!empty_ && ItemIndex() >= 0 && OnActivate) OnActivate(*this);
                message.Result = 0;
                return;
            }
            if (message.WParam != VK_UP && message.WParam != VK_DOWN && OnKey && OnKey(*this, message.WParam)) {
                message.Result = 0;
                return;
            }
            break;
        default:
            break;
    }
    TListBoxEx::WndProc(message);
}
