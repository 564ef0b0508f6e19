/*
 * Paints the whole check box itself: background, box, mark, then the caption with its accelerator
 * signs removed.
 */
#include "foundation/controls/ColorCheckBox.h"

#include <algorithm>

#include "platform/gui/DialogFont.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/GdiText.h"

TColorCheckBox::TColorCheckBox() : FontColor(GetSysColor(COLOR_BTNTEXT)) {}

void TColorCheckBox::Paint(HDC dc) {
    const RECT r = ClientRect();
    FillSysColor(dc, r, COLOR_BTNFACE);
    // The box: a square as high as the control at its left.
    const int h = r.bottom;
    // The box is at most 13 pixels high and centred: a control 17 high gets top = 2.
    const int box = std::min(13, h);
    const int top = (h - box) / 2;
    const RECT boxRect{0, top, box, top + box};
    FillSysColor(dc, boxRect, COLOR_WINDOW);
    HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW));
    FrameRect(dc, boxRect, frame);
    DeleteObject(frame);
    // The mark is a filled square 3 pixels inside the box, so a box of 13 has a mark of 7.
    if (Checked()) {
        FillSysColor(dc, RECT{3, top + 3, box - 3, top + box - 3}, COLOR_WINDOWTEXT);
    }
    AnsiString shown;
    const AnsiString& caption = Caption();
    for (std::size_t i = 0; i < caption.size(); ++i) {
        // Skips the sign and takes the character after it: "&Save" gives "Save", "&&" gives "&",
        // and a sign at the very end is kept.
        if (caption[i] == '&' && i + 1 < caption.size()) ++i;
        shown += caption[i];
    }
    SelectObject(dc, GetDialogFont());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, FontColor);
    SIZE size;
    GetTextExtentPoint32(dc, shown.data(), static_cast<int>(shown.size()), size);
    ExtTextOut(dc, box + box / 7 + 2, (h - size.cy) / 2, 0, nullptr, shown.data(), static_cast<int>(shown.size()),
               nullptr);
}
