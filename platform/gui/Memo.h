#pragma once
// A multi-line edit box: the edit box's text and keys, with Enter starting
// a new line ("\r\n"), a paste keeping its lines, and the text drawn line
// by line from the top, each line broken at its spaces to fit the box. A
// text taller than the box scrolls with the mouse wheel and the bar drawn
// at its right (a click above or below the thumb turns a page), and in a
// read-only box with the arrow, page, Home and End keys.

#include "platform/gui/Edit.h"

class TMemo : public TEdit {
public:
    TMemo();

    // The lines between "\r\n", "\r" or "\n" breaks (one empty line for an
    // empty text).
    std::vector<WideString> Lines() const;
    // The lines as the box shows them, broken to fit its width, from the
    // first to the last (whether scrolled into view or not).
    std::vector<WideString> ShownLines() const;
    // The first shown line at the top of the box.
    int TopLine() const { return topLine_; }
    // How many shown lines the box has room for.
    int VisibleLines() const;

    // Enter and Esc stay in the box too; Tab still leaves it. A read-only
    // box, where they do nothing, leaves them to the dialog's buttons.
    UINT DialogCode() const override { return TEdit::DialogCode() | (ReadOnly ? 0 : DLGC_WANTALLKEYS); }
    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void Paint(HDC dc) override;
    void Change() override;

private:
    // The shown lines measured in the device context's font.
    std::vector<WideString> WrappedLines(HDC dc, int width) const;
    // The scroll bar's rectangle at the right, empty when all lines fit.
    RECT BarRect(int lineCount) const;
    int LineHeight() const;
    // Scrolls so that the line is at the top, kept within the text.
    void ScrollTo(int line);

    int topLine_ = 0;
};
