// The "Proportional Font Scaling" dialog.

#include "dialogs/format/ScaleFont.h"

#include <memory>

#include "foundation/graphics/ScreenScaling.h"
#include "foundation/settings/Options.h"
#include "platform/gui/Gdi.h"
#include "platform/rtl/MulDiv.h"

// Asks for a percentage in a small modal dialog and hands it out through ExecuteFontScalingDialog.
// The constructor fills the edit from the stored factor, the button handler refuses to close on an
// invalid entry, and the factor is stored again only after an accepted run.
TScaleFontForm::TScaleFontForm() : TStdDlgForm(220, 70) {
    SetCaption("Proportional Font Scaling");
    SetHelpTopic(17000);
    PercentageLbl.SetParent(this);
    PercentageLbl.SetCaption("&Scale by");
    PercentageLbl.SetBounds(ScaleDesign(10), ScaleDesign(15), ScaleDesign(80), ScaleDesign(16));
    PercentageUpDnEdt.SetParent(this);
    PercentageUpDnEdt.SetBounds(ScaleDesign(94), ScaleDesign(12), ScaleDesign(70), ScaleDesign(21));
    PercentageUpDnEdt.SetNrOfDigitsAfterSeparator(0);
    PercentageUpDnEdt.SetTailString("%");
    PercentageUpDnEdt.Min = 1;
    PercentageUpDnEdt.Max = 1000;
    PercentageUpDnEdt.Increment = 10;
    PercentageUpDnEdt.Loaded();
    // The range check is off just while the stored factor is put in, and on again before the user
    // can type.
    PercentageUpDnEdt.RangeCheck = false;
    PercentageUpDnEdt.SetValue(Options.Internal.LastFntScaleFactor);
    PercentageUpDnEdt.RangeCheck = true;
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
              Width(), Height());
}

void TScaleFontForm::DlgButtonClick(TControl& sender) {
    TStdDlgForm::DlgButtonClick(sender);
    // This reads the ModalResult that the base call has just set, so the base call must come
    // first.
    if (ModalResult == 1 && !PercentageUpDnEdt.ReportInvalidValue()) ModalResult = 0;
}

bool ExecuteFontScalingDialog(Integer& percent) {
    auto form = std::make_unique<TScaleFontForm>();
    if (form->ShowModal() != 1 || !form->PercentageUpDnEdt.IsValueValid()) return false;
    Options.Internal.LastFntScaleFactor = form->PercentageUpDnEdt.Value();
    // The factor is already stored here, so 100 becomes the next proposal although percent stays
    // untouched.
    if (Options.Internal.LastFntScaleFactor == 100) return false;
    percent = Options.Internal.LastFntScaleFactor;
    return true;
}
