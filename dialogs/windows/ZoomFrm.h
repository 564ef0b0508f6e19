#pragma once
// The "Zoom" dialog: the zoom of a document, tried out live as the user
// picks a percent or a fit mode (each change runs the zoom command at
// once), kept on OK and put back on any other way of closing.
// "&Default..." opens the Default Zoom dialog.

#include <vector>

#include "dialogs/windows/ZoomChoices.h"
#include "foundation/controls/UpDownEdit.h"
#include "foundation/forms/StdDlgForm.h"
#include "platform/gui/Button.h"
#include "platform/gui/Label.h"
#include "platform/gui/RadioButton.h"
#include "platform/rtl/SysTypes.h"

class TDoc;

class TZoomForm : public TStdDlgForm {
public:
    explicit TZoomForm(TDoc& doc);

    // OK with an invalid number keeps the dialog open; any other close
    // puts the zoom back as it was when the dialog opened.
    void DlgButtonClick(TControl& sender) override;

    // Runs the zoom command on the document, then shows its zoom.
    void ApplyZoom(Integer percent, Byte mode);
    // The edit, the radio button of the document's zoom.
    void Refresh();

    TLabel PercentLbl;
    TUpDownEdit Edt;
    TRadioButton ChoiceBtns[ZoomChoiceCount];
    TButton DefaultBtn;

    const Integer SavedPercent;
    const Byte SavedMode;

private:
    TDoc& doc_;
    std::vector<TRadioButton*> group_;
    bool refreshing_ = false;
};

// Runs the Zoom dialog on the document; true on OK (the document keeps
// the zoom chosen), false with the zoom it had.
bool ShowZoomDialog(TDoc& doc);
