/*
 * Draws a one-line bar that shows either panels about the active document or a message, with
 * progress blocks before it in mode 1. The setters and UpdatePanels just store state and
 * invalidate the window when the picture would change; PaintBar later draws everything from that
 * state. The maximum has to be set before the position, which is clamped to it.
 */
#include "shell/StatusBar.h"

#include "document/model/Document.h"
#include "platform/gui/DialogFont.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/GdiText.h"
#include "platform/gui/User.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/MulDiv.h"
#include "shell/DocDisp.h"

namespace {

constexpr int PaddingX = 6;
constexpr int PaddingY = 3;
constexpr int ProgressBlocks = 20;
constexpr COLORREF WarningColor = 0x0000FF;

// Scales a position to the twenty blocks: 50 of 200 gives 5. A maximum of 0 gives no blocks
// instead of a division by zero.
Integer FilledBlocks(Integer position, Integer maximum) {
    return maximum == 0 ? 0 : MulDiv(position, ProgressBlocks, maximum);
}

}  // namespace

TStatusBar::TStatusBar() = default;

void TStatusBar::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    params.ClassName = "TStatusBar";
}

int TStatusBar::BarHeight() {
    HDC dc = CreateCompatibleDC(0);
    SelectObject(dc, GetDialogFont());
    TEXTMETRIC tm;
    GetTextMetrics(dc, tm);
    DeleteDC(dc);
    // The extra pixel is the shadow line along the top: a text height of 13 gives 20.
    return tm.tmHeight + 2 * PaddingY + 1;
}

void TStatusBar::SetMessage(Byte mode, const AnsiString& text) {
    if (mode == mode_ && text == message_) return;
    mode_ = mode;
    message_ = text;
    Invalidate();
}

void TStatusBar::SetProgressMax(Integer maximum) {
    max_ = std::max<Integer>(0, maximum);
    position_ = 0;
    Invalidate();
}

void TStatusBar::SetProgressPosition(Integer position) {
    position = std::clamp<Integer>(position, 0, max_);
    if (position == position_) return;
    // With a maximum of 200, going from 50 to 51 leaves 5 blocks filled, so the position is stored
    // without a repaint.
    const bool repaint = FilledBlocks(position, max_) != FilledBlocks(position_, max_);
    position_ = position;
    if (repaint) Invalidate();
}

void TStatusBar::UpdatePanels() {
    std::vector<AnsiString> panels;
    if (TDoc* doc = GetActiveDoc()) {
        // The page index counts from 0; a negative one is shown as page 1, and a document with no
        // pages yet as "1/1".
        const Integer page = std::max<Integer>(0, doc->GetParPage(doc->Caret.Par));
        panels.push_back(Format("Page %d/%d", page + 1, std::max<Integer>(1, doc->Pages.Count())));
        panels.push_back(doc->Modified ? "Modified" : "");
        panels.push_back(Format("%d%%", doc->ZoomPercent));
    }
    // Without an active document the new list is empty, which clears the old panels.
    if (panels == panels_) return;
    panels_ = std::move(panels);
    Invalidate();
}

void TStatusBar::WndProc(TMessage& message) {
    if (message.Msg == WM_PAINT) {
        PaintBar();
        message.Result = 0;
        return;
    }
    TWinControl::WndProc(message);
}

void TStatusBar::PaintBar() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(Handle(), ps);
    const RECT r = ClientRect();
    HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    FillRect(dc, r, face);
    DeleteObject(face);
    HBRUSH shadow = CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW));
    FillRect(dc, RECT{0, 0, r.right, 1}, shadow);
    SelectObject(dc, GetDialogFont());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    int x = PaddingX;
    if (mode_ == 1) {
        // Progress: twenty blocks, then the text.
        const int blockWidth = 8;
        const Integer filled = FilledBlocks(position_, max_);
        HBRUSH fill = CreateSolidBrush(GetSysColor(COLOR_HIGHLIGHT));
        for (int i = 0; i < ProgressBlocks; ++i) {
            const RECT block{x + i * (blockWidth + 1), PaddingY + 1, x + i * (blockWidth + 1) + blockWidth,
                             r.bottom - PaddingY};
            FillRect(dc, block, i < filled ? fill : shadow);
        }
        DeleteObject(fill);
        // The blocks take 20 * 9 = 180 pixels, so the message starts at 6 + 180 + 6 = 192.
        x += ProgressBlocks * (blockWidth + 1) + PaddingX;
    }
    if (mode_ != 0) {
        ExtTextOut(dc, x, PaddingY + 1, 0, nullptr, message_.data(), static_cast<int>(message_.size()), nullptr);
    } else {
        for (const AnsiString& text : panels_) {
            SIZE size{};
            GetTextExtentPoint32(dc, text.data(), static_cast<int>(text.size()), size);
            const int width = std::max<int>(40, size.cx) + 2 * PaddingX;
            // The colour is chosen by the text itself, so this string must stay the same as the
            // one UpdatePanels stores.
            SetTextColor(dc, text == "Modified" ? WarningColor : GetSysColor(COLOR_WINDOWTEXT));
            ExtTextOut(dc, x, PaddingY + 1, 0, nullptr, text.data(), static_cast<int>(text.size()), nullptr);
            x += width;
            // A text 30 wide advances x by 40 + 12 = 52; the separator stands 6 pixels before the
            // next text.
            FillRect(dc, RECT{x - PaddingX, PaddingY, x - PaddingX + 1, r.bottom - PaddingY}, shadow);
        }
    }
    DeleteObject(shadow);
    EndPaint(Handle(), ps);
}
