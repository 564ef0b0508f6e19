// The Columns dialog's pattern boxes.

#include "dialogs/tables/ColumnPatternBox.h"

#include "document/model/PageParams.h"
#include "foundation/graphics/ColorManager.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/User.h"

TColumnPatternBox::TColumnPatternBox() { TabStop = true; }

void TColumnPatternBox::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    params.ClassName = "TColumnPatternBox";
    // A double click on a pattern takes it and accepts the dialog.
    params.ClassStyle |= CS_DBLCLKS;
}

void TColumnPatternBox::SetPattern(const TSectionFormat& pattern, bool chosen) {
    pattern_ = pattern;
    chosen_ = chosen;
    Invalidate();
}

void TColumnPatternBox::Paint(HDC dc) {
    const RECT r = ClientRect();
    FillSysColor(dc, r, COLOR_WINDOW);
    // The page's colours come from the interface colour scheme; without
    // one (early start, some tests) the box stays plain.
    if (ColorManager) {
        // A default page three quarters high, so that the columns show
        // wide enough in the small box.
        TPageParams page;
        InitPageParams(page);
        page.PageHeight = page.PageHeight * 3 / 4;
        TCanvas canvas(dc);
        canvas.Brush.Color = GetSysColor(COLOR_WINDOW);
        PaintPageThumbnail(canvas, RECT{r.left - 9, r.top - 9, r.right + 8, r.bottom + 8}, page, 0, 0, nullptr,
                           &pattern_);
    }
    if (chosen_) {
        HBRUSH highlight = CreateSolidBrush(GetSysColor(COLOR_HIGHLIGHT));
        FrameRect(dc, RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, highlight);
        FrameRect(dc, RECT{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2}, highlight);
        DeleteObject(highlight);
    }
}

void TColumnPatternBox::WndProc(TMessage& message) {
    switch (message.Msg) {
        case WM_PAINT: PaintMessage(message, [this](HDC dc) { Paint(dc); }); return;
        case WM_SETFOCUS:
            TWinControl::WndProc(message);
            if (OnChoose) OnChoose(*this);
            return;
        case WM_LBUTTONDOWN:
            // Taking the focus chooses; a box that has it chooses again.
            if (GetFocus() == Handle()) {
                if (OnChoose) OnChoose(*this);
            } else {
                SetFocus();
            }
            return;
        case WM_LBUTTONDBLCLK:
            if (OnChoose) OnChoose(*this);
            if (OnDoubleClick) OnDoubleClick(*this);
            return;
        default: break;
    }
    TWinControl::WndProc(message);
}
