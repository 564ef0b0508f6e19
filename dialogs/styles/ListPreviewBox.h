#pragma once
// A box that the list dialogs paint their previews into: it draws nothing
// itself and hands every paint to OnPaint with its client rectangle.

#include <functional>

#include "platform/gui/WinControl.h"

class TListPreviewBox : public TWinControl {
public:
    std::function<void(TListPreviewBox& sender, HDC dc, const RECT& client)> OnPaint;
    void WndProc(TMessage& message) override;
};
