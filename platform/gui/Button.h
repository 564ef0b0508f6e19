#pragma once
// A push button: a caption or a picture, a modal result that its click
// gives the form it is on, and the default and cancel roles that Enter and
// Esc reach from any control of the form.

#include <functional>
#include <memory>

#include "platform/gui/WinControl.h"

class TBitmap;
class TForm;

class TButton : public TWinControl {
public:
    TButton();
    ~TButton() override;

    const AnsiString& Caption() const { return caption_; }
    void SetCaption(const AnsiString& caption);
    // A picture (32-bit, laid on white) shown centred on a white face in
    // place of the caption, greyed while the button is disabled; null for
    // none. The button owns it. The caption's access key still clicks it
    // and shows in a corner while the form shows access keys.
    TBitmap* Picture() const { return picture_.get(); }
    void SetPicture(std::unique_ptr<TBitmap> picture);
    // Sets the form's modal result (when not 0), then runs OnClick.
    virtual void Click();
    // True while a click runs that the Esc key caused.
    bool ClickedByEscape() const { return byEscape_; }

    // Enter clicks the form's default button, Esc its cancel button; true
    // when a button took the key.
    static bool DialogKey(TControl& from, int virtualKey);
    // The form a control is on, if any.
    static TForm* ParentForm(TControl& control);

    int ModalResult = 0;
    bool Default = false;
    bool Cancel = false;
    int Tag = 0;
    std::function<void(TButton& sender)> OnClick;

    UINT DialogCode() const override { return DLGC_BUTTON; }
    // Its access key clicks the button.
    bool DialogChar(char key) override;
    void WndProc(TMessage& message) override;
    // Draws the button on dc: its face, frame and caption (or picture), a
    // caption's line breaks ("\r", "\n" or both) giving lines centred one
    // under another.
    void Paint(HDC dc);

protected:
    void CreateParams(TCreateParams& params) override;

private:
    void PaintPicture(HDC dc, const RECT& client);

    AnsiString caption_;
    std::unique_ptr<TBitmap> picture_, greyed_;
    bool byEscape_ = false;
};
