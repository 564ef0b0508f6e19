/*
 * Stands in for the pane that is not live: the form paints its picture, and a button press or an
 * incoming drag makes the form switch panes. The rest of that drag is passed to the form's own
 * drop target, with each point converted to the form's client coordinates. DragEnter sets shift_
 * and entered_ for the calls that follow; without entered_ they pass nothing on.
 */
#include "shell/docwindow/SVInactivePane.h"

#include "platform/gui/User.h"
#include "shell/docwindow/DocForm.h"

TSVInactivePane::TSVInactivePane(TDocForm* form) : form_(form) {
    visible_ = false;
    SetParent(form);
}

TSVInactivePane::~TSVInactivePane() { SetParent(nullptr); }

void TSVInactivePane::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    params.ClassName = "TSVInactivePane";
}

void TSVInactivePane::CreateWnd() {
    TWinControl::CreateWnd();
    // Registration goes by window handle, so it is done whenever a window is created, not in the
    // constructor.
    RegisterDropTarget(Handle(), &dropTarget_);
}

void TSVInactivePane::WndProc(TMessage& message) {
    switch (message.Msg) {
        case WM_PAINT:
            PaintMessage(message, [this](HDC dc) { form_->PaintInactivePane(dc, ClientRect()); });
            return;
        case WM_ERASEBKGND:
            // Reports the background as erased, so it does not flash before the picture is
            // painted.
            message.Result = 1;
            return;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
            // The other pane's selection and caret come back with it.
            message.Result = 0;
            if (form_->Split) form_->SwitchPane(false);
            return;
        default: break;
    }
    TWinControl::WndProc(message);
}

TDragData TSVInactivePane::TDropTarget::InForm(const TDragData& data, POINT screen) const {
    TDragData moved = data;
    moved.Point = pane_.form_->ScreenToClient(screen);
    return moved;
}

Cardinal TSVInactivePane::TDropTarget::DragEnter(const TDragData& data) {
    TDocForm& form = *pane_.form_;
    if (!form.Split) return DROPEFFECT_NONE;
    // Where the drag is on the screen, taken before the pane moves away.
    const POINT screen = pane_.ClientToScreen(data.Point);
    // The pane's screen origin at entry. If it was (300, 200), a later point (10, 20) means (310,
    // 220) on the screen, wherever the pane is by then.
    shift_ = POINT{screen.x - data.Point.x, screen.y - data.Point.y};
    form.SwitchPane(false);
    entered_ = true;
    return form.DropTarget.DragEnter(InForm(data, screen));
}

Cardinal TSVInactivePane::TDropTarget::DragOver(const TDragData& data) {
    if (!entered_) return DROPEFFECT_NONE;
    return pane_.form_->DropTarget.DragOver(InForm(data, POINT{data.Point.x + shift_.x, data.Point.y + shift_.y}));
}

void TSVInactivePane::TDropTarget::DragLeave() {
    if (!entered_) return;
    entered_ = false;
    pane_.form_->DropTarget.DragLeave();
}

Cardinal TSVInactivePane::TDropTarget::Drop(const TDragData& data) {
    if (!entered_) return DROPEFFECT_NONE;
    entered_ = false;
    return pane_.form_->DropTarget.Drop(InForm(data, POINT{data.Point.x + shift_.x, data.Point.y + shift_.y}));
}
