/*
 * Draws an etched frame with the caption set into its top line, and passes the focus to a control
 * inside when the caption's access key is typed. SetCaption stores the text and invalidates the
 * window, so the change shows when WM_PAINT reaches Paint; other messages go on to TWinControl.
 */
#include "platform/gui/GroupBox.h"

#include "platform/gui/CheckBox.h"
#include "platform/gui/DialogFont.h"
#include "platform/gui/DialogKeys.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/GdiText.h"
#include "platform/gui/KeyboardCues.h"
#include "platform/gui/Menus.h"

TGroupBox::TGroupBox() = default;

void TGroupBox::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    params.ClassName = "TGroupBox";
    params.Caption = caption_;
}

void TGroupBox::SetCaption(const AnsiString& caption) {
    caption_ = caption;
    Invalidate();
}

bool TGroupBox::DialogChar(char key) {
    if (key == 0 || MenuAccessKey(caption_) != key) return false;
    TWinControl* first = NextTabControl(*this, nullptr, true);
    if (first == nullptr) return false;
    first->SetFocus();
    return true;
}

void TGroupBox::WndProc(TMessage& message) {
    if (message.Msg == WM_PAINT) {
        PaintMessage(message, [this](HDC dc) { Paint(dc); });
        return;
    }
    TWinControl::WndProc(message);
}

void TGroupBox::Paint(HDC dc) {
    const RECT r = ClientRect();
    FillSysColor(dc, r, COLOR_BTNFACE);
    SelectObject(dc, CaptionFontOrDefault());
    const AnsiString shown = StripAccessKeyMarks(caption_);
    SIZE size{0, 0};
    GetTextExtentPoint32(dc, shown.data(), static_cast<int>(shown.size()), size);
    // The etched frame: a shadow line with a highlight line inside it.
    const int top = size.cy / 2;
    // The top line runs through the middle of the caption: text 16 pixels high puts it at y 8.
    FrameSysColor(dc, RECT{0, top, r.right - 1, r.bottom - 1}, COLOR_BTNSHADOW);
    FrameSysColor(dc, RECT{1, top + 1, r.right, r.bottom}, COLOR_BTNHIGHLIGHT);
    if (shown.empty()) return;
    // Clears the frame behind the caption with two pixels to spare on each side, so it comes after
    // the lines and before the text. A caption 50 wide clears x 6 to 60 and is drawn from 8 to 58.
    FillSysColor(dc, RECT{6, 0, 10 + size.cx, size.cy}, COLOR_BTNFACE);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(Enabled() ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    DrawCaption(dc, *this, 8, 0, caption_);
}
