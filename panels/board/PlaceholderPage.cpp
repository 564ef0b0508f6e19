/*
 * Paints a button-face page with one grey line naming the caption; WndProc answers WM_PAINT
 * itself, without passing it to TBoardPage, and hands other messages on, while the text offsets go
 * through ScaleByDpi to follow the screen's scaling.
 */
#include "panels/board/PlaceholderPage.h"

#include "foundation/graphics/ScreenScaling.h"
#include "platform/gui/DialogFont.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/GdiText.h"
#include "platform/gui/User.h"

void TPlaceholderPage::WndProc(TMessage& message) {
    if (message.Msg != WM_PAINT) {
        TBoardPage::WndProc(message);
        return;
    }
    PaintMessage(message, [this](HDC dc) {
        FillSysColor(dc, ClientRect(), COLOR_BTNFACE);
        SelectObject(dc, GetDialogFont());
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
        const AnsiString text = "The " + caption_ + " page is not available yet.";
        ExtTextOut(dc, ScaleByDpi(6), ScaleByDpi(8), 0, nullptr, text.data(), static_cast<int>(text.size()), nullptr);
    });
}
