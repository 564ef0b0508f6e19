/*
 * Gives a document its window: it builds the caption, routes messages and paints. WndProc sends
 * WM_PAINT to PaintWindow, which draws the caption strip straight onto the window and then copies
 * the document's picture from the back buffer to the area below it. WM_SIZE works out ClientSize,
 * the area that copy covers. Doc may be null, and then the caption is empty and a plain background
 * fills the window. InvalidateView and PaintWindow share painting_, which keeps a running paint
 * from asking for another.
 */
#include "shell/DocForm.h"

#include <algorithm>
#include <filesystem>

#include "document/layout/PaintSupport.h"
#include "document/model/Document.h"
#include "foundation/graphics/ServiceBitmap.h"
#include "platform/gui/DialogFont.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/GdiText.h"
#include "platform/gui/User.h"
#include "shell/DocDisp.h"

TDocForm::TDocForm(TDoc* doc) : Doc(doc) {
    // Starts hidden; Embed shows it once the parent and bounds are set.
    visible_ = false;
}

TDocForm::~TDocForm() = default;

void TDocForm::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    params.ClassName = "TDocForm";
    params.ClassStyle |= CS_DBLCLKS;
}

AnsiString TDocForm::CaptionText() const {
    if (Doc == nullptr) return AnsiString();
    AnsiString caption = std::filesystem::path(Doc->FileName).filename().string();
    if (GetDocDispatcher().IsRestoredCopy(Doc)) caption += " (restored)";
    if (Doc->Modified) caption += " *";
    return caption;
}

void TDocForm::InvalidateView() {
    // Counted before the early return, so requests that cause no repaint are in the count too.
    ++Invalidations;
    // A paint under way asks for its own repaint; the window is already
    // being brought up to date.
    if (painting_ || !HandleAllocated()) return;
    InvalidateRect(Handle(), nullptr, false);
}

void TDocForm::Embed(TWinControl* client, const RECT& bounds) {
    NormalBounds = bounds;
    SetParent(client);
    SetBounds(bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top);
    SetVisible(true);
}

void TDocForm::WndProc(TMessage& message) {
    switch (message.Msg) {
        case WM_PAINT:
            PaintWindow();
            message.Result = 0;
            return;
        case WM_SIZE: {
            const RECT r = ClientRect();
            // A client area 300 high leaves 280 for the document; one lower than the caption strip
            // gives 0, not a negative height, and PaintWindow then fills the background instead of
            // painting the document.
            ClientSize = SIZE{r.right - r.left, std::max<int>(0, r.bottom - r.top - CaptionHeight)};
            if (Doc != nullptr) Doc->ArrangeWindowControls();
            break;
        }
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
            if (Doc != nullptr) Doc->ActivateWindow();
            if (HandleMouseMessage(message)) return;
            break;
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
        case WM_MOUSEMOVE:
        case WM_CANCELMODE:
            if (HandleMouseMessage(message)) return;
            break;
        default: break;
    }
    TWinControl::WndProc(message);
}

void TDocForm::PaintWindow() {
    // The drop mark and block outline are suspended until EndPaint is done, so that Restore puts
    // them over the finished picture.
    Feedback.Suspend();
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(Handle(), ps);
    const RECT r = ClientRect();
    HBRUSH strip = CreateSolidBrush(GetSysColor(Active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    FillRect(dc, RECT{0, 0, r.right, CaptionHeight}, strip);
    DeleteObject(strip);
    SelectObject(dc, GetDialogFont());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(Active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    const AnsiString caption = CaptionText();
    ExtTextOut(dc, 6, 3, 0, nullptr, caption.data(), static_cast<int>(caption.size()), nullptr);
    if (Doc != nullptr && ClientSize.cx > 0 && ClientSize.cy > 0) {
        painting_ = true;
        Doc->Paint(0, nullptr);
        painting_ = false;
        BitBlt(dc, 0, CaptionHeight, ClientSize.cx, ClientSize.cy, qrv::BackBuffer().DC, 0, 0, SRCCOPY);
    } else {
        HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_APPWORKSPACE));
        FillRect(dc, RECT{0, CaptionHeight, r.right, r.bottom}, face);
        DeleteObject(face);
    }
    EndPaint(Handle(), ps);
    Feedback.Restore();
}
