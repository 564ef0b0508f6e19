// The Line Numbers dialog.

#include "dialogs/pages/LineNum.h"

#include <algorithm>
#include <memory>

#include "foundation/forms/FormEx.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/tables/MeasureUnits.h"
#include "platform/gui/Gdi.h"
#include "platform/rtl/MulDiv.h"
#include "platform/rtl/TextCompare.h"

namespace {

// Twips, like the stored distance: 31680 is 22 inches at 1440 twips to the inch. It becomes the
// upper limit of the distance edit, after conversion to the display unit.
constexpr Integer kMaxLineNumberDistance = 31680;

}  // namespace

// Fills the struct by position, so the order here must match the declaration order of the fields.
// Three of them share one type, and a swap would compile without an error.
TLineNumbering TLineNumbering::Of(const TPageParams& params) {
    return {params.LineNumberCountBy, params.LineNumberDistance, params.LineNumberStart, params.LineNumberRestart};
}

// Writes only these four fields, so a caller can merge the result into a page record whose other
// settings it is still editing.
void TLineNumbering::StoreIn(TPageParams& params) const {
    params.LineNumberCountBy = CountBy;
    params.LineNumberDistance = Distance;
    params.LineNumberStart = StartAt;
    params.LineNumberRestart = Restart;
}

// Edits a copy of the numbering. The edits get their ranges and handlers first, then the controls
// are filled from Data, and only then does the manager become active, so the filling does not
// count as user input.
TLineNumForm::TLineNumForm(const TLineNumbering& numbering) : TStdDlgForm(260, 240), Data(numbering) {
    SetCaption("Line Numbers");
    SetHelpTopic(207100);
    const auto place = [](TControl& c, TWinControl& parent, int x, int y, int w, int h) { PlaceDesigned(c, parent, x, y, w, h); };
    place(EnableChkBx, *this, 10, 10, 240, 18);
    EnableChkBx.SetCaption("&Enable line numbering");
    EnableChkBx.OnClick = [this](TCheckBox& sender) { Manager.ControlChanged(sender); };
    // Each label stands just before its control, so its key reaches it.
    const auto row = [&](TLabel& label, const char* caption, TUpDownEdit& edit, int y) {
        place(label, *this, 24, y + 3, 100, 16);
        label.SetCaption(caption);
        place(edit, *this, 130, y, 90, 21);
    };
    row(StartAtLbl, "Start &at:", StartAtEdt, 38);
    row(DistLbl, "From &text:", DistEdt, 64);
    row(ModLbl, "Count &by:", ModEdt, 90);
    place(NumberingGrpBx, *this, 10, 118, 240, 84);
    NumberingGrpBx.SetCaption("Numbering:");
    const std::pair<TRadioButton*, const char*> radios[] = {
        {&PageRadBtn, "Restart each &page"}, {&SectRadBtn, "Restart each &section"}, {&ContRadBtn, "&Continuous"}};
    int y = 18;
    for (const auto& [button, caption] : radios) {
        place(*button, NumberingGrpBx, 10, y, 220, 18);
        button->SetCaption(caption);
        // A choice is the button turned on; the others turning off follow.
        button->OnClick = [this](TCheckBox& sender) {
            if (sender.Checked()) Manager.ControlChanged(sender);
        };
        // The buttons are given the address of this member vector, so it has to live as long as
        // they do.
        restartGroup_.push_back(button);
        y += 21;
    }
    for (TRadioButton* button : restartGroup_) button->SetGroup(&restartGroup_);

    StartAtEdt.SetNrOfDigitsAfterSeparator(0);
    StartAtEdt.Min = 1;
    StartAtEdt.Max = 32767;
    StartAtEdt.Increment = 1;
    ModEdt.SetNrOfDigitsAfterSeparator(0);
    // The minimum is 1 because a count of 0 means numbering is off, and that state belongs to the
    // check box.
    ModEdt.Min = 1;
    ModEdt.Max = 100;
    ModEdt.Increment = 1;
    AnsiString suffix;
    GetUnitSuffix(suffix);
    DistEdt.SetNrOfDigitsAfterSeparator(2);
    DistEdt.SetTailString(suffix);
    DistEdt.Min = 0;
    // The edit works in hundredths of the display unit, so a value of 50 reads as 0.50.
    DistEdt.Max = TwipsToUnitHundredths(kMaxLineNumberDistance);
    // Accepts "auto" in either letter case as distance 0, the stored form of an automatic
    // distance; other text is declined by returning false.
    DistEdt.OnParseText = [](const AnsiString& text, Integer& value) {
        if (CompareText(text, "auto") != 0) return false;
        value = 0;
        return true;
    };
    // Stepping down to 0 shows the word instead of a zero length, matching what SetDataToControls
    // displays.
    DistEdt.OnStep = [](TUpDownEdit& edit) {
        if (edit.Value() == 0) edit.SetText("Auto");
    };
    for (TUpDownEdit* edit : {&StartAtEdt, &DistEdt, &ModEdt}) {
        edit->Loaded();
        Manager.RegisterEdit(*edit);
        edit->OnValueChanged = [this](TValidationEdit& sender) { Manager.ControlChanged(sender); };
    }
    Manager.OnGetDataFromControls = [this](TControl* sender) { GetDataFromControls(sender); };
    Manager.OnSetDataToControls = [this](TDlgFormManager&) { SetDataToControls(); };
    SetDataToControls();
    Manager.Active = true;
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
              Width(), Height());
}

// Copies the controls into Data, with sender telling which one changed. Edits with invalid text
// are held first, and the fields behind them keep their last valid value.
void TLineNumForm::GetDataFromControls(TControl* sender) {
    Manager.HoldInvalidEdits();
    // The box turns numbering on with every line counted, or off; the other
    // fields keep their values for when it comes back on.
    if (sender == &EnableChkBx) Data.CountBy = EnableChkBx.Checked() ? 1 : 0;
    else if (Data.CountBy > 0) {
        if (Manager.HasEditValue(StartAtEdt) && StartAtEdt.IsValueValid()) Data.StartAt = StartAtEdt.Value();
        // The distance is converted back only when the edit differs from what the stored value
        // would show. Otherwise rounding would shift it: in centimetres, 500 twips shows as 0.88,
        // which converts back to about 499.
        if (Manager.HasEditValue(DistEdt) && DistEdt.IsValueValid() &&
            DistEdt.Value() != TwipsToUnitHundredths(Data.Distance))
            Data.Distance = UnitHundredthsToTwips(DistEdt.Value());
        if (Manager.HasEditValue(ModEdt) && ModEdt.IsValueValid()) Data.CountBy = ModEdt.Value();
    }
    // The restart rule is taken from the sender alone, so a change in another control leaves it as
    // it was.
    if (sender == &PageRadBtn) Data.Restart = lnRestartEachPage;
    else if (sender == &SectRadBtn) Data.Restart = lnRestartEachSection;
    else if (sender == &ContRadBtn) Data.Restart = lnContinuous;
}

// Shows Data in the controls. The manager is inactive meanwhile, so these writes are not read back
// as edits, and its former state is restored at the end because the constructor calls this before
// activation.
void TLineNumForm::SetDataToControls() {
    const bool wasActive = Manager.Active;
    Manager.Active = false;
    const bool on = Data.CountBy > 0;
    EnableChkBx.SetChecked(on);
    for (TWinControl* c : std::initializer_list<TWinControl*>{&StartAtLbl, &StartAtEdt, &DistLbl, &DistEdt, &ModLbl,
                                                              &ModEdt, &NumberingGrpBx, &PageRadBtn, &SectRadBtn,
                                                              &ContRadBtn})
        c->SetEnabled(on);
    // An edit the manager is holding is skipped, so refreshing the dialog does not wipe out text
    // the user is still correcting.
    if (Manager.CanUpdateEdit(StartAtEdt)) StartAtEdt.SetValue(Data.StartAt);
    if (Manager.CanUpdateEdit(DistEdt)) {
        if (Data.Distance == 0) DistEdt.SetText("Auto");
        else DistEdt.SetValue(TwipsToUnitHundredths(Data.Distance));
    }
    // With numbering off CountBy is 0, below the minimum of the edit, so 1 is shown instead.
    if (Manager.CanUpdateEdit(ModEdt)) ModEdt.SetValue(std::max<Integer>(1, Data.CountBy));
    // A restart code other than continuous or each section is shown as restarting on each page.
    TRadioButton& restart = Data.Restart == lnContinuous        ? ContRadBtn
                            : Data.Restart == lnRestartEachSection ? SectRadBtn
                                                                   : PageRadBtn;
    if (!restart.Checked()) restart.Select();
    Manager.Active = wasActive;
}

bool TLineNumForm::ValidateData() {
    if (Data.CountBy == 0) return true;
    for (TUpDownEdit* edit : {&StartAtEdt, &DistEdt, &ModEdt})
        if (!edit->IsValueValid()) return edit->ReportInvalidValue();
    return true;
}

// The base class sets ModalResult first. OK (1) with an invalid edit is reset to 0, which keeps
// the dialog open; Cancel passes without validation.
void TLineNumForm::DlgButtonClick(TControl& sender) {
    TStdDlgForm::DlgButtonClick(sender);
    if (ModalResult == 1 && !ValidateData()) ModalResult = 0;
}

bool ExecuteLineNumbersDialog(TLineNumbering& numbering) {
    // The form works on its own copy, so returning early on Cancel leaves the caller's record
    // unchanged.
    auto form = std::make_unique<TLineNumForm>(numbering);
    if (form->ShowModal() != 1) return false;
    numbering = form->Data;
    return true;
}
