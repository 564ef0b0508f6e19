// The large preview of a picture.

#include "foundation/forms/ImagePreviewForm.h"

#include <algorithm>
#include <memory>

#include "foundation/system/ShellUtils.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/User.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/MulDiv.h"

namespace {

// The frame around the picture, and the narrowest client area.
constexpr Integer FrameAllowance = 6;
constexpr Integer MinClientWidth = 120;
// Pixels of the screen left free around the window.
constexpr Integer ScreenSpare = 50;

}  // namespace

TImagePreviewForm::TImagePreviewForm(TBitmap& picture) : picture_(picture) {
    Image.SetParent(this);
    Image.OnPaint = [this](TPaintBox&, HDC dc, const RECT& client) {
        FillSysColor(dc, client, COLOR_WINDOW);
        const RECT r = ImageRect();
        SetStretchBltMode(dc, HALFTONE);
        StretchBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, picture_.Canvas().Handle(), 0, 0,
                   picture_.Width(), picture_.Height(), SRCCOPY);
    };
    Image.OnClick = [this](TPaintBox&) { ModalResult = 2; };
    FitToScreen();
    const RECT client = ClientRect();
    Image.SetBounds(0, 0, client.right, client.bottom);
    SetCaption(Format("Preview (zoom: %d%%)", ZoomPercent()));
}

RECT TImagePreviewForm::ImageRect() const {
    const RECT client = ClientRect();
    const Integer inset = FrameAllowance / 2;
    const Integer w = std::max<Integer>(1, client.right - 2 * inset);
    const Integer h = std::max<Integer>(1, client.bottom - 2 * inset);
    const Integer pw = std::max(1, picture_.Width()), ph = std::max(1, picture_.Height());
    // The side that limits decides the scale.
    Integer dw = w, dh = MulDiv(w, ph, pw);
    if (dh > h) {
        dh = h;
        dw = MulDiv(h, pw, ph);
    }
    const Integer x = inset + (w - dw) / 2, y = inset + (h - dh) / 2;
    return RECT{x, y, x + std::max<Integer>(dw, 1), y + std::max<Integer>(dh, 1)};
}

Integer TImagePreviewForm::ZoomPercent() const {
    const RECT r = ImageRect();
    return MulDiv(r.right - r.left, 100, std::max(1, picture_.Width()));
}

void TImagePreviewForm::FitToScreen() {
    RECT area{};
    GetMainWorkArea(area);
    // The window's borders: what its bounds hold beyond the client area.
    SetBounds(area.left, area.top, MinClientWidth, MinClientWidth);
    const RECT measured = ClientRect();
    const Integer borderW = std::max<Integer>(0, Width() - measured.right);
    const Integer borderH = std::max<Integer>(0, Height() - measured.bottom);
    const Integer availW = std::max<Integer>(1, area.right - area.left - borderW - FrameAllowance - ScreenSpare);
    const Integer availH = std::max<Integer>(1, area.bottom - area.top - borderH - FrameAllowance - ScreenSpare);
    const double factor = std::max({1.0, static_cast<double>(picture_.Width()) / availW,
                                    static_cast<double>(picture_.Height()) / availH});
    const Integer clientW = std::max<Integer>(MinClientWidth, static_cast<Integer>(picture_.Width() / factor + 0.5) + FrameAllowance);
    const Integer clientH = static_cast<Integer>(picture_.Height() / factor + 0.5) + FrameAllowance;
    const Integer w = clientW + borderW, h = clientH + borderH;
    SetBounds(area.left + (area.right - area.left - w) / 2, area.top + (area.bottom - area.top - h) / 2, w, h);
    // Shrunk (a rounded zoom under 100 %): the window takes the screen.
    if (static_cast<Integer>(100 / factor + 0.5) < 100) SetWindowState(TWindowState::wsMaximized);
}

void TImagePreviewForm::WndProc(TMessage& message) {
    if (message.Msg == WM_SIZE) {
        TForm::WndProc(message);
        const RECT client = ClientRect();
        Image.SetBounds(0, 0, client.right, client.bottom);
        SetCaption(Format("Preview (zoom: %d%%)", ZoomPercent()));
        Image.Invalidate();
        return;
    }
    if ((message.Msg == WM_KEYDOWN || message.Msg == CN_KEYDOWN) && message.WParam == VK_ESCAPE) {
        ModalResult = 2;
        message.Result = 0;
        return;
    }
    TForm::WndProc(message);
}

void ShowPicturePreview(TBitmap& picture) {
    auto form = std::make_unique<TImagePreviewForm>(picture);
    form->ShowModal();
}
