#pragma once
// A small control that shows text with inline style codes: "^" and one
// letter, never drawn. d returns to the default style; b, i, u and s toggle
// bold, italic, underline and strike-through; A, R, B, G, C and F choose
// the text colour, red, blue, green, cornflower blue or magenta; p ends the
// line. The text is wrapped at words to the control's width (less the
// margins) and wrapped again whenever the control is resized. The font is
// always Arial.

#include <functional>
#include <memory>
#include <vector>

#include "foundation/forms/MessageLine.h"
#include "platform/gui/WinControl.h"

class TRichViewer : public TWinControl {
public:
    TRichViewer();
    ~TRichViewer() override;

    const AnsiString& Text() const { return text_; }
    // Stores the text and breaks it into lines at the current width.
    void SetText(const AnsiString& text);

    Integer Margin = 0;
    COLORREF TextColor;
    COLORREF BackColor;
    Integer FontSize = 8;  // points
    Integer HeaderHeight = 0;
    // Paints the header band (HeaderHeight high, below the top margin).
    std::function<void(HDC dc, const RECT& rect)> OnPaintHeader;
    Integer LineHeight = 0;
    std::vector<std::unique_ptr<TMessageLine>> Lines;
    TInlineStyle DefaultStyle;

    // For the lines: the style in effect while a line is built or drawn,
    // applying a code letter to it, and the DC that measures in its font.
    TInlineStyle CurrentStyle;
    void ApplyCode(char code);
    void SetCurrentStyle(const TInlineStyle& style);
    // Selects the current style's font (and text colour) into the measuring
    // DC when the style changed since the last selection; returns the DC.
    HDC SelectStyleFont();
    COLORREF StyleColor() const;

    void SetBounds(int left, int top, int width, int height) override;
    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;

private:
    void Paint(HDC dc);
    AnsiString text_;
    bool hasText_ = false;
    bool reselectFont_ = true;
    HDC dc_ = 0;
    HFONT font_ = 0;
};
