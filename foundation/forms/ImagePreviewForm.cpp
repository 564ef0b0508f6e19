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
// The arrow keys' steps at full size (upwards and downwards twice the
// sideways one).
constexpr Integer HorzStep = 20;
constexpr Integer VertStep = 2 * HorzStep;

}  // namespace

// The window gets its bounds before the paint box and the caption are set, because both are worked
// out from the client area. sized_ is recorded last and becomes the size that KeepProportions
// compares the next resize with.
TImagePreviewForm::TImagePreviewForm(TBitmap& picture, bool fitted) : picture_(picture), fitted_(fitted) {
    Image.SetParent(this);
    Image.OnPaint = [this](TPaintBox&, HDC dc, const RECT& client) {
        FillSysColor(dc, client, COLOR_WINDOW);
        const RECT r = ImageRect();
        if (!fitted_) {
            BitBlt(dc, r.left, r.top, picture_.Width(), picture_.Height(), picture_.Canvas().Handle(), 0, 0, SRCCOPY);
            return;
        }
        // HALFTONE averages the source pixels, so thin lines of a shrunk picture fade instead of
        // dropping out.
        SetStretchBltMode(dc, HALFTONE);
        StretchBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, picture_.Canvas().Handle(), 0, 0,
                   picture_.Width(), picture_.Height(), SRCCOPY);
    };
    Image.OnClick = [this](TPaintBox&) { ModalResult = 2; };
    if (fitted_) {
        FitToScreen();
    } else {
        RECT area{};
        GetMainWorkArea(area);
        SetBounds(area.left, area.top, area.right - area.left, area.bottom - area.top);
        SetWindowState(TWindowState::wsMaximized);
    }
    const RECT client = ClientRect();
    Image.SetBounds(0, 0, client.right, client.bottom);
    SetCaption(Format("Preview (zoom: %d%%)", ZoomPercent()));
    sized_ = RECT{Left(), Top(), Left() + Width(), Top() + Height()};
}

// Painting and the caption's zoom both rely on this rectangle, so they agree. Fitted example: a
// 1600 x 900 picture in an 800 x 600 client area has 794 x 594 to fill. The full width gives a
// height of 794 x 900 / 1600 = 447, which fits, so the picture lies at (3, 76) and the zoom reads
// 50 %.
RECT TImagePreviewForm::ImageRect() const {
    const RECT client = ClientRect();
    if (!fitted_) {
        // At its size: centred on a side where it is smaller, else scrolled.
        const Integer x = picture_.Width() < client.right ? (client.right - picture_.Width()) / 2 : -scroll_.x;
        const Integer y = picture_.Height() < client.bottom ? (client.bottom - picture_.Height()) / 2 : -scroll_.y;
        return RECT{x, y, x + picture_.Width(), y + picture_.Height()};
    }
    const Integer inset = FrameAllowance / 2;
    const Integer w = std::max<Integer>(1, client.right - 2 * inset);
    const Integer h = std::max<Integer>(1, client.bottom - 2 * inset);
    // At least 1 each, since both serve as divisors below.
    const Integer pw = std::max(1, picture_.Width()), ph = std::max(1, picture_.Height());
    // The side that limits decides the scale.
    Integer dw = w, dh = MulDiv(w, ph, pw);
    // Too tall at full width, so the height limits instead: a 900 x 1600 picture in 794 x 594
    // would need a height of 1412, so it becomes 334 x 594.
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

// The window is first given trial bounds only to measure its borders, then gets its real size.
// With a work area of 1920 x 1040 and borders of 16 and 39, 1848 x 945 is left for the picture.
// One of 3000 x 1890 gets the factor max(1, 1.62, 2) = 2, a client area of 1506 x 951 and, at 50
// %, a maximised window.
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
    // The factor never falls below 1, so a small picture is not enlarged here. A factor of 1.004
    // still rounds to 100 % and leaves the window unmaximised.
    const double factor = std::max({1.0, static_cast<double>(picture_.Width()) / availW,
                                    static_cast<double>(picture_.Height()) / availH});
    const Integer clientW = std::max<Integer>(MinClientWidth, static_cast<Integer>(picture_.Width() / factor + 0.5) + FrameAllowance);
    const Integer clientH = static_cast<Integer>(picture_.Height() / factor + 0.5) + FrameAllowance;
    const Integer w = clientW + borderW, h = clientH + borderH;
    SetBounds(area.left + (area.right - area.left - w) / 2, area.top + (area.bottom - area.top - h) / 2, w, h);
    // Shrunk (a rounded zoom under 100 %): the window takes the screen.
    if (static_cast<Integer>(100 / factor + 0.5) < 100) SetWindowState(TWindowState::wsMaximized);
}

// Runs after each size message of the fitted form. Example with borders of 16 and 39: a 400 x 200
// picture in a 422 x 245 window, right edge dragged to a width of 622. The client width is then
// 606, the scale 600 / 400 = 1.5, and the window becomes 622 x 345.
void TImagePreviewForm::KeepProportions() {
    if (!HandleAllocated()) return;
    RECT bounds{};
    GetWindowRect(Handle(), bounds);
    const RECT was = sized_;
    // Recorded before the tests below, so that a size they pass over, such as a maximised one, is
    // still the base for the next comparison.
    sized_ = bounds;
    // Only a size given by hand: on the screen, not while maximised, not
    // the one this sets.
    if (adjusting_ || was.right <= was.left || WindowState() != TWindowState::wsNormal || !IsWindowVisible(Handle()))
        return;
    const RECT client = ClientRect();
    const Integer width = bounds.right - bounds.left, height = bounds.bottom - bounds.top;
    const Integer borderW = width - client.right, borderH = height - client.bottom;
    const Integer wasW = was.right - was.left, wasH = was.bottom - was.top;
    const bool wider = width != wasW, taller = height != wasH;
    if (!wider && !taller) return;
    // The scale from the side that was dragged (the larger one when both
    // were), the client no narrower than its minimum.
    const double pw = std::max(1, picture_.Width()), ph = std::max(1, picture_.Height());
    const double byWidth = (client.right - FrameAllowance) / pw, byHeight = (client.bottom - FrameAllowance) / ph;
    double scale = wider && taller ? std::max(byWidth, byHeight) : wider ? byWidth : byHeight;
    // The scale at which the client area is exactly MinClientWidth wide. The screen limit below is
    // applied later and so wins when the two conflict.
    scale = std::max(scale, (MinClientWidth - FrameAllowance) / pw);
    // No larger than a window may be dragged: the screen; the smaller of
    // the two scales that keeps it there wins.
    const double mostW = GetSystemMetrics(SM_CXSCREEN) - borderW - FrameAllowance;
    const double mostH = GetSystemMetrics(SM_CYSCREEN) - borderH - FrameAllowance;
    if (mostW > 0 && mostH > 0) scale = std::min({scale, mostW / pw, mostH / ph});
    const Integer w = static_cast<Integer>(pw * scale + 0.5) + FrameAllowance + borderW;
    const Integer h = static_cast<Integer>(ph * scale + 0.5) + FrameAllowance + borderH;
    if (w == width && h == height) return;
    // The dragged edges follow; the opposite ones stay.
    const Integer left = bounds.left != was.left && bounds.right == was.right ? bounds.right - w : bounds.left;
    const Integer top = bounds.top != was.top && bounds.bottom == was.bottom ? bounds.bottom - h : bounds.top;
    // SetBounds brings another WM_SIZE back into this method before it returns; the flag makes
    // that inner call stop after recording the bounds.
    adjusting_ = true;
    SetBounds(left, top, w, h);
    adjusting_ = false;
    GetWindowRect(Handle(), sized_);
}

bool TImagePreviewForm::Key(Integer key) {
    if (key == VK_ESCAPE) {
        ModalResult = 2;
        return true;
    }
    // A fitted picture has nothing to scroll, so keys other than Esc go on to the base form.
    if (fitted_) return false;
    const RECT client = ClientRect();
    // The furthest scroll on each side, 0 when the picture is smaller than the client area. The
    // steps below may overshoot, as the clamp at the end corrects them: with a picture 1000 high
    // in a client area of 600, Down from 380 gives 420 and ends at 400.
    const Integer mostX = std::max<Integer>(0, picture_.Width() - client.right);
    const Integer mostY = std::max<Integer>(0, picture_.Height() - client.bottom);
    POINT to = scroll_;
    switch (key) {
        case VK_PRIOR:
        case VK_HOME: to.y = 0; break;
        case VK_NEXT:
        case VK_END: to.y = mostY; break;
        case VK_UP: to.y -= VertStep; break;
        case VK_DOWN: to.y += VertStep; break;
        case VK_LEFT: to.x -= HorzStep; break;
        case VK_RIGHT: to.x += HorzStep; break;
        default: return false;
    }
    scroll_ = POINT{std::clamp<Integer>(to.x, 0, mostX), std::clamp<Integer>(to.y, 0, mostY)};
    Image.Invalidate();
    return true;
}

void TImagePreviewForm::WndProc(TMessage& message) {
    if (message.Msg == WM_SIZE) {
        // The base form handles the new size first. KeepProportions may then change it again, so
        // the client area is read only after both.
        TForm::WndProc(message);
        if (fitted_) KeepProportions();
        const RECT client = ClientRect();
        Image.SetBounds(0, 0, client.right, client.bottom);
        SetCaption(Format("Preview (zoom: %d%%)", ZoomPercent()));
        Image.Invalidate();
        return;
    }
    if ((message.Msg == WM_KEYDOWN || message.Msg == CN_KEYDOWN) && Key(static_cast<Integer>(message.WParam))) {
        message.Result = 0;
        return;
    }
    TForm::WndProc(message);
}

// The form keeps a reference to the picture, which must therefore live until the modal loop ends.
void ShowPicturePreview(TBitmap& picture, bool fitted) {
    auto form = std::make_unique<TImagePreviewForm>(picture, fitted);
    form->ShowModal();
}
