#pragma once
// One display line of a rich viewer: where it starts in the viewer's text,
// how many bytes (codes included) it takes, and the inline style in effect
// where it begins.

#include "platform/gui/Gdi.h"
#include "platform/rtl/SysTypes.h"

// Bold, italic, underline and strike-through flags and a colour index (5
// the viewer's text colour), then reserved words.
struct TInlineStyle {
    Integer Bold = 0;
    Integer Italic = 0;
    Integer Underline = 0;
    Integer StrikeOut = 0;
    Integer ColorIndex = 5;
    Integer Reserved[5] = {};
};

class TRichViewer;

class TMessageLine {
public:
    explicit TMessageLine(TRichViewer& viewer);

    // Takes the bytes from `start` that fit the viewer's width: text is
    // placed in pieces that end after a space; a piece that does not fit
    // goes to the next line unless it is the first on the line or a single
    // word separator (with its space), which stay and end the line.
    void Build(Integer start);
    // Draws the line with its top at y.
    void Draw(HDC dc, int y);

    TInlineStyle StartStyle;
    Integer Start = 0;
    Integer Length = 0;

private:
    TRichViewer& viewer_;
};
