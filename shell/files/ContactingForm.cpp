// The update check's waiting window while it contacts the update host.

#include "shell/files/ContactingForm.h"

#include "foundation/app/App.h"
#include "foundation/graphics/ScreenScaling.h"
#include "platform/gui/User.h"
#include "platform/rtl/Format.h"

TContactingForm::TContactingForm(const AnsiString& caption, const AnsiString& host) {
    SetCaption(caption);
    TextLbl.SetParent(this);
    TextLbl.NoPrefix = true;
    TextLbl.SetCaption(Format("Contacting remote host %s. Please wait...", host));
    const int margin = ScaleByDpi(15);
    // One line: measured without a width to wrap at.
    const SIZE text = TLabel::MeasureText(TextLbl.Caption(), 0x7FFF);
    TextLbl.SetBounds(margin, margin, text.cx, text.cy);
    const int width = text.cx + 2 * margin, height = text.cy + margin;
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - width) / 2, (GetSystemMetrics(SM_CYSCREEN) - height) / 2, width, height);
}

void TContactingForm::CreateParams(TCreateParams& params) {
    TForm::CreateParams(params);
    params.ClassName = "TContactingForm";
    // A caption without a close box.
    params.Style = (params.Style & WS_VISIBLE) | WS_POPUP | WS_CAPTION;
    params.ExStyle |= WS_EX_TOOLWINDOW;
}

void TContactingForm::ShowNow() {
    Show();
    if (App != nullptr) App->ProcessMessages();
}

bool TContactingForm::CloseQuery() { return false; }
