// A radio button of a group.

#include "foundation/controls/RadioButton.h"

#include <algorithm>

#include "platform/gui/DialogFont.h"
#include "platform/gui/GdiText.h"

// The others are cleared before this one is set, so a choice adds no second mark in between.
// Without a group only this button changes.
void TRadioButton::Select() {
    if (group_ != nullptr)
        for (TRadioButton* other : *group_)
            if (other != this) other->SetChecked(false);
    SetChecked(true);
}

// A mouse release and the space key end here, even while the button is disabled, so TCheckBox does
// not get them.
void TRadioButton::WndProc(TMessage& message) {
    const bool click = message.Msg == WM_LBUTTONUP || (message.Msg == WM_KEYDOWN && static_cast<int>(message.WParam) == VK_SPACE);
    if (click) {
        if (Enabled()) Select();
        return;
    }
    TCheckBox::WndProc(message);
}

void TRadioButton::Paint(HDC dc) {
    RECT r = ClientRect();
    HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    FillRect(dc, r, face);
    DeleteObject(face);
    // The circle is at most 13 pixels and shrinks with a low control; in a height of 20 it starts
    // at 3.
    const int box = std::min(13, static_cast<int>(r.bottom));
    const int top = (r.bottom - box) / 2;
    HPEN frame = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    HBRUSH window = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
    HGDIOBJ oldPen = SelectObject(dc, frame);
    HGDIOBJ oldBrush = SelectObject(dc, window);
    Ellipse(dc, 0, top, box, top + box);
    if (Checked()) {
        HBRUSH mark = CreateSolidBrush(GetSysColor(COLOR_WINDOWTEXT));
        SelectObject(dc, mark);
        // Without a pen the dot is brush only, with no outline in the frame colour.
        SelectObject(dc, GetStockObject(NULL_PEN));
        Ellipse(dc, 4, top + 4, box - 3, top + box - 3);
        // Takes the mark brush out of the device context, since a GDI object must not be deleted
        // while selected.
        SelectObject(dc, window);
        DeleteObject(mark);
    }
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(frame);
    DeleteObject(window);
    AnsiString shown;
    const AnsiString& caption = Caption();
    for (std::size_t i = 0; i < caption.size(); ++i) {
        // Drops an accelerator's "&" and keeps the character after it: "&Yes" shows as "Yes", "&&"
        // as "&". A lone "&" at the end stays.
        if (caption[i] == '&' && i + 1 < caption.size()) ++i;
        shown += caption[i];
    }
    SelectObject(dc, GetDialogFont());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    SIZE size;
    GetTextExtentPoint32(dc, shown.data(), static_cast<int>(shown.size()), size);
    ExtTextOut(dc, box + 4, (r.bottom - size.cy) / 2, 0, nullptr, shown.data(), static_cast<int>(shown.size()), nullptr);
}
