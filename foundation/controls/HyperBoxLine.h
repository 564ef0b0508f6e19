#pragma once
// One laid-out line of a hyperlink text box: a stretch of the coded text
// with the pixel width of each code unit, the inline style it starts with
// and the background, indents and centring in force before its first
// visible item. Build takes code units from a start until the width is
// used up (breaking after the last space when it can); Draw paints them.

#include <vector>

#include "platform/gui/WinTypes.h"
#include "platform/rtl/SysTypes.h"

class THyperBox;

// The style the codes switch, carried from line to line.
struct THyperInlineStyle {
    bool Bold = false;
    COLORREF TextColor = 0;
    COLORREF BackColor = 0;
    bool Indent1 = false;
    bool Indent2 = false;
    bool Centred = false;
};

class THyperBoxLine {
public:
    explicit THyperBoxLine(THyperBox& box);

    // Lays out from a 0-based index of the box's text for a width; the style
    // goes on to the next line. Returns the index after the line.
    int Build(int start, int width, THyperInlineStyle& style);
    void Draw(HDC dc, int x, int y);
    // The x of the line's first code unit, from the box's left text margin:
    // the indents and the centring offset.
    int Offset() const;

    THyperBox& Box;
    int Start = 0;   // 0-based index into the box's text
    int Length = 0;  // code units
    std::vector<int> Widths;
    int Width = 0;
    bool Rule = false;
    THyperInlineStyle StartStyle;
    COLORREF BackColor = 0;
    bool Indent1 = false;
    bool Indent2 = false;
    bool Centred = false;

private:
    // Selects the font and colour for the text at an index: the link's
    // colour and the hot link's underline.
    void SetLinkFont(HDC dc, int index, const THyperInlineStyle& style);
    void DrawTreeBox(HDC dc, int x, int y, WideChar code, int index, COLORREF color);
    void DrawCheckBox(HDC dc, int x, int y, bool ticked, int index, COLORREF color);
};
