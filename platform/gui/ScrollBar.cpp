/*
 * Turns presses and drags on the bar into scroll codes and the codes into a new position. WndProc
 * compares the pointer with the span that ThumbSpan computes, SendScroll passes the code back
 * through WndProc, and DoScroll works out the position it asks for. All changes of position end in
 * SetParams, which clamps, repaints and notifies. The thumb is placed by trackPos_, which runs
 * ahead of position_ during a drag until SetParams makes the two equal again.
 */
#include "platform/gui/ScrollBar.h"

#include <algorithm>

#include "platform/gui/Gdi.h"

TScrollBar::TScrollBar() {
    width_ = 121;
    height_ = GetSystemMetrics(SM_CYHSCROLL);
}

void TScrollBar::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    params.ClassName = "TScrollBar";
}

// A max below min is raised to min first, as std::clamp needs ordered bounds: position 5 with min
// 10 and max 3 ends as 10, 10, 10. OnChange runs last, when the fields hold their new values, and
// only if the position moved.
void TScrollBar::SetParams(Integer position, Integer min, Integer max) {
    max = std::max(max, min);
    position = std::clamp(position, min, max);
    const bool moved = position != position_;
    min_ = min;
    max_ = max;
    position_ = position;
    trackPos_ = position;
    Invalidate();
    if (moved && OnChange) OnChange(*this);
}

SCROLLINFO TScrollBar::GetScrollInfo() const {
    SCROLLINFO si;
    si.nMin = min_;
    si.nMax = max_;
    si.nPage = page_;
    si.nPos = position_;
    si.nTrackPos = trackPos_;
    return si;
}

// Page 0 means no proportional thumb: ThumbSpan then makes it as long as an arrow box.
void TScrollBar::SetScrollPage(Integer page) {
    page_ = std::max<Integer>(page, 0);
    Invalidate();
}

// Example: length 132 and arrows of 16 leave a track of 100. With range 0 to 99, page 20 and
// tracking position 40, the thumb is 20 long, span is 80, and start is 16 + 80 * 40 / 80 = 56, end
// 76.
void TScrollBar::ThumbSpan(int& start, int& end) const {
    const int g = GetSystemMetrics(Vertical ? SM_CXVSCROLL : SM_CYHSCROLL);
    const int track = std::max(0, Length() - 2 * g);
    // Widened before the subtraction, so that a very wide range does not overflow.
    const Int64 range = static_cast<Int64>(max_) - min_ + 1;
    int thumb = page_ > 0 ? static_cast<int>(track * std::min<Int64>(page_, range) / range) : g;
    // At least 8 pixels so it can be grabbed, but not longer than the track.
    thumb = std::min(track, std::max(thumb, 8));
    // The last position at which a full page still fits, counted from min_; positions beyond it
    // leave the thumb at the end of the track.
    const Int64 span = range - std::max<Integer>(page_, 1);
    const Int64 pos = static_cast<Int64>(trackPos_) - min_;
    start = g + (span > 0 ? static_cast<int>((track - thumb) * std::min(pos, span) / span) : 0);
    end = start + thumb;
}

// A position of 70000 arrives as 4464, its low 16 bits.
void TScrollBar::SendScroll(unsigned code, Integer pos) {
    // The position travels in the high word: 16 bits, as the system's does.
    Perform(Vertical ? CN_VSCROLL : CN_HSCROLL, MAKEWPARAM(code, static_cast<unsigned>(pos)), 0);
}

void TScrollBar::DoScroll(TMessage& message) {
    Integer p = position_;
    switch (LOWORD(message.WParam)) {
        case SB_LINEUP: p -= SmallChange; break;
        case SB_LINEDOWN: p += SmallChange; break;
        case SB_PAGEUP: p -= LargeChange; break;
        case SB_PAGEDOWN: p += LargeChange; break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: p = static_cast<Integer>(HIWORD(message.WParam)); break;
        case SB_TOP: p = min_; break;
        case SB_BOTTOM: p = max_; break;
        // SB_ENDSCROLL lands here and keeps the position, so SetPosition raises no OnChange for
        // it.
        default: break;
    }
    SetPosition(p);
}

void TScrollBar::WndProc(TMessage& message) {
    const int g = GetSystemMetrics(Vertical ? SM_CXVSCROLL : SM_CYHSCROLL);
    switch (message.Msg) {
        case WM_PAINT:
            PaintMessage(message, [this](HDC dc) { Paint(dc); });
            return;
        case CN_HSCROLL:
        case CN_VSCROLL:
            DoScroll(message);
            return;
        case WM_LBUTTONDOWN: {
            const int at = Vertical ? GET_Y_LPARAM(message.LParam) : GET_X_LPARAM(message.LParam);
            int ts, te;
            ThumbSpan(ts, te);
            if (at < g) SendScroll(SB_LINEUP, 0);
            else if (at >= Length() - g) SendScroll(SB_LINEDOWN, 0);
            else if (at < ts) SendScroll(SB_PAGEUP, 0);
            else if (at >= te) SendScroll(SB_PAGEDOWN, 0);
            else {
                dragging_ = true;
                // Where in the thumb the press fell, so that the thumb keeps that point under the
                // pointer instead of jumping to it.
                grab_ = at - ts;
                trackPos_ = position_;
                ::SetCapture(Handle());
            }
            return;
        }
        case WM_MOUSEMOVE:
            if (dragging_) {
                const int at = Vertical ? GET_Y_LPARAM(message.LParam) : GET_X_LPARAM(message.LParam);
                int ts, te;
                ThumbSpan(ts, te);
                const int track = std::max(0, Length() - 2 * g);
                // The pixels the thumb can travel; the step below is the inverse of ThumbSpan. In
                // its example, a press at 60 sets grab_ to 4, and a move to 70 gives offset 50,
                // room 80 and position 50. A thumb that fills the track has no room, and the test
                // avoids dividing by zero.
                const int room = track - (te - ts);
                const Int64 span = static_cast<Int64>(max_) - min_ + 1 - std::max<Integer>(page_, 1);
                const int offset = std::clamp(at - grab_ - g, 0, std::max(room, 0));
                trackPos_ = room > 0 ? static_cast<Integer>(min_ + span * offset / room) : min_;
                SendScroll(SB_THUMBTRACK, trackPos_);
                return;
            }
            break;
        // A drag reports its final position first; SB_ENDSCROLL follows with or without a drag.
        case WM_LBUTTONUP:
            if (dragging_) {
                dragging_ = false;
                ReleaseCapture();
                SendScroll(SB_THUMBPOSITION, trackPos_);
            }
            SendScroll(SB_ENDSCROLL, 0);
            return;
        default: break;
    }
    TWinControl::WndProc(message);
}

void TScrollBar::Paint(HDC dc) {
    const RECT r = ClientRect();
    HBRUSH track = CreateSolidBrush(GetSysColor(COLOR_SCROLLBAR));
    HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW));
    FillRect(dc, r, track);
    const int g = GetSystemMetrics(Vertical ? SM_CXVSCROLL : SM_CYHSCROLL);
    int ts, te;
    ThumbSpan(ts, te);
    // The two arrow boxes, then the thumb, which is drawn last and so stays on top.
    const RECT parts[3] = {
        Vertical ? RECT{0, 0, r.right, g} : RECT{0, 0, g, r.bottom},
        Vertical ? RECT{0, r.bottom - g, r.right, r.bottom} : RECT{r.right - g, 0, r.right, r.bottom},
        Vertical ? RECT{0, ts, r.right, te} : RECT{ts, 0, te, r.bottom},
    };
    for (const RECT& p : parts) {
        FillRect(dc, p, face);
        FrameRect(dc, p, frame);
    }
    DeleteObject(track);
    DeleteObject(face);
    DeleteObject(frame);
}
