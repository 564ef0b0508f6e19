#pragma once
// A one-line edit box. The text is kept as UTF-16 and given to callers as
// UTF-8 or UTF-16. Character messages carry, as the program's message loop
// takes them, a byte of the ANSI code page (codes above 255 are taken as
// UTF-16 units); TypeChar takes a UTF-16 unit directly. Typed characters replace
// the selection, Backspace and Delete remove, Left, Right, Home and End
// move the caret (with Shift they extend the selection). Every change of
// the text, typed or set, runs Change.

#include <functional>

#include "platform/gui/WinControl.h"

class TEdit : public TWinControl {
public:
    TEdit();

    AnsiString Text() const;
    void SetText(const AnsiString& text);
    const WideString& WideText() const { return text_; }
    // Sets the text; Change runs only when it differs.
    void SetWideText(const WideString& text);
    // Replaces the selection (or inserts at the caret) and puts the caret
    // after the new text.
    void ReplaceSelection(const WideString& text);

    int SelStart() const { return selStart_; }
    int SelLength() const { return selLength_; }
    void SetSelection(int start, int length);
    void SelectAll() { SetSelection(0, static_cast<int>(text_.size())); }

    bool ReadOnly = false;
    // Not 0: every character is shown as this one (a password box).
    char16_t PasswordChar = 0;
    std::function<void(TEdit& sender)> OnChange;
    // Runs for every typed character before it is inserted; it may change
    // the character or set it to 0 to drop it.
    std::function<void(TEdit& sender, char16_t& key)> OnKeyPress;

    UINT DialogCode() const override { return DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_HASSETSEL; }
    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;
    // The text changed; runs OnChange.
    virtual void Change();
    virtual void Paint(HDC dc);
    // The box's background and frame, with the font and text colour
    // selected for its text; the client rectangle.
    RECT PaintBox(HDC dc);
    // The text as the box shows it (masked by PasswordChar).
    WideString ShownText() const;
    // One typed UTF-16 unit, after OnKeyPress.
    void TypeChar(char16_t c);

private:
    void MoveCaret(int to, bool extend);
    void Changed();

    WideString text_;
    int selStart_ = 0;
    int selLength_ = 0;
    int anchor_ = 0;  // the fixed end of the selection while Shift extends it
};
