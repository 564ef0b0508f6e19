/*
 * Paints drag figures straight onto the window and takes them off by copying back pixels saved
 * beforehand. Draw fills a figure's Under bitmap before painting; Erase copies it back and frees
 * it, so a nonzero Under marks a figure with pixels to restore. The figures stay listed in drawing
 * order, because a later one may have saved parts of an earlier one: drawing runs from the front,
 * erasing from the back. Suspended figures keep their place in the list without a bitmap, and
 * Restore draws them afresh.
 */
#include "shell/docwindow/DragFeedback.h"

#include <algorithm>

#include "platform/gui/Gdi.h"
#include "platform/gui/User.h"

// Frees the bitmaps only; the saved pixels go back to the window through Hide or Suspend.
TDragFeedback::~TDragFeedback() {
    for (TFigure& f : figures_)
        if (f.Under != 0) DeleteObject(f.Under);
}

// With the window gone or an empty rectangle Under stays 0, which Erase takes as nothing to undo;
// the figure remains listed all the same.
void TDragFeedback::Draw(TFigure& figure) {
    if (wnd_ == 0 || !IsWindow(wnd_)) return;
    const RECT& r = figure.Rect;
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0) return;
    HDC dc = GetDC(wnd_);
    HDC mem = CreateCompatibleDC(dc);
    figure.Under = CreateCompatibleBitmap(dc, w, h);
    HGDIOBJ old = SelectObject(mem, figure.Under);
    BitBlt(mem, 0, 0, w, h, dc, r.left, r.top, SRCCOPY);
    // A bitmap can be selected into one device context at a time, so it leaves this one before
    // Erase selects it into another.
    SelectObject(mem, old);
    DeleteDC(mem);
    HBRUSH brush = CreateSolidBrush(0x00000000);
    if (figure.Kind == TKind::DropCaret) {
        FillRect(dc, r, brush);
    } else if (figure.Kind == TKind::InactiveCaret) {
        InvertRect(dc, r);
    } else if (figure.Kind == TKind::Guide || figure.Kind == TKind::CellGuide) {
        const bool across = w >= h;
        const int length = across ? w : h, breadth = across ? h : w;
        // Half the breadth caps the edge lines, so they cannot overlap in a thin guide: breadth 20
        // gives lines of 2 with the dots at 10, breadth 3 gives lines of 1 with the dots at 1.
        const int stroke = std::min(GuideStroke, breadth / 2), middle = breadth / 2;
        // Part of the rectangle: from..to across it, the given stretch along.
        auto band = [&](int from, int to, int start, int end) {
            return across ? RECT{r.left + start, r.top + from, r.left + end, r.top + to}
                          : RECT{r.left + from, r.top + start, r.left + to, r.top + end};
        };
        FillRect(dc, band(0, stroke, 0, length), brush);
        FillRect(dc, band(breadth - stroke, breadth, 0, length), brush);
        // Each period of 8 pixels has dots at 0, 2 and 4, cut off at the end: a length of 10 gives
        // 0, 2, 4 and 8.
        for (int at = 0; at < length; at += 8)
            for (int dot = at; dot < std::min(at + 5, length); dot += 2)
                FillRect(dc, band(middle, middle + 1, dot, dot + 1), brush);
    } else {
        // A one-pixel outline.
        FillRect(dc, RECT{r.left, r.top, r.right, r.top + 1}, brush);
        FillRect(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, brush);
        FillRect(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, brush);
        FillRect(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, brush);
    }
    DeleteObject(brush);
    ReleaseDC(wnd_, dc);
}

void TDragFeedback::Erase(TFigure& figure) {
    if (figure.Under == 0) return;
    if (wnd_ != 0 && IsWindow(wnd_)) {
        const RECT& r = figure.Rect;
        HDC dc = GetDC(wnd_);
        HDC mem = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(mem, figure.Under);
        BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, mem, 0, 0, SRCCOPY);
        SelectObject(mem, old);
        DeleteDC(mem);
        ReleaseDC(wnd_, dc);
    }
    // Freed even when the window is gone. The 0 makes a further Erase do nothing, so Hide can run
    // over figures that Suspend already took off.
    DeleteObject(figure.Under);
    figure.Under = 0;
}

void TDragFeedback::Show(HWND wnd, TKind kind, const RECT& rect) { Show(wnd, kind, std::vector<RECT>{rect}); }

void TDragFeedback::Show(HWND wnd, TKind kind, const std::vector<RECT>& rects) {
    // Must come before wnd_ changes: the saved pixels belong to the window they were read from.
    Hide(kind);
    wnd_ = wnd;
    for (const RECT& r : rects) {
        figures_.push_back(TFigure{kind, r, 0});
        if (!suspended_) Draw(figures_.back());
    }
}

void TDragFeedback::Hide(TKind kind) {
    // Figures drawn later may cover these: from the first of the kind on
    // all come off, latest first, and those of other kinds go back on.
    auto first = std::find_if(figures_.begin(), figures_.end(), [kind](const TFigure& f) { return f.Kind == kind; });
    if (first == figures_.end()) return;
    const std::size_t index = static_cast<std::size_t>(first - figures_.begin());
    // With Frame, Guide, DropCaret listed, hiding Guide gives index 1: DropCaret and then Guide
    // come off, Frame stays untouched, and DropCaret is drawn again over freshly saved pixels.
    for (std::size_t i = figures_.size(); i > index; --i) Erase(figures_[i - 1]);
    figures_.erase(std::remove_if(figures_.begin() + static_cast<std::ptrdiff_t>(index), figures_.end(),
                                  [kind](const TFigure& f) { return f.Kind == kind; }),
                   figures_.end());
    if (!suspended_)
        for (std::size_t i = index; i < figures_.size(); ++i) Draw(figures_[i]);
}

// Leaves suspended_ as it is, so a figure shown after this but before Restore is only listed until
// then.
void TDragFeedback::Hide() {
    for (auto f = figures_.rbegin(); f != figures_.rend(); ++f) Erase(*f);
    figures_.clear();
}

// Calls are not counted: a second Suspend does nothing and a single Restore ends the suspension.
void TDragFeedback::Suspend() {
    if (suspended_) return;
    for (auto f = figures_.rbegin(); f != figures_.rend(); ++f) Erase(*f);
    suspended_ = true;
}

void TDragFeedback::Restore() {
    if (!suspended_) return;
    suspended_ = false;
    for (TFigure& f : figures_) Draw(f);
}

// Asks the list, not the window, so a suspended figure still counts as shown.
bool TDragFeedback::Shown(TKind kind) const {
    return std::any_of(figures_.begin(), figures_.end(), [kind](const TFigure& f) { return f.Kind == kind; });
}

std::vector<RECT> TDragFeedback::Rects(TKind kind) const {
    std::vector<RECT> out;
    for (const TFigure& f : figures_)
        if (f.Kind == kind) out.push_back(f.Rect);
    return out;
}

RECT TDragFeedback::Rect(TKind kind) const {
    for (const TFigure& f : figures_)
        if (f.Kind == kind) return f.Rect;
    return RECT{};
}
