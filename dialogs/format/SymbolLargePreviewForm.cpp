// The magnified character of the Symbols & Characters window.

#include "dialogs/format/SymbolLargePreviewForm.h"

#include "foundation/graphics/ScreenScaling.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/GdiText.h"
#include "platform/gui/User.h"
#include "platform/rtl/MulDiv.h"
#include "platform/text/CharSets.h"

// Draws one character large in a popup window that appears without taking the activation.
// ShowCharacter keeps the code and font name, places the window and repaints it at once. Paint
// makes a new font only when the name differs from the one the current font was made for, so
// moving between characters of one font reuses the handle. The window owns that font until the
// next change of name or the destructor deletes it.
TSymbolLargePreviewForm::~TSymbolLargePreviewForm() {
    if (font_) DeleteFont(font_);
}

void TSymbolLargePreviewForm::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    params.ClassName = "TSymbolLargePreviewForm";
    params.ClassStyle |= CS_DBLCLKS;
    // Both styles are assigned, not added to, so those the base class chose are dropped.
    params.Style = WS_POPUP;
    params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
}

void TSymbolLargePreviewForm::ShowCharacter(const RECT& screen, Integer code, const AnsiString& fontName) {
    code_ = code;
    fontName_ = fontName;
    const int width = screen.right - screen.left;
    const int height = screen.bottom - screen.top;
    SetBounds(screen.left, screen.top, width, height);
    HWND h = Handle();
    SetWindowPos(h, HWND_TOPMOST, screen.left, screen.top, width, height, SWP_SHOWWINDOW | SWP_NOACTIVATE);
    InvalidateRect(h, nullptr, true);
    UpdateWindow(h);
}

void TSymbolLargePreviewForm::HidePreview() {
    // The handle is tested first, so Handle() is not called for a window that has none yet.
    if (HandleAllocated() && IsWindowVisible(Handle())) ShowWindow(Handle(), SW_HIDE);
}

bool TSymbolLargePreviewForm::Showing() { return HandleAllocated() && IsWindowVisible(Handle()); }

void TSymbolLargePreviewForm::Paint(HDC dc) {
    if (!font_ || madeFor_ != fontName_) {
        // The character at 54 half-points.
        if (font_) DeleteFont(font_);
        LOGFONT lf;
        // 54 half-points are 54/144 inch, so 96 pixels per inch give -36; the minus sign asks for
        // character height instead of cell height.
        lf.lfHeight = -MulDiv(54, ScreenPixelsPerInch(), 144);
        lf.lfCharSet = DEFAULT_CHARSET;
        lf.lfFaceName = fontName_;
        font_ = CreateFontIndirect(lf);
        madeFor_ = fontName_;
    }
    const RECT client = ClientRect();
    FillSysColor(dc, client, COLOR_HIGHLIGHT);
    HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
    FrameRect(dc, client, black);
    DeleteObject(black);
    // A code that does not fit one UTF-16 unit leaves the framed cell empty.
    if (code_ < 0 || code_ > 0xFFFF) return;
    HGDIOBJ old = SelectObject(dc, font_);
    const WideChar ch = static_cast<WideChar>(code_);
    SIZE capital{};
    const WideChar a = u'A';
    GetTextExtentPoint32W(dc, &a, 1, capital);
    int advance = 0;
    GetCharWidth32W(dc, ch, ch, &advance);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    // The character is centred by its own advance, but vertically by the line height, so
    // characters of one font share a baseline.
    TextOutW(dc, (client.right - advance) / 2, (client.bottom - static_cast<int>(capital.cy)) / 2, &ch, 1);
    SelectObject(dc, old);
}

void TSymbolLargePreviewForm::WndProc(TMessage& message) {
    switch (message.Msg) {
        // Paint fills the whole client area, so erasing first would only add flicker.
        case WM_ERASEBKGND: message.Result = 1; return;
        case WM_PAINT: PaintMessage(message, [this](HDC dc) { Paint(dc); }); return;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
            if (OnMouse) {
                POINT p{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
                p = ClientToScreen(p);
                OnMouse(message.Msg, p);
            }
            return;
        default: break;
    }
    TWinControl::WndProc(message);
}
