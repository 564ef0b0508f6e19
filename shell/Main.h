#pragma once
// The main window, as far as the documents talk to it: the deferred refresh
// of menus, toolbars, document bar and status bar, the status bar's progress
// mode, the document to activate after a linked undo or redo, and the
// safe-copy timer.

#include <algorithm>
#include <memory>

#include "platform/rtl/SysTypes.h"

class TDoc;
class TTimer;

class TMainForm {
public:
    TMainForm();
    ~TMainForm();
    TMainForm(const TMainForm&) = delete;
    TMainForm& operator=(const TMainForm&) = delete;

    // The safe-copy timer: every "AutoSave" minutes (0: off) each open
    // document writes its safe copy when one is due. Call again after the
    // setting changed.
    void UpdateSafeCopyTimer();
    static void SaveSafeCopies();

    // Sets the flag that the idle handler's next pass refreshes by.
    void RequestUIUpdate() { UIUpdatePending = true; }
    // Carries out a pending refresh at once.
    void UpdateUI() { UIUpdatePending = false; }

    // Progress mode of the status bar: 0 .. maximum, with a message.
    void BeginProgress(Integer maximum, const AnsiString& message) {
        ProgressActive = true;
        ProgressMax = maximum;
        ProgressPosition = 0;
        ProgressMessage = message;
    }
    void SetProgressPosition(Integer position) { ProgressPosition = std::clamp(position, 0, std::max(ProgressMax, 0)); }
    void EndProgress(bool showFull) {
        if (showFull) ProgressPosition = ProgressMax;
        ProgressActive = false;
    }

    bool UIUpdatePending = false;
    bool StatusRefreshPending = false;
    // Set by every selection change.
    bool SelectionMoved = false;
    bool ProgressActive = false;
    Integer ProgressMax = 0;
    Integer ProgressPosition = 0;
    AnsiString ProgressMessage;
    TDoc* DocToActivate = nullptr;

private:
    std::unique_ptr<TTimer> safeCopyTimer_;
};

// The main window; nullptr before it exists and after it is gone.
TMainForm* GetMainForm();
void SetMainForm(TMainForm* form);
