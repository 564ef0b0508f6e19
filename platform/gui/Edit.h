#pragma once
// A one-line edit box. The text is kept as UTF-16 and given to callers as
// UTF-8 or UTF-16. Character messages carry, as the program's message loop
// takes them, a byte of the ANSI code page (codes above 255 are taken as
// UTF-16 units); TypeChar takes a UTF-16 unit directly. The text, its
// selection and the editing keys are those of TEditField; every change of
// the text, typed, pasted, taken back or set, runs Change.

#include <functional>

#include "platform/gui/EditField.h"
#include "platform/gui/WinControl.h"

class TEdit : public TWinControl {
public:
    TEdit();

    AnsiString Text() const;
    void SetText(const AnsiString& text);
    const WideString& WideText() const { return field_.Text(); }
    // Sets the text; Change runs only when it differs.
    void SetWideText(const WideString& text);
    // Replaces the selection (or inserts at the caret) and puts the caret
    // after the new text.
    void ReplaceSelection(const WideString& text);

    int SelStart() const { return field_.SelStart(); }
    int SelLength() const { return field_.SelLength(); }
    void SetSelection(int start, int length);
    void SelectAll() { SetSelection(0, static_cast<int>(field_.Text().size())); }

    bool ReadOnly = false;
    // The most characters typing or pasting may reach; 0 for no limit.
    int MaxLength = 0;
    // Not 0: every character is shown as this one (a password box).
    char16_t PasswordChar = 0;
    // The font the text shows in; observed, 0 for the dialog font.
    HFONT TextFont = 0;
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
    // A memo's text holds line breaks, and pastes keep theirs.
    void SetMultiLine(bool multiLine) { field_.MultiLine = multiLine; }
    // Whether that many characters may replace the selection under
    // MaxLength.
    bool Fits(int added) const;

private:
    void Changed();
    // ReadOnly, PasswordChar and MaxLength as the field applies them.
    void TakeProperties();

    TEditField field_;
};
