/*
 * Shows one list item at full size in a topmost popup, painted by the list source's own Paint
 * callback. Open registers the form as the current preview, shows it and takes the focus, so that
 * a key press reaches it. A key or the loss of activation to a window other than the opener runs
 * Close, which hides the form but leaves the object to its owner.
 */
#include "shell/mainwindow/FullListPreviewForm.h"

#include <algorithm>

#include "platform/gui/Gdi.h"
#include "platform/gui/User.h"

namespace {

// Not an owner: set by Open and cleared by Close or the destructor, so it doesn't outlive the form
// it points to.
TFullListPreviewForm* current = nullptr;

}  // namespace

TFullListPreviewForm::TFullListPreviewForm(const TListPreviewSource& source, Integer index, const RECT& bounds,
                                           HWND opener)
    : source_(source), index_(index), opener_(opener) {
    SetCaption("Full preview");
    SetVisible(false);
    SetBounds(bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top);
}

TFullListPreviewForm::~TFullListPreviewForm() {
    if (current == this) current = nullptr;
}

TFullListPreviewForm* TFullListPreviewForm::Current() { return current; }

void TFullListPreviewForm::CreateParams(TCreateParams& params) {
    TFormEx::CreateParams(params);
    params.ClassName = "TFullListPreviewForm";
    params.Style = (params.Style & WS_VISIBLE) | WS_POPUP;
    params.ExStyle |= WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
}

RECT TFullListPreviewForm::KeepInside(const RECT& bounds, const RECT& work) {
    const int width = bounds.right - bounds.left, height = bounds.bottom - bounds.top;
    // The outer max lets the left edge win. In a work area of 0 to 1000, bounds of 900 to 1100
    // move to 800 to 1000, while a width of 1200 starts at 0 and runs past the right.
    const int left = std::max<int>(work.left, std::min<int>(bounds.left, work.right - width));
    const int top = std::max<int>(work.top, std::min<int>(bounds.top, work.bottom - height));
    return RECT{left, top, left + width, top + height};
}

void TFullListPreviewForm::Open() {
    current = this;
    Show();
    SetWindowPos(Handle(), HWND_TOPMOST, Left(), Top(), 0, 0, SWP_NOSIZE);
    SetFocus();
}

void TFullListPreviewForm::Close() {
    // Cleared before hiding, so an activation that the hide passes to the button window doesn't
    // find this form current and focus it again.
    if (current == this) current = nullptr;
    if (Visible()) Hide();
}

void TFullListPreviewForm::Paint(HDC dc) {
    const RECT client = ClientRect();
    // The one-pixel inset leaves room for the frame drawn afterwards.
    if (source_.Paint) source_.Paint(index_, dc, RECT{client.left + 1, client.top + 1, client.right - 1, client.bottom - 1});
    HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_WINDOWFRAME));
    FrameRect(dc, client, frame);
    DeleteObject(frame);
}

void TFullListPreviewForm::WndProc(TMessage& message) {
    switch (message.Msg) {
        case WM_PAINT: PaintMessage(message, [this](HDC dc) { Paint(dc); }); return;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            Close();
            message.Result = 0;
            return;
        case WM_ACTIVATE:
            // The button it was opened from hands the activation straight
            // back; any other window taking it closes the preview.
            if ((message.WParam & 0xFFFF) == 0 && Visible() && static_cast<HWND>(message.LParam) != opener_) Close();
            break;
        default: break;
    }
    TFormEx::WndProc(message);
}
