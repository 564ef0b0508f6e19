#include "platform/gui/CheckBox.h"

#include <algorithm>

#include "platform/gui/Button.h"
#include "platform/gui/DialogFont.h"
#include "platform/gui/GdiText.h"

TCheckBox::TCheckBox() = default;

void TCheckBox::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    params.ClassName = "TCheckBox";
    params.Caption = caption_;
}

void TCheckBox::SetCaption(const AnsiString& caption) {
    caption_ = caption;
    Invalidate();
}

void TCheckBox::SetChecked(bool checked) {
    if (checked == checked_) return;
    checked_ = checked;
    Invalidate();
    if (OnClick) OnClick(*this);
}

void TCheckBox::WndProc(TMessage& message) {
    switch (message.Msg) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(Handle(), ps);
            Paint(dc);
            EndPaint(Handle(), ps);
            message.Result = 0;
            return;
        }
        case WM_LBUTTONUP:
            if (enabled_) SetChecked(!checked_);
            return;
        case WM_KEYDOWN:
            if (static_cast<int>(message.WParam) == VK_SPACE) {
                SetChecked(!checked_);
                return;
            }
            if (TButton::DialogKey(*this, static_cast<int>(message.WParam))) return;
            break;
        default:
            break;
    }
    TWinControl::WndProc(message);
}

void TCheckBox::Paint(HDC dc) {
    RECT r = ClientRect();
    HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    FillRect(dc, r, face);
    DeleteObject(face);
    const int box = std::min(13, r.bottom);
    const int top = (r.bottom - box) / 2;
    RECT boxRect{0, top, box, top + box};
    HBRUSH window = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
    FillRect(dc, boxRect, window);
    DeleteObject(window);
    HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW));
    FrameRect(dc, boxRect, frame);
    DeleteObject(frame);
    if (checked_) {
        HBRUSH mark = CreateSolidBrush(GetSysColor(COLOR_WINDOWTEXT));
        RECT inner{3, top + 3, box - 3, top + box - 3};
        FillRect(dc, inner, mark);
        DeleteObject(mark);
    }
    AnsiString shown;
    for (std::size_t i = 0; i < caption_.size(); ++i) {
        if (caption_[i] == '&' && i + 1 < caption_.size()) ++i;
        shown += caption_[i];
    }
    SelectObject(dc, GetDialogFont());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    SIZE size;
    GetTextExtentPoint32(dc, shown.data(), static_cast<int>(shown.size()), size);
    ExtTextOut(dc, box + 4, (r.bottom - size.cy) / 2, 0, nullptr, shown.data(), static_cast<int>(shown.size()),
               nullptr);
}
