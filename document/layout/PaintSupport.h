#pragma once
// What line, box and document painting share: the view options that change
// what is drawn, interface palette colours, colour adjustment against a
// background, solid fills and lines on a DC, and the scoped saving of a
// DC's clip region together with the back buffer's clip rectangle.

#include "platform/gui/Gdi.h"
#include "platform/rtl/SysTypes.h"

class TServiceBitmap;

namespace qrv {

// The view option bit that shows formatting marks ("View" "Flags").
constexpr Word SpecialSymbolsFlag = 0x0040;

// The side of a heading's collapse button (design pixels); it stands its
// own width left of the heading's text.
constexpr int CollapseButtonSize = 9;

// The view options painting reads beside those of Options.View (which
// marks show, field shading); these are their defaults. Whether formatting
// marks show at all is the view option bit above.
struct TPaintOptions {
    bool SpellingMarks = true;
    bool CollapseButtons = true;
};
TPaintOptions& PaintOptions();

// Interface palette entries (the colour manager's active palette, or the
// scheme defaults without one): 0 text, 1 selection, 2 marks, 3 window,
// 5 desk, 6 page frame, 13 selection frame.
COLORREF PaletteColor(int entry);

// A colour readable on the background: dark text on a dark background
// turns light and the reverse; other colours stay.
COLORREF AdjustColorToBackground(COLORREF color, COLORREF background);
// Half-way towards white.
COLORREF LightenColor(COLORREF color);

void FillSolid(HDC dc, const RECT& rect, COLORREF color);
void FrameSolid(HDC dc, const RECT& rect, COLORREF color);
// Every other pixel of a horizontal or vertical line (pattern aligned to
// the pattern origin), from a to b inclusive.
void DottedHorz(HDC dc, int x1, int x2, int y, COLORREF color, int originX);
void DottedVert(HDC dc, int x, int y1, int y2, COLORREF color, int originY);

// Saves the DC's state (its clip region among it) and the back buffer's
// clip rectangle; both come back when the object goes, also when an
// exception passes.
class TSavedClip {
public:
    TSavedClip(HDC dc, TServiceBitmap* buffer);
    ~TSavedClip();
    TSavedClip(const TSavedClip&) = delete;
    TSavedClip& operator=(const TSavedClip&) = delete;
    // Narrows both clips to the rectangle (DC logical pixels).
    void Intersect(const RECT& rect);

private:
    HDC dc_;
    int saved_;
    TServiceBitmap* buffer_;
    RECT bufferClip_{};
};

// The back buffer screen paints go through: the shared service bitmap, or
// one of the layout's own in a run without the shared managers.
TServiceBitmap& BackBuffer();
// The back buffer when dc is its DC, else nullptr.
TServiceBitmap* BufferOf(HDC dc);

}  // namespace qrv
