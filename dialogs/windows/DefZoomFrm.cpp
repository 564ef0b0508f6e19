// The "Default Zoom" dialog.

#include "dialogs/windows/DefZoomFrm.h"

#include <memory>

#include "document/model/Document.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/settings/Options.h"
#include "platform/gui/DialogFont.h"
#include "platform/gui/User.h"

namespace {

// Edits a zoom setting in the member Value, where 0 means off, and writes it back when the dialog
// ends with OK. Each control's handler changes Value and then calls Refresh, which sets all
// controls from it. The flag refreshing_ keeps the changes made by Refresh from being taken for
// the user's.
constexpr Integer DefZoomHelpTopic = 215100;
// A ticked box starts at 100 %.
constexpr Integer DefZoomFixedPercent = 100;

}  // namespace

TDefZoomForm::TDefZoomForm(Integer defZoom) : TStdDlgForm(290, 172), Value(defZoom) {
    SetCaption("Default Zoom");
    SetHelpTopic(DefZoomHelpTopic);
    // Keeps the handlers quiet while the controls are being set up.
    refreshing_ = true;
    PlaceDesigned(AlwaysChkBx, *this, 10, 10, 270, 18);
    AlwaysChkBx.SetCaption("&Always open documents with specified zoom:");
    AlwaysChkBx.CaptionFont = GetBoldDialogFont();
    AlwaysChkBx.OnClick = [this](TCheckBox& sender) {
        if (refreshing_) return;
        Value = sender.Checked() ? DefZoomFixedPercent : 0;
        Refresh();
    };
    for (int c = 0; c < ZoomChoiceCount; ++c) {
        TRadioButton& button = ChoiceBtns[c];
        const bool percent = c <= zc75;
        // Two columns: choices up to zc75 on the left, the rest on the right, starting again at
        // the top. Index 1 stands at 36 + 22 = 58, zcPageWidth at 36.
        PlaceDesigned(button, *this, percent ? 26 : 150, 36 + 22 * (percent ? c : c - zcPageWidth), 120, 18);
        button.SetCaption(ZoomChoiceCaption(c));
        group_.push_back(&button);
        button.SetGroup(&group_);
        button.OnClick = [this, c](TCheckBox& sender) {
            // The click handler also runs for the button losing its mark, which must not set
            // Value.
            if (refreshing_ || !sender.Checked()) return;
            Value = DefaultZoomOfChoice(c);
            Refresh();
        };
    }
    PlaceDesigned(PercentLbl, *this, 26, 109, 52, 16);
    PercentLbl.SetCaption("P&ercent:");
    PlaceDesigned(Edt, *this, 80, 106, 50, 21);
    Edt.SetNrOfDigitsAfterSeparator(0);
    Edt.SetTailString("%");
    Edt.Min = MinZoom;
    Edt.Max = MaxZoom;
    Edt.Increment = 10;
    Edt.Loaded();
    Edt.OnValueChanged = [this](TValidationEdit& sender) {
        // Half-typed or invalid text leaves Value at the last good number.
        if (refreshing_ || !sender.IsValueValid() || sender.Empty()) return;
        Value = sender.Value();
        Refresh();
    };
    refreshing_ = false;
    Refresh();
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
              Width(), Height());
}

void TDefZoomForm::Refresh() {
    // The earlier state is restored at the end, so a call made during setup would not switch the
    // handlers on.
    const bool was = refreshing_;
    refreshing_ = true;
    const bool on = Value != 0;
    AlwaysChkBx.SetChecked(on);
    if (Value > 0) {
        // Text that already gives this value is not rewritten, so the user's typing is left
        // undisturbed.
        if (Edt.Value() != Value || !Edt.IsValueValid()) Edt.SetValue(Value);
    } else {
        Edt.SetValue(DefZoomFixedPercent);
        Edt.SetEmpty(true);
    }
    Edt.SetEnabled(on);
    const int choice = DefaultZoomChoice(Value);
    for (int c = 0; c < ZoomChoiceCount; ++c) {
        ChoiceBtns[c].SetEnabled(on);
        ChoiceBtns[c].SetChecked(c == choice);
    }
    refreshing_ = was;
}

void TDefZoomForm::DlgButtonClick(TControl& sender) {
    TStdDlgForm::DlgButtonClick(sender);
    // An empty edit passes, because the fit modes, with their negative values, leave it empty.
    if (ModalResult == 1 && AlwaysChkBx.Checked() && !Edt.Empty() && !Edt.ReportInvalidValue())
        ModalResult = 0;
}

bool ShowDefaultZoomDialog() {
    auto form = std::make_unique<TDefZoomForm>(Options.View.DefZoom);
    if (form->ShowModal() != 1) return false;
    Options.View.DefZoom = form->Value;
    return true;
}
