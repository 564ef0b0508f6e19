#include "platform/gui/Edit.h"

#include <algorithm>

#include "platform/gui/DialogFont.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/GdiText.h"
#include "platform/text/CodePage.h"

TEdit::TEdit() { TabStop = true; }

void TEdit::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    params.ClassName = "TEdit";
}

AnsiString TEdit::Text() const { return qrv::FromWide(text_, CP_UI); }

void TEdit::SetText(const AnsiString& text) { SetWideText(qrv::ToWide(text, CP_UI)); }

void TEdit::SetWideText(const WideString& text) {
    if (text == text_) return;
    text_ = text;
    selStart_ = std::min<int>(selStart_, static_cast<int>(text_.size()));
    selLength_ = 0;
    anchor_ = selStart_;
    Changed();
}

void TEdit::ReplaceSelection(const WideString& text) {
    text_.replace(static_cast<std::size_t>(selStart_), static_cast<std::size_t>(selLength_), text);
    selStart_ += static_cast<int>(text.size());
    selLength_ = 0;
    anchor_ = selStart_;
    Changed();
}

void TEdit::SetSelection(int start, int length) {
    const int size = static_cast<int>(text_.size());
    start = std::clamp(start, 0, size);
    length = std::clamp(length, 0, size - start);
    selStart_ = start;
    selLength_ = length;
    anchor_ = start;
    Invalidate();
}

void TEdit::Changed() {
    Invalidate();
    Change();
}

void TEdit::Change() {
    if (OnChange) OnChange(*this);
}

void TEdit::TypeChar(char16_t c) {
    if (OnKeyPress) OnKeyPress(*this, c);
    if (c == 0 || ReadOnly) return;
    if (c == 8) {  // Backspace
        if (selLength_ == 0 && selStart_ > 0) {
            --selStart_;
            selLength_ = 1;
        }
        if (selLength_ > 0) ReplaceSelection(WideString());
        return;
    }
    if (c < 0x20) return;
    ReplaceSelection(WideString(1, c));
}

void TEdit::MoveCaret(int to, bool extend) {
    to = std::clamp(to, 0, static_cast<int>(text_.size()));
    if (!extend) {
        selStart_ = to;
        selLength_ = 0;
        anchor_ = to;
    } else {
        selStart_ = std::min(anchor_, to);
        selLength_ = std::abs(anchor_ - to);
    }
    Invalidate();
}

void TEdit::WndProc(TMessage& message) {
    switch (message.Msg) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(Handle(), ps);
            Paint(dc);
            EndPaint(Handle(), ps);
            message.Result = 0;
            return;
        }
        case WM_CHAR: {
            char16_t c = static_cast<char16_t>(message.WParam & 0xFFFF);
            if (c >= 0x80 && c <= 0xFF) {
                const WideString w = qrv::ToWide(std::string(1, static_cast<char>(c)), CP_ACP);
                c = w.size() == 1 ? w[0] : u'?';
            }
            TypeChar(c);
            message.Result = 0;
            return;
        }
        case WM_KEYDOWN: {
            const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
            const int caret = selStart_ == anchor_ ? selStart_ + selLength_ : selStart_;
            switch (static_cast<int>(message.WParam)) {
                case VK_LEFT: MoveCaret(caret - 1, shift); return;
                case VK_RIGHT: MoveCaret(caret + 1, shift); return;
                case VK_HOME: MoveCaret(0, shift); return;
                case VK_END: MoveCaret(static_cast<int>(text_.size()), shift); return;
                case VK_DELETE:
                    if (ReadOnly) return;
                    if (selLength_ == 0 && selStart_ < static_cast<int>(text_.size())) selLength_ = 1;
                    if (selLength_ > 0) ReplaceSelection(WideString());
                    return;
                default: break;
            }
            break;
        }
        case WM_LBUTTONDOWN:
            SetFocus();
            break;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            Invalidate();
            break;
        default: break;
    }
    TWinControl::WndProc(message);
}

WideString TEdit::ShownText() const {
    return PasswordChar == 0 ? text_ : WideString(text_.size(), PasswordChar);
}

RECT TEdit::PaintBox(HDC dc) {
    RECT r = ClientRect();
    HBRUSH back = CreateSolidBrush(GetSysColor(enabled_ ? COLOR_WINDOW : COLOR_BTNFACE));
    FillRect(dc, r, back);
    DeleteObject(back);
    HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW));
    FrameRect(dc, r, frame);
    DeleteObject(frame);
    SelectObject(dc, GetDialogFont());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(enabled_ ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    return r;
}

void TEdit::Paint(HDC dc) {
    const RECT r = PaintBox(dc);
    TEXTMETRIC tm;
    GetTextMetrics(dc, tm);
    const int y = (r.bottom - tm.tmHeight) / 2;
    const WideString shown = ShownText();
    const int n = static_cast<int>(shown.size());
    ExtTextOutW(dc, 3, y, 0, nullptr, shown.data(), n, nullptr);
    if (Focused() && selLength_ > 0) {
        SIZE before, upto;
        GetTextExtentPoint32W(dc, shown.data(), selStart_, before);
        GetTextExtentPoint32W(dc, shown.data(), selStart_ + selLength_, upto);
        InvertRect(dc, RECT{3 + before.cx, y, 3 + upto.cx, y + tm.tmHeight});
    }
}
