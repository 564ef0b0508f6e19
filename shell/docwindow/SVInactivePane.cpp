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

void TSVInactivePane::WndProc(TMessage& message) {
    switch (message.Msg) {
        case WM_PAINT:
            PaintMessage(message, [this](HDC dc) { form_->PaintInactivePane(dc, ClientRect()); });
            return;
        case WM_ERASEBKGND:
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
