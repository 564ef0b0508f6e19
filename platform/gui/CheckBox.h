#pragma once
// A check box with its caption: a click, the space key or its access key
// toggles it, and every change of the state runs OnClick. With AllowGrayed
// it has a third, grayed state (a value that is mixed or undefined), which
// the toggling passes through after the ticked one.

#include <functional>

#include "platform/gui/WinControl.h"

enum class TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

class TCheckBox : public TWinControl {
public:
    TCheckBox();

    const AnsiString& Caption() const { return caption_; }
    void SetCaption(const AnsiString& caption);
    bool Checked() const { return state_ == TCheckBoxState::cbChecked; }
    void SetChecked(bool checked);
    TCheckBoxState State() const { return state_; }
    // Sets any of the three states (grayed even without AllowGrayed, as a
    // dialog shows an undefined value).
    void SetState(TCheckBoxState state);
    bool AllowGrayed = false;

    std::function<void(TCheckBox& sender)> OnClick;

    UINT DialogCode() const override { return DLGC_BUTTON; }
    bool DialogChar(char key) override;
    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;
    // What a click or the space key does: the next state.
    virtual void Toggle();
    virtual void Paint(HDC dc);
    // The face, the caption right of a box of the given width (in the
    // colour given) and the focus frame around the caption.
    void PaintCaption(HDC dc, int boxWidth, COLORREF color);

private:
    AnsiString caption_;
    TCheckBoxState state_ = TCheckBoxState::cbUnchecked;
};

// The caption without its access-key marks ("&&" stands for "&").
AnsiString StripAccessKeyMarks(const AnsiString& caption);
