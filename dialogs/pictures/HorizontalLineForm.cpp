// The Horizontal Line dialog.

#include "dialogs/pictures/HorizontalLineForm.h"

#include <algorithm>
#include <initializer_list>
#include <memory>

#include "foundation/forms/FormEx.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/settings/Options.h"
#include "foundation/tables/MeasureUnits.h"

namespace {

// Edits a copy of a line's shape properties, whose width is either a percent of the available
// width or an absolute length; switching to an absolute width sets the percent to zero. Control
// changes go to the form manager, whose two callbacks read the changed control into the data and
// show the data in the controls. On OK the edits are validated, and only then are the properties
// assigned back to the caller. The "don't display" box and the Default button work differently:
// they write to the program's options at once, so Cancel does not take that back.
constexpr Integer kMinLineHeight = 2;
// Percent mode shows tenths of a percent as hundredths: pctHR x 10.
constexpr Integer kMinPercentShown = 100;
constexpr Integer kMaxPercentShown = 10000;
// The stored percent counts tenths: 1000 is the whole available width, and 505 is 50.5 percent,
// shown as 5050.
constexpr Integer kFullWidthPct = 1000;

// The height edit shows hundredths of a point: 5 per twip.
Integer TwipsToPointShown(Integer twips) { return twips * 5; }
// The division drops the remainder, so heights settle on whole twips: 25 (0.25 pt) gives 5 twips
// and shows as 25 again, while 27 also gives 5 twips.
Integer PointShownToTwips(Integer shown) { return shown * 20 / 100; }

}  // namespace

// Raising the available width to at least the smallest absolute width keeps the width edit's upper
// limit from falling below its lower one. The same value is the divisor when an absolute width is
// turned into a percent.
THRForm::THRForm(const TShapeProps& props, Integer availableWidth)
    : TStdDlgForm(340, 250), availableWidth_(std::max<Integer>(availableWidth, MinAbsoluteWidth)) {
    Data.Assign(props);
    SetCaption("Horizontal Line");
    // Each label stands just before its control, so its key reaches it; the
    // edits leave room for their arrows.
    const auto row = [&](TLabel& label, const char* caption, TWinControl& control, int y, int width) {
        PlaceDesigned(label, *this, 10, y + 3, 110, 16);
        label.SetCaption(caption);
        PlaceDesigned(control, *this, 126, y, width, 21);
    };
    row(MeasureLbl, "&Measure in:", MeasureCmbBx, 10, 164);
    row(WidthLbl, "&Width:", WidthEdt, 38, 146);
    row(HeightLbl, "&Height:", HeightEdt, 66, 146);
    row(ColorLbl, "C&olor:", ColorCmbBx, 94, 164);
    PlaceDesigned(AlignGrpBx, *this, 10, 122, 320, 44);
    AlignGrpBx.SetCaption("Alignment");
    const std::pair<TRadioButton*, const char*> radios[] = {
        {&LeftRadBtn, "&left"}, {&CenterRadBtn, "&center"}, {&RightRadBtn, "&right"}};
    int x = 10;
    for (const auto& [button, caption] : radios) {
        PlaceDesigned(*button, AlignGrpBx, x, 18, 84, 18);
        button->SetCaption(caption);
        button->OnClick = [this](TCheckBox& sender) {
            // Only the button that becomes checked is reported, so the one losing its check cannot
            // write its alignment.
            if (sender.Checked()) Manager.ControlChanged(sender);
        };
        alignGroup_.push_back(button);
        x += 90;
    }
    for (TRadioButton* button : alignGroup_) button->SetGroup(&alignGroup_);
    // The box's caption runs on in the label below it.
    PlaceDesigned(NoDialogChkBx, *this, 10, 172, 320, 18);
    NoDialogChkBx.SetCaption("Do&n't display this dialog to create horizontal lines.");
    PlaceDesigned(NoDialogLbl, *this, 28, 190, 302, 16);
    NoDialogLbl.SetCaption("Automatically use the default formatting.");
    NoDialogLbl.FocusControl = &NoDialogChkBx;
    // The state is set before the handler is attached, so opening the dialog with the option
    // already on does not bring up the message.
    NoDialogChkBx.SetChecked((Options.Internal.Flags & ifHorizontalLineWithoutDialog) != 0);
    NoDialogChkBx.OnClick = [](TCheckBox& sender) {
        if (!sender.Checked()) {
            Options.Internal.Flags &= ~ifHorizontalLineWithoutDialog;
            return;
        }
        Options.Internal.Flags |= ifHorizontalLineWithoutDialog;
        ShowInfoMessage(
            "From now on Quorvane will not display dialogs when creating horizontal lines. The current default "
            "formatting will automatically be used to create horizontal lines.\r\rTo re-enable the dialog "
            "displayed to create horizontal lines, double-click any horizontal line in a document, then uncheck "
            "the relevant option in the \"Horizontal Line\" dialog.");
    };
    PlaceDesigned(DefaultBtn, *this, 10, 224, 80, 22);
    DefaultBtn.SetCaption("&Default...");
    DefaultBtn.OnClick = [this](TButton&) { MakeDefault(); };

    MeasureCmbBx.Style = TComboBoxStyle::csDropDownList;
    // The item order matters: GetDataFromControls takes index 0 as percent and anything else as
    // the absolute measure.
    MeasureCmbBx.AddItem("Percent", 0);
    AnsiString unit;
    GetUnitName(unit);
    MeasureCmbBx.AddItem(unit, 1);
    // A rule has a colour of its own: no automatic one.
    ColorCmbBx.Palette().ShowSpecial1 = false;
    for (TComboBox* box : std::initializer_list<TComboBox*>{&MeasureCmbBx, &ColorCmbBx})
        box->OnChange = [this](TComboBox& sender) { Manager.ControlChanged(sender); };

    WidthEdt.SetNrOfDigitsAfterSeparator(2);
    HeightEdt.SetNrOfDigitsAfterSeparator(2);
    HeightEdt.SetTailString(" pt");
    // The limits are converted like the value itself: 2 twips become 10, which is 0.10 pt.
    HeightEdt.Min = TwipsToPointShown(kMinLineHeight);
    HeightEdt.Max = TwipsToPointShown(MaxLength);
    HeightEdt.Increment = 25;
    for (TUpDownEdit* edit : {&WidthEdt, &HeightEdt}) {
        edit->Loaded();
        Manager.RegisterEdit(*edit);
        edit->OnValueChanged = [this](TValidationEdit& sender) { Manager.ControlChanged(sender); };
    }

    // A percent outside 1% to 100% gives way to a usable absolute width,
    // else to the full width.
    const Integer pct = Data.GetProp(spPctHR);
    if (pct == UndefinedAttr || pct < 10 || pct > kFullWidthPct) {
        const Integer width = Data.GetProp(spWidthHR);
        if (width != UndefinedAttr && width >= 1 && width <= MaxLength) {
            Data.SetProp(spPctHR, 0);
            // A line wider than the space is cut to it: 12000 twips with 9000 available becomes
            // 9000. The zero percent set just before makes this width the one that counts.
            Data.SetProp(spWidthHR, std::min(availableWidth_, width));
        } else {
            Data.SetProp(spPctHR, kFullWidthPct);
        }
    }
    Manager.OnGetDataFromControls = [this](TControl* sender) { GetDataFromControls(sender); };
    Manager.OnSetDataToControls = [this](TDlgFormManager&) { SetDataToControls(); };
    // The controls are filled before the manager is switched on, so this first filling is not
    // taken for input from the user.
    SetDataToControls();
    Manager.Active = true;
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
              Width(), Height());
}

void THRForm::SetWidthRange() {
    // The suffix rewrites the edit's text: set only when the measure changes.
    const int mode = PercentMode() ? 1 : 0;
    if (mode == shownMode_) return;
    shownMode_ = mode;
    if (PercentMode()) {
        WidthEdt.SetTailString("%");
        WidthEdt.Min = kMinPercentShown;
        WidthEdt.Max = kMaxPercentShown;
        // One step is a whole percent here, while in the absolute measure below it is a tenth of
        // the unit.
        WidthEdt.Increment = 100;
    } else {
        AnsiString suffix;
        GetUnitSuffix(suffix);
        WidthEdt.SetTailString(suffix);
        WidthEdt.Min = TwipsToUnitHundredths(MinAbsoluteWidth);
        WidthEdt.Max = TwipsToUnitHundredths(availableWidth_);
        WidthEdt.Increment = 10;
    }
}

// Reads only the control that changed. The others are left alone, so a stored value that its edit
// can show only rounded is not overwritten by the rounded one.
void THRForm::GetDataFromControls(TControl* sender) {
    Manager.HoldInvalidEdits();
    if (sender == &MeasureCmbBx) {
        const bool toPercent = MeasureCmbBx.ItemIndex() == 0;
        if (toPercent && !PercentMode()) {
            // Clamping first keeps the percent at or below 1000. With 9000 twips available, a
            // width of 3000 gives 3000 * 1000 / 9000 = 333, that is 33.3 percent.
            const Integer width = std::clamp<Integer>(Data.GetProp(spWidthHR), 0, availableWidth_);
            // The lower bound of 1 matters because a zero percent would stand for an absolute
            // width.
            Data.SetProp(spPctHR, std::max<Integer>(1, width * kFullWidthPct / availableWidth_));
        } else if (!toPercent && PercentMode()) {
            // The width must be worked out before the percent is cleared, since it is computed
            // from it. For 333 and 9000 twips the result is 2997, so switching the measure back
            // and forth can lose a few twips.
            Data.SetProp(spWidthHR, availableWidth_ * Data.GetProp(spPctHR) / kFullWidthPct);
            Data.SetProp(spPctHR, 0);
        }
        // The width edit shows the new measure, whatever it held.
        Manager.ReleaseHeldEdit(WidthEdt);
        return;
    }
    if (sender == &WidthEdt && Manager.HasEditValue(WidthEdt) && WidthEdt.IsValueValid()) {
        // Percents are kept to one decimal: 33.33 is the value 3333 and is stored as 333.
        if (PercentMode()) Data.SetProp(spPctHR, WidthEdt.Value() / 10);
        else Data.SetProp(spWidthHR, UnitHundredthsToTwips(WidthEdt.Value()));
    }
    if (sender == &HeightEdt && Manager.HasEditValue(HeightEdt) && HeightEdt.IsValueValid())
        Data.SetProp(spHeightHR, PointShownToTwips(HeightEdt.Value()));
    // Only a plain colour, one with an empty top byte, is stored; for other palette values the
    // data keeps its earlier colour.
    if (sender == &ColorCmbBx && (ColorCmbBx.Palette().SelectedColor & 0xFF000000u) == 0)
        Data.SetProp(spFillColor, static_cast<Integer>(ColorCmbBx.Palette().SelectedColor));
    if (sender == &LeftRadBtn) Data.SetProp(spAlignHR, 0);
    else if (sender == &CenterRadBtn) Data.SetProp(spAlignHR, 1);
    else if (sender == &RightRadBtn) Data.SetProp(spAlignHR, 2);
}

void THRForm::SetDataToControls() {
    // Filling the controls can raise their change events, so the manager is off meanwhile. The
    // earlier state is restored, not simply switched on, because the constructor calls this while
    // the manager is not yet active.
    const bool wasActive = Manager.Active;
    Manager.Active = false;
    MeasureCmbBx.SetItemIndex(PercentMode() ? 0 : 1);
    // The suffix and limits for the current measure have to be in place before the width is set,
    // as the same edit serves both measures.
    SetWidthRange();
    if (Manager.CanUpdateEdit(WidthEdt))
        WidthEdt.SetValue(PercentMode() ? Data.GetProp(spPctHR) * 10
                                        : TwipsToUnitHundredths(Data.GetProp(spWidthHR)));
    if (Manager.CanUpdateEdit(HeightEdt)) {
        Integer height = Data.GetProp(spHeightHR);
        // A missing or out-of-range height is shown as the fallback height; the data is not
        // changed here.
        if (height == UndefinedAttr || height < kMinLineHeight || height > MaxLength) height = HorizontalLineFallbackHeight;
        HeightEdt.SetValue(TwipsToPointShown(height));
    }
    const Integer color = Data.GetProp(spFillColor);
    // A colour with anything in its top byte cannot be shown as a plain one and selects the
    // palette's mixed entry.
    ColorCmbBx.Palette().SelectedColor = (color & 0xFF000000) == 0 ? static_cast<LongWord>(color) : kColorPalMixed;
    ColorCmbBx.ColorChanged();
    const Integer align = Data.GetProp(spAlignHR);
    // Any alignment other than 1 or 2, an undefined one included, is shown as left.
    TRadioButton& aligned = align == 1 ? CenterRadBtn : align == 2 ? RightRadBtn : LeftRadBtn;
    if (!aligned.Checked()) aligned.Select();
    Manager.Active = wasActive;
}

// Stops at the first invalid edit, width before height, so the user gets one report at a time. OK
// and the Default button both depend on this check.
bool THRForm::ValidateData() {
    for (TUpDownEdit* edit : {&WidthEdt, &HeightEdt})
        if (!edit->IsValueValid()) return edit->ReportInvalidValue();
    return true;
}

void THRForm::MakeDefault() {
    if (!ValidateData()) return;
    if (ShowMessageDlg("Do you want the current horizontal line formatting to become default?", mtConfirmation,
                       mbYes | mbNo) != 6)
        return;
    TShapeProps defaults;
    // Only these five formatting properties go into the defaults, and only if the line has them;
    // other properties of the shape are left out.
    for (Integer id : {spFillColor, spPctHR, spAlignHR, spHeightHR, spWidthHR})
        if (Data.HasProp(id)) defaults.SetProp(id, Data.GetProp(id));
    AnsiString rtf;
    defaults.SaveToRtf(rtf);
    Options.Internal.HRProps = rtf;
}

void THRForm::DlgButtonClick(TControl& sender) {
    // The base class runs first because it sets ModalResult. Setting that back to 0 afterwards
    // keeps the dialog open when an edit is invalid; other results, such as Cancel, close without
    // the check.
    TStdDlgForm::DlgButtonClick(sender);
    if (ModalResult == 1 && !ValidateData()) ModalResult = 0;
}

bool ExecuteHorizontalLineDialog(TShapeProps& props, Integer availableWidth) {
    auto form = std::make_unique<THRForm>(props, availableWidth);
    if (form->ShowModal() != 1) return false;
    // The form may already have adjusted the width when it opened, so OK can change the caller's
    // properties even if the user edited nothing: an absolute width larger than the space comes
    // back reduced.
    props.Assign(form->Data);
    return true;
}
