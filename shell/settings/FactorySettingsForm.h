#pragma once
// The Factory Settings dialog: launches a test copy of the program that
// neither loads nor saves settings, or (after its question) answers Yes so
// that the caller restarts the program on the default settings.

#include "foundation/forms/FormEx.h"
#include "platform/gui/Button.h"
#include "platform/gui/Label.h"

class TFactSettingsForm : public TFormEx {
public:
    TFactSettingsForm();

    TLabel Lbl1, Lbl2;
    TButton Btn1, Btn2, CloseBtn;

    // A running test copy is brought to the front, else one is started
    // with "-dls -dss".
    void LaunchTestCopy();
    // Refused while other instances run; else asks and, on Yes, closes the
    // dialog with the result Yes (6).
    void SwitchToFactorySettings();
};

// The Factory Settings command: the dialog; on its Yes the program is
// queued to start again on the default settings (which it then stores in
// place of the user's) and the main window closes.
void RunFactorySettings();
