/*
 * Lays out, paints and drives a scroll bar of up to eight parts. CalcLayout turns the range, page
 * and position into part rectangles, a visibility mask and the thumb's travel; painting, hit tests
 * and dragging read these, so a changed range shows only once it has run again. WndProc passes
 * mouse and timer messages to the press, move and release methods, which share pressedPart_ and
 * move the bar through SetPosition. That lays out, repaints and then calls OnChange.
 */
#include "foundation/controls/ScrollBarEx.h"

#include <algorithm>

#include "foundation/graphics/GuiColors.h"
#include "platform/gui/Gdi.h"
#include "platform/rtl/MulDiv.h"

namespace {

constexpr UINT_PTR kRepeatTimer = 1;
constexpr UINT kRepeatMs = 50;
// Ticks of the repeat timer before holding a part starts repeating.
constexpr Integer kRepeatDelayTicks = 10;

bool Has(Byte set, int part) { return (set & (1u << part)) != 0; }

// The colour mixed toward white: each channel c becomes
// c + factor x (255 - c) / 10.
COLORREF Lighten(COLORREF c, int factor) {
    // With factor 5 a channel of 100 becomes 100 + 5 x 155 / 10 = 177 in whole numbers; 255 stays
    // as it is.
    auto mix = [factor](unsigned v) { return v + static_cast<unsigned>(factor) * (255 - v) / 10; };
    return RGB(mix(GetRValue(c)), mix(GetGValue(c)), mix(GetBValue(c)));
}

// The bar's colours, from the interface's colour set, so that the bar
// follows the toolbars' light or dark background: buttons on the face
// colour, a pressed one in the pressed colour, the frame of the part under
// the mouse in the hot-frame colour, the glyphs in text readable on what
// they stand on. The track is the face lightened, or on a dark face a
// quarter darker.
struct TBarColors {
    COLORREF Face, PressedFace, Track, Frame, Glyph, PressedGlyph;
};

// Read afresh at each paint, so a change in the interface's colours shows at the next repaint.
TBarColors BarColors() {
    const TGuiColors& c = GuiColors();
    const auto darker = [](COLORREF v) {
        return RGB(GetRValue(v) * 3 / 4, GetGValue(v) * 3 / 4, GetBValue(v) * 3 / 4);
    };
    return {c.Face,     c.Pressed, c.Dark ? darker(c.Face) : Lighten(c.Face, 5),
            c.HotFrame, c.FaceText, ShiftedFromFace(c.Text, c.Pressed)};
}

void Fill(HDC dc, const RECT& r, COLORREF c) {
    HBRUSH b = CreateSolidBrush(c);
    FillRect(dc, r, b);
    DeleteObject(b);
}

// A filled arrow head pointing in a direction (0 up, 1 down, 2 left,
// 3 right) centred at (cx, cy).
void Arrow(HDC dc, int cx, int cy, int dir, COLORREF c) {
    HBRUSH b = CreateSolidBrush(c);
    // Four one-pixel strips of 1, 3, 5 and 7 pixels, starting at the tip. The offset runs from -2
    // to 1 for up and left, and from 1 to -2 for down and right.
    for (int i = 0; i < 4; ++i) {
        const int lo = -i, hi = i + 1;
        const int off = (dir == 0 || dir == 2) ? i - 2 : 1 - i;
        RECT r = dir <= 1 ? RECT{cx + lo, cy + off, cx + hi, cy + off + 1} : RECT{cx + off, cy + lo, cx + off + 1, cy + hi};
        FillRect(dc, r, b);
    }
    DeleteObject(b);
}

}  // namespace

TScrollBarEx::TScrollBarEx() = default;

TScrollBarEx::~TScrollBarEx() {
    StopRepeat();
}

void TScrollBarEx::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    params.ClassName = "TScrollBarEx";
}

Integer TScrollBarEx::ButtonSize() const { return GetSystemMetrics(Vertical ? SM_CXVSCROLL : SM_CYHSCROLL); }

// Gives space to the arrows first, then the extra buttons, then the filler, and the rest to the
// track. Corrects Max, PageSize and the position on the way, without calling OnChange.
void TScrollBarEx::CalcLayout(Integer length) {
    Max = std::max(Max, Min);
    // A page no larger than the range keeps the span divided by below from going negative.
    PageSize = std::min(PageSize, Max - Min);
    position_ = std::clamp(position_, Min, Max);
    if (length == 0) length = Vertical ? height_ : width_;
    const Integer g = ButtonSize();

    Byte wanted = Parts;
    if (wanted & 0x0F) wanted |= 0x0F;
    Byte visible = 0;
    Integer h = length;
    if (wanted & 0x0F) {
        visible |= 0x09;
        h -= 2 * g;
    }
    // When all three extra buttons are wanted they appear together if 3 x g is left. With only 2 x
    // g the middle one, part 5, is dropped, and with less none of them shows.
    bool trio = (wanted & 0x70) == 0x70;
    if (trio) {
        if (h >= 3 * g) {
            visible |= 0x70;
            h -= 3 * g;
        } else if (h >= 2 * g) {
            visible |= 0x50;
            h -= 2 * g;
        }
    }
    for (int p = 7; p >= 4; --p) {
        // The trio was settled above, so only the filler is still to be placed; otherwise each
        // wanted button is taken singly while there is room.
        if (trio && p != 7) continue;
        if (Has(wanted, p) && h >= g) {
            visible |= static_cast<Byte>(1u << p);
            h -= g;
        }
    }

    // Spans along the bar.
    Integer start[8] = {}, end[8] = {};
    Integer stackEnd = length;
    // Stacked inward from the far end, which puts the last arrow before the extra buttons and
    // leaves stackEnd at the end of the track.
    for (int p : {7, 6, 5, 4, 3}) {
        if (!Has(visible, p)) continue;
        start[p] = stackEnd - g;
        end[p] = stackEnd;
        stackEnd -= g;
    }
    if (Has(visible, 0)) {
        start[0] = 0;
        end[0] = g;
        const Integer trackEnd = stackEnd;
        if (trackEnd > g) {
            visible |= 0x06;
            start[1] = g;
            end[1] = trackEnd;
            const Integer t = trackEnd - g;
            const Integer range = Max - Min;
            // For a length of 200, g of 17 and arrows only, the track is 17 to 183, so t is 166. A
            // page of 20 in a range of 100 gives a thumb of 33 and a travel of 133; at position 80
            // the thumb lies at 150 to 183, flush with the end. A small page still gets a thumb of
            // g, or the whole track if that is shorter.
            const Integer scaled = range > 0 ? MulDiv(t, PageSize, range) : t;
            const Integer m = std::min(t, std::max(g, scaled));
            travel_ = t - m;
            const Integer span = range - PageSize;
            const Integer offset = span > 0 ? MulDiv(travel_, position_ - Min, span) : 0;
            end[2] = std::min(trackEnd, g + offset + m);
            start[2] = std::max(g, end[2] - m);
        } else {
            travel_ = 0;
        }
    }
    visibleParts_ = visible;
    for (int p = 0; p < 8; ++p) {
        if (!Has(visible, p)) partRects_[p] = RECT{};
        else if (Vertical) partRects_[p] = RECT{0, start[p], g, end[p]};
        else partRects_[p] = RECT{start[p], 0, end[p], g};
    }
}

void TScrollBarEx::SetPosition(Integer p) {
    // The last position shows the end of the range in the page: the same
    // end that the thumb's layout and dragging reach.
    p = std::min(p, Max - PageSize);
    // The lower limit is applied last, so Min wins when the page is larger than the range.
    p = std::max(p, Min);
    if (p == position_) return;
    position_ = p;
    CalcLayout(0);
    Repaint();
    // Called last, so a handler sees the new position and layout. An unchanged position returned
    // earlier, which also stops two controls that follow each other from calling back and forth.
    if (OnChange) OnChange(*this);
}

void TScrollBarEx::SaveRange() {
    savedRange_[0] = Min;
    savedRange_[1] = Max;
    savedRange_[2] = PageSize;
}

void TScrollBarEx::UpdateIfRangeChanged() {
    if (savedRange_[0] == Min && savedRange_[1] == Max && savedRange_[2] == PageSize) return;
    CalcLayout(0);
    Repaint();
}

Byte TScrollBarEx::PartAt(int x, int y) const {
    // The thumb lies inside the track's rectangle, so the search runs downward to meet part 2
    // before part 1.
    for (int p = 7; p >= 0; --p) {
        if (!Has(visibleParts_, p)) continue;
        const RECT& r = partRects_[p];
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return static_cast<Byte>(p);
    }
    return NoPart;
}

int TScrollBarEx::Along(LPARAM lParam) const { return Vertical ? GET_Y_LPARAM(lParam) : GET_X_LPARAM(lParam); }

int TScrollBarEx::PartStart(Byte part) const {
    return Vertical ? partRects_[part].top : partRects_[part].left;
}

void TScrollBarEx::Repaint() {
    if (HandleAllocated()) Invalidate();
}

// Makes one step for the pressed part, both at the press and from the repeat timer. The cursor is
// read anew because a timer message carries no position.
void TScrollBarEx::DoStep() {
    POINT pt;
    GetCursorPos(pt);
    pt = ScreenToClient(pt);
    const Byte part = PartAt(pt.x, pt.y);
    // Only the pressed part steps: the cursor that left it, or the thumb
    // that reached it, stops the repeat.
    if (part != pressedPart_) return;
    switch (part) {
        case 0: SetPosition(position_ - SmallChange); break;
        case 3: SetPosition(position_ + SmallChange); break;
        case 1: {
            const int at = Vertical ? pt.y : pt.x;
            // On the track the step goes toward the cursor, by LargeChange.
            SetPosition(at < PartStart(2) ? position_ - LargeChange : position_ + LargeChange);
            break;
        }
        default: break;
    }
}

void TScrollBarEx::StartRepeat() {
    StopRepeat();
    // A count above zero also marks the timer as running, which StopRepeat and the WM_TIMER case
    // rely on.
    repeatTicks_ = 1;
    SetTimer(Handle(), kRepeatTimer, kRepeatMs, nullptr);
}

void TScrollBarEx::StopRepeat() {
    if (repeatTicks_ > 0 && HandleAllocated()) KillTimer(Handle(), kRepeatTimer);
    repeatTicks_ = 0;
}

void TScrollBarEx::MouseDown(int x, int y) {
    const Byte part = PartAt(x, y);
    if (part == NoPart || part == 7) return;
    hotPart_ = NoPart;
    pressedPart_ = part;
    dragStart_ = Vertical ? y : x;
    // How far into the part it was grabbed; dragging subtracts this so that the thumb does not
    // jump to the cursor.
    grabOffset_ = dragStart_ - PartStart(part);
    ::SetCapture(Handle());
    Repaint();
    if (part == 2) {
        if (OnThumbTrack) OnThumbTrack(*this);
    } else if (part <= 3) {
        // Steps once at the press itself; the timer then adds the delay before further steps.
        DoStep();
        StartRepeat();
    }
}

void TScrollBarEx::MouseMove(int x, int y) {
    const Byte under = PartAt(x, y);
    // While a part is held down, no other part lights up under the mouse.
    if ((pressedPart_ == NoPart || pressedPart_ == under) && under != hotPart_) {
        hotPart_ = under;
        Repaint();
    }
    const int at = Vertical ? y : x;
    if (pressedPart_ == 2 && at != dragStart_ && travel_ > 0) {
        // The reverse of the thumb's layout. With a track from 17, a travel of 133, a span of 80
        // and a grab 10 pixels into the thumb, the mouse at 160 gives 133 x 80 / 133 = 80. Values
        // beyond the ends are limited by SetPosition.
        const Integer p = Min + MulDiv(at - PartStart(1) - grabOffset_, Max - Min - PageSize, travel_);
        if (p != position_) {
            SetPosition(p);
            if (OnThumbTrack) OnThumbTrack(*this);
        }
    }
}

void TScrollBarEx::MouseUp(int x, int y) {
    // ReleaseCapture sends WM_CAPTURECHANGED before it returns. Without this flag EndPress would
    // clear pressedPart_ before the click test below, and OnRelease would be called twice.
    releasing_ = true;
    ReleaseCapture();
    releasing_ = false;
    StopRepeat();
    if (pressedPart_ != NoPart) {
        const Byte part = pressedPart_;
        // Cleared before the click handler runs, so the handler finds the button released; the
        // repaint afterwards also shows a part it has set as held.
        pressedPart_ = NoPart;
        // A click counts only if the mouse is released over the same extra button it pressed.
        if (PartAt(x, y) == part && part >= 4 && part <= 6 && OnButtonClick) OnButtonClick(*this, part);
        Repaint();
    }
    if (OnRelease) OnRelease(*this);
}

void TScrollBarEx::SetHeldPart(Byte part) {
    if (part == heldPart_) return;
    heldPart_ = part;
    Repaint();
}

void TScrollBarEx::EndPress() {
    StopRepeat();
    if (pressedPart_ != NoPart) {
        pressedPart_ = NoPart;
        Repaint();
    }
}

void TScrollBarEx::WndProc(TMessage& message) {
    switch (message.Msg) {
        case WM_PAINT:
            PaintMessage(message, [this](HDC dc) { PaintTo(dc, 0, 0); });
            return;
        case WM_SIZE:
            CalcLayout(0);
            break;
        case WM_LBUTTONDOWN:
        // The second press of a quick pair can arrive as a double click; treating it as a press
        // keeps fast clicking from losing steps.
        case WM_LBUTTONDBLCLK:
            MouseDown(GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam));
            message.Result = 0;
            return;
        case WM_MOUSEMOVE:
            MouseMove(GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam));
            break;
        case WM_LBUTTONUP:
            MouseUp(GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam));
            return;
        case WM_TIMER:
            if (message.WParam == kRepeatTimer && repeatTicks_ > 0) {
                ++repeatTicks_;
                // The count starts at 1, so the tenth tick, after about 500 ms, is the first to
                // step; from then on each tick does.
                if (repeatTicks_ > kRepeatDelayTicks) DoStep();
                return;
            }
            break;
        case WM_CAPTURECHANGED:
            // Losing the capture to anything but our own release ends the
            // press too.
            if (!releasing_ && static_cast<HWND>(message.LParam) != Handle()) {
                EndPress();
                if (OnRelease) OnRelease(*this);
            }
            break;
        case WM_CANCELMODE: {
            StopRepeat();
            const bool pressed = pressedPart_ != NoPart;
            // Cleared before the capture is released, and the flag keeps WM_CAPTURECHANGED from
            // calling OnRelease a second time.
            pressedPart_ = NoPart;
            if (pressed) {
                releasing_ = true;
                ReleaseCapture();
                releasing_ = false;
            }
            if (OnRelease) OnRelease(*this);
            break;
        }
        case CM_MOUSELEAVE:
            hotPart_ = NoPart;
            Repaint();
            break;
        case WM_DESTROY:
            StopRepeat();
            break;
        default: break;
    }
    TWinControl::WndProc(message);
}

void TScrollBarEx::PaintTo(HDC dc, int x, int y) {
    const TBarColors colors = BarColors();
    const COLORREF frameDim = Lighten(colors.PressedFace, 5);
    auto shifted = [x, y](RECT r) {
        OffsetRect(r, x, y);
        return r;
    };
    for (int p = 0; p < 8; ++p) {
        if (!Has(visibleParts_, p)) continue;
        const RECT r = shifted(partRects_[p]);
        // Leaving out the thumb's area avoids painting it twice, which would flicker.
        if (p == 1) {
            // The track in two pieces, before and after the thumb.
            const RECT t = shifted(partRects_[2]);
            if (Vertical) {
                Fill(dc, RECT{r.left, r.top, r.right, t.top}, colors.Track);
                Fill(dc, RECT{r.left, t.bottom, r.right, r.bottom}, colors.Track);
            } else {
                Fill(dc, RECT{r.left, r.top, t.left, r.bottom}, colors.Track);
                Fill(dc, RECT{t.right, r.top, r.right, r.bottom}, colors.Track);
            }
            continue;
        }
        if (p == 7) {
            Fill(dc, r, colors.Track);
            continue;
        }
        const bool pressed = p == pressedPart_ || p == heldPart_;
        // Fills the whole part in the frame colour; the inset fill below then leaves a border one
        // pixel wide.
        Fill(dc, r, (pressed || p == hotPart_) ? colors.Frame : frameDim);
        RECT inner = r;
        InflateRect(inner, -1, -1);
        Fill(dc, inner, pressed ? colors.PressedFace : colors.Face);

        const COLORREF glyph = pressed ? colors.PressedGlyph : colors.Glyph;
        const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
        // Sets the two arrow heads of parts 4 and 6 apart: a height of 17 moves each by 2 pixels
        // from the centre.
        const int sixth = (r.bottom - r.top) / 6;
        switch (p) {
            case 0: Arrow(dc, cx, cy, Vertical ? 0 : 2, glyph); break;
            case 3: Arrow(dc, cx, cy, Vertical ? 1 : 3, glyph); break;
            case 4:
                Arrow(dc, cx, cy - sixth, 0, glyph);
                Arrow(dc, cx, cy + sixth, 0, glyph);
                break;
            case 6:
                Arrow(dc, cx, cy - sixth, 1, glyph);
                Arrow(dc, cx, cy + sixth, 1, glyph);
                break;
            case 5: Fill(dc, RECT{cx - 2, cy - 2, cx + 2, cy + 2}, glyph); break;
            default: break;
        }
    }
}
