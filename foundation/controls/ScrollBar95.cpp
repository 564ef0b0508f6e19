/*
 * Turns scroll messages into a new position, stepping by SmallChange or LargeChange or jumping to
 * the thumb or an end.
 */
#include "foundation/controls/ScrollBar95.h"

#include <algorithm>

TScrollBar95::TScrollBar95() { SetScrollPage(pageSize_); }

void TScrollBar95::SetPageSize(Integer size) {
    pageSize_ = size;
    SetScrollPage(size);
}

void TScrollBar95::DoScroll(TMessage& message) {
    Integer p = Position();
    switch (LOWORD(message.WParam)) {
        case SB_LINEUP: p -= SmallChange; break;
        case SB_LINEDOWN: p += SmallChange; break;
        case SB_PAGEUP: p -= LargeChange; break;
        case SB_PAGEDOWN: p += LargeChange; break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: p = GetScrollInfo().nTrackPos; break;
        case SB_TOP: p = Min(); break;
        case SB_BOTTOM: p = Max(); break;
        default: break;
    }
    // Steps may overshoot, so the result is held within Min to Max; a code without a case sets the
    // present position again.
    SetPosition(std::clamp(p, Min(), Max()));
}
