#pragma once
// What the layers below the shell ask of the main window: the pending
// refresh of menus and bars, the progress of long work and messages in the
// status bar, the first place of floating windows. The main window
// registers itself when it is set (SetMainForm); without one nothing shows.

#include "platform/rtl/Strings.h"
#include "platform/rtl/SysTypes.h"

class TForm;

class IProgramStatus {
public:
    virtual ~IProgramStatus() = default;

    // Carries out the refresh of menus, bars and status bar when one is
    // pending.
    virtual void UpdatePendingUI() = 0;
    // Progress mode of the status bar: 0 .. maximum, with a message.
    virtual void BeginProgress(Integer maximum, const AnsiString& message) = 0;
    virtual void SetProgressPosition(Integer position) = 0;
    virtual void EndProgress(bool showFull) = 0;
    // Around work that shows a progress of its own inside another one:
    // Suspend keeps the progress shown (maximum, position, message), if
    // any; Resume shows it again (TProgressSuspension pairs them).
    virtual void SuspendProgress() = 0;
    virtual void ResumeProgress() = 0;
    // A message of the status bar's mode (TStatusBar::SetMessage), when the
    // window has a status bar.
    virtual void SetStatusMessage(Byte mode, const AnsiString& text) = 0;
    // Places a floating window at its first showing when it has no place
    // of its own: centred on the main window, its bottom `rows` (the low 7
    // bits) status-bar heights above the main window's bottom.
    virtual void PlaceFormAtBottom(TForm& form, Byte rows) = 0;
};

// The main window's status; nullptr while there is no main window.
IProgramStatus* GetProgramStatus();
void SetProgramStatus(IProgramStatus* status);

// The progress shown kept for the scope's life and shown again at its end.
class TProgressSuspension {
public:
    TProgressSuspension() : status_(GetProgramStatus()) {
        if (status_ != nullptr) status_->SuspendProgress();
    }
    ~TProgressSuspension() {
        if (status_ != nullptr) status_->ResumeProgress();
    }
    TProgressSuspension(const TProgressSuspension&) = delete;
    TProgressSuspension& operator=(const TProgressSuspension&) = delete;

private:
    IProgramStatus* status_;  // observed
};
