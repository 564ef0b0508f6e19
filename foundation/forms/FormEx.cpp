/*
 * Gives dialogs their common behaviour: scaling to the dialog font, help topics, keyboard
 * handling, a face-coloured background and closing through the Cancel button. The button bars
 * register in bars_, which CloseQuery searches for a Cancel button and SetVisible uses to put the
 * buttons last in the tab order. Two free functions place controls from design coordinates and
 * forms by the main window.
 */
#include <algorithm>

#include "foundation/app/App.h"
#include "foundation/app/HelpManager.h"
#include "foundation/forms/DlgButton.h"
#include "foundation/forms/DlgButtons.h"
#include "foundation/forms/FormEx.h"
#include "foundation/graphics/ScreenScaling.h"
#include "platform/gui/Button.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/PageControl.h"
#include "platform/gui/DialogFont.h"
#include "platform/gui/GdiText.h"
#include "platform/gui/User.h"
#include "platform/rtl/MulDiv.h"
#include "platform/sys/EntropyFeed.h"

namespace {

Integer MeasureFormTextHeight() {
    HDC dc = CreateCompatibleDC(0);
    SelectObject(dc, GetDialogFont());
    SIZE size{0, 0};
    GetTextExtentPoint32(dc, "A", 1, size);
    DeleteDC(dc);
    return size.cy > 0 ? size.cy : 13;
}

// Bounds are relative to the parent, so every level is scaled by the same ratio on its own, down
// through all nested controls.
void ScaleControls(TWinControl& parent, Integer m, Integer d) {
    for (TControl* c : parent.Controls()) {
        c->SetBounds(MulDiv(c->Left(), m, d), MulDiv(c->Top(), m, d), MulDiv(c->Width(), m, d),
                     MulDiv(c->Height(), m, d));
        if (auto* w = dynamic_cast<TWinControl*>(c)) ScaleControls(*w, m, d);
    }
}

}  // namespace

TFormEx::TFormEx() { DialogNavigation = true; }

void TFormEx::CreateWnd() {
    TForm::CreateWnd();
    FeedEntropy(Byte(Handle()));
}

void TFormEx::SetHelpTopic(Integer topic) {
    helpTopic_ = topic;
    if (topic != 0) helpButton_ = true;
}

Integer TFormEx::HelpContext() const {
    if (helpTopic_ == 0) return 0;
    for (TControl* c : Controls())
        if (const auto* pages = dynamic_cast<const TPageControl*>(c))
            return helpTopic_ + std::max(0, pages->ActivePageIndex());
    return helpTopic_;
}

bool TFormEx::CloseQuery() {
    if (ModalResult != 2) return true;
    // The last bar with a Cancel button answers.
    const std::vector<TDlgButtons*> bars = bars_;
    for (auto it = bars.rbegin(); it != bars.rend(); ++it) {
        TDlgButtons& bar = **it;
        TDlgButton* cancel = bar.Buttons[1];
        if (cancel == nullptr) continue;
        // When the close comes from the Cancel button's own click, that click is not run a second
        // time.
        if (!bar.ClickingCancel()) {
            cancel->Click();
            // A Cancel handler keeps the form open by setting ModalResult back to 0.
            if (ModalResult == 0) return false;
        }
        break;
    }
    return true;
}

void TFormEx::ReadState(int clientWidth, int clientHeight) {
    if (FormTextHeight == 0) FormTextHeight = MeasureFormTextHeight();
    // Designs assume a text height of 13 pixels; at 16 a width of 100 becomes 123. Each call
    // scales the current bounds again, so a form should pass through here once, after its controls
    // exist.
    if (FormTextHeight != 13) {
        ScaleControls(*this, FormTextHeight, 13);
        if (clientWidth > 0) clientWidth = MulDiv(clientWidth, FormTextHeight, 13);
        if (clientHeight > 0) clientHeight = MulDiv(clientHeight, FormTextHeight, 13);
    }
    if (clientWidth > 0 && clientHeight > 0) SetBounds(left_, top_, clientWidth, clientHeight);
}

void TFormEx::SetVisible(bool visible) {
    if (visible)
        for (TDlgButtons* bar : bars_) bar->MoveToTabEnd();
    TForm::SetVisible(visible);
}

void TFormEx::WndProc(TMessage& message) {
    // Dialog keys are taken before the inherited handling, and a key that was used goes no
    // further.
    if (message.Msg == WM_KEYDOWN && TButton::DialogKey(*this, static_cast<int>(message.WParam))) {
        message.Result = 0;
        return;
    }
    if (message.Msg == WM_HELP) {
        if (helpTopic_ == 0) {
            TForm::WndProc(message);
            return;
        }
        GetHelpManager().ShowTopic(static_cast<Cardinal>(HelpContext()));
        message.Result = 1;
        return;
    }
    if (message.Msg == WM_PAINT) {
        // The dialog face behind the controls.
        PaintMessage(message, [this](HDC dc) { FillSysColor(dc, ClientRect(), COLOR_BTNFACE); });
        return;
    }
    TForm::WndProc(message);
}

void PlaceDesigned(TControl& control, TWinControl& parent, int x, int y, int width, int height) {
    control.SetParent(&parent);
    control.SetBounds(ScaleDesign(x), ScaleDesign(y), ScaleDesign(width), ScaleDesign(height));
}

// Centres the form on the main window, with their bottom edges level: a main window at left 100,
// 800 wide, puts a form 300 wide at 350. The top never goes above 0. Without another form as main
// window it is centred on the screen.
void PlaceFormAtMainBottom(TForm& form) {
    int left = (GetSystemMetrics(SM_CXSCREEN) - form.Width()) / 2;
    int top = (GetSystemMetrics(SM_CYSCREEN) - form.Height()) / 2;
    if (App != nullptr && App->MainForm != nullptr && App->MainForm != &form) {
        const TForm& main = *App->MainForm;
        left = main.Left() + (main.Width() - form.Width()) / 2;
        top = std::max(0, main.Top() + main.Height() - form.Height());
    }
    form.SetBounds(left, top, form.Width(), form.Height());
}
