#pragma once
// A control its owner draws: every paint runs OnPaint with the client
// rectangle; Invalidate asks for the next one.

#include <functional>

#include "platform/gui/WinControl.h"

class TPaintBox : public TWinControl {
public:
    std::function<void(TPaintBox& sender, HDC dc, const RECT& client)> OnPaint;
    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;
};
