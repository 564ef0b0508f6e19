/*
 * Shows text rows, each paired with an object number that the owner's callbacks receive. SetRows
 * fills rows_ and the underlying list box together, so an index in one is the same index in the
 * other. While empty_ is set the list box holds placeholder lines that have no entry in rows_,
 * which is why the methods check it before they use an index. WndProc sees messages ahead of the
 * base list and turns them into type-ahead, row drags, hints and key callbacks; what it does not
 * finish itself goes on to the base class.
 */
#include "panels/board/BoardListBox.h"

#include <algorithm>
#include <cstdlib>

#include "document/model/Document.h"
#include "foundation/app/App.h"
#include "foundation/graphics/GuiColors.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/controls/EditW.h"
#include "foundation/text/CodePages.h"
#include "foundation/text/WideStringList.h"
#include "panels/board/BoardShell.h"
#include "panels/board/ControlBoard.h"
#include "platform/fonts/Fonts.h"
#include "platform/gui/ControlMessages.h"
#include "platform/gui/DialogFont.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/GdiText.h"
#include "platform/gui/User.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/TextCompare.h"
#include "platform/text/CodePage.h"

namespace {

// Compares as many UTF-16 units of the text as the start has. The size test comes first, so a text
// shorter than the start fails without a comparison.
bool StartsWithIgnoringCase(const WideString& text, const WideString& start) {
    return text.size() >= start.size() && SameText(WideToUtf8(text.substr(0, start.size())), WideToUtf8(start));
}

}  // namespace

TBoardListBox::TBoardListBox() {
    ItemHeight = ScaleByDpi(18);
    OnDrawItem = [this](TListBox&, HDC dc, int index, const RECT& rect, bool selected) {
        if (RowFont != 0) SelectObject(dc, RowFont);
        const WideString text = Utf8ToWide(Item(index));
        if (empty_) SetTextColor(dc, GuiColors().DisabledText);
        TEXTMETRIC tm;
        GetTextMetrics(dc, tm);
        ExtTextOutW(dc, rect.left + 3, rect.top + (rect.bottom - rect.top - tm.tmHeight) / 2, ETO_CLIPPED, &rect,
                    text.data(), static_cast<int>(text.size()), nullptr);
        if (!empty_ && !typed_.empty() && StartsWithIgnoringCase(text, typed_)) {
            SIZE size{0, 0};
            // Measures the row's own characters, not the typed ones, so the inverted part fits the
            // text as drawn: after typing "in", the row "Index" has its "In" inverted.
            GetTextExtentPoint32W(dc, text.data(), static_cast<int>(typed_.size()), size);
            InvertRect(dc, RECT{rect.left + 3, rect.top + 2, rect.left + 3 + size.cx, rect.bottom - 2});
        }
    };
}

void TBoardListBox::UseArialRows() {
    // Made once and shared by the lists that call this, so no single list may delete it.
    static HFONT font = [] {
        LOGFONT lf;
        lf.lfFaceName = "Arial";
        // 9 points are 9 * 96 / 72 = 12 pixels at 96 dpi, then scaled to the screen. The minus
        // sign asks for that character height rather than a cell height.
        lf.lfHeight = -ScaleByDpi(9 * 96 / 72);
        return CreateFontIndirect(lf);
    }();
    RowFont = font;
    ItemHeight = ScaleByDpi(20);
}

WideString TBoardListBox::CutOffText(std::intptr_t object) const {
    // With several rows of the same object, the first one's text is measured.
    const auto row = std::find_if(rows_.begin(), rows_.end(), [object](const TRow& r) { return r.Object == object; });
    if (empty_ || row == rows_.end()) return {};
    const WideString text = Utf8ToWide(row->Text);
    HDC dc = CreateCompatibleDC(0);
    // The width is only right in the font the rows are drawn with, so that font goes into the
    // memory DC before measuring.
    SelectObject(dc, RowFont != 0 ? RowFont : GetDialogFont());
    const int width = TextWidthW(dc, text);
    DeleteDC(dc);
    const RECT client = ClientRect();
    // The 6 is the 3 pixel margin of the drawing code, counted on both sides. In a client area 106
    // pixels wide, a text of 100 pixels already counts as cut off and one of 99 does not.
    return width + 6 >= client.right - client.left ? text : WideString();
}

void TBoardListBox::CreateParams(TCreateParams& params) {
    TListBoxEx::CreateParams(params);
    // Windows sends WM_LBUTTONDBLCLK, on which WndProc activates a row, only to windows of a class
    // with this style.
    params.ClassStyle |= CS_DBLCLKS;
}

bool TBoardListBox::SetRows(const std::vector<TRow>& rows, const AnsiString& placeholder) {
    const bool nowEmpty = rows.empty();
    // An empty list keeps its rows but may have another placeholder.
    const bool shown = nowEmpty ? placeholder == placeholder_ && Count() > 0 : Count() == static_cast<int>(rows.size());
    // The count check matters on the first call: a new list already has no rows and empty_ set, so
    // an empty set of rows with an empty placeholder would look unchanged, although no line has
    // been added yet.
    if (rows == rows_ && nowEmpty == empty_ && shown) return false;
    // The scroll place and the focus are read before Clear and SetEnabled below can change them.
    // Focus on a list that showed only its placeholder does not count, so it is not passed on
    // again.
    const int top = TopIndex();
    const bool hadFocus = !empty_ && Focused();
    rows_ = rows;
    empty_ = nowEmpty;
    placeholder_ = placeholder;
    Clear();
    // A placeholder of several lines shows one row for each.
    if (empty_) {
        std::size_t start = 0;
        for (std::size_t end = placeholder.find('\r'); end != AnsiString::npos; end = placeholder.find('\r', start)) {
            AddItem(placeholder.substr(start, end - start), 0);
            start = end + 1;
        }
        // The rest after the last break gets a row too, so a placeholder without a break still
        // shows one line, and two texts parted by one break show two.
        AddItem(placeholder.substr(start), 0);
    }
    for (const TRow& row : rows_) AddItem(row.Text, row.Object);
    SetEnabled(!empty_);
    // The list that lost its last row hands the keys to the document; when
    // its own Delete key emptied it, to the board until the key comes up,
    // so that a held Delete does not go on deleting in the document.
    if (empty_ && hadFocus) {
        TControlBoard* board = TControlBoard::Instance();
        if (deleteHeld_ && board != nullptr) {
            board->SetFocus();
        } else if (TDoc* doc = BoardActiveDoc()) {
            doc->ActivateWindow();
        }
    }
    deleteHeld_ = false;
    SetTopIndex(top);
    SyncTopIndex();
    Invalidate();
    return true;
}

void TBoardListBox::KeepTopRowIn(int* store) {
    // A refresh with the same store must not scroll: the early return leaves the list where the
    // person has moved it since.
    if (store == topStore_) return;
    // WndProc writes through this pointer at each WM_PAINT, so the store has to outlive its use
    // here or be let go with nullptr first.
    topStore_ = store;
    if (store == nullptr) return;
    // The bar too, which the list follows.
    SetTopIndex(*store);
    ScrollBar().SetPosition(TopIndex());
}

std::intptr_t TBoardListBox::SelectedObject() const {
    const int index = ItemIndex();
    return empty_ || index < 0 || index >= static_cast<int>(rows_.size()) ? 0 : rows_[std::size_t(index)].Object;
}

std::vector<std::intptr_t> TBoardListBox::SelectedObjects() const {
    std::vector<std::intptr_t> objects;
    if (empty_) return objects;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (Selected(static_cast<int>(i))) objects.push_back(rows_[i].Object);
    }
    return objects;
}

// With rows A to E, the focus on C and both C and D selected, the first loop gives E. If E is
// selected as well, the second loop runs back from the end and gives B.
std::intptr_t TBoardListBox::KeptObject() const {
    if (empty_) return 0;
    const int count = static_cast<int>(rows_.size());
    for (int i = std::max(0, ItemIndex()); i < count; ++i) {
        if (!Selected(i)) return rows_[std::size_t(i)].Object;
    }
    for (int i = count - 1; i >= 0; --i) {
        if (!Selected(i)) return rows_[std::size_t(i)].Object;
    }
    return 0;
}

// Does not call OnClick; callers that act for the person, such as TypeChar, do so themselves. With
// an empty list any index becomes -1, which clears the selection and skips the scrolling.
void TBoardListBox::SelectRow(int index) {
    if (empty_) index = -1;
    if (index != ItemIndex()) SetItemIndex(index);
    // A row chosen for the person (the caret's, a search's) is the only
    // one highlighted.
    if (MultiSelect) {
        for (int i = 0; i < Count(); ++i) SetSelected(i, i == index);
    }
    if (index >= 0) {
        // At least one row is assumed visible, so a list lower than one row still scrolls to the
        // index. With 10 visible rows and top row 0, index 12 gives top row 3, which puts the row
        // on the last visible line.
        const int visible = std::max(1, TListBox::Rows());
        if (index < TopIndex()) SetTopIndex(index);
        else if (index >= TopIndex() + visible) SetTopIndex(index - visible + 1);
        SyncTopIndex();
    }
    Invalidate();
}

void TBoardListBox::TypeChar(WideChar c) {
    if (empty_ || rows_.empty()) return;
    TStringList texts;
    for (const TRow& row : rows_) texts.Add(row.Text);
    typed_ += c;
    Integer match = FindStringByPrefix(texts, WideToUtf8(typed_), false);
    // The search starts over with the last character alone: after "a", typing "b" looks for "ab",
    // then for "b". If that fails too, "b" stays as the search text and the selection is left
    // alone.
    if (match < 0) {
        typed_ = WideString(1, c);
        match = FindStringByPrefix(texts, WideToUtf8(typed_), false);
    }
    const int selected = ItemIndex();
    // A selected row that still fits the longer search text is kept, even when an earlier row fits
    // as well, and OnClick is not called.
    const bool selectedMatches =
        selected >= 0 && StartsWithIgnoringCase(Utf8ToWide(rows_[std::size_t(selected)].Text), typed_);
    if (match >= 0 && !selectedMatches) {
        SelectRow(static_cast<int>(match));
        if (OnClick) OnClick(*this);
    }
    Invalidate();
}

void TBoardListBox::EndTypeAhead() {
    if (typed_.empty()) return;
    typed_.clear();
    Invalidate();
}

bool TBoardListBox::RowObjectAt(POINT at, std::intptr_t& object) const {
    const int index = ItemAt(at.x, at.y);
    // Placeholder lines count as off the rows. On false the object is left untouched, so callers
    // may read it only after true.
    if (empty_ || index < 0 || index >= static_cast<int>(rows_.size())) return false;
    object = rows_[std::size_t(index)].Object;
    return true;
}

bool TBoardListBox::DropAllowedAt(POINT at) const {
    std::intptr_t target = 0;
    // The const_cast is there because the callback takes the list as non-const. Without OnDragOver
    // no row takes a drop.
    return RowObjectAt(at, target) && OnDragOver &&
           OnDragOver(const_cast<TBoardListBox&>(*this), dragged_, target);
}

void TBoardListBox::EndRowDrag(bool drop, POINT at) {
    if (!dragging_) return;
    // Cleared before the capture is released, because ReleaseCapture sends WM_CAPTURECHANGED back
    // into WndProc while this method is still running.
    dragging_ = false;
    if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
    SetCursor(LoadSystemCursor(IDC_ARROW));
    std::intptr_t target = 0;
    // The row under the pointer is asked again at the moment of the drop. OnDrop comes last, when
    // the drag state and the capture are already gone, so the owner may replace the rows in it.
    if (drop && DropAllowedAt(at) && RowObjectAt(at, target) && OnDrop) OnDrop(*this, dragged_, target);
}

void TBoardListBox::WndProc(TMessage& message) {
    if (message.Msg == WM_PAINT || message.Msg == WM_ERASEBKGND) {
        // The rows on the panels' colours, selected ones in the selection's.
        const TGuiColors& colors = GuiColors();
        Colors = TColors{colors.Panel, colors.Text, colors.Selection, colors.SelectedText};
    }
    // Storing the top row on paint catches scrolling by mouse, keys and code in one place.
    if (message.Msg == WM_PAINT && topStore_ != nullptr) *topStore_ = TopIndex();
    // The casts to short keep the sign: with the mouse captured, a point left of or above the list
    // has negative coordinates, and 0xFFFF must read as -1.
    const POINT at{static_cast<short>(message.LParam & 0xFFFF), static_cast<short>((message.LParam >> 16) & 0xFFFF)};
    // A running row drag gets its messages first, so that the moves and the button up do not also
    // reach the base list. Messages not named here go on to the ordinary handling below.
    if (dragging_) {
        switch (message.Msg) {
            case WM_MOUSEMOVE:
                SetCursor(LoadSystemCursor(DropAllowedAt(at) ? IDC_ARROW : IDC_NO));
                message.Result = 0;
                return;
            case WM_LBUTTONUP:
                EndRowDrag(true, at);
                message.Result = 0;
                return;
            case WM_RBUTTONDOWN:
                EndRowDrag(false, at);
                message.Result = 0;
                return;
            case WM_KEYDOWN:
                if (message.WParam == VK_ESCAPE) {
                    EndRowDrag(false, at);
                    message.Result = 0;
                    return;
                }
                break;
            // The capture is already lost, so only the flag is reset and no drop follows.
            case WM_CAPTURECHANGED:
                dragging_ = false;
                break;
            default: break;
        }
    }
    switch (message.Msg) {
        case WM_CHAR: {
            if (!TypeAhead) break;
            char16_t c = 0;
            // When no wide character can be had from the message, its low byte is converted from
            // the system's ANSI code page.
            if (!qrv::WideCharOf(Handle(), message, c)) {
                const char byte = static_cast<char>(message.WParam & 0xFF);
                const std::u16string wide = qrv::ToWide(std::string(1, byte), CP_ACP);
                c = wide.empty() ? 0 : wide[0];
            }
            // Spaces and control characters do not join the search text, yet they are consumed
            // like the others and never reach the base list.
            if (c > 32) TypeChar(c);
            message.Result = 0;
            return;
        }
        case WM_MOUSEMOVE: {
            if (OnHover) {
                const int index = ItemAt(GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam));
                OnHover(*this, empty_ || index < 0 || index >= static_cast<int>(rows_.size()) ? 0 : rows_[std::size_t(index)].Object);
            }
            if (!pressed_ || (!OnDragStart && !OnDrop)) break;
            const int dx = std::abs(at.x - pressedAt_.x), dy = std::abs(at.y - pressedAt_.y);
            // Only a move with the left button alone may start a drag; Shift, Ctrl or a second
            // button drops the pending press.
            if ((message.WParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON | MK_SHIFT | MK_CONTROL)) != MK_LBUTTON) {
                pressed_ = false;
            } else if ((dx != 0 || dy != 0) && dx <= 5 && dy <= 5) {
                pressed_ = false;
                // OnDragStart takes precedence: when it is set, the owner runs the drag and the
                // list's own row drag does not begin.
                if (OnDragStart) {
                    OnDragStart(*this);
                } else if (RowObjectAt(pressedAt_, dragged_)) {
                    // The row goes with the pointer until the button is let go.
                    dragging_ = true;
                    SetCapture(Handle());
                    SetCursor(LoadSystemCursor(DropAllowedAt(at) ? IDC_ARROW : IDC_NO));
                }
                message.Result = 0;
                return;
            }
            break;
        }
        case WM_LBUTTONUP: pressed_ = false; break;
        case WM_LBUTTONDOWN: {
            const POINT at{static_cast<short>(message.LParam & 0xFFFF), static_cast<short>((message.LParam >> 16) & 0xFFFF)};
            EndTypeAhead();
            const int index = ItemAt(at.x, at.y);
            // The owner is asked before the base list sees the press. Once it has taken it,
            // returning here prevents the selection, and clearing pressed_ prevents a drag.
            if (!empty_ && OnPress && index >= 0 && index < static_cast<int>(rows_.size()) && OnPress(*this, index, at)) {
                pressed_ = false;
                message.Result = 0;
                return;
            }
            pressed_ = !empty_;
            pressedAt_ = at;
            break;
        }
        case WM_RBUTTONDOWN: {
            EndTypeAhead();
            const int index = ItemAt(GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam));
            // A right click on the current row is not reported again; in either case the message
            // goes on to the base list.
            if (RightButtonSelects && !empty_ && index >= 0 && index < static_cast<int>(rows_.size()) &&
                index != ItemIndex()) {
                SelectRow(index);
                if (OnClick) OnClick(*this);
            }
            break;
        }
        case WM_KILLFOCUS: EndTypeAhead(); break;
        case CM_MOUSELEAVE:
            if (OnHover) OnHover(*this, 0);
            break;
        case CM_HINTSHOW: {
            // A message result of 1 suppresses the hint and 0 lets it show. CutOffHints wins over
            // OnHint when both are set.
            if (!OnHint && !CutOffHints) break;
            THintInfo& info = *reinterpret_cast<THintInfo*>(message.LParam);
            const int index = ItemAt(info.CursorPos.x, info.CursorPos.y);
            info.HintStr.clear();
            if (CutOffHints) {
                // The whole text over the row: two pixels left of the list
                // and one above the row, the text where the row has it.
                if (!empty_ && index >= 0 && index < static_cast<int>(rows_.size()))
                    info.HintStr = CutOffText(rows_[std::size_t(index)].Object);
                if (!info.HintStr.empty()) {
                    const RECT row = ItemRect(index);
                    rowHints_.Show(info, TRowHint{RowFont, 4, ItemHeight, &rows_[std::size_t(index)]},
                                   ClientToScreen(POINT{row.left - 2, row.top - 1}));
                }
                message.Result = info.HintStr.empty() ? 1 : 0;
                return;
            }
            if (!empty_ && index >= 0 && index < static_cast<int>(rows_.size()))
                info.HintStr = OnHint(*this, rows_[std::size_t(index)].Object);
            info.HintMaxWidth = Width() * 3 / 2;
            // Asked again as the mouse goes to other rows.
            info.ReshowTimeout = 300;
            info.HintData = info.HintStr.empty() ? nullptr : &rows_[std::size_t(index)];
            message.Result = info.HintStr.empty() ? 1 : 0;
            return;
        }
        case WM_LBUTTONDBLCLK:
            if (!empty_ && ItemIndex() >= 0 && OnActivate) OnActivate(*this);
            message.Result = 0;
            return;
        case WM_KEYUP:
            if (message.WParam == VK_DELETE) deleteHeld_ = false;
            break;
        case WM_KEYDOWN:
            if (message.WParam == VK_PRIOR || message.WParam == VK_NEXT || message.WParam == VK_END ||
                message.WParam == VK_HOME || message.WParam == VK_UP || message.WParam == VK_DOWN)
                EndTypeAhead();
            if (message.WParam == VK_RETURN) {
                if (!empty_ && ItemIndex() >= 0 && OnActivate) OnActivate(*this);
                message.Result = 0;
                return;
            }
            // Up and Down stay with the list and are not offered to the owner; Home, End and the
            // page keys are offered first and move the selection only if OnKey declines them.
            if (message.WParam != VK_UP && message.WParam != VK_DOWN && OnKey && OnKey(*this, message.WParam)) {
                if (message.WParam == VK_DELETE) deleteHeld_ = true;
                message.Result = 0;
                return;
            }
            // Keys with Ctrl or Alt and the function keys run their hot
            // keys' commands, as in the document; the move keys stay the
            // list's.
            if ((message.WParam < VK_PRIOR || message.WParam > VK_DOWN) &&
                (GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0 ||
                 (message.WParam >= VK_F1 && message.WParam < VK_F1 + 24)) &&
                BoardHotKey(message.WParam)) {
                message.Result = 0;
                return;
            }
            break;
        default:
            break;
    }
    TListBoxEx::WndProc(message);
}
