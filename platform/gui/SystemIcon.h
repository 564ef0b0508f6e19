#pragma once
// The picture of one of the system's message icons, drawn at the
// control's size: warning (exclamation), error (hand), information
// (asterisk) or question.

#include "platform/gui/WinControl.h"

enum class TSystemIconKind { Exclamation, Hand, Asterisk, Question };

class TSystemIcon : public TWinControl {
public:
    explicit TSystemIcon(TSystemIconKind kind);
    TSystemIconKind Kind() const { return kind_; }
    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;

private:
    void Paint(HDC dc);
    TSystemIconKind kind_;
};
