/*
 * Turns a drag of the bar into the document's split ratio. The press records the mouse coordinate
 * in Start; each move turns the distance into a rounded, clamped ratio and back into pixels, so
 * Offset is where the bar would snap to. The release converts Offset to a ratio once more, stores
 * it in SplitPosition and has the form lay itself out. The moves themselves lay nothing out, so
 * distances are measured from the bar's place at the press.
 */
#include "shell/docwindow/SVResizer.h"

#include <algorithm>

#include "dialogs/CommandRunner.h"
#include "document/model/Document.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/User.h"
#include "platform/rtl/MulDiv.h"
#include "shell/docwindow/DocForm.h"

namespace {

constexpr Integer cmCloseSplit = 8128;

}  // namespace

TSVResizer::TSVResizer(TDocForm* form) : form_(form) {
    visible_ = false;
    SetParent(form);
}

TSVResizer::~TSVResizer() { SetParent(nullptr); }

void TSVResizer::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    params.ClassName = "TSVResizer";
    // Without this class style Windows sends no WM_LBUTTONDBLCLK, which closes the split.
    params.ClassStyle |= CS_DBLCLKS;
}

Integer TSVResizer::Along(LPARAM lParam) const {
    return form_->SplitSideBySide ? GET_X_LPARAM(lParam) : GET_Y_LPARAM(lParam);
}

Integer TSVResizer::Ratio(Integer offset) const {
    const RECT& a = form_->ActivePaneRect;
    const RECT& b = form_->InactivePaneRect;
    const bool side = form_->SplitSideBySide;
    // Either pane can be the active one, so the smaller edge tells where the first begins.
    const Integer start = side ? std::min(a.left, b.left) : std::min(a.top, b.top);
    const Integer span = side ? (a.right - a.left) + (b.right - b.left) : (a.bottom - a.top) + (b.bottom - b.top);
    if (span <= 0) return MinRatio;
    // With panes of 400 pixels each from 0 and the bar at 400, an offset of 30 gives 430 of 800,
    // or 5375, which rounds to 5400. The span leaves out the bar itself.
    const Integer raw = MulDiv(offset + (side ? Left() : Top()) - start, 10000, span);
    if (raw < 0) return MinRatio;
    const Integer rounded = (raw + RatioGrid / 2) / RatioGrid * RatioGrid;
    return std::clamp(rounded, MinRatio, MaxRatio);
}

void TSVResizer::Paint(HDC dc) {
    const RECT r = ClientRect();
    FillSysColor(dc, r, COLOR_BTNFACE);
    HBRUSH edge = CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW));
    if (form_->SplitSideBySide) {
        FillRect(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, edge);
        FillRect(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, edge);
    } else {
        FillRect(dc, RECT{r.left, r.top, r.right, r.top + 1}, edge);
        FillRect(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, edge);
    }
    DeleteObject(edge);
}

void TSVResizer::WndProc(TMessage& message) {
    switch (message.Msg) {
        case WM_PAINT:
            PaintMessage(message, [this](HDC dc) { Paint(dc); });
            return;
        case WM_LBUTTONDOWN:
            Start = Along(message.LParam);
            Offset = 0;
            // Keeps the moves and the release coming once the mouse has left the narrow bar.
            SetCapture(Handle());
            Dragging = true;
            message.Result = 0;
            return;
        case WM_MOUSEMOVE:
            if (Dragging) {
                const RECT& a = form_->ActivePaneRect;
                const RECT& b = form_->InactivePaneRect;
                const bool side = form_->SplitSideBySide;
                const Integer start = side ? std::min(a.left, b.left) : std::min(a.top, b.top);
                const Integer span = side ? std::max(a.right, b.right) - start : std::max(a.bottom, b.bottom) - start;
                const Integer ratio = Ratio(Along(message.LParam) - Start);
                // This span includes the bar, so its size is taken off first. If the bar is 6 wide
                // between panes at 0 to 400 and 406 to 806, a mouse distance of 30 gives ratio
                // 5400, place 432 and Offset 32.
                Offset = MulDiv(span - TDocForm::SplitBarSize, ratio, 10000) + start - (side ? Left() : Top());
            }
            message.Result = 0;
            return;
        case WM_LBUTTONUP:
            if (Dragging) {
                Dragging = false;
                ReleaseCapture();
                // After a press without a move Offset is 0, and the bar's present place is stored,
                // rounded to the grid.
                if (form_->Doc != nullptr) form_->Doc->SplitPosition = Ratio(Offset);
                form_->Relayout();
                form_->InvalidateView();
            }
            message.Result = 0;
            return;
        case WM_LBUTTONDBLCLK:
            Dragging = false;
            CommandRunner().Execute(cmCloseSplit);
            message.Result = 0;
            return;
        case WM_CANCELMODE:
            // The ratio stays as it was.
            Dragging = false;
            break;
        default: break;
    }
    TWinControl::WndProc(message);
}
