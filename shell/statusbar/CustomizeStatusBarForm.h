#pragma once
// The "Status Bar" dialog: one box per section of the status bar, checked
// for the sections shown. Each click changes the shown sections at once
// (the bar follows while the dialog is open); Cancel puts back the
// sections shown when it opened.

#include <array>
#include <memory>

#include "foundation/forms/StdDlgForm.h"
#include "platform/gui/CheckBox.h"
#include "platform/gui/Label.h"
#include "shell/statusbar/StatusBar.h"

class TCustomizeStatusBar : public TStdDlgForm {
public:
    TCustomizeStatusBar();

    TLabel Lbl;
    std::array<TCheckBox, TStatusBar::SectionCount> Boxes;
    // The sections shown when the dialog opened.
    const Integer OpeningMask;

private:
    void BoxClicked();
};

// Runs the dialog; true on OK.
bool RunCustomizeStatusBar();
