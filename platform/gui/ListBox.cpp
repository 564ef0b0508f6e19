/*
 * Shows a list of items in one column, or in several that fill from top to bottom and then left to
 * right, and turns mouse and keyboard input into selection, check marks and scrolling. Painting
 * and hit testing both work from topIndex_, the first item shown, through ItemRect and ItemAt,
 * which must stay inverse to each other. User choices mostly pass through ChooseRow, then
 * SetItemIndex, which scrolls by SetTopIndex when the item is out of view. With several columns,
 * topIndex_ is kept on the first row of a column, and LayoutColumnBar keeps the scroll bar in step
 * with it.
 */
#include "platform/gui/ListBox.h"

#include <algorithm>

#include "platform/gui/DialogFont.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/GdiText.h"
#include "platform/gui/ScrollBar.h"
#include "platform/gui/User.h"

TListBox::TListBox() { TabStop = true; }

TListBox::~TListBox() = default;

TScrollBar* TListBox::ColumnBar() const {
    // The bar is kept once made and merely hidden when not needed, so callers get it only while it
    // shows.
    return columnBar_ && columnBar_->Visible() ? columnBar_.get() : nullptr;
}

bool TListBox::ColumnBarNeeded() const {
    if (!ColumnScrollBar || Columns <= 1 || ItemHeight <= 0) return false;
    // Uses the full client height and not Rows(), which itself asks this function and would
    // recurse. With three columns, a height of 100 and items of 20, the bar is needed from the
    // sixteenth item on.
    return Count() > Columns * std::max(1, ClientRect().bottom / ItemHeight);
}

void TListBox::LayoutColumnBar() {
    // Setting up the bar can raise its OnChange, which would scroll the list and come back here;
    // the flag stops both ways in.
    if (settingColumnBar_) return;
    const bool needed = ColumnBarNeeded();
    if (!needed && !columnBar_) return;
    if (!columnBar_) {
        columnBar_ = std::make_unique<TScrollBar>();
        columnBar_->SetParent(this);
        columnBar_->OnChange = [this](TScrollBar& bar) {
            // The bar counts columns, so position 2 with four rows puts item 8 at the top.
            if (!settingColumnBar_) SetTopIndex(bar.Position() * Rows());
        };
    }
    settingColumnBar_ = true;
    columnBar_->SetVisible(needed);
    if (needed) {
        const RECT client = ClientRect();
        const int thickness = GetSystemMetrics(SM_CYHSCROLL);
        columnBar_->SetBounds(0, client.bottom - thickness, client.right, thickness);
        const int rows = Rows();
        // Rounded up, so a partly filled last column counts: 17 items in rows of four make five
        // columns, and with three shown the bar runs from 0 to 2.
        const int columns = (Count() + rows - 1) / rows;
        columnBar_->SmallChange = 1;
        columnBar_->LargeChange = Columns;
        columnBar_->SetScrollPage(Columns);
        columnBar_->SetParams(topIndex_ / rows, 0, std::max(0, columns - Columns));
    }
    settingColumnBar_ = false;
}

void TListBox::SetBounds(int left, int top, int width, int height) {
    TWinControl::SetBounds(left, top, width, height);
    // Comes after the base call because the layout reads the new client rectangle.
    LayoutColumnBar();
}

void TListBox::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    params.ClassName = "TListBox";
    // Without this style the window gets a second plain press in place of WM_LBUTTONDBLCLK, and
    // OnDblClick would never run.
    params.ClassStyle |= CS_DBLCLKS;
}

void TListBox::AddItem(const AnsiString& text, std::intptr_t object) {
    items_.push_back(TItem{text, object});
    LayoutColumnBar();
    Invalidate();
}

void TListBox::Clear() {
    items_.clear();
    // Both indexes are reset before the layout, so that nothing refers to the removed items.
    topIndex_ = 0;
    itemIndex_ = -1;
    LayoutColumnBar();
    Invalidate();
}

int TListBox::Rows() const {
    const int height = ClientRect().bottom - (ColumnBarNeeded() ? GetSystemMetrics(SM_CYHSCROLL) : 0);
    const int rows = ItemHeight > 0 ? height / ItemHeight : 0;
    // With several columns this is a divisor elsewhere, so it is at least 1 even in a box lower
    // than one item. A single column may give 0.
    return Columns > 1 ? std::max(1, rows) : rows;
}

RECT TListBox::ItemRect(int index) const {
    const RECT client = ClientRect();
    const int at = index - topIndex_;
    // An empty rectangle means the item is not shown. In a single column an item below the box
    // still gets its real place, and the painter stops there.
    if (at < 0 || (Columns > 1 && at >= VisibleItems())) return RECT{0, 0, 0, 0};
    if (Columns <= 1) return RECT{0, at * ItemHeight, client.right, (at + 1) * ItemHeight};
    const int rows = Rows();
    const int width = client.right / Columns;
    // With four rows, three columns, a client width of 300 and items 20 high, item 9 under a top
    // index of 4 is at place 5: column 1, row 1, so its rectangle is 100, 20, 200, 40.
    const int column = at / rows, row = at % rows;
    return RECT{column * width, row * ItemHeight, (column + 1) * width, (row + 1) * ItemHeight};
}

int TListBox::ItemAt(int x, int y) const {
    if (ItemHeight <= 0 || x < 0 || y < 0) return -1;
    int at = y / ItemHeight;
    if (Columns > 1) {
        const int width = ClientRect().right / Columns;
        const int column = width > 0 ? x / width : 0;
        // Rejects the strip below the last full row, where the scroll bar lies, and the pixels
        // left over when the width does not divide evenly.
        if (at >= Rows() || column >= Columns) return -1;
        at += column * Rows();
    }
    const int index = topIndex_ + at;
    return index < Count() ? index : -1;
}

void TListBox::SetTopIndex(int index) {
    // A box of columns starts at a column's first row.
    const int step = Columns > 1 ? Rows() : 1;
    const int last = std::max(0, Count() - VisibleItems());
    // The limit is rounded up to a whole column so that the last items can be reached: a `last` of
    // 5 with four rows allows 8. The next line rounds the index down, so 6 becomes 4. In a single
    // column the step is 1 and neither changes anything.
    index = std::clamp(index, 0, (last + step - 1) / step * step);
    index -= index % step;
    // Stopping at an unchanged index avoids a needless layout and repaint.
    if (index == topIndex_) return;
    topIndex_ = index;
    LayoutColumnBar();
    Invalidate();
}

bool TListBox::Selected(int index) const {
    if (index < 0 || index >= Count()) return false;
    // With MultiSelect the items' own flags decide and itemIndex_ is just the current row;
    // otherwise itemIndex_ is the whole selection.
    return MultiSelect ? items_[static_cast<std::size_t>(index)].Selected : index == itemIndex_;
}

void TListBox::SetSelected(int index, bool selected) {
    if (index < 0 || index >= Count()) return;
    if (!MultiSelect) {
        if (selected) SetItemIndex(index);
        else if (index == itemIndex_) SetItemIndex(-1);
        return;
    }
    items_[static_cast<std::size_t>(index)].Selected = selected;
    Invalidate();
}

bool TListBox::Checked(int index) const {
    return index >= 0 && index < Count() && items_[static_cast<std::size_t>(index)].Checked;
}

void TListBox::SetChecked(int index, bool checked) {
    if (index < 0 || index >= Count()) return;
    items_[static_cast<std::size_t>(index)].Checked = checked;
    Invalidate();
}

void TListBox::ToggleCheck(int index) {
    // The handler runs after the change and sees the new state; SetChecked alone does not call it.
    SetChecked(index, !Checked(index));
    if (OnCheckClick) OnCheckClick(*this, index);
}

int TListBox::SelCount() const {
    if (!MultiSelect) return itemIndex_ >= 0 ? 1 : 0;
    return static_cast<int>(std::count_if(items_.begin(), items_.end(), [](const TItem& i) { return i.Selected; }));
}

void TListBox::ChooseRow(int index, bool control, bool shift) {
    if (MultiSelect) {
        // Control wins over Shift: it flips this row and leaves the others.
        if (control) {
            SetSelected(index, !Selected(index));
        } else {
            // With row 2 current, Shift on row 5 selects 2 to 5 and clears the rest. Without
            // Shift, or with no current row, the range is the one row.
            const int anchor = shift && itemIndex_ >= 0 ? itemIndex_ : index;
            for (int i = 0; i < Count(); ++i)
                items_[static_cast<std::size_t>(i)].Selected = i >= std::min(anchor, index) && i <= std::max(anchor, index);
        }
    }
    // The current row moves after the range is worked out, since the anchor is its old value, and
    // before OnClick, so the handler finds everything settled.
    SetItemIndex(index);
    if (OnClick) OnClick(*this);
}

void TListBox::SetItemIndex(int index) {
    // An index out of range clears the current row.
    if (index < -1 || index >= Count()) index = -1;
    itemIndex_ = index;
    if (index >= 0 && index < topIndex_) SetTopIndex(index);
    else if (index >= 0 && index >= topIndex_ + VisibleItems()) {
        // The item's row (or column) becomes the last one shown.
        const int step = Columns > 1 ? Rows() : 1;
        // Scrolls just far enough. With ten items visible in one column, item 14 gives a top of 5;
        // with four rows and twelve visible, item 17 gives 16 - 8 = 8, so its column is the last.
        SetTopIndex(index / step * step - (VisibleItems() - step));
    }
    Invalidate();
}

void TListBox::WndProc(TMessage& message) {
    switch (message.Msg) {
        case WM_ERASEBKGND: {
            HBRUSH b = CreateSolidBrush(Colors ? Colors->Window : GetSysColor(COLOR_WINDOW));
            FillRect(static_cast<HDC>(message.WParam), ClientRect(), b);
            DeleteObject(b);
            // Tells the system that the background is done.
            message.Result = 1;
            return;
        }
        case WM_PAINT:
            PaintMessage(message, [this](HDC dc) { PaintItems(dc); });
            return;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            // Taken before the hit test, so a click on the empty area focuses the list too.
            SetFocus();
            const int index = ItemAt(GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam));
            if (index < 0) return;
            // The check area is a square of ItemHeight at the item's left, a little larger than
            // the drawn box. A click there makes the row current and toggles it without OnClick or
            // OnDblClick; the second press of a double click toggles it back.
            if (CheckBoxes && GET_X_LPARAM(message.LParam) - ItemRect(index).left < ItemHeight) {
                SetItemIndex(index);
                ToggleCheck(index);
                return;
            }
            ChooseRow(index, (message.WParam & MK_CONTROL) != 0, (message.WParam & MK_SHIFT) != 0);
            if (message.Msg == WM_LBUTTONDBLCLK && OnDblClick) OnDblClick(*this);
            return;
        }
        case WM_KEYDOWN:
            // The owner sees each key first and can swallow it by returning true.
            if (OnKeyDown && OnKeyDown(*this, static_cast<int>(message.WParam))) return;
            if (message.WParam == VK_HOME || message.WParam == VK_END || message.WParam == VK_PRIOR ||
                message.WParam == VK_NEXT) {
                // One row less than a full page, so a row of the old page stays in view, but at
                // least one so that the key still moves.
                const int page = std::max(1, Rows() - 1);
                int next = message.WParam == VK_HOME ? 0 : message.WParam == VK_END ? Count() - 1
                           : message.WParam == VK_PRIOR ? itemIndex_ - page : itemIndex_ + page;
                next = std::clamp(next, 0, Count() - 1);
                if (Count() > 0) ChooseRow(next, false, (GetKeyState(VK_SHIFT) & 0x8000) != 0);
                return;
            }
            if (Columns > 1 && (message.WParam == VK_LEFT || message.WParam == VK_RIGHT)) {
                // Moves to the same row of the next column: from 6 with four rows, Right goes to
                // 10. A step past either end does nothing, unlike the page keys, which stop at the
                // first or last item.
                const int next = itemIndex_ + (message.WParam == VK_LEFT ? -Rows() : Rows());
                if (next >= 0 && next < Count())
                    ChooseRow(next, false, (GetKeyState(VK_SHIFT) & 0x8000) != 0);
                return;
            }
            if (message.WParam == VK_UP || message.WParam == VK_DOWN) {
                // With no current row, Down gives 0 and picks the first item, while Up gives -2
                // and is ignored.
                const int next = itemIndex_ + (message.WParam == VK_UP ? -1 : 1);
                if (next >= 0 && next < Count())
                    ChooseRow(next, false, (GetKeyState(VK_SHIFT) & 0x8000) != 0);
                return;
            }
            if (CheckBoxes && message.WParam == VK_SPACE && itemIndex_ >= 0) {
                ToggleCheck(itemIndex_);
                return;
            }
            if (!CheckBoxes && !MultiSelect && message.WParam == VK_SPACE && Count() > 0) {
                // Chooses the current row again, or the first if there is none, so that OnClick
                // runs from the keyboard.
                ChooseRow(std::max(itemIndex_, 0), false, false);
                return;
            }
            if (MultiSelect && message.WParam == 'A' && (GetKeyState(VK_CONTROL) & 0x8000) != 0) {
                for (TItem& item : items_) item.Selected = true;
                Invalidate();
                if (OnClick) OnClick(*this);
                return;
            }
            break;
        case WM_MOUSEWHEEL:
            // Multiplying before dividing keeps part notches: a delta of 60 still scrolls one row,
            // a full 120 three. With several columns a full notch moves one column.
            SetTopIndex(topIndex_ - (Columns > 1 ? Rows() : 3) * GET_WHEEL_DELTA_WPARAM(message.WParam) / WHEEL_DELTA);
            return;
        default: break;
    }
    TWinControl::WndProc(message);
}

void TListBox::PaintItems(HDC dc) {
    const RECT client = ClientRect();
    SelectObject(dc, GetDialogFont());
    SetBkMode(dc, TRANSPARENT);
    for (int i = topIndex_; i < Count(); ++i) {
        const RECT item = ItemRect(i);
        // Items are placed in order, so the first one below the box, or with an empty rectangle,
        // ends the painting.
        if (item.top >= client.bottom || item.right <= item.left) break;
        const int y = item.top;
        const bool selected = Selected(i);
        if (Colors) {
            HBRUSH back = CreateSolidBrush(selected ? Colors->Highlight : Colors->Window);
            FillRect(dc, item, back);
            DeleteObject(back);
            SetTextColor(dc, selected ? Colors->HighlightText : Colors->Text);
        } else {
            FillSysColor(dc, item, selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
            SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        }
        int textLeft = item.left + 2;
        if (CheckBoxes) {
            // An item 16 high gets a box of 12 with 2 above and below; the tick, inset by 3, is a
            // filled square of 6.
            const int side = std::max(8, ItemHeight - 4);
            const RECT box{item.left + 2, y + (ItemHeight - side) / 2, item.left + 2 + side,
                           y + (ItemHeight - side) / 2 + side};
            FillSysColor(dc, box, COLOR_WINDOW);
            FrameSysColor(dc, box, COLOR_WINDOWTEXT);
            if (Checked(i)) {
                const RECT tick{box.left + 3, box.top + 3, box.right - 3, box.bottom - 3};
                FillSysColor(dc, tick, COLOR_WINDOWTEXT);
            }
            textLeft = box.right + 4;
        }
        if (OnDrawItem) {
            OnDrawItem(*this, dc, i, item, selected);
            // The handler may have changed the DC, so the font and background mode are set again
            // for the next items. The colours need no such step, being set for each row.
            SelectObject(dc, GetDialogFont());
            SetBkMode(dc, TRANSPARENT);
            continue;
        }
        const AnsiString& t = Item(i);
        // Interface text: UTF-8 where it is valid UTF-8, else the ANSI code page.
        DrawUiText(dc, textLeft, y, t);
    }
}
