#pragma once
// A static text in the dialog font, word-wrapped to the control's width:
// carriage returns break lines, "&&" shows one ampersand and a single "&"
// marks the accelerator letter (not drawn) unless NoPrefix shows every
// ampersand as it is.

#include <functional>
#include <optional>
#include <vector>

#include "platform/gui/WinControl.h"

class TLabel : public TWinControl {
public:
    TLabel();

    const AnsiString& Caption() const { return caption_; }
    void SetCaption(const AnsiString& caption);

    // The lines the text breaks into at a width in the DC's font (tabs
    // expanded to eight average characters), and the size of the block.
    static std::vector<AnsiString> WrapText(HDC dc, const AnsiString& text, int width, bool noPrefix = false);
    static SIZE MeasureText(const AnsiString& text, int width);

    bool NoPrefix = false;
    bool Centered = false;
    // The system colour (COLOR_...) the label's background is filled with.
    int BackColor = COLOR_BTNFACE;
    // The text's colour; the system's window text colour when unset.
    std::optional<COLORREF> TextColor;
    std::function<void(TLabel& sender)> OnClick;
    // The control that the label's access key focuses (after OnClick);
    // without one the next tab stop after the label in its parent's tab
    // order.
    TWinControl* FocusControl = nullptr;

    bool DialogChar(char key) override;

    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;

private:
    void Paint(HDC dc);
    AnsiString caption_;
};
