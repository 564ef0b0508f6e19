// The colour palette's popup form.

#include "dialogs/format/ColorPalForm.h"

#include <algorithm>

#include "foundation/app/App.h"
#include "platform/gui/DialogKeys.h"
#include "platform/gui/User.h"

TColorPalForm::TColorPalForm(TWinControl* focusBack) : FocusBack(focusBack) {
    // The window's name lets the desktop (and tests) tell it.
    SetCaption("Color palette");
    Palette.SetParent(this);
    Palette.SetBounds(0, 0, Palette.Width(), Palette.Height());
    Palette.OnLayout = [this](TColorPal& pal) { SetBounds(Left(), Top(), pal.Width(), pal.Height()); };
    Palette.OnDone = [this](TColorPal&) { HidePopup(); };
    Palette.OnBeforeDialog = [this](TColorPal&) { HidePopup(); };
}

TColorPalForm::~TColorPalForm() = default;

void TColorPalForm::CreateParams(TCreateParams& params) {
    TShadowedForm::CreateParams(params);
    params.ClassName = "TColorPalForm";
    // No frame or caption; the visibility bit stays.
    params.Style = (params.Style & WS_VISIBLE) | WS_POPUP;
    params.ExStyle |= WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
}

void TColorPalForm::Popup(POINT at, int excludedTop) {
    Palette.RebuildButtons();
    RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    RECT area{};
    if (GetWorkArea(area) && area.right > area.left && area.bottom > area.top) work = area;
    const int width = Width(), height = Height();
    int left = std::max<int>(work.left, std::min<int>(at.x, work.right - width));
    int top = at.y;
    if (top + height > work.bottom && excludedTop - height >= work.top) top = excludedTop - height;
    SetBounds(left, top, width, height);
    Show();
    SetWindowPos(Handle(), HWND_TOPMOST, left, top, 0, 0, SWP_NOSIZE);
    Palette.SetFocus();
}

void TColorPalForm::GiveFocusBack() {
    if (FocusBack != nullptr && CanFocusControl(*FocusBack)) {
        FocusBack->SetFocus();
        return;
    }
    if (App != nullptr && App->MainForm != nullptr && App->MainForm->Visible()) App->MainForm->SetFocus();
}

void TColorPalForm::HidePopup() {
    if (!Visible()) return;
    HWND focus = GetFocus();
    const bool focusInside = focus != 0 && (focus == Handle() || focus == Palette.Handle());
    Hide();
    if (focusInside) GiveFocusBack();
}

void TColorPalForm::WndProc(TMessage& message) {
    switch (message.Msg) {
        case WM_ACTIVATE:
            // The activation went elsewhere (a click outside, another
            // window): the popup goes and leaves the focus where it went.
            if ((message.WParam & 0xFFFF) == 0 && Visible()) Hide();
            break;
        default: break;
    }
    TShadowedForm::WndProc(message);
}
