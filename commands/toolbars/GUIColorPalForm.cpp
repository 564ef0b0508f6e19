#include "commands/toolbars/GUIColorPalForm.h"

#include <algorithm>

#include "platform/gui/DialogKeys.h"
#include "platform/gui/User.h"

TGUIColorPalForm::TGUIColorPalForm(TWinControl* focusBack) : focusBack_(focusBack) {
    // The window's name lets the desktop (and tests) tell it.
    SetCaption("Background color");
    SetVisible(false);
    Palette.SetParent(this);
    Palette.SetBounds(0, 0, Palette.Width(), Palette.Height());
    SetBounds(0, 0, Palette.Width(), Palette.Height());
    Palette.OnDone = [this](TGUIColorPal&) { HidePopup(); };
}

TGUIColorPalForm::~TGUIColorPalForm() = default;

void TGUIColorPalForm::CreateParams(TCreateParams& params) {
    TShadowedForm::CreateParams(params);
    params.ClassName = "TGUIColorPalForm";
    params.Style = (params.Style & WS_VISIBLE) | WS_POPUP;
    params.ExStyle |= WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
}

void TGUIColorPalForm::Popup(POINT at, int excludedTop) {
    Palette.Load();
    RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    RECT area{};
    if (GetWorkArea(area) && area.right > area.left && area.bottom > area.top) work = area;
    const int width = Width(), height = Height();
    const int left = std::max<int>(work.left, std::min<int>(at.x, work.right - width));
    int top = at.y;
    if (top + height > work.bottom && excludedTop - height >= work.top) top = excludedTop - height;
    SetBounds(left, top, width, height);
    Show();
    SetWindowPos(Handle(), HWND_TOPMOST, left, top, 0, 0, SWP_NOSIZE);
    Palette.SetFocus();
}

void TGUIColorPalForm::HidePopup() {
    if (!Visible()) return;
    const HWND focus = GetFocus();
    bool inside = false;
    for (HWND w = focus; w != 0 && !inside; w = GetParent(w)) inside = w == Handle();
    Hide();
    if (inside && focusBack_ != nullptr && CanFocusControl(*focusBack_)) focusBack_->SetFocus();
}

void TGUIColorPalForm::WndProc(TMessage& message) {
    // The activation went elsewhere: the drop-down goes.
    if (message.Msg == WM_ACTIVATE && (message.WParam & 0xFFFF) == 0 && Visible()) Hide();
    TShadowedForm::WndProc(message);
}
