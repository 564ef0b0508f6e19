/*
 * Turns the clicks and keys that would open a combo box's list into showing or hiding a popup
 * form. WndProc handles those messages itself and returns, so the inherited combo box never sees
 * them; the rest go on to it. The derived class supplies the popup and the painting.
 */
#include "foundation/forms/DropDownComboBox.h"

#include "foundation/forms/DropDownForm.h"
#include "platform/gui/User.h"

namespace {

constexpr int F4Key = VK_F1 + 3;

}  // namespace

void TDropDownComboBox::DropPalette() {
    if (!Enabled()) return;
    DropDown();
    // The popup opens at the box's lower left corner; the top edge goes along so that it can open
    // above the box instead.
    const POINT below = ClientToScreen(POINT{0, Height()});
    const POINT top = ClientToScreen(POINT{0, 0});
    DropDownForm().Popup(below, top.y);
    Invalidate();
}

void TDropDownComboBox::WndProc(TMessage& message) {
    switch (message.Msg) {
        case WM_PAINT: PaintMessage(message, [this](HDC dc) { PaintFace(dc); }); return;
        case WM_LBUTTONDOWN:
            SetFocus();
            if (DropDownForm().Visible()) DropDownForm().HidePopup();
            else DropPalette();
            return;
        case WM_KEYDOWN:
            if (static_cast<int>(message.WParam) == F4Key) {
                DropPalette();
                message.Result = 0;
                return;
            }
            // No list to walk: the arrows alone change nothing.
            if (message.WParam == VK_UP || message.WParam == VK_DOWN) {
                message.Result = 0;
                return;
            }
            break;
        case WM_SYSKEYDOWN:
            // Windows sends an arrow pressed with Alt as WM_SYSKEYDOWN, which tells it from the
            // plain arrow above.
            if (message.WParam == VK_UP || message.WParam == VK_DOWN) {
                DropPalette();
                message.Result = 0;
                return;
            }
            break;
        case WM_CHAR: message.Result = 0; return;
        default: break;
    }
    TComboBox::WndProc(message);
}
