#pragma once
// A check box with its caption: a click or the space key toggles it, and
// every change of the state runs OnClick.

#include <functional>

#include "platform/gui/WinControl.h"

class TCheckBox : public TWinControl {
public:
    TCheckBox();

    const AnsiString& Caption() const { return caption_; }
    void SetCaption(const AnsiString& caption);
    bool Checked() const { return checked_; }
    void SetChecked(bool checked);

    std::function<void(TCheckBox& sender)> OnClick;

    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;
    virtual void Paint(HDC dc);

private:
    AnsiString caption_;
    bool checked_ = false;
};
