// The Factory Settings dialog.

#include "shell/settings/FactorySettingsForm.h"

#include <memory>

#include "foundation/app/CommandLine.h"
#include "foundation/app/SingleInstance.h"
#include "foundation/forms/FormEx.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/system/FilesAndSystem.h"
#include "platform/gui/Gdi.h"
#include "platform/instance/InstanceLink.h"
#include "platform/rtl/MulDiv.h"
#include "platform/sys/Processes.h"
#include "shell/mainwindow/Main.h"

namespace {


// Offers a test copy of the program on default settings, or a restart of this one on them.
// LaunchTestCopy leaves the dialog open, while SwitchToFactorySettings ends it with
// FactoryAnswerYes, the one result on which RunFactorySettings goes on to queue the restart and
// close the main window. The value 6 is the message box's Yes and is passed on as the dialog's own
// result.
constexpr int FactoryAnswerYes = 6;

// The table holds the short names without the dash: swDontLoadSettings becomes "-dls".
AnsiString SwitchText(int number) { return AnsiString("-") + SwitchNames[number].Short; }

}  // namespace

TFactSettingsForm::TFactSettingsForm() {
    SetCaption("Factory Settings");
    ReadState(473, 279);
    const auto place = [this](TControl& c, int x, int y, int w, int h) { PlaceDesigned(c, *this, x, y, w, h); };
    place(Lbl1, 16, 14, 440, 70);
    Lbl1.SetCaption("If Quorvane is malfunctioning on your system,\rit might be linked to your current Quorvane "
                    "settings.\r\rTo check up on this, you can launch a test copy of Quorvane with its default "
                    "factory settings.");
    place(Btn1, 16, 92, 300, 40);
    Btn1.SetCaption("Launch a test copy of Quorvane\rwith factory settings");
    Btn1.OnClick = [this](TButton&) { LaunchTestCopy(); };
    place(Lbl2, 16, 148, 440, 34);
    Lbl2.SetCaption("If Quorvane works correctly under its default factory settings, you might want to restore "
                    "them.");
    place(Btn2, 16, 186, 300, 30);
    Btn2.SetCaption("&Switch to factory settings");
    Btn2.OnClick = [this](TButton&) { SwitchToFactorySettings(); };
    place(CloseBtn, 381, 240, 80, 25);
    CloseBtn.SetCaption("Close");
    // Enter and Esc both press Close, whose result 2 makes RunFactorySettings return without a
    // restart.
    CloseBtn.Default = true;
    CloseBtn.Cancel = true;
    CloseBtn.OnClick = [this](TButton&) { ModalResult = 2; };
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
              Width(), Height());
}

void TFactSettingsForm::LaunchTestCopy() {
    const AnsiString running = FindRunningInstance(rfWithoutSettings);
    if (!running.empty()) {
        SendToInstance(running, irRestore);
        return;
    }
    // Both switches are needed: the first starts the copy on the defaults, the second keeps it
    // from storing them over the user's settings.
    StartProgram({AppExePath(), SwitchText(swDontLoadSettings), SwitchText(swDontSaveSettings)});
}

void TFactSettingsForm::SwitchToFactorySettings() {
    // Tested before the question is asked; ModalResult stays unset, so the user can close the
    // other instances and press the button again.
    if (!ListRunningInstances().empty()) {
        ShowInfoMessage("Please close other running instances of Quorvane.");
        return;
    }
    if (ShowMessageDlg("Are you sure that you want to switch to factory settings of Quorvane?", mtConfirmation,
                       mbYes | mbNo) == FactoryAnswerYes)
        ModalResult = FactoryAnswerYes;
}

void RunFactorySettings() {
    auto form = std::make_unique<TFactSettingsForm>();
    form->SetHelpTopic(233000);
    if (form->ShowModal() != FactoryAnswerYes) return;
    // The next run starts on the defaults and, at its end, saves them where
    // this run's settings live.
    const bool toIni = GetOptionsHolder().Env.PortableMode;
    // The path and parameters are set before Close, so they are in place when the program shuts
    // down.
    QueuedProgramPath = AppExePath();
    // In portable mode the new run gets the switch that saves to the ini file, otherwise the one
    // for the registry; a wrong choice would leave the user's old settings in place.
    QueuedProgramParams = {SwitchText(swDontLoadSettings),
                           SwitchText(toIni ? swSaveSettingsToIni : swSaveSettingsToReg)};
    if (TMainForm* main = GetMainForm()) main->Close();
}
