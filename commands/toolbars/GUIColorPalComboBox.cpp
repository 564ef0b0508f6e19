#include "commands/toolbars/GUIColorPalComboBox.h"

#include "commands/toolbars/GUIColorPalForm.h"
#include "commands/toolbars/ToolbarManager.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/User.h"

namespace {

constexpr int F4Key = VK_F1 + 3;

}  // namespace

TGUIColorPalComboBox::TGUIColorPalComboBox() : form_(std::make_unique<TGUIColorPalForm>(this)) {
    Style = TComboBoxStyle::csDropDownList;
    form_->Palette.OnChange = [this](TGUIColorPal&) {
        Invalidate();
        Change();
    };
}

TGUIColorPalComboBox::~TGUIColorPalComboBox() = default;

void TGUIColorPalComboBox::DropPalette() {
    if (!Enabled()) return;
    const POINT below = ClientToScreen(POINT{0, Height()});
    const POINT top = ClientToScreen(POINT{0, 0});
    form_->Popup(below, top.y);
    Invalidate();
}

void TGUIColorPalComboBox::WndProc(TMessage& message) {
    switch (message.Msg) {
        case WM_PAINT: PaintMessage(message, [this](HDC dc) { Paint(dc); }); return;
        case WM_LBUTTONDOWN:
            SetFocus();
            if (form_->Visible()) form_->HidePopup();
            else DropPalette();
            return;
        case WM_KEYDOWN:
            if (static_cast<int>(message.WParam) == F4Key) {
                DropPalette();
                message.Result = 0;
                return;
            }
            if (message.WParam == VK_UP || message.WParam == VK_DOWN) {
                message.Result = 0;
                return;
            }
            break;
        case WM_SYSKEYDOWN:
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

void TGUIColorPalComboBox::Paint(HDC dc) {
    RECT item = PaintFrame(dc);
    InflateRect(item, -1, -1);
    HBRUSH fill = CreateSolidBrush(BandBackgroundOf(GetToolbarManager().ActiveSettings().BackgroundColor));
    FillRect(dc, item, fill);
    DeleteObject(fill);
    HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW));
    FrameRect(dc, item, frame);
    DeleteObject(frame);
    if (Focused() || form_->Visible()) {
        RECT focus = item;
        InflateRect(focus, 1, 1);
        HBRUSH mark = CreateSolidBrush(GetSysColor(COLOR_WINDOWTEXT));
        FrameRect(dc, focus, mark);
        DeleteObject(mark);
    }
}
