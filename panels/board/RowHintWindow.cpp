/*
 * A hint passes through here in three steps. TRowHints fills a slot and points the hint info at
 * it, CalcHintRect copies that slot and measures the text, and ActivateHint and Paint place and
 * draw the text. CalcHintRect has to come first, as Paint uses the look it keeps.
 */
#include "panels/board/RowHintWindow.h"

#include <algorithm>

#include "foundation/app/App.h"
#include "platform/gui/DialogFont.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/GdiText.h"
#include "platform/gui/User.h"

std::unique_ptr<THintWindow> TRowHintWindow::New() { return std::make_unique<TRowHintWindow>(); }

RECT TRowHintWindow::CalcHintRect(int, const WideString& text, const void* data) {
    if (data != nullptr) look_ = *static_cast<const TRowHint*>(data);
    HDC dc = CreateCompatibleDC(0);
    SelectObject(dc, look_.Font != 0 ? look_.Font : GetDialogFont());
    const int width = TextWidthW(dc, text);
    DeleteDC(dc);
    // Text 100 wide with padding 3 and a row 16 high gives 108 by 18.
    return RECT{0, 0, width + 2 * look_.Padding + 2, look_.RowHeight + 2};
}

void TRowHintWindow::ActivateHint(const RECT& rect, const WideString& text) {
    text_ = text;
    RECT placed = rect;
    RECT work{0, 0, 0, 0};
    GetWorkArea(work);
    const int width = rect.right - rect.left;
    if (placed.right > work.right) {
        // Text wider than the work area starts at its left edge and runs out on the right.
        placed.left = std::max<int>(work.left, work.right - width);
        placed.right = placed.left + width;
    }
    THintWindow::ActivateHint(placed, text);
}

void TRowHintWindow::Paint(HDC dc) {
    const RECT r = ClientRect();
    PaintBackground(dc);
    SelectObject(dc, look_.Font != 0 ? look_.Font : GetDialogFont());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
    TEXTMETRIC tm;
    GetTextMetrics(dc, tm);
    ExtTextOutW(dc, 1 + look_.Padding, std::max<int>(1, (r.bottom - r.top - tm.tmHeight) / 2), 0, nullptr, text_.data(),
                static_cast<int>(text_.size()), nullptr);
}

void TRowHints::Show(THintInfo& info, const TRowHint& hint, POINT screen) {
    // Another row flips to the other slot, so HintData changes its address; the same row keeps it.
    if (slots_[current_].Row != hint.Row) current_ = 1 - current_;
    slots_[current_] = hint;
    info.HintData = &slots_[current_];
    info.HintWindowClass = &TRowHintWindow::New;
    info.HintPos = screen;
}
