#include "foundation/forms/DropDownForm.h"

#include <algorithm>

#include "foundation/app/App.h"
#include "platform/gui/DialogKeys.h"
#include "platform/gui/User.h"

TDropDownForm::TDropDownForm(TWinControl& content, TWinControl* focusBack, const char* className)
    : FocusBack(focusBack), content_(content), className_(className) {
    SetVisible(false);
}

TDropDownForm::~TDropDownForm() = default;

void TDropDownForm::CreateParams(TCreateParams& params) {
    TShadowedForm::CreateParams(params);
    params.ClassName = className_;
    // No frame or caption; the visibility bit stays. The desktop never
    // hands it its keyboard, so the window it drops from keeps an active
    // title bar: the keys, which go to the program's focus, still reach
    // the content, and a click in it does not activate it.
    params.Style = (params.Style & WS_VISIBLE) | WS_POPUP;
    params.ExStyle |= WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;
}

void TDropDownForm::Popup(POINT at, int excludedTop) {
    BeforePopup();
    RECT work{};
    GetWorkArea(work);
    const int width = Width(), height = Height();
    const int left = std::max<int>(work.left, std::min<int>(at.x, work.right - width));
    int top = at.y;
    if (top + height > work.bottom && excludedTop - height >= work.top) top = excludedTop - height;
    SetBounds(left, top, width, height);
    Show();
    SetWindowPos(Handle(), HWND_TOPMOST, left, top, 0, 0, SWP_NOSIZE);
    content_.SetFocus();
}

void TDropDownForm::HidePopup() {
    if (!Visible()) return;
    const HWND focus = GetFocus();
    bool inside = false;
    for (HWND w = focus; w != 0 && !inside; w = GetParent(w)) inside = w == Handle();
    Hide();
    if (!inside) return;
    if (FocusBack != nullptr && CanFocusControl(*FocusBack)) FocusBack->SetFocus();
    else if (App != nullptr && App->MainForm != nullptr && App->MainForm->Visible()) App->MainForm->SetFocus();
}

void TDropDownForm::WndProc(TMessage& message) {
    // The activation went elsewhere (a click outside, another window): the
    // popup goes and leaves the focus where it went.
    if (message.Msg == WM_ACTIVATE && (message.WParam & 0xFFFF) == 0 && Visible()) Hide();
    TShadowedForm::WndProc(message);
}
