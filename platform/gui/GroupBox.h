#pragma once
// A group box: an etched frame with a caption along its top edge around
// the controls placed on it (its children). Its access key focuses the
// first tab stop inside (of a radio group there, the checked button).

#include "platform/gui/WinControl.h"

class TGroupBox : public TWinControl {
public:
    TGroupBox();

    const AnsiString& Caption() const { return caption_; }
    void SetCaption(const AnsiString& caption);

    bool DialogChar(char key) override;
    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;

private:
    void Paint(HDC dc);
    AnsiString caption_;
};
