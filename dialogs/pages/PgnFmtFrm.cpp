// The Page Numbering Format dialog.

#include "dialogs/pages/PgnFmtFrm.h"

#include <memory>

#include "document/model/Section.h"
#include "document/model/fields/FieldInstructions.h"
#include "foundation/forms/FormEx.h"
#include "foundation/graphics/ScreenScaling.h"
#include "platform/gui/Gdi.h"
#include "platform/rtl/MulDiv.h"

namespace {

// The page-number styles in the number styles of FormatNumberAsText.
constexpr Byte kPageNumberStyles[5] = {nsDecimal, nsLowerLetter, nsUpperLetter, nsLowerRoman, nsUpperRoman};

}  // namespace

// The form works on Format and Start, which are copies of the arguments. The handlers keep them
// current while the user edits, so the caller can read the result from these two fields after OK.
TPgnFmtForm::TPgnFmtForm(Byte format, Integer start) : TStdDlgForm(280, 150), Format(format), Start(start) {
    SetCaption("Page Numbering Format");
    SetHelpTopic(21100);
    const auto place = [](TControl& c, TWinControl& parent, int x, int y, int w, int h) { PlaceDesigned(c, parent, x, y, w, h); };
    place(NumFmtLbl, *this, 10, 13, 100, 16);
    NumFmtLbl.SetCaption("Default &format:");
    place(NumFmtCmbBx, *this, 112, 10, 158, 21);
    NumFmtCmbBx.Style = TComboBoxStyle::csDropDownList;
    for (Byte style : kPageNumberStyles) {
        AnsiString sample;
        // Shows the first seven numbers of the style; the decimal item reads "1, 2, 3, 4, 5, 6, 7,
        // ...". The items follow the order of the style table, and their index is stored as
        // Format.
        for (Integer n = 1; n <= 7; ++n) sample += FormatNumberAsText(n, style) + ", ";
        NumFmtCmbBx.AddItem(sample + "...");
    }
    NumFmtCmbBx.SetItemIndex(Format <= pnUpperRoman ? Format : 0);
    NumFmtCmbBx.OnChange = [this](TComboBox& box) {
        if (box.ItemIndex() >= 0) Format = static_cast<Byte>(box.ItemIndex());
    };
    place(NumberingGrpBx, *this, 8, 40, 264, 74);
    NumberingGrpBx.SetCaption("Numbering");
    place(ContRadBtn, NumberingGrpBx, 10, 20, 240, 18);
    ContRadBtn.SetCaption("&Continue from previous section");
    place(RestartRadBtn, NumberingGrpBx, 10, 46, 90, 18);
    RestartRadBtn.SetCaption("Start &at:");
    place(InitNumUpDnEdt, NumberingGrpBx, 104, 44, 70, 21);
    // The list is filled before the buttons are given its address, and it is a member because they
    // refer to it after the constructor ends.
    group_ = {&ContRadBtn, &RestartRadBtn};
    for (TRadioButton* button : group_) button->SetGroup(&group_);
    InitNumUpDnEdt.SetNrOfDigitsAfterSeparator(0);
    InitNumUpDnEdt.Min = 0;
    InitNumUpDnEdt.Max = 32766;
    InitNumUpDnEdt.Increment = 1;
    InitNumUpDnEdt.Loaded();
    showing_ = true;
    if (Start == ContinuePageNumbers) {
        ContRadBtn.Select();
        // A continued section has no number of its own, so the edit is left empty instead of
        // showing the marker value.
        InitNumUpDnEdt.SetEmpty(true);
    } else {
        RestartRadBtn.Select();
        InitNumUpDnEdt.SetValue(Start);
    }
    showing_ = false;
    ContRadBtn.OnClick = [this](TCheckBox& sender) {
        // Changes the form makes itself run under showing_ and are ignored here, as is the click
        // of a button that is not checked.
        if (showing_ || !sender.Checked()) return;
        Start = ContinuePageNumbers;
        showing_ = true;
        InitNumUpDnEdt.SetEmpty(true);
        showing_ = false;
    };
    RestartRadBtn.OnClick = [this](TCheckBox& sender) {
        if (showing_ || !sender.Checked()) return;
        // Choosing the restart button begins at 1. The edit is filled under showing_ so that its
        // change handler does not run its own logic on top.
        Start = 1;
        showing_ = true;
        InitNumUpDnEdt.SetValue(1);
        showing_ = false;
        InitNumUpDnEdt.SetFocus();
    };
    // A valid number typed or stepped restarts the numbering there.
    InitNumUpDnEdt.OnValueChanged = [this](TValidationEdit& edit) {
        // Empty or invalid text leaves Start at the last valid number.
        if (showing_ || edit.Empty() || !edit.IsValueValid()) return;
        Start = edit.Value();
        if (!RestartRadBtn.Checked()) {
            // Focus is read before the selection changes. It moves to the restart button only if
            // it was on the other one; while the user types in the edit, it stays there.
            const bool focused = ContRadBtn.Focused();
            showing_ = true;
            // Without showing_, a click raised by Select would reach the restart handler and reset
            // Start and the edit to 1, losing a typed 5.
            RestartRadBtn.Select();
            showing_ = false;
            if (focused) RestartRadBtn.SetFocus();
        }
    };
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
              Width(), Height());
}

bool ExecutePageNumberingDialog(Byte& format, Integer& start) {
    auto form = std::make_unique<TPgnFmtForm>(format, start);
    if (form->ShowModal() != 1) return false;
    if (form->Format != format || form->Start != start) {
        format = form->Format;
        start = form->Start;
    }
    return true;
}
