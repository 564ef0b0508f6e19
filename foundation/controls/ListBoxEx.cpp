/*
 * Keeps a separate drawn scroll bar in step with a list box. After the base class has handled a
 * WM_PAINT, the bar takes the list's item count, visible rows, place and top index, or is hidden.
 * In the other direction, a move of the bar reaches SyncTopIndex through OnChange and scrolls the
 * list.
 */
#include "foundation/controls/ListBoxEx.h"

TListBoxEx::TListBoxEx() : scrollBar_(std::make_unique<TScrollBarEx>()) {
    scrollBar_->Vertical = true;
    scrollBar_->SetVisible(false);
    scrollBar_->OnChange = [this](TScrollBarEx&) { SyncTopIndex(); };
}

TListBoxEx::~TListBoxEx() = default;

bool TListBoxEx::NeedsScrollBar() const { return ItemHeight > 0 && Rows() < Count(); }

void TListBoxEx::SyncTopIndex() { SetTopIndex(scrollBar_->Position()); }

void TListBoxEx::SetVisible(bool visible) {
    TListBox::SetVisible(visible);
    if (!visible) scrollBar_->SetVisible(false);
}

void TListBoxEx::UpdateScrollBar() {
    TScrollBarEx& bar = *scrollBar_;
    const int rows = Rows();
    if (Columns != 1 || !NeedsScrollBar() || Parent() == nullptr) {
        bar.SetVisible(false);
        return;
    }
    // The range and page must be set before SetPosition, which limits the position to Max -
    // PageSize: 30 items in 10 rows stop at top index 20.
    bar.Max = Count();
    bar.LargeChange = rows - 1;
    bar.PageSize = rows;
    bar.SetParent(Parent());
    // The client area is the whole window here: no border to allow for.
    const int g = GetSystemMetrics(SM_CXVSCROLL);
    const int clientHeight = ClientRect().bottom;
    const int left = Left() + Width() - g;
    if (bar.Left() != left || bar.Top() != Top() || bar.Width() != g || bar.Height() != clientHeight)
        bar.SetBounds(left, Top(), g, clientHeight);
    bar.SetPosition(TopIndex());
    bar.CalcLayout(clientHeight);
    bar.SetVisible(true);
    if (bar.HandleAllocated()) {
        SetWindowPos(bar.Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        bar.Invalidate();
    }
}

void TListBoxEx::WndProc(TMessage& message) {
    TListBox::WndProc(message);
    if (message.Msg == WM_PAINT) UpdateScrollBar();
}
