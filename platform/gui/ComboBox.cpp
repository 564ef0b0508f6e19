/*
 * Keeps a list of items, an edit field and a popup list in step, and reports changes as CN_COMMAND
 * messages that the box handles itself. Keys and characters enter through WndProc, pass the
 * virtual ComboWndProc and end in a highlight move, a choice or an edit. itemIndex_ is the
 * committed choice and listIndex_ the highlight of the open list; closing the list turns the
 * second into the first, while cancelling restores both from the values saved at opening. Those
 * values are saved after the drop-down notification, and handlers for a choice run after the
 * indexes and the text are set.
 */
#include "platform/gui/ComboBox.h"

#include <algorithm>

#include "platform/gui/Button.h"
#include "platform/gui/DialogFont.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/GdiText.h"
#include "platform/text/CodePage.h"

// The open list: a top-level window below the box that shows the items
// from the box's top item on, highlights the item under the mouse and
// chooses the clicked one. It never takes the focus; keys stay with the box.
class TComboBox::TDropList : public TWinControl {
public:
    explicit TDropList(TComboBox& box) : box_(box) { visible_ = false; }

    // The item in the first visible row. Open, Follow and the mouse wheel keep it in range.
    int TopIndex = 0;

    // Zero for an empty list; Open and Follow raise it to one, so the window keeps the height of a
    // row.
    int Rows() const { return std::min(box_.DropDownCount, box_.Count()); }

    void Open() {
        const int rows = std::max(1, Rows());
        const POINT at = box_.ClientToScreen(POINT{0, box_.Height()});
        // Puts the highlighted item in the last row where possible. With 20 items and 8 rows,
        // index 10 gives top 3 (items 3 to 10), while index 2 or -1 is clamped to top 0.
        TopIndex = std::clamp(box_.listIndex_ - rows + 1, 0, std::max(0, box_.Count() - rows));
        // The two extra pixels are the gap above and below the rows, which Paint and RowAt start
        // at y = 1: 8 rows of 16 make 130.
        SetBounds(at.x, at.y, box_.DropDownWidth(), rows * box_.ItemHeight + 2);
        SetVisible(true);
        SetWindowPos(Handle(), HWND_TOPMOST, at.x, at.y, 0, 0, SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOSIZE);
    }

    // Scrolls only as far as needed to show the highlight: with top 3 and 8 rows, index 11 moves
    // the top to 4. Index -1 leaves the top where it is.
    void Follow() {
        const int rows = std::max(1, Rows());
        if (box_.listIndex_ >= 0 && box_.listIndex_ < TopIndex) TopIndex = box_.listIndex_;
        if (box_.listIndex_ >= TopIndex + rows) TopIndex = box_.listIndex_ - rows + 1;
        Invalidate();
    }

    void WndProc(TMessage& message) override {
        switch (message.Msg) {
            case WM_PAINT:
                PaintMessage(message, [this](HDC dc) { Paint(dc); });
                return;
            case WM_MOUSEMOVE: {
                const int row = RowAt(GET_Y_LPARAM(message.LParam));
                if (row >= 0 && row != box_.listIndex_) box_.MoveHighlight(row);
                return;
            }
            case WM_LBUTTONUP: {
                // The clicked item is chosen as Enter chooses the
                // highlighted one: the list closes first, then the choice
                // is told.
                const int row = RowAt(GET_Y_LPARAM(message.LParam));
                // The highlight is set first because closing takes listIndex_ as the choice. A
                // release outside the rows leaves the list open.
                if (row >= 0) {
                    box_.MoveHighlight(row);
                    box_.SetDroppedDown(false);
                }
                return;
            }
            case WM_MOUSEWHEEL:
                // One notch scrolls by one item, turning away from the user towards the start. The
                // highlight stays on its item, even if that scrolls out of view.
                TopIndex = std::clamp(TopIndex - GET_WHEEL_DELTA_WPARAM(message.WParam) / WHEEL_DELTA, 0,
                                      std::max(0, box_.Count() - Rows()));
                Invalidate();
                return;
            default: break;
        }
        TWinControl::WndProc(message);
    }

protected:
    void CreateParams(TCreateParams& params) override {
        TWinControl::CreateParams(params);
        params.ClassName = "TComboDropList";
        params.Style = WS_POPUP | WS_BORDER;
        // A click on an item leaves the focus in the box: a list the
        // desktop activated would take it, and the box closes its list
        // when it loses the focus.
        params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
        params.Parent = box_.Handle();
    }

private:
    // The item at a client y, or -1 above the first row or past the last item. With top 3 and
    // height 16, y = 17 gives 3 + 16 / 16 = 4.
    int RowAt(int y) const {
        if (box_.ItemHeight <= 0 || y < 1) return -1;
        const int row = TopIndex + (y - 1) / box_.ItemHeight;
        return row < box_.Count() ? row : -1;
    }

    void Paint(HDC dc) {
        const RECT client = ClientRect();
        FillSysColor(dc, client, COLOR_WINDOW);
        SelectObject(dc, GetDialogFont());
        SetBkMode(dc, TRANSPARENT);
        for (int i = TopIndex, y = 1; i < box_.Count() && y < client.bottom; ++i, y += box_.ItemHeight) {
            const bool hot = i == box_.listIndex_;
            if (hot) {
                FillSysColor(dc, RECT{1, y, client.right - 1, y + box_.ItemHeight}, COLOR_HIGHLIGHT);
            }
            SetTextColor(dc, GetSysColor(hot ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
            if (box_.OnDrawItem) {
                box_.OnDrawItem(box_, dc, i, RECT{1, y, client.right - 1, y + box_.ItemHeight}, hot);
                // The owner's handler may have selected another font or background mode, so both
                // are set again for the next item.
                SelectObject(dc, GetDialogFont());
                SetBkMode(dc, TRANSPARENT);
                continue;
            }
            const WideString t = qrv::ToWide(box_.Item(i), CP_UI);
            ExtTextOutW(dc, 3, y, 0, nullptr, t.data(), static_cast<int>(t.size()), nullptr);
        }
    }

    TComboBox& box_;
};

TComboBox::TComboBox() {
    width_ = 145;
    height_ = 21;
    TabStop = true;
}

// Defined here because the unique_ptr must see the whole TDropList to delete it, and the header
// only declares that class.
TComboBox::~TComboBox() = default;

void TComboBox::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    params.ClassName = "TComboBox";
}

void TComboBox::AddItem(const AnsiString& text, std::intptr_t object) {
    items_.push_back(TItem{text, object});
    if (list_ != nullptr) list_->Invalidate();
}

void TComboBox::SetObject(int index, std::intptr_t object) {
    if (index >= 0 && index < Count()) items_[static_cast<std::size_t>(index)].Object = object;
}

void TComboBox::Clear() {
    items_.clear();
    // openedIndex_ goes too, so that cancelling a list that is still open falls back to
    // openedText_ instead of reading a removed item.
    itemIndex_ = listIndex_ = openedIndex_ = -1;
    if (Style == TComboBoxStyle::csDropDownList) field_.SetText(WideString());
    Invalidate();
}

// An exact comparison, case included; among equal texts the first item is found.
int TComboBox::IndexOf(const AnsiString& text) const {
    for (int i = 0; i < Count(); ++i)
        if (Item(i) == text) return i;
    return -1;
}

// An index out of range means no choice and empties the field. Both indexes are set, so an open
// list moves its highlight along.
void TComboBox::SetItemIndex(int index) {
    if (index < -1 || index >= Count()) index = -1;
    itemIndex_ = listIndex_ = index;
    field_.SetText(index >= 0 ? qrv::ToWide(Item(index), CP_UI) : WideString());
    field_.SelectAll();
    if (list_ != nullptr && dropped_) list_->Follow();
    Invalidate();
}

AnsiString TComboBox::Text() const { return qrv::FromWide(field_.Text(), CP_UI); }

void TComboBox::SetText(const AnsiString& text) { SetWideText(qrv::ToWide(text, CP_UI)); }

void TComboBox::SetWideText(const WideString& text) {
    // A text that is an item's selects it, as the system's combo box does.
    const int i = IndexOf(qrv::FromWide(text, CP_UI));
    // A text that matches no item clears the choice in the list style, where the field is emptied
    // as well; in the edit style the text is shown and itemIndex_ stays.
    if (i >= 0 || Style == TComboBoxStyle::csDropDownList) itemIndex_ = i;
    field_.SetText(Style == TComboBoxStyle::csDropDownList && i < 0 ? WideString() : text);
    Invalidate();
}

void TComboBox::SetSelection(int start, int length) {
    field_.SetSelection(start, length);
    Invalidate();
}

// Measures in a memory DC with the font the list paints with, so no window is needed. With a box
// 145 wide, a widest text of 150 gives 158 and one of 100 gives 145.
int TComboBox::DropDownWidth() {
    HDC dc = CreateCompatibleDC(0);
    SelectObject(dc, GetDialogFont());
    int widest = 0;
    for (const TItem& item : items_) {
        const WideString t = qrv::ToWide(item.Text, CP_UI);
        SIZE size;
        if (GetTextExtentPoint32W(dc, t.data(), static_cast<int>(t.size()), size)) widest = std::max(widest, size.cx);
    }
    DeleteDC(dc);
    return std::max(width_, widest + 8);
}

// The code travels in the high word, where the CN_COMMAND case of WndProc reads it.
void TComboBox::Notify(unsigned code) { Perform(CN_COMMAND, MAKEWPARAM(0, code), 0); }

void TComboBox::DropDown() {
    if (OnDropDown) OnDropDown(*this);
}

void TComboBox::Change() {
    if (OnChange) OnChange(*this);
}

void TComboBox::SetDroppedDown(bool dropped) {
    // Also ends a nested call from a handler that asks for the state already reached.
    if (dropped == dropped_) return;
    if (dropped) {
        // Told before anything is saved, so an OnDropDown handler can fill the items or set the
        // selection, and the saved values, the row count and the width are taken from the result.
        Notify(CBN_DROPDOWN);
        openedIndex_ = itemIndex_;
        openedText_ = field_.Text();
        listIndex_ = itemIndex_;
        dropped_ = true;
        // Created at the first opening and reused. Without a window handle the box still counts as
        // open, but no list is shown.
        if (list_ == nullptr) list_ = std::make_unique<TDropList>(*this);
        if (HandleAllocated()) list_->Open();
        return;
    }
    dropped_ = false;
    if (list_ != nullptr) list_->SetVisible(false);
    // The chosen item is the box's selection, its text in the edit field,
    // before the close-up is told: a close-up handler (a toolbar's value
    // box) acts on what was chosen.
    const int chosen = listIndex_;
    // Worked out before the notifications, whose handlers may change the indexes. Opened at 2 and
    // closed at 5, the box shows item 5 and ends with CBN_SELCHANGE; closed at 2 it sends only the
    // first two codes.
    const bool changed = chosen != openedIndex_ && chosen >= 0;
    if (changed) {
        itemIndex_ = chosen;
        ShowItemText(chosen);
    }
    Notify(CBN_SELENDOK);
    Notify(CBN_CLOSEUP);
    if (changed) Notify(CBN_SELCHANGE);
}

void TComboBox::CancelDropDown() {
    if (!dropped_) return;
    // Cleared before the first notification, so handlers already see a closed box and CurSel reads
    // itemIndex_ again.
    dropped_ = false;
    if (list_ != nullptr) list_->SetVisible(false);
    Notify(CBN_SELENDCANCEL);
    itemIndex_ = listIndex_ = openedIndex_;
    // The text of the selection the list opened with goes back through the
    // edit field (the opened text when there was none).
    const WideString text = openedIndex_ >= 0 ? qrv::ToWide(Item(openedIndex_), CP_UI) : openedText_;
    // Sent through the virtual ComboWndProc, not set on field_ directly, so a descendant's filter
    // sees the text come back. lParam points to a local string and is valid only during the call.
    TMessage m;
    m.Msg = WM_SETTEXT;
    m.LParam = reinterpret_cast<LPARAM>(&text);
    ComboWndProc(m, TComboPart::cpEdit);
    Notify(CBN_CLOSEUP);
    Invalidate();
}

// Passes the text through ComboWndProc as CancelDropDown does, which also leaves it selected. A
// filter that wants to keep the string must copy it.
void TComboBox::ShowItemText(int index) {
    const WideString text = index >= 0 ? qrv::ToWide(Item(index), CP_UI) : WideString();
    TMessage m;
    m.Msg = WM_SETTEXT;
    m.LParam = reinterpret_cast<LPARAM>(&text);
    ComboWndProc(m, TComboPart::cpEdit);
}

// Needs at least one item, since the upper bound would otherwise lie below the lower one; the
// callers pass an index they have checked.
void TComboBox::MoveHighlight(int to) {
    // Only the highlight moves: a change handler that ran now would read the
    // selection the list opened with, rewrite the box from it and so move
    // the highlight back, or ask its question over the open list.
    to = std::clamp(to, 0, Count() - 1);
    if (to == listIndex_) return;
    listIndex_ = to;
    if (list_ != nullptr) list_->Follow();
}

// The choice on a closed box. Indexes and text are set before the notification, so OnChange reads
// the new item.
void TComboBox::Choose(int index) {
    itemIndex_ = listIndex_ = index;
    ShowItemText(index);
    Notify(CBN_SELCHANGE);
}

void TComboBox::TypeChar(char16_t c) {
    if (Style == TComboBoxStyle::csDropDownList) {
        // A letter chooses the next item that starts with it.
        if (c < 0x20 || Count() == 0) return;
        const WideString key(1, c);
        // Starts after the current item and wraps round to it last, so repeating a letter steps
        // through its items. With 3 items, CurSel 2 and step 1 give (2 + 1 + 3) % 3 = 0; with no
        // choice (-1) the search starts at 0 too.
        for (int step = 1; step <= Count(); ++step) {
            const int i = (CurSel() + step + Count()) % Count();
            const WideString t = qrv::ToWide(Item(i), CP_UI);
            // The first character is compared as the UI code page holds it, and case counts.
            if (!t.empty() && qrv::ToWide(qrv::FromWide(t.substr(0, 1), CP_UI), CP_UI) == key) {
                if (dropped_) MoveHighlight(i);
                else Choose(i);
                return;
            }
        }
        return;
    }
    if (field_.TypeChar(c)) EditChanged();
}

// Ties the choice to the edited text: typing an item's exact text selects that item, anything else
// sets -1. It is done before the notification so that OnChange sees text and index agree.
void TComboBox::EditChanged() {
    itemIndex_ = IndexOf(Text());
    Invalidate();
    Notify(CBN_EDITCHANGE);
}

// The base ignores which part is meant; the argument is there for overrides. Messages not listed
// here are dropped without reaching TWinControl.
void TComboBox::ComboWndProc(TMessage& message, TComboPart) {
    switch (message.Msg) {
        case WM_SETTEXT:
            field_.SetText(*reinterpret_cast<const WideString*>(message.LParam));
            field_.SelectAll();
            Invalidate();
            return;
        case WM_CHAR: {
            char16_t c = static_cast<char16_t>(message.WParam & 0xFFFF);
            // Comes before the tests for Enter and Esc, so the handler can also change or drop
            // those while the list is open.
            if (OnKeyPress) OnKeyPress(*this, c);
            if (c == 0) return;
            if (dropped_ && c == 13) {
                SetDroppedDown(false);
                return;
            }
            if (dropped_ && c == 27) {
                CancelDropDown();
                return;
            }
            TypeChar(c);
            return;
        }
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN: {
            const int key = static_cast<int>(message.WParam);
            const bool alt = message.Msg == WM_SYSKEYDOWN;
            if (alt && (key == VK_DOWN || key == VK_UP)) {
                if (dropped_) SetDroppedDown(false);
                else SetDroppedDown(true);
                return;
            }
            // Home and End go to the first and last item, unless an edit
            // field takes them.
            const bool ends = (key == VK_HOME || key == VK_END) && Style != TComboBoxStyle::csDropDown;
            // Arrows work in both styles, Home and End only in the list style. The ends do not
            // wrap: from no choice (-1), Down gives 0 and Up gives -2, which is ignored. The key
            // counts as used even when nothing moves.
            if (key == VK_UP || key == VK_DOWN || ends) {
                const int next = key == VK_HOME  ? 0
                                 : key == VK_END ? Count() - 1
                                                 : CurSel() + (key == VK_UP ? -1 : 1);
                if (Count() == 0 || next < 0 || next >= Count() || next == CurSel()) return;
                if (dropped_) MoveHighlight(next);
                else Choose(next);
                return;
            }
            if (!alt && Style == TComboBoxStyle::csDropDown) {
                const TEditField::TKeyEffect effect = field_.KeyDown(key, (GetKeyState(VK_SHIFT) & 0x8000) != 0,
                                                                     (GetKeyState(VK_CONTROL) & 0x8000) != 0);
                // A changed text is reported, a mere caret or selection move only repainted;
                // keNone lets the key go on to the dialog handling below.
                if (effect == TEditField::TKeyEffect::keChanged) EditChanged();
                else if (effect == TEditField::TKeyEffect::keTaken) Invalidate();
                if (effect != TEditField::TKeyEffect::keNone) return;
            }
            // With the list open, an unused key ends here instead of acting on the dialog behind
            // it.
            if (!dropped_) TButton::DialogKey(*this, key);
            return;
        }
        default: return;
    }
}

void TComboBox::WndProc(TMessage& message) {
    switch (message.Msg) {
        case WM_PAINT:
            PaintMessage(message, [this](HDC dc) { Paint(dc); });
            return;
        case CN_COMMAND:
            switch (HIWORD(message.WParam)) {
                case CBN_SELCHANGE:
                case CBN_EDITCHANGE: Change(); break;
                case CBN_DROPDOWN: DropDown(); break;
                default: break;
            }
            message.Result = 0;
            return;
        case WM_CHAR: {
            char16_t c = static_cast<char16_t>(message.WParam & 0xFFFF);
            // A value in this range is a byte of the ANSI code page and is converted to UTF-16:
            // under code page 1252, 0x80 becomes U+20AC. If that does not give exactly one unit,
            // '?' is typed. Larger values are taken as UTF-16 already.
            if (c >= 0x80 && c <= 0xFF) {
                const WideString w = qrv::ToWide(std::string(1, static_cast<char>(c)), CP_ACP);
                c = w.size() == 1 ? w[0] : u'?';
            }
            // Works on a copy, so the caller's message keeps its wParam; only the low word is
            // replaced.
            TMessage m = message;
            m.WParam = (message.WParam & ~WPARAM(0xFFFF)) | c;
            ComboWndProc(m, dropped_ ? TComboPart::cpList : TComboPart::cpEdit);
            message.Result = 0;
            return;
        }
        case WM_SYSKEYDOWN:
            // Alt+Up and Alt+Down open and close the list; the other system
            // keys are the window's (Alt+F4 closes it, F10 and Alt with a
            // letter reach the menu).
            if (message.WParam != VK_UP && message.WParam != VK_DOWN) break;
            [[fallthrough]];
        case WM_KEYDOWN:
            ComboWndProc(message, dropped_ ? TComboPart::cpList : TComboPart::cpEdit);
            message.Result = 0;
            return;
        case WM_LBUTTONDOWN:
            // The focus comes first, because an open list is cancelled when the box loses it. A
            // click on an open box closes the list with the highlighted item, unlike Esc.
            SetFocus();
            SetDroppedDown(!dropped_);
            return;
        case WM_KILLFOCUS:
            // Leaving the box drops the highlight and restores the opening selection. The message
            // still goes on to TWinControl.
            if (dropped_) CancelDropDown();
            Invalidate();
            break;
        case WM_SETFOCUS: Invalidate(); break;
        default: break;
    }
    TWinControl::WndProc(message);
}

// Repaints only on a real change; assigning Color or FontColor directly does not repaint.
void TComboBox::SetColors(COLORREF color, COLORREF fontColor) {
    if (color == Color && fontColor == FontColor) return;
    Color = color;
    FontColor = fontColor;
    Invalidate();
}

// Leaves the dialog font selected in the DC, which Paint relies on for its text metrics. A
// disabled box ignores Color.
RECT TComboBox::PaintFrame(HDC dc) {
    const RECT r = ClientRect();
    if (enabled_ && Color != SystemColor) {
        HBRUSH fill = CreateSolidBrush(Color);
        FillRect(dc, r, fill);
        DeleteObject(fill);
    } else {
        FillSysColor(dc, r, enabled_ ? COLOR_WINDOW : COLOR_BTNFACE);
    }
    HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW));
    FrameRect(dc, r, frame);
    // The drop-down button: a face with a small down arrow.
    const int b = std::max(0, r.bottom - 2);
    RECT button{r.right - 1 - b, 1, r.right - 1, r.bottom - 1};
    FillSysColor(dc, button, COLOR_BTNFACE);
    FrameRect(dc, button, frame);
    DeleteObject(frame);
    HBRUSH arrow = CreateSolidBrush(GetSysColor(COLOR_BTNTEXT));
    const int cx = (button.left + button.right) / 2;
    const int cy = (button.top + button.bottom) / 2 - 1;
    // Four rows, 7, 5, 3 and 1 pixels wide, each one pixel lower, form the arrow.
    for (int i = 0; i < 4; ++i) FillRect(dc, RECT{cx - 3 + i, cy + i, cx + 4 - i, cy + i + 1}, arrow);
    DeleteObject(arrow);
    SelectObject(dc, GetDialogFont());
    SetBkMode(dc, TRANSPARENT);
    return RECT{2, 2, button.left - 1, r.bottom - 2};
}

void TComboBox::Paint(HDC dc) {
    const RECT r = ClientRect();
    const RECT item = PaintFrame(dc);
    TEXTMETRIC tm;
    GetTextMetrics(dc, tm);
    // Only the list style fills the whole item when focused; in the edit style the field draws its
    // own selection.
    const bool highlight = Focused() && Style == TComboBoxStyle::csDropDownList;
    if (highlight) {
        FillSysColor(dc, item, COLOR_HIGHLIGHT);
    }
    // Disabled grey comes before the highlight colour, and both before FontColor.
    const bool ownText = enabled_ && !highlight && FontColor != SystemColor;
    SetTextColor(dc, ownText ? FontColor
                             : GetSysColor(!enabled_ ? COLOR_GRAYTEXT : highlight ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    if (OnDrawItem && Style == TComboBoxStyle::csDropDownList) {
        if (itemIndex_ >= 0) OnDrawItem(*this, dc, itemIndex_, item, highlight);
        return;
    }
    const int y = (r.bottom - tm.tmHeight) / 2;
    const WideString& text = field_.Text();
    // A text longer than the box ends at the drop-down button.
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, item.left, item.top, item.right, item.bottom);
    if (Style == TComboBoxStyle::csDropDownList)
        ExtTextOutW(dc, 3, y, 0, nullptr, text.data(), static_cast<int>(text.size()), nullptr);
    else
        field_.Draw(dc, 3, y, text, Focused() && !dropped_);
    // Lifts the clipping again, so it does not limit later drawing in the same DC.
    RestoreDC(dc, saved);
}
