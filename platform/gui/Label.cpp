/*
 * Draws a caption as wrapped lines and lets its access key move the focus to another control. The
 * marked caption is what is stored; ShownText derives the visible text from it each time, and both
 * WrapText and the search for the underlined letter start from that text, so they must agree on
 * how marks and tabs are treated. WndProc sends painting to Paint and a released left button to
 * OnClick, while DialogChar answers the access key.
 */
#include "platform/gui/Label.h"

#include <algorithm>

#include "platform/gui/DialogFont.h"
#include "platform/gui/DialogKeys.h"
#include "platform/gui/KeyboardCues.h"
#include "platform/gui/Menus.h"
#include "platform/gui/GdiText.h"

namespace {


// The shown text: accelerator marks removed, tabs expanded to the next
// multiple of eight columns of the line.
AnsiString ShownText(const AnsiString& text, bool noPrefix) {
    // Columns are counted in bytes and start again after a line break. With "a\tb" the tab begins
    // at column 1 and adds seven spaces, so b lands in column 8; a tab already on a multiple of
    // eight adds eight.
    AnsiString out;
    std::size_t column = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // The character after a mark is taken as it is, so "&&" gives one ampersand and is not
        // read as a new mark. A final "&" has nothing to mark and stays visible.
        if (c == '&' && !noPrefix && i + 1 < text.size()) c = text[++i];
        if (c == '\t') {
            do {
                out += ' ';
                ++column;
            } while (column % 8 != 0);
            continue;
        }
        out += c;
        column = (c == '\r' || c == '\n') ? 0 : column + 1;
    }
    return out;
}

// Where the access key's letter stands in the shown text; -1 for none.
int ShownAccessKeyIndex(const AnsiString& caption) {
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&') continue;
        // Converting just the part before the mark counts expanded tabs too: "a\t&b" gives 8, not
        // 2.
        if (caption[i + 1] != '&') return static_cast<int>(ShownText(caption.substr(0, i), false).size());
        ++i;
    }
    return -1;
}

}  // namespace

TLabel::TLabel() = default;

void TLabel::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    params.ClassName = "TLabel";
    params.Caption = caption_;
}

bool TLabel::DialogChar(char key) {
    if (key == 0 || NoPrefix || MenuAccessKey(caption_) != key) return false;
    TWinControl* target = FocusControl;
    if (target == nullptr && parent_ != nullptr) {
        // The first tab stop that follows the label among its parent's
        // children (or inside them).
        const std::vector<TWinControl*>& siblings = parent_->TabList();
        // The search starts behind the label itself and does not wrap round to the siblings before
        // it.
        auto it = std::find(siblings.begin(), siblings.end(), this);
        for (++it; it != siblings.end() && target == nullptr; ++it) {
            // A sibling that cannot take the focus is passed over together with everything inside
            // it.
            if (!CanFocusControl(**it)) continue;
            if ((*it)->TabStop) target = *it;
            else if (const std::vector<TWinControl*> inner = TabStops(**it); !inner.empty()) target = inner.front();
        }
    }
    // Without a control to focus the key counts as unhandled, and OnClick does not run either.
    if (target == nullptr || !CanFocusControl(*target)) return false;
    // The label's own action comes first, so the control that takes the
    // focus finds it done.
    if (OnClick) OnClick(*this);
    FocusDialogControl(*target);
    return true;
}

void TLabel::SetCaption(const AnsiString& caption) {
    caption_ = caption;
    Invalidate();
}

std::vector<AnsiString> TLabel::WrapText(HDC dc, const AnsiString& text, int width, bool noPrefix) {
    const AnsiString shown = ShownText(text, noPrefix);
    // The code page is chosen once for the whole text, so each piece is measured the same way even
    // if it would look different by itself.
    const unsigned cp = qrv::UiCodePageOf(shown);
    std::vector<AnsiString> lines;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = shown.find_first_of("\r\n", start);
        const AnsiString para = shown.substr(start, end == AnsiString::npos ? AnsiString::npos : end - start);
        // Words are broken at spaces; a word wider than the line stands alone.
        AnsiString line;
        std::size_t i = 0;
        for (;;) {
            std::size_t sp = para.find(' ', i);
            const AnsiString word = para.substr(i, sp == AnsiString::npos ? AnsiString::npos : sp - i);
            const AnsiString candidate = line.empty() ? word : line + ' ' + word;
            // The line is closed before the word that would overflow it, and the space between
            // them is dropped. The test for an empty line lets an overlong word through, which
            // would otherwise push out an empty line first.
            if (!line.empty() && UiTextWidth(dc, candidate, cp) > width) {
                lines.push_back(line);
                line = word;
            } else {
                line = candidate;
            }
            if (sp == AnsiString::npos) break;
            i = sp + 1;
        }
        // Runs for an empty paragraph as well, so blank lines keep their height and an empty text
        // still gives one line.
        lines.push_back(line);
        if (end == AnsiString::npos) break;
        // A carriage return with a line feed is one break: "a\r\nb" gives two lines, not three.
        start = end + ((shown[end] == '\r' && end + 1 < shown.size() && shown[end + 1] == '\n') ? 2 : 1);
    }
    return lines;
}

SIZE TLabel::MeasureText(const AnsiString& text, int width) {
    HDC dc = CreateCompatibleDC(0);
    SelectObject(dc, GetDialogFont());
    TEXTMETRIC tm;
    GetTextMetrics(dc, tm);
    SIZE size{0, 0};
    const std::vector<AnsiString> lines = WrapText(dc, text, width);
    const unsigned cp = qrv::UiCodePageOf(text);
    // The result can be wider than `width` when a single word is.
    for (const AnsiString& l : lines) size.cx = std::max(size.cx, UiTextWidth(dc, l, cp));
    size.cy = static_cast<int>(lines.size()) * tm.tmHeight;
    DeleteDC(dc);
    return size;
}

void TLabel::WndProc(TMessage& message) {
    if (message.Msg == WM_PAINT) {
        PaintMessage(message, [this](HDC dc) { Paint(dc); });
        return;
    }
    if (message.Msg == WM_LBUTTONUP && OnClick) OnClick(*this);
    TWinControl::WndProc(message);
}

void TLabel::Paint(HDC dc) {
    RECT r = ClientRect();
    FillSysColor(dc, r, BackColor);
    // The font must be in the DC before WrapText, which measures with it.
    SelectObject(dc, CaptionFontOrDefault());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, TextColor ? *TextColor : GetSysColor(COLOR_WINDOWTEXT));
    TEXTMETRIC tm;
    GetTextMetrics(dc, tm);
    // The lines are found again in the shown text to tell which one holds
    // the access key (a line whose spaces the wrap changed underlines
    // nothing).
    const AnsiString shown = ShownText(caption_, NoPrefix);
    const int key = NoPrefix || !AccessKeysShown(*this) ? -1 : ShownAccessKeyIndex(caption_);
    const unsigned cp = qrv::UiCodePageOf(shown);
    std::size_t from = 0;
    int y = 0;
    for (const AnsiString& line : WrapText(dc, caption_, r.right, NoPrefix)) {
        // A line of 150 in a client width of 200 starts at 25; one wider than the client starts at
        // 0, so its beginning stays visible.
        const int x = Centered ? std::max(0, (static_cast<int>(r.right) - UiTextWidth(dc, line, cp)) / 2) : 0;
        DrawUiText(dc, x, y, line, cp);
        // Searching from the end of the previous match keeps a repeated word from matching an
        // earlier line. If "Save file" breaks at the space and the key is at 5, the first line
        // gets offset 5, past its four bytes, and draws nothing; the second starts at 5 and
        // underlines its first letter.
        if (const std::size_t at = shown.find(line, from); key >= 0 && at != AnsiString::npos) {
            if (key >= static_cast<int>(at)) UnderlineShownChar(dc, x, y, line, key - static_cast<int>(at));
            from = at + line.size();
        }
        y += tm.tmHeight;
    }
}
