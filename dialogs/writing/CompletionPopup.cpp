#include "dialogs/writing/CompletionPopup.h"

#include <algorithm>

#include "platform/gui/DialogFont.h"
#include "platform/gui/GdiText.h"

namespace {

constexpr int PopupMargin = 2;
constexpr int TextIndent = 2;
constexpr int ExtraWidth = 8;

}  // namespace

int TCompletionPopup::RowHeight(HDC dc) const {
    TEXTMETRIC tm;
    GetTextMetrics(dc, tm);
    return std::max<int>(tm.tmHeight, 1);
}

void TCompletionPopup::ShowAt(POINT topLeft, int aboveY, const std::vector<WideString>& words) {
    words_ = words;
    selected_ = 0;
    if (words_.empty()) {
        Hide();
        return;
    }
    HDC dc = CreateCompatibleDC(0);
    SelectObject(dc, GetDialogFont());
    int width = 0;
    for (const WideString& w : words_) width = std::max(width, TextWidthW(dc, w));
    const int row = RowHeight(dc);
    DeleteDC(dc);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    const int rows = std::min<int>(static_cast<int>(words_.size()), std::max(1, screenHeight * 2 / 5 / row));
    const int w = width + ExtraWidth + 2 * PopupMargin;
    const int h = rows * row + 2 * PopupMargin;
    int x = std::min<int>(topLeft.x, GetSystemMetrics(SM_CXSCREEN) - w);
    int y = topLeft.y;
    if (y + h > screenHeight) {
        // Above the line, the best word next to the caret.
        y = aboveY - h;
        std::reverse(words_.begin(), words_.end());
        selected_ = static_cast<int>(words_.size()) - 1;
    }
    ActivateHint(RECT{std::max(x, 0), y, std::max(x, 0) + w, y + h}, WideString());
}

void TCompletionPopup::Hide() {
    HideHint();
    words_.clear();
    selected_ = 0;
}

void TCompletionPopup::MoveSelection(int delta) {
    if (words_.empty()) return;
    const int n = static_cast<int>(words_.size());
    selected_ = ((selected_ + delta) % n + n) % n;
    if (HandleAllocated()) InvalidateRect(Handle(), nullptr, true);
}

const WideString& TCompletionPopup::Selected() const {
    static const WideString none;
    return words_.empty() ? none : words_[static_cast<std::size_t>(selected_)];
}

void TCompletionPopup::Paint(HDC dc) {
    RECT r = ClientRect();
    HBRUSH back = CreateSolidBrush(Color);
    FillRect(dc, r, back);
    DeleteObject(back);
    HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_WINDOWFRAME));
    FrameRect(dc, r, frame);
    DeleteObject(frame);
    SelectObject(dc, GetDialogFont());
    SetBkMode(dc, TRANSPARENT);
    const int row = RowHeight(dc);
    for (std::size_t i = 0; i < words_.size(); ++i) {
        const int top = PopupMargin + static_cast<int>(i) * row;
        const bool selected = static_cast<int>(i) == selected_;
        if (selected) {
            HBRUSH mark = CreateSolidBrush(GetSysColor(COLOR_HIGHLIGHT));
            RECT line{PopupMargin, top, r.right - PopupMargin, top + row};
            FillRect(dc, line, mark);
            DeleteObject(mark);
        }
        SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_INFOTEXT));
        ExtTextOutW(dc, PopupMargin + TextIndent, top, 0, nullptr, words_[i].data(), static_cast<int>(words_[i].size()),
                    nullptr);
    }
}
