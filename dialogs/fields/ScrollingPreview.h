#pragma once
// A preview taller than its box, scrolled by a bar at its right: the owner
// draws the picture through OnPaint, given the visible part's rectangle
// and how far the picture is scrolled up; ContentHeight is the picture's
// height in pixels (SetContentHeight keeps the bar's range in step).
// The mouse wheel scrolls it while the pointer is over it: its dialog
// passes on the wheel messages that reach it from the focused control
// (TakeWheel).

#include <functional>

#include "platform/gui/PaintBox.h"
#include "platform/gui/ScrollBar.h"
#include "platform/gui/WinControl.h"

class TScrollingPreview : public TWinControl {
public:
    TScrollingPreview();

    TPaintBox Picture;
    TScrollBar Bar;
    // Draws the picture's rows from `top` on into `client`.
    std::function<void(HDC dc, const RECT& client, int top)> OnPaint;

    int ContentHeight() const { return contentHeight_; }
    void SetContentHeight(int height);
    // How far the picture is scrolled up, in pixels.
    int Top() const;
    void ScrollToTop();
    void Redraw() { Picture.Invalidate(); }

    void SetBounds(int left, int top, int width, int height) override;
    // A wheel message (its point on the screen) over the preview scrolls
    // it: true when the message was taken.
    bool TakeWheel(TMessage& message);

private:
    void UpdateBar();
    void ScrollByWheel(int delta);
    int contentHeight_ = 0;
};
