/*
 * Shows one list row in full in a hint window and hands the mouse back to the list beneath it.
 * ShowRow stores the row's content and sizes the window through MeasureRow; Paint later draws from
 * the stored values with the same MakeFont faces, so measuring and drawing have to stay in step.
 * WndProc translates mouse messages into the owner's coordinates, which keeps the owner tracking
 * its rows although the hint covers them.
 */
#include "dialogs/writing/OverusedWordsHintWindow.h"

#include "platform/fonts/Fonts.h"
#include "platform/gui/ControlMessages.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/User.h"
#include "platform/gui/GdiText.h"
#include "platform/gui/WinTypes.h"

namespace {

// Room left of the text and right of the count.
constexpr int TextMargin = 5;

}  // namespace

// A negative lfHeight asks for the character height rather than the cell height. The caller owns
// the font and deletes it once it is out of the device context.
HFONT TOverusedWordsLstBxHintWindow::MakeFont(int height, bool bold) {
    LOGFONT font;
    font.lfHeight = -height;
    font.lfWeight = bold ? 700 : 400;
    font.lfFaceName = "Arial";
    return CreateFontIndirect(font);
}

void TOverusedWordsLstBxHintWindow::MeasureRow(const WideString& text, const WideString& count, int fontHeight,
                                               int& textWidth, int& countWidth) {
    HDC dc = CreateCompatibleDC(0);
    HFONT normal = MakeFont(fontHeight, false);
    HFONT bold = MakeFont(fontHeight, true);
    HGDIOBJ previous = SelectObject(dc, normal);
    textWidth = TextWidthW(dc, text);
    SelectObject(dc, bold);
    countWidth = TextWidthW(dc, count);
    // Puts the old font back first, because a font must not be deleted while it is selected.
    SelectObject(dc, previous);
    DeleteObject(normal);
    DeleteObject(bold);
    DeleteDC(dc);
}

void TOverusedWordsLstBxHintWindow::ShowRow(const WideString& text, const WideString& count, bool unwanted, POINT at,
                                            int rowHeight, int fontHeight) {
    text_ = text;
    count_ = count;
    unwanted_ = unwanted;
    fontHeight_ = fontHeight;
    int textWidth = 0, countWidth = 0;
    MeasureRow(text, count, fontHeight, textWidth, countWidth);
    // With a text 100 wide and a count 20 wide the window is 145 wide: Paint draws the text from 5
    // to 105 and the count from 120 to 140, which leaves the gap of 15.
    const RECT rect{at.x, at.y, at.x + textWidth + 2 * TextMargin + countWidth + CountGap, at.y + rowHeight + 2};
    Color = GetSysColor(COLOR_INFOBK);
    ActivateHint(rect, text);
}

bool TOverusedWordsLstBxHintWindow::Covers(POINT screen) {
    if (!Showing()) return false;
    return PtInRect(RECT{Left(), Top(), Left() + Width(), Top() + Height()}, screen);
}

void TOverusedWordsLstBxHintWindow::WndProc(TMessage& message) {
    const UINT m = message.Msg;
    if (Owner && ((m >= WM_MOUSEMOVE && m <= WM_MOUSELAST) || m == CM_MOUSELEAVE)) {
        POINT screen{};
        if (m == CM_MOUSELEAVE) {
            GetCursorPos(screen);
            // Moving from the hint onto the list is not a leave for the list, so it hears of one
            // only when the cursor is outside its client area.
            if (!PtInRect(Owner->ClientRect(), Owner->ScreenToClient(screen))) Owner->Perform(CM_MOUSELEAVE, 0, 0);
            return;
        }
        // The wheel's point is on the screen already.
        screen = m == WM_MOUSEWHEEL ? POINT{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)}
                                     : ClientToScreen(POINT{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)});
        const POINT client = Owner->ScreenToClient(screen);
        // Wheel messages carry screen coordinates, so their LParam goes on unchanged; the others
        // are repacked for the owner's client area.
        message.Result = Owner->Perform(m, message.WParam,
                                        m == WM_MOUSEWHEEL ? message.LParam : MAKELPARAM(client.x, client.y));
        return;
    }
    THintWindow::WndProc(message);
}

void TOverusedWordsLstBxHintWindow::Paint(HDC dc) {
    const RECT r = ClientRect();
    PaintBackground(dc);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, unwanted_ ? UnwantedColor : GetSysColor(COLOR_INFOTEXT));
    HFONT normal = MakeFont(fontHeight_, false);
    HFONT bold = MakeFont(fontHeight_, true);
    HGDIOBJ previous = SelectObject(dc, normal);
    SIZE textSize{};
    GetTextExtentPoint32W(dc, text_.data(), static_cast<int>(text_.size()), textSize);
    TextOutW(dc, r.left + TextMargin, r.top + (r.bottom - r.top - textSize.cy) / 2, text_.data(),
             static_cast<int>(text_.size()));
    SelectObject(dc, bold);
    SIZE countSize{};
    GetTextExtentPoint32W(dc, count_.data(), static_cast<int>(count_.size()), countSize);
    TextOutW(dc, r.right - TextMargin - countSize.cx, r.top + (r.bottom - r.top - countSize.cy) / 2, count_.data(),
             static_cast<int>(count_.size()));
    SelectObject(dc, previous);
    DeleteObject(normal);
    DeleteObject(bold);
}
