/*
 * Shows a small pop-up of wrapped text, a tooltip. A caller measures the text with CalcHintRect,
 * then passes a rectangle to ActivateHint, which stores the text and its wrapping width, shows the
 * window and paints it. Measuring and painting share Wrap and the same font choice, so the lines
 * drawn match the size computed; a change to margins, font or wrapping has to reach both.
 */
#include "platform/gui/HintWindow.h"

#include <algorithm>

#include "platform/gui/DialogFont.h"
#include "platform/gui/GdiText.h"
#include "platform/gui/User.h"
#include "platform/text/CodePage.h"

namespace {

constexpr int kMarginX = 3;
constexpr int kMarginY = 1;

}  // namespace

THintWindow::THintWindow() : Color(GetSysColor(COLOR_INFOBK)) { visible_ = false; }

std::unique_ptr<THintWindow> THintWindow::New() { return std::make_unique<THintWindow>(); }

// Style and ExStyle are assigned, not combined, so whatever the base class put there is dropped;
// its call must come first.
void THintWindow::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    params.ClassName = "THintWindow";
    params.Style = WS_POPUP | WS_BORDER;
    params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
}

// Empty text gives one empty line, and a trailing line end adds another. A maxWidth of 0 or less
// turns wrapping off.
std::vector<WideString> THintWindow::Wrap(HDC dc, const WideString& text, int maxWidth) const {
    // Breaks at line ends, then at spaces before the width is passed; a
    // word longer than the width stands on its own line.
    std::vector<WideString> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find_first_of(u"\r\n", start);
        WideString para = text.substr(start, end == WideString::npos ? WideString::npos : end - start);
        WideString line;
        std::size_t i = 0;
        while (i <= para.size()) {
            std::size_t sp = para.find(u' ', i);
            WideString word = para.substr(i, sp == WideString::npos ? WideString::npos : sp - i);
            // Spaces at the start of a paragraph vanish because line is still empty; repeated
            // spaces inside a line are kept, each adding an empty word.
            WideString candidate = line.empty() ? word : line + u' ' + word;
            if (!line.empty() && maxWidth > 0 && TextWidthW(dc, candidate) > maxWidth) {
                lines.push_back(line);
                line = word;
            } else {
                line = candidate;
            }
            if (sp == WideString::npos) break;
            i = sp + 1;
        }
        lines.push_back(line);
        if (end == WideString::npos) break;
        // A CR LF pair counts as one line end, so it does not produce a blank line between.
        start = end + ((end + 1 < text.size() && text[end] == u'\r' && text[end + 1] == u'\n') ? 2 : 1);
    }
    return lines;
}

RECT THintWindow::CalcHintRect(int maxWidth, const WideString& text, const void*) {
    HDC dc = CreateCompatibleDC(0);
    SelectObject(dc, Font != 0 ? Font : GetDialogFont());
    TEXTMETRIC tm;
    GetTextMetrics(dc, tm);
    // At least 1, since Wrap would take 0 as no limit.
    int inner = std::max(maxWidth - 2 * kMarginX - 2, 1);
    int width = 0;
    std::vector<WideString> lines = Wrap(dc, text, inner);
    for (const WideString& l : lines) width = std::max(width, TextWidthW(dc, l));
    DeleteDC(dc);
    return RECT{0, 0, width + 2 * kMarginX + 2, static_cast<int>(lines.size()) * tm.tmHeight + 2 * kMarginY + 2};
}

void THintWindow::ActivateHint(const RECT& rect, const WideString& text) {
    text_ = text;
    // Undoes the width added by CalcHintRect: 108 comes back to 100.
    maxWidth_ = rect.right - rect.left - 2 * kMarginX - 2;
    // The text is the window's name too, as a tooltip's is: what reads
    // the screen's windows (a screen reader) finds the words there.
    AnsiString name;
    qrv::EncodeUtf8(text, name);
    SetWindowText(Handle(), name);
    SetBounds(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    HWND h = Handle();
    // SWP_NOACTIVATE leaves the keyboard focus where it was while the hint appears.
    SetWindowPos(h, HWND_TOPMOST, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_SHOWWINDOW | SWP_NOACTIVATE);
    visible_ = true;
    // A hint already on screen may get new text at the same place, so the whole area is
    // invalidated and painted at once.
    InvalidateRect(h, nullptr, true);
    UpdateWindow(h);
}

void THintWindow::HideHint() {
    if (HandleAllocated()) ShowWindow(Handle(), SW_HIDE);
    visible_ = false;
}

bool THintWindow::Showing() { return HandleAllocated() && IsWindowVisible(Handle()); }

bool THintWindow::IsHintMsg(const MSG& msg) const {
    UINT m = msg.message;
    // WM_MOUSEMOVE itself is left out by the strict comparison: clicks and the wheel count, plain
    // movement does not.
    return (m >= WM_KEYFIRST && m <= WM_KEYLAST) || (m > WM_MOUSEMOVE && m <= WM_MOUSELAST) ||
           m == WM_COMMAND || m == CM_ACTIVATE || m == CM_DEACTIVATE || m == CM_APPSYSCOMMAND;
}

void THintWindow::WndProc(TMessage& message) {
    if (message.Msg == WM_PAINT) {
        PaintMessage(message, [this](HDC dc) { Paint(dc); });
        return;
    }
    TWinControl::WndProc(message);
}

void THintWindow::PaintBackground(HDC dc) {
    const RECT r = ClientRect();
    HBRUSH back = CreateSolidBrush(Color);
    FillRect(dc, r, back);
    DeleteObject(back);
    // Drawn after the fill, which would otherwise cover the frame.
    HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_WINDOWFRAME));
    FrameRect(dc, r, frame);
    DeleteObject(frame);
}

void THintWindow::Paint(HDC dc) {
    PaintBackground(dc);
    SelectObject(dc, Font != 0 ? Font : GetDialogFont());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
    TEXTMETRIC tm;
    GetTextMetrics(dc, tm);
    // Starts inside the frame pixel and the margin, matching the sums in CalcHintRect.
    int y = 1 + kMarginY;
    for (const WideString& line : Wrap(dc, text_, maxWidth_)) {
        ExtTextOutW(dc, 1 + kMarginX, y, 0, nullptr, line.data(), static_cast<int>(line.size()), nullptr);
        y += tm.tmHeight;
    }
}
