/*
 * Shows text of many lines in an edit box and scrolls it. Lines cuts the text at its breaks,
 * WrappedLines breaks each piece to the width, and ShownLines measures again on each call, so
 * painting, clicks and keys work from the same breaks. The scroll position is topLine_, an index
 * into the shown lines: ScrollTo keeps it in range, and Change sets it back to 0. WndProc takes
 * Enter, the wheel, presses on the bar and, in a read-only box, the scrolling keys; the rest goes
 * on to TEdit.
 */
#include "platform/gui/Memo.h"

#include <algorithm>
#include <optional>

#include "platform/gui/DialogFont.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/GdiText.h"

namespace {

// The margin left of the text and the width of the scroll bar.
constexpr int MemoTextLeft = 3, MemoBarWidth = 12;

}  // namespace

TMemo::TMemo() { SetMultiLine(true); }

void TMemo::CreateParams(TCreateParams& params) {
    TEdit::CreateParams(params);
    params.ClassName = "TMemo";
}

std::vector<WideString> TMemo::Lines() const {
    std::vector<WideString> lines;
    const WideString& t = WideText();
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = t.find_first_of(u"\r\n", start);
        lines.push_back(t.substr(start, end == WideString::npos ? WideString::npos : end - start));
        if (end == WideString::npos) break;
        // A "\r\n" pair counts as one break, so "a\r\nb" gives two lines and "a\n\nb" gives three.
        // A text that ends in a break gets an empty last line.
        start = end + ((t[end] == u'\r' && end + 1 < t.size() && t[end + 1] == u'\n') ? 2 : 1);
    }
    return lines;
}

std::vector<WideString> TMemo::WrappedLines(HDC dc, int width) const {
    std::vector<WideString> out;
    for (const WideString& line : Lines()) {
        std::size_t start = 0;
        // The body runs once even for an empty line, which thus keeps its place as an empty piece.
        do {
            // The most characters from start that fit, then back to the
            // last space among them; a word wider than the box breaks
            // where it reaches the edge.
            std::size_t end = start;
            while (end < line.size() && TextWidthW(dc, line.substr(start, end + 1 - start)) <= width) ++end;
            // One character is taken even when it is wider than the box; without it start would
            // stay put and the loop would not end.
            if (end == start && end < line.size()) ++end;
            if (end < line.size()) {
                // The search includes the character that no longer fit: with room for "ab", the
                // line "ab cd" breaks after its space into "ab " and "cd".
                const std::size_t space = line.find_last_of(u' ', end);
                if (space != WideString::npos && space > start) end = space + 1;
            }
            WideString piece = line.substr(start, end - start);
            // The spaces at a break stay with the line they end.
            while (end < line.size() && line[end] == u' ') ++end, piece += u' ';
            out.push_back(std::move(piece));
            start = end;
        } while (start < line.size());
    }
    return out;
}

int TMemo::LineHeight() const {
    HDC dc = CreateCompatibleDC(0);
    SelectObject(dc, TextFont != 0 ? TextFont : GetDialogFont());
    TEXTMETRIC tm;
    GetTextMetrics(dc, tm);
    DeleteDC(dc);
    // At least 1, since VisibleLines divides by it.
    return std::max(1, static_cast<int>(tm.tmHeight));
}

// The 4 pixels are the margins above and below the text; Paint starts at 2. A client height of 100
// with lines of 16 holds 96 / 16 = 6.
int TMemo::VisibleLines() const { return std::max(1, (ClientRect().bottom - 4) / LineHeight()); }

std::vector<WideString> TMemo::ShownLines() const {
    HDC dc = CreateCompatibleDC(0);
    SelectObject(dc, TextFont != 0 ? TextFont : GetDialogFont());
    const int full = ClientRect().right - 2 * MemoTextLeft;
    std::vector<WideString> lines = WrappedLines(dc, full);
    // With a scroll bar there is less room: break again to leave it free.
    if (static_cast<int>(lines.size()) > VisibleLines()) lines = WrappedLines(dc, full - MemoBarWidth);
    DeleteDC(dc);
    return lines;
}

RECT TMemo::BarRect(int lineCount) const {
    const RECT client = ClientRect();
    if (lineCount <= VisibleLines()) return RECT{};
    return RECT{client.right - MemoBarWidth - 1, client.top + 1, client.right - 1, client.bottom - 1};
}

void TMemo::ScrollTo(int line) {
    const int count = static_cast<int>(ShownLines().size());
    // With 20 shown lines and room for 6, the top line stays within 0..14.
    const int top = std::clamp(line, 0, std::max(0, count - VisibleLines()));
    if (top == topLine_) return;
    topLine_ = top;
    Invalidate();
}

void TMemo::Change() {
    // A new text is shown from its start.
    topLine_ = 0;
    TEdit::Change();
}

void TMemo::WndProc(TMessage& message) {
    switch (message.Msg) {
        case WM_CHAR:
            if ((message.WParam & 0xFFFF) == 13) {
                char16_t c = 13;
                if (OnKeyPress) OnKeyPress(*this, c);
                // The key handler may have changed the character: 13 still starts a line and needs
                // room for two characters, a printable one is typed in its place, and other
                // control codes insert nothing.
                if (c == 13 && !ReadOnly && Fits(2)) ReplaceSelection(u"\r\n");
                else if (c >= 0x20 && !ReadOnly && Fits(1)) ReplaceSelection(WideString(1, c));
                message.Result = 0;
                return;
            }
            break;
        case WM_MOUSEWHEEL:
            // One notch (120) moves three lines. Multiplying first lets a partial turn count: 40
            // gives one line.
            ScrollTo(topLine_ - 3 * GET_WHEEL_DELTA_WPARAM(message.WParam) / WHEEL_DELTA);
            message.Result = 0;
            return;
        case WM_LBUTTONDOWN: {
            const std::vector<WideString> lines = ShownLines();
            const RECT bar = BarRect(static_cast<int>(lines.size()));
            const int x = GET_X_LPARAM(message.LParam), y = GET_Y_LPARAM(message.LParam);
            if (bar.right > bar.left && x >= bar.left && x < bar.right) {
                SetFocus();
                const int count = static_cast<int>(lines.size());
                const int height = bar.bottom - bar.top;
                // The same formula as in Paint, so the press is judged against the thumb as drawn.
                // The bar shows only when count exceeds the visible lines, so count is not 0 here.
                const int thumbTop = bar.top + height * topLine_ / count;
                ScrollTo(topLine_ + (y < thumbTop ? -1 : 1) * VisibleLines());
                message.Result = 0;
                return;
            }
            break;
        }
        case WM_KEYDOWN:
            if (ReadOnly) {
                const int page = VisibleLines();
                std::optional<int> to;
                switch (static_cast<int>(message.WParam)) {
                    case VK_UP: to = topLine_ - 1; break;
                    case VK_DOWN: to = topLine_ + 1; break;
                    case VK_PRIOR: to = topLine_ - page; break;
                    case VK_NEXT: to = topLine_ + page; break;
                    case VK_HOME: to = 0; break;
                    // One past the last line; ScrollTo brings it back to the last full page.
                    case VK_END: to = static_cast<int>(ShownLines().size()); break;
                    default: break;
                }
                if (to) {
                    ScrollTo(*to);
                    message.Result = 0;
                    return;
                }
            }
            break;
        default: break;
    }
    TEdit::WndProc(message);
}

void TMemo::Paint(HDC dc) {
    const RECT r = PaintBox(dc);
    TEXTMETRIC tm;
    GetTextMetrics(dc, tm);
    const std::vector<WideString> lines = ShownLines();
    const int count = static_cast<int>(lines.size());
    int y = 2;
    // A change of width can leave fewer shown lines than topLine_, hence the bound.
    for (int i = std::min(topLine_, count); i < count; ++i) {
        if (y >= r.bottom) break;
        ExtTextOutW(dc, MemoTextLeft, y, 0, nullptr, lines[i].data(), static_cast<int>(lines[i].size()), nullptr);
        y += tm.tmHeight;
    }
    const RECT bar = BarRect(count);
    if (bar.right <= bar.left) return;
    FillSysColor(dc, bar, COLOR_BTNFACE);
    const int height = bar.bottom - bar.top;
    const int visible = VisibleLines();
    RECT thumb{bar.left + 1, bar.top + height * topLine_ / count, bar.right - 1,
               bar.top + height * std::min(count, topLine_ + visible) / count};
    if (thumb.bottom - thumb.top < 8) thumb.bottom = std::min<int>(bar.bottom, thumb.top + 8);
    FillSysColor(dc, thumb, COLOR_BTNSHADOW);
}
