// The scrolled preview of the contents and index dialogs.

#include "dialogs/fields/ScrollingPreview.h"

#include <algorithm>

#include "platform/gui/User.h"

// Joins a paint box and a scroll bar, with the bar's position as the only record of the scroll
// offset. Bar changes and wheel turns move that position and invalidate the picture, whose
// painting hands the offset from Top() to the owner's OnPaint. Resizing or a new content height
// sets the bar's range again.
TScrollingPreview::TScrollingPreview() {
    Picture.SetParent(this);
    Bar.SetParent(this);
    Bar.Vertical = true;
    Bar.SmallChange = 16;
    Picture.OnPaint = [this](TPaintBox&, HDC dc, const RECT& client) {
        if (OnPaint) OnPaint(dc, client, Top());
    };
    Bar.OnChange = [this](TScrollBar&) { Picture.Invalidate(); };
}

void TScrollingPreview::SetBounds(int left, int top, int width, int height) {
    TWinControl::SetBounds(left, top, width, height);
    const int bar = std::min(GetSystemMetrics(SM_CXVSCROLL), width);
    Picture.SetBounds(0, 0, width - bar, height);
    Bar.SetBounds(width - bar, 0, bar, height);
    UpdateBar();
}

bool TScrollingPreview::TakeWheel(TMessage& message) {
    if (message.Msg != WM_MOUSEWHEEL || !HandleAllocated() || !Visible()) return false;
    const POINT at{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
    // The point and the window rectangle are both in screen coordinates; the right and bottom
    // edges lie outside.
    RECT box{};
    if (!GetWindowRect(Handle(), box) || at.x < box.left || at.x >= box.right || at.y < box.top || at.y >= box.bottom)
        return false;
    ScrollByWheel(GET_WHEEL_DELTA_WPARAM(message.WParam));
    message.Result = 0;
    return true;
}

void TScrollingPreview::ScrollByWheel(int delta) {
    // The system's lines per notch, each a small step; a page per notch
    // when the system asks for pages.
    const int lines = GetWheelScrollLines();
    const int step = lines < 0 ? std::max(Picture.Height(), 1) : lines * static_cast<int>(Bar.SmallChange);
    // A positive delta scrolls towards the top. With 3 lines of 16 pixels the step is 48, so one
    // notch of 120 takes a top of 100 to 52.
    const int top = std::clamp(Top() - delta * step / WHEEL_DELTA, 0, std::max(contentHeight_ - Picture.Height(), 0));
    if (top == Top()) return;
    Bar.SetPosition(top);
    Picture.Invalidate();
}

void TScrollingPreview::SetContentHeight(int height) {
    contentHeight_ = std::max(height, 0);
    UpdateBar();
}

void TScrollingPreview::ScrollToTop() {
    if (Bar.Position() == 0) return;
    Bar.SetPosition(0);
    Picture.Invalidate();
}

int TScrollingPreview::Top() const {
    return std::clamp(static_cast<int>(Bar.Position()), 0, std::max(contentHeight_ - Picture.Height(), 0));
}

void TScrollingPreview::UpdateBar() {
    // As the system's bars count: the range is the whole picture, the page
    // the part shown.
    const int shown = std::max(Picture.Height(), 1);
    Bar.SetScrollPage(shown);
    // With 300 pixels of content and 147 shown, the range is 0 to 299 and the furthest top is 153.
    Bar.SetParams(Top(), 0, std::max(contentHeight_ - 1, 0));
    Bar.LargeChange = shown;
    Bar.SetEnabled(contentHeight_ > shown);
}
