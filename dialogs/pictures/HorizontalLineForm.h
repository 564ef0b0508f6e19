#pragma once
// The Horizontal Line dialog: a line's width (in percent of the width
// available or in the user's unit), height in points, colour and
// alignment; "Default..." makes the formatting the one of new lines, and a
// box turns the dialog off for inserting lines. It edits a private copy of
// the line's shape properties; the caller's copy changes only on OK.

#include <vector>

#include "dialogs/format/ColorPalComboBox.h"
#include "document/model/shapes/HorizontalLine.h"
#include "document/model/shapes/ShapeProps.h"
#include "foundation/controls/UpDownEdit.h"
#include "foundation/forms/DlgFormManager.h"
#include "foundation/forms/StdDlgForm.h"
#include "platform/gui/Button.h"
#include "platform/gui/CheckBox.h"
#include "platform/gui/ComboBox.h"
#include "platform/gui/GroupBox.h"
#include "platform/gui/Label.h"
#include "platform/gui/RadioButton.h"

// The "Internal" options flag that inserts horizontal lines without the
// dialog, with the default formatting.
constexpr Integer ifHorizontalLineWithoutDialog = 0x08;

class THRForm : public TStdDlgForm {
public:
    // The shortest absolute width and the tallest line, twips.
    static constexpr Integer MinAbsoluteWidth = 316;
    static constexpr Integer MaxLength = 31680;

    THRForm(const TShapeProps& props, Integer availableWidth);

    TShapeProps Data;
    TDlgFormManager Manager;

    // Whether the width is a percent of the available width.
    bool PercentMode() const { return Data.GetProp(spPctHR) != 0; }
    // The width edit, then the height edit: the first invalid one reports
    // itself and the result is false.
    bool ValidateData();
    void DlgButtonClick(TControl& sender) override;

    TLabel MeasureLbl, WidthLbl, HeightLbl, ColorLbl, NoDialogLbl;
    TComboBox MeasureCmbBx;
    TColorPalComboBox ColorCmbBx;
    TUpDownEdit WidthEdt, HeightEdt;
    TGroupBox AlignGrpBx;
    TRadioButton LeftRadBtn, CenterRadBtn, RightRadBtn;
    TCheckBox NoDialogChkBx;
    TButton DefaultBtn;

private:
    void GetDataFromControls(TControl* sender);
    void SetDataToControls();
    void SetWidthRange();
    void MakeDefault();

    Integer availableWidth_;
    int shownMode_ = -1;
    std::vector<TRadioButton*> alignGroup_;
};

// Runs the dialog on the line's properties and the width available to it
// (twips); true on OK, and only then are the properties written.
bool ExecuteHorizontalLineDialog(TShapeProps& props, Integer availableWidth);
