// The "Zoom" dialog.

#include "dialogs/windows/ZoomFrm.h"

#include <algorithm>
#include <memory>

#include "dialogs/CommandRunner.h"
#include "dialogs/windows/DefZoomFrm.h"
#include "document/model/Document.h"
#include "foundation/graphics/ScreenScaling.h"
#include "platform/gui/User.h"

namespace {

constexpr Integer ZoomHelpTopic = 215100;

}  // namespace

// The zoom is saved in the initializers, before a control can change the document; ShowZoomDialog
// reads it back after the form closes.
TZoomForm::TZoomForm(TDoc& doc)
    : TStdDlgForm(290, 160), SavedPercent(doc.ZoomPercent), SavedMode(doc.ZoomMode), doc_(doc) {
    SetCaption("Zoom");
    SetHelpTopic(ZoomHelpTopic);
    // Held on while the controls are set up, so that a handler set off by their first values does
    // not run the zoom command.
    refreshing_ = true;
    // The percents down the left, the fit modes down the right.
    for (int c = 0; c < ZoomChoiceCount; ++c) {
        TRadioButton& button = ChoiceBtns[c];
        const bool percent = c <= zc75;
        // Each column counts its rows from 0: zc75 (2) and zcWholePages (5 - 3 = 2) both land at
        // 10 + 22 * 2 = 54.
        PlaceDesigned(button, *this, percent ? 10 : 140, 10 + 22 * (percent ? c : c - zcPageWidth), 120, 18);
        button.SetCaption(ZoomChoiceCaption(c));
        button.SetEnabled(ZoomChoiceEnabled(c, doc.ViewMode));
        group_.push_back(&button);
        button.SetGroup(&group_);
        button.OnClick = [this, c](TCheckBox& sender) {
            // A button that loses its check is ignored, so one pick runs one command.
            if (refreshing_ || !sender.Checked()) return;
            // Starting from the document's own percent lets a fit mode pass it on unchanged.
            Integer percent = doc_.ZoomPercent;
            Byte mode = doc_.ZoomMode;
            ApplyZoomChoice(c, percent, mode);
            ApplyZoom(percent, mode);
        };
    }
    PlaceDesigned(PercentLbl, *this, 10, 81, 52, 16);
    PercentLbl.SetCaption("P&ercent:");
    PlaceDesigned(Edt, *this, 64, 78, 54, 21);
    Edt.SetNrOfDigitsAfterSeparator(0);
    Edt.SetTailString("%");
    Edt.Min = MinZoom;
    Edt.Max = MaxZoom;
    Edt.Increment = 10;
    Edt.Loaded();
    Edt.OnValueChanged = [this](TValidationEdit& sender) {
        // A typed percent leaves a fit mode. Half-typed or out-of-range values wait until the edit
        // is valid.
        if (!refreshing_ && sender.IsValueValid()) ApplyZoom(sender.Value(), zmPercent);
    };
    PlaceDesigned(DefaultBtn, *this, 140, 102, 100, 23);
    DefaultBtn.SetCaption("&Default...");
    DefaultBtn.OnClick = [](TButton&) { ShowDefaultZoomDialog(); };
    refreshing_ = false;
    Refresh();
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
              Width(), Height());
}

void TZoomForm::ApplyZoom(Integer percent, Byte mode) {
    TZoomCommandData data;
    // Clamped before the cast, so the value is within the zoom limits when it is narrowed to a
    // Word.
    data.Percent = static_cast<Word>(std::clamp(percent, MinZoom, MaxZoom));
    data.Mode = mode;
    {
        // The command is aimed at this document just for the inner block; the target is released
        // before the controls are refreshed.
        const TCommandTargetScope target(&doc_);
        CommandRunner().ExecuteWithData(cmSetZoom, &data);
    }
    Refresh();
}

void TZoomForm::Refresh() {
    // The earlier value is put back at the end, so a call made while the flag is already set does
    // not clear it too soon.
    const bool was = refreshing_;
    refreshing_ = true;
    // An edit that already shows the right percent is not rewritten, which leaves the user's
    // typing alone.
    if (Edt.Value() != doc_.ZoomPercent || !Edt.IsValueValid()) Edt.SetValue(doc_.ZoomPercent);
    const int choice = ZoomChoiceFor(doc_.ZoomPercent, doc_.ZoomMode);
    // With NoZoomChoice (-1) no index matches and all the buttons are cleared.
    for (int c = 0; c < ZoomChoiceCount; ++c) ChoiceBtns[c].SetChecked(c == choice);
    refreshing_ = was;
}

void TZoomForm::DlgButtonClick(TControl& sender) {
    TStdDlgForm::DlgButtonClick(sender);
    // Setting ModalResult back to 0 cancels the close the inherited method had started.
    if (ModalResult == 1 && !Edt.ReportInvalidValue()) ModalResult = 0;
}

bool ShowZoomDialog(TDoc& doc) {
    auto form = std::make_unique<TZoomForm>(doc);
    const bool ok = form->ShowModal() == 1;
    // Putting the zoom back is a command too, run just when the percent or the mode differs from
    // the saved one.
    if (!ok && (doc.ZoomPercent != form->SavedPercent || doc.ZoomMode != form->SavedMode)) {
        TZoomCommandData data;
        data.Percent = static_cast<Word>(std::clamp(form->SavedPercent, MinZoom, MaxZoom));
        data.Mode = form->SavedMode;
        const TCommandTargetScope target(&doc);
        CommandRunner().ExecuteWithData(cmSetZoom, &data);
    }
    return ok;
}
