// The "Tab position" dialog.

#include "dialogs/format/EditTabStopFrm.h"

#include <memory>

#include "foundation/styles/FormatRecords.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/styles/TabManager.h"
#include "foundation/styles/TabTable.h"
#include "foundation/tables/MeasureUnits.h"
#include "platform/gui/Gdi.h"
#include "platform/rtl/MulDiv.h"

// Asks for a single tab position in the user's unit and returns it as a packed stop.
// ExecuteTabPositionDialog builds the form from the caller's stop, and the form shows its
// position, or an empty edit for UndefinedAttr. On OK the entry is checked before the dialog may
// close, then Stop converts it back to twips.
TEditTabStopForm::TEditTabStopForm(Integer stop) : TStdDlgForm(230, 70) {
    SetCaption("Tab position");
    TabStopLbl.SetParent(this);
    TabStopLbl.SetCaption("&Tab position:");
    TabStopLbl.SetBounds(ScaleDesign(10), ScaleDesign(15), ScaleDesign(90), ScaleDesign(16));
    TabStopUpDnEdt.SetParent(this);
    TabStopUpDnEdt.SetBounds(ScaleDesign(104), ScaleDesign(12), ScaleDesign(90), ScaleDesign(21));
    AnsiString suffix;
    GetUnitSuffix(suffix);
    TabStopUpDnEdt.SetNrOfDigitsAfterSeparator(2);
    TabStopUpDnEdt.SetTailString(suffix);
    TabStopUpDnEdt.Min = TwipsToUnitHundredths(MinTabPosition);
    TabStopUpDnEdt.Max = TwipsToUnitHundredths(TabLimit);
    TabStopUpDnEdt.Increment = 10;
    TabStopUpDnEdt.Loaded();
    // A position out of the range still shows as it is.
    TabStopUpDnEdt.RangeCheck = false;
    if (stop == UndefinedAttr) {
        TabStopUpDnEdt.SetEmpty(true);
    } else {
        TabStopUpDnEdt.SetEmpty(false);
        TabStopUpDnEdt.SetValue(TwipsToUnitHundredths(TabStopPosition(static_cast<Cardinal>(stop))));
    }
    TabStopUpDnEdt.RangeCheck = true;
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
              Width(), Height());
}

// The alignment and leader are fixed at left and none, so a caller must take just the position
// from the result. The edit must hold a valid value by then.
Cardinal TEditTabStopForm::Stop() const {
    return MakeTabStop(UnitHundredthsToTwips(TabStopUpDnEdt.Value()), tkLeft, 0);
}

void TEditTabStopForm::DlgButtonClick(TControl& sender) {
    TStdDlgForm::DlgButtonClick(sender);
    // Runs after the base class has set ModalResult, and resets it so that an invalid or rejected
    // entry keeps the dialog open.
    if (ModalResult == 1 && !TabStopUpDnEdt.ReportInvalidValue()) ModalResult = 0;
}

bool ExecuteTabPositionDialog(Integer& stop) {
    auto form = std::make_unique<TEditTabStopForm>(stop);
    // The value is tested again before Stop reads it. On false the caller's stop is left as it
    // was.
    if (form->ShowModal() != 1 || !form->TabStopUpDnEdt.IsValueValid()) return false;
    stop = static_cast<Integer>(form->Stop());
    return true;
}
