#pragma once
// A control its owner draws: every paint runs OnPaint with the client
// rectangle; Invalidate asks for the next one. A press of the left mouse
// button on it runs OnClick.

#include <functional>

#include "platform/gui/WinControl.h"

class TPaintBox : public TWinControl {
public:
    std::function<void(TPaintBox& sender, HDC dc, const RECT& client)> OnPaint;
    std::function<void(TPaintBox& sender)> OnClick;
    // The second press of a double click; without a handler it is a click.
    std::function<void(TPaintBox& sender)> OnDblClick;
    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;
};
