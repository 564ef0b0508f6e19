/*
 * An edit box for a short text in which the codes 0 to 8 are placeholders, shown as coloured
 * boxes, and other items are plain characters. The text is items_, one code per item, with caret_
 * as a position between items and first_ as the first item shown. Edits by key, character or paste
 * change items_ and end in Changed, which calls Refresh and then OnChange; setting the text or
 * moving the caret calls Refresh alone. Refresh measures the items into widths_, scrolls and
 * places the caret. Painting, mouse hits and caret placement all read those widths, so a change of
 * items_ must be followed by Refresh.
 */
#include "dialogs/styles/LevelTextEdit.h"

#include <algorithm>

#include "platform/gui/Canvas.h"
#include "platform/gui/Clipboard.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/User.h"
#include "platform/sys/ShellOpen.h"

namespace {

// Pixels kept free at the left and again at the right, hence taken off twice when the room for
// text is worked out.
constexpr int kLevelTextMargin = 3;

// Shared by measuring and painting: with different fonts the stored widths would not fit the drawn
// text.
void SelectLevelTextFont(TCanvas& canvas) {
    canvas.Font = TCanvasFont();
    canvas.Font.Name = "Arial Unicode MS";
    canvas.Font.SetSize(9);
}

}  // namespace

TLevelTextEdit::TLevelTextEdit() = default;

COLORREF TLevelTextEdit::PlaceholderColor(Integer placeholder) {
    static const COLORREF colors[9] = {RGB(192, 192, 192), RGB(255, 255, 0),   RGB(0, 255, 0),
                                       RGB(255, 128, 255), RGB(204, 153, 255), RGB(153, 204, 255),
                                       RGB(255, 166, 0),   RGB(153, 204, 0),   RGB(255, 204, 153)};
    return colors[std::clamp<Integer>(placeholder, 0, 8)];
}

// A placeholder shows as its code plus one, so code 0 reads "1" and code 8 reads "9", unless
// OnPlaceholderLook changes the text or colour. For a plain character color is left as it was.
WideString TLevelTextEdit::ShownText(int item, COLORREF* color) const {
    const char16_t c = items_[size_t(item)];
    if (c > 8) return WideString(1, c);
    COLORREF look = PlaceholderColor(c);
    WideString text = WideString(1, char16_t(u'1' + c));
    if (OnPlaceholderLook) OnPlaceholderLook(c, look, text);
    if (color) *color = look;
    return text;
}

// Cuts the text to MaxItems and brings the caret into range. OnChange is not called, as this is no
// edit by the user.
void TLevelTextEdit::SetText(const WideString& text, int caret) {
    items_ = text.substr(0, MaxItems);
    caret_ = std::clamp(caret, 0, int(items_.size()));
    Refresh(first_);
}

// Counts the whole items that fit from first_ on. With room 50 and widths of 20 it gives 2; an
// item wider than the room still counts as 1, so scrolling can move past it.
int TLevelTextEdit::VisibleCount() const {
    const int room = ClientRect().right - 2 * kLevelTextMargin;
    int sum = 0, count = 0;
    for (int i = first_; i < int(widths_.size()); ++i) {
        if (sum + widths_[size_t(i)] > room && count > 0) break;
        sum += widths_[size_t(i)];
        ++count;
    }
    return count;
}

void TLevelTextEdit::Refresh(int firstVisible) {
    widths_.assign(items_.size(), 0);
    // The screen's DC is used, so measuring does not need the control's own window.
    TCanvas canvas(GetDC(0));
    SelectLevelTextFont(canvas);
    textHeight_ = canvas.TextExtentW(u"Ag").cy;
    for (int i = 0; i < int(items_.size()); ++i) widths_[size_t(i)] = canvas.TextExtentW(ShownText(i, nullptr)).cx;
    const HDC dc = canvas.Handle();
    // The canvas must let go of the DC before it is released, since the canvas outlives the
    // release.
    canvas.SetHandle(0);
    ReleaseDC(0, dc);
    first_ = std::clamp(firstVisible, 0, std::max(0, int(items_.size()) - 1));
    // Fill the box: move back while the item before would still fit.
    const int room = ClientRect().right - 2 * kLevelTextMargin;
    // With room 50, four items of 20 and first_ 3, the view moves back to 2 (40 fits) and not to 1
    // (60 does not). The caret then has the last word: first_ shifts until the caret lies between
    // the first shown item and the end of the last one that fits.
    const auto widthFrom = [&](int from) {
        int sum = 0;
        for (int i = from; i < int(widths_.size()); ++i) sum += widths_[size_t(i)];
        return sum;
    };
    while (first_ > 0 && widthFrom(first_ - 1) <= room) --first_;
    while (caret_ < first_) --first_;
    while (first_ < int(items_.size()) && caret_ > first_ + VisibleCount()) ++first_;
    Invalidate();
    PlaceCaret();
}

void TLevelTextEdit::PlaceCaret() {
    // The system caret exists only while the control has the focus, so there is nothing to place
    // otherwise.
    if (!focused_ || !HandleAllocated()) return;
    int x = kLevelTextMargin;
    for (int i = first_; i < caret_ && i < int(widths_.size()); ++i) x += widths_[size_t(i)];
    ::SetCaretPos(x, (ClientRect().bottom - textHeight_) / 2);
}

void TLevelTextEdit::Changed() {
    // Refreshed before OnChange, so a handler finds widths and scroll position matching the new
    // text.
    Refresh(first_);
    if (OnChange) OnChange(*this);
}

// Inserts item by item and stops at a code from 9 to 31 or at a full box; what went in before that
// stays. With one place left, "ab" puts in "a" and returns false without a beep, which sounds only
// when nothing went in. An empty text returns true and changes nothing.
bool TLevelTextEdit::Insert(const WideString& text) {
    bool all = true;
    bool any = false;
    for (char16_t c : text) {
        if (c < 32 && c > 8) {
            all = false;
            break;
        }
        if (int(items_.size()) >= MaxItems) {
            all = false;
            break;
        }
        items_.insert(size_t(caret_), 1, c);
        ++caret_;
        any = true;
    }
    if (!all && !any) MessageBeep(0);
    if (any) Changed();
    return all;
}

// A placeholder is a single item, so it goes as a whole, whatever text it shows.
void TLevelTextEdit::Backspace() {
    if (caret_ == 0) {
        MessageBeep(0);
        return;
    }
    items_.erase(size_t(--caret_), 1);
    Changed();
}

void TLevelTextEdit::DeleteAtCaret() {
    if (caret_ >= int(items_.size())) {
        MessageBeep(0);
        return;
    }
    items_.erase(size_t(caret_), 1);
    Changed();
}

void TLevelTextEdit::Paste() {
    WideString text = ReadClipboardText().substr(0, MaxItems);
    // Only characters: the paste stops at the first control code.
    const auto end = std::find_if(text.begin(), text.end(), [](char16_t c) { return c < 32; });
    // Stricter than Insert, which would take codes 0 to 8 as placeholders. "1.", a tab and "abc"
    // paste as "1.".
    text.erase(end, text.end());
    if (text.empty()) return;
    Insert(text);
}

void TLevelTextEdit::MoveCaret(int to) {
    // Callers may pass one step too far, such as -1 from Left at the start; the caret then stays
    // at the end it has reached.
    caret_ = std::clamp(to, 0, int(items_.size()));
    Refresh(first_);
}

void TLevelTextEdit::Paint(HDC dc) {
    const RECT client = ClientRect();
    TCanvas canvas(dc);
    canvas.Brush.Color = GetSysColor(COLOR_WINDOW);
    canvas.FillRect(client);
    canvas.Brush.Color = RGB(128, 128, 128);
    canvas.FrameRect(client);
    SelectLevelTextFont(canvas);
    int x = kLevelTextMargin;
    const int y = (client.bottom - textHeight_) / 2;
    for (int i = first_; i < int(items_.size()); ++i) {
        const int w = widths_[size_t(i)];
        // The same limit as in VisibleCount: the first item is drawn even if too wide, later ones
        // only when they fit whole.
        if (x + w > client.right - kLevelTextMargin && i > first_) break;
        COLORREF color = 0;
        const WideString shown = ShownText(i, &color);
        if (items_[size_t(i)] <= 8) {
            canvas.Brush.Style = BS_SOLID;
            canvas.Brush.Color = color;
            canvas.FillRect({x, y, x + w, y + textHeight_});
        }
        canvas.Brush.Style = BS_NULL;
        canvas.Font.Color = GetSysColor(COLOR_WINDOWTEXT);
        canvas.TextOutW(x, y, shown);
        x += w;
    }
    // The DC belongs to the caller, so the canvas gives it up before it is destroyed.
    canvas.SetHandle(0);
}

void TLevelTextEdit::WndProc(TMessage& message) {
    switch (message.Msg) {
        case WM_PAINT: {
            const bool caret = focused_;
            // The caret is hidden while the box is drawn, so that painting does not garble it.
            // Hiding is cumulative, so each hide needs its matching show.
            if (caret) HideCaret(Handle());
            PaintMessage(message, [this](HDC dc) { Paint(dc); });
            if (caret) ShowCaret(Handle());
            return;
        }
        // Paint fills the whole client area itself; erasing first would only flicker.
        case WM_ERASEBKGND: message.Result = 1; return;
        case WM_SETFOCUS:
            focused_ = true;
            // The caret is as high as the text measured by the last Refresh. A new caret starts
            // hidden, hence the show after placing it.
            CreateCaret(Handle(), 0, 1, textHeight_);
            PlaceCaret();
            ShowCaret(Handle());
            break;
        case WM_KILLFOCUS:
            focused_ = false;
            HideCaret(Handle());
            DestroyCaret();
            break;
        case WM_LBUTTONDOWN: {
            const int at = GET_X_LPARAM(message.LParam);
            // A click in the left half of an item puts the caret before it, in the right half
            // after it. With widths of 20, x 10 gives position 0 (3 + 10 > 10) and x 15 gives 1.
            // Past the last shown item the caret goes behind that item.
            int x = kLevelTextMargin, to = first_ + VisibleCount();
            for (int i = first_; i < first_ + VisibleCount(); ++i) {
                if (x + widths_[size_t(i)] / 2 > at) {
                    to = i;
                    break;
                }
                x += widths_[size_t(i)];
            }
            // The focus comes first, since gaining it creates the caret that MoveCaret then
            // places.
            SetFocus();
            MoveCaret(to);
            message.Result = 0;
            return;
        }
        case WM_KEYDOWN: {
            const bool ctrl = GetKeyState(VK_CONTROL) < 0, shift = GetKeyState(VK_SHIFT) < 0;
            switch (int(message.WParam)) {
                case VK_BACK: Backspace(); return;
                case VK_DELETE: DeleteAtCaret(); return;
                case VK_LEFT: MoveCaret(caret_ - 1); return;
                case VK_RIGHT: MoveCaret(caret_ + 1); return;
                case VK_HOME: MoveCaret(0); return;
                case VK_END: MoveCaret(int(items_.size())); return;
                case VK_INSERT:
                    if (shift) Paste();
                    return;
                case 'V':
                    if (ctrl) {
                        Paste();
                        return;
                    }
                    break;
                default: break;
            }
            break;
        }
        case WM_CHAR: {
            const auto c = char16_t(message.WParam);
            // Backspace also arrives here as code 8, which Insert would take for a placeholder, so
            // codes below 32 are dropped; the key itself was handled in WM_KEYDOWN.
            if (c >= 32 && !(GetKeyState(VK_CONTROL) < 0 && c == u'v')) Insert(WideString(1, c));
            return;
        }
        default: break;
    }
    TWinControl::WndProc(message);
}
