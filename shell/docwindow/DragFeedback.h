#pragma once
// TDragFeedback: the figures a drag shows over the document window (the
// drop mark of a text drag, the outline of a column block or of a picture
// being resized, the guide of a dragged table border) drawn on an
// overlay: before a figure is drawn, the window pixels under it are kept,
// and hiding it puts exactly those pixels back, so the window shows what
// it showed before, whatever colours lay under the figure. The window
// hides the figures before it paints or scrolls and shows them again
// afterwards.

#include <vector>

#include "platform/gui/WinTypes.h"
#include "platform/rtl/SysTypes.h"

class TDragFeedback {
public:
    // Guide: along the longer side of its rectangle, two solid lines of
    // GuideStroke pixels at its edges round a one-pixel line of dots (three
    // of every eight pixels) in its middle; CellGuide is drawn alike, one
    // for each of the other borders a dragged border takes along.
    // InactiveCaret: the pixels inverted.
    enum class TKind : Byte { DropCaret, Frame, Guide, CellGuide, InactiveCaret };
    // A guide's breadth across the line it marks, and its edge lines'.
    static constexpr int GuideWidth = 20;
    static constexpr int GuideStroke = 2;

    TDragFeedback() = default;
    ~TDragFeedback();
    TDragFeedback(const TDragFeedback&) = delete;
    TDragFeedback& operator=(const TDragFeedback&) = delete;

    // Shows the figure at the window rectangle (client pixels), replacing
    // the figures of that kind shown before.
    void Show(HWND wnd, TKind kind, const RECT& rect);
    // Shows one figure of the kind at each rectangle, replacing those shown
    // before (none for no rectangle).
    void Show(HWND wnd, TKind kind, const std::vector<RECT>& rects);
    // Puts the pixels back under the figures of the kind (all kinds with
    // Hide()).
    void Hide(TKind kind);
    void Hide();
    // Takes every figure off the window and remembers them; Restore draws
    // them again (around a paint or a scroll).
    void Suspend();
    void Restore();
    bool Shown(TKind kind) const;
    // Where the (first) figure of the kind stands; empty when none.
    RECT Rect(TKind kind) const;
    // Where every figure of the kind stands, in the order shown.
    std::vector<RECT> Rects(TKind kind) const;

private:
    struct TFigure {
        TKind Kind;
        RECT Rect;
        HBITMAP Under = 0;
    };
    void Draw(TFigure& figure);
    void Erase(TFigure& figure);
    HWND wnd_ = 0;
    std::vector<TFigure> figures_;
    bool suspended_ = false;
};
