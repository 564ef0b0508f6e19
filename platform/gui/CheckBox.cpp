/*
 * Keeps a two- or three-state check mark and draws it with its caption. Mouse, space bar and
 * access key go through Toggle, which picks the next state and hands it to SetState; there the
 * change is stored, a repaint requested and OnClick run. Setting the state from code takes the
 * same way, so the handler hears of it as well. Enter and Esc are offered to the form's buttons
 * through TButton::DialogKey.
 */
#include "platform/gui/CheckBox.h"

#include <algorithm>

#include "platform/gui/Button.h"
#include "platform/gui/DialogFont.h"
#include "platform/gui/GdiText.h"
#include "platform/gui/KeyboardCues.h"
#include "platform/gui/Menus.h"

AnsiString StripAccessKeyMarks(const AnsiString& caption) {
    AnsiString shown;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        // Skips a mark and takes the next character as it is: "&Save" becomes "Save" and "R&&D"
        // becomes "R&D". A lone mark at the end is kept.
        if (caption[i] == '&' && i + 1 < caption.size()) ++i;
        shown += caption[i];
    }
    return shown;
}

TCheckBox::TCheckBox() { TabStop = true; }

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
    SetState(checked ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked);
}

void TCheckBox::SetState(TCheckBoxState state) {
    // Setting the present state again does nothing, so OnClick runs only on a real change and a
    // handler repeating the same state does not loop.
    if (state == state_) return;
    state_ = state;
    Invalidate();
    if (OnClick) OnClick(*this);
}

void TCheckBox::Toggle() {
    switch (state_) {
        case TCheckBoxState::cbUnchecked: SetState(TCheckBoxState::cbChecked); break;
        case TCheckBoxState::cbChecked:
            // The full cycle is unchecked, checked, grayed, unchecked; without AllowGrayed the
            // third state is left out, though code can still set it.
            SetState(AllowGrayed ? TCheckBoxState::cbGrayed : TCheckBoxState::cbUnchecked);
            break;
        case TCheckBoxState::cbGrayed: SetState(TCheckBoxState::cbUnchecked); break;
    }
}

bool TCheckBox::DialogChar(char key) {
    if (key == 0 || MenuAccessKey(caption_) != key || !Enabled()) return false;
    SetFocus();
    Toggle();
    return true;
}

void TCheckBox::WndProc(TMessage& message) {
    switch (message.Msg) {
        case WM_PAINT:
            PaintMessage(message, [this](HDC dc) { Paint(dc); });
            return;
        case WM_LBUTTONUP:
            if (enabled_) Toggle();
            return;
        case WM_KEYDOWN:
            if (static_cast<int>(message.WParam) == VK_SPACE) {
                Toggle();
                return;
            }
            if (TButton::DialogKey(*this, static_cast<int>(message.WParam))) return;
            break;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            Invalidate();
            break;
        default:
            break;
    }
    TWinControl::WndProc(message);
}

void TCheckBox::PaintCaption(HDC dc, int boxWidth, COLORREF color) {
    const RECT r = ClientRect();
    const AnsiString shown = StripAccessKeyMarks(caption_);
    SelectObject(dc, CaptionFontOrDefault());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, color);
    SIZE size;
    // Measures the text without marks, as that is its visible width; DrawCaption below receives
    // the caption with them.
    GetTextExtentPoint32(dc, shown.data(), static_cast<int>(shown.size()), size);
    const int x = boxWidth + 4;
    const int y = (r.bottom - size.cy) / 2;
    DrawCaption(dc, *this, x, y, caption_);
    if (Focused() && FocusCuesShown(*this)) {
        HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_WINDOWTEXT));
        // One pixel of room around the text, cut to the client area so that a long caption or a
        // low control keeps its frame visible.
        FrameRect(dc, RECT{x - 1, std::max(0, y - 1), std::min<int>(r.right, x + size.cx + 1), std::min<int>(r.bottom, y + size.cy + 1)},
                  frame);
        DeleteObject(frame);
    }
}

void TCheckBox::Paint(HDC dc) {
    RECT r = ClientRect();
    FillSysColor(dc, r, COLOR_BTNFACE);
    // 13 pixels, or less in a lower control. With a height of 17 the box spans 2 to 15, and the
    // mark, 3 pixels in from each side, 5 to 12.
    const int box = std::min(13, r.bottom);
    const int top = (r.bottom - box) / 2;
    RECT boxRect{0, top, box, top + box};
    const bool grayed = state_ == TCheckBoxState::cbGrayed;
    // A grayed state and a disabled control share the face colour inside the box; the mark's
    // colour depends on the grayed state alone.
    FillSysColor(dc, boxRect, grayed || !enabled_ ? COLOR_BTNFACE : COLOR_WINDOW);
    HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW));
    FrameRect(dc, boxRect, frame);
    DeleteObject(frame);
    if (state_ != TCheckBoxState::cbUnchecked) {
        HBRUSH mark = CreateSolidBrush(GetSysColor(grayed ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
        RECT inner{3, top + 3, box - 3, top + box - 3};
        FillRect(dc, inner, mark);
        DeleteObject(mark);
    }
    PaintCaption(dc, box, GetSysColor(enabled_ ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
}
