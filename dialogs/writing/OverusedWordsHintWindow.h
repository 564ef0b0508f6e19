#pragma once
// TOverusedWordsLstBxHintWindow: the whole of a row of the Overused Words
// frequency list whose text and count do not fit the list, shown exactly
// over the row while the pointer rests on it: the full text (red for an
// unwanted item, else in the hint text colour) and the bold count at its
// right, in the row's "Arial", on top and without taking the focus.

#include "platform/gui/HintWindow.h"
#include "platform/rtl/SysTypes.h"

class TOverusedWordsLstBxHintWindow : public THintWindow {
public:
    // The least room between a row's text and its count; the colour of
    // unwanted items (the list's rows use them too).
    static constexpr int CountGap = 15;
    static constexpr COLORREF UnwantedColor = 0x0000FF;

    // The row's faces: "Arial" at the height in pixels, bold for counts.
    static HFONT MakeFont(int height, bool bold);
    // The widths of the text and of the count in those faces.
    static void MeasureRow(const WideString& text, const WideString& count, int fontHeight, int& textWidth,
                           int& countWidth);

    // Shows the row at the screen point (the list's left - 2, the row's
    // top - 1), rowHeight + 2 high and as wide as its text + 10 + count +
    // 15.
    void ShowRow(const WideString& text, const WideString& count, bool unwanted, POINT at, int rowHeight,
                 int fontHeight);
    const WideString& Text() const { return text_; }
    // The list the hint stands over (observed): the pointer's moves and
    // presses over the hint go on to it, as if over the row beneath, and
    // leaving the hint off the list is leaving the list.
    TControl* Owner = nullptr;
    // Whether the screen point is on the hint while it shows.
    bool Covers(POINT screen);

    void WndProc(TMessage& message) override;

protected:
    void Paint(HDC dc) override;

private:
    WideString text_;
    WideString count_;
    bool unwanted_ = false;
    int fontHeight_ = 8;
};
