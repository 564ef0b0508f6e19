/*
 * Draws the frequency rows and decides when a row needs the hint window. The base list calls back
 * through OnDrawItem for painting, while WndProc feeds mouse moves to TrackHint, which measures
 * the row and shows or hides the hint. The hint sends its own mouse messages back to this WndProc,
 * so tracking goes on while it covers a row. hintIndex_ remembers the row on show and is -1 when
 * there is none.
 */
#include "dialogs/writing/OverusedWordsListBox.h"

#include <algorithm>

#include "dialogs/writing/OverusedWordsHintWindow.h"
#include "foundation/text/StringHelpers.h"
#include "platform/fonts/Fonts.h"
#include "platform/gui/ControlMessages.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/User.h"
#include "platform/gui/GdiText.h"
#include "platform/gui/WinTypes.h"

namespace {

constexpr int TextInset = 4;
constexpr int CountGap = TOverusedWordsLstBxHintWindow::CountGap;
constexpr COLORREF UnwantedColor = TOverusedWordsLstBxHintWindow::UnwantedColor;

HFONT MakeListFont(int height, bool bold) { return TOverusedWordsLstBxHintWindow::MakeFont(height, bold); }

// Three quarters of the row height, but at least 8: a row of 20 gives 15, while a row of 8 would
// give 6 and gets 8.
int RowFontHeight(int rowHeight) { return std::max(8, rowHeight * 3 / 4); }

WideString CountText(const TFrequencyItem& item) {
    const AnsiString text = FormatNumberSpaceGrouped(static_cast<double>(item.Occurrences.size()));
    return WideString(text.begin(), text.end());
}

}  // namespace

// Defined here because the header only declares the hint class, and unique_ptr needs the complete
// type to delete it.
TOverusedWordsListBox::~TOverusedWordsListBox() = default;

TOverusedWordsListBox::TOverusedWordsListBox() {
    OnDrawItem = [this](TListBox&, HDC dc, int index, const RECT& rect, bool selected) {
        DrawRow(dc, index, rect, selected);
    };
}

void TOverusedWordsListBox::DrawRow(HDC dc, int index, const RECT& rect, bool selected) {
    if (Items == nullptr || index < 0 || index >= static_cast<int>(Items->size())) return;
    const TFrequencyItem& item = (*Items)[static_cast<std::size_t>(index)];
    // A selected row keeps the text colour already set in the device context.
    if (item.Unwanted && !selected) SetTextColor(dc, UnwantedColor);
    const int fontHeight = RowFontHeight(rect.bottom - rect.top);
    const WideString count = CountText(item);
    HFONT bold = MakeListFont(fontHeight, true);
    HGDIOBJ previous = SelectObject(dc, bold);
    SIZE countSize{};
    GetTextExtentPoint32W(dc, count.data(), static_cast<int>(count.size()), countSize);
    const int countLeft = rect.right - TextInset - countSize.cx;
    TextOutW(dc, countLeft, rect.top + (rect.bottom - rect.top - countSize.cy) / 2, count.data(),
             static_cast<int>(count.size()));
    HFONT normal = MakeListFont(fontHeight, false);
    SelectObject(dc, normal);
    WideString text = item.Text;
    // In a row from 0 to 200 with a count 20 wide, countLeft is 176 and the text has 176 - 15 - 4
    // = 157 pixels.
    const int room = countLeft - CountGap - (rect.left + TextInset);
    // Characters come off the end until the rest fits together with the dots. If not even the dots
    // fit, the loop stops at an empty text and the dots alone are drawn.
    if (TextWidthW(dc, text) > room) {
        while (!text.empty() && TextWidthW(dc, text + u"...") > room) text.pop_back();
        text += u"...";
    }
    SIZE textSize{};
    GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), textSize);
    TextOutW(dc, rect.left + TextInset, rect.top + (rect.bottom - rect.top - textSize.cy) / 2, text.data(),
             static_cast<int>(text.size()));
    SelectObject(dc, previous);
    DeleteObject(bold);
    DeleteObject(normal);
}

void TOverusedWordsListBox::TrackHint(POINT p) {
    const int index = Items != nullptr ? ItemAt(p.x, p.y) : -1;
    // Without Items the index is -1, so the first test ends the condition before Items is
    // dereferenced.
    if (index < 0 || index >= static_cast<int>(Items->size())) {
        HideHint();
        return;
    }
    const TFrequencyItem& item = (*Items)[static_cast<std::size_t>(index)];
    const RECT row = ItemRect(index);
    const int rowHeight = row.bottom - row.top;
    const int fontHeight = RowFontHeight(rowHeight);
    const WideString count = CountText(item);
    int textWidth = 0, countWidth = 0;
    TOverusedWordsLstBxHintWindow::MeasureRow(item.Text, count, fontHeight, textWidth, countWidth);
    if (textWidth + countWidth + CountGap <= ClientRect().right) {
        HideHint();
        return;
    }
    // Moves within the same row leave the visible hint alone instead of showing it again each
    // time.
    if (hintIndex_ == index && hint_ && hint_->Showing()) return;
    if (!hint_) {
        hint_ = std::make_unique<TOverusedWordsLstBxHintWindow>();
        hint_->Owner = this;
    }
    hintIndex_ = index;
    hint_->ShowRow(item.Text, count, item.Unwanted, ClientToScreen(POINT{row.left - 2, row.top - 1}), rowHeight,
                   fontHeight);
}

void TOverusedWordsListBox::HideHint() {
    // Forgetting the row lets the next move over it show the hint anew.
    hintIndex_ = -1;
    if (hint_) hint_->HideHint();
}

void TOverusedWordsListBox::WndProc(TMessage& message) {
    switch (message.Msg) {
        case WM_MOUSEMOVE:
            TrackHint(POINT{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)});
            break;
        case CM_MOUSELEAVE: {
            // Onto the hint over a row is not off the list.
            POINT screen{};
            // The leave message brings no position that is used here, so the cursor is asked for
            // its present place.
            if (!(hint_ && GetCursorPos(screen) && hint_->Covers(screen))) HideHint();
            break;
        }
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MOUSEWHEEL:
        case WM_KEYDOWN:
        case WM_KILLFOCUS:
            HideHint();
            break;
        default: break;
    }
    // With a handler set, the release goes to the handler and does not reach the base list.
    if (message.Msg == WM_RBUTTONUP && OnContextMenu) {
        OnContextMenu(*this, ClientToScreen(POINT{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)}));
        return;
    }
    TListBox::WndProc(message);
}
