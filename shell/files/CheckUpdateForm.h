#pragma once
// The "Check for Updates" dialog: Continue fetches the update description
// from the update host and lists the releases newer than the running one
// (or says there are none, or offers the beta page); Update downloads the
// newest setup program and its signature on a thread of its own, the
// progress bar following, and once both are in queues the setup to run
// after the program ends only when its signature verifies under the
// publisher's key ("Internal" "PublisherKey"). Closing during the download
// asks first; stopping deletes what came.

#include <atomic>
#include <memory>
#include <thread>

#include "foundation/forms/FormEx.h"
#include "platform/gui/Bevel.h"
#include "platform/gui/Button.h"
#include "platform/gui/CheckBox.h"
#include "platform/gui/Label.h"
#include "platform/gui/Memo.h"
#include "platform/gui/PaintBox.h"
#include "platform/gui/Timer.h"
#include "platform/rtl/SysTypes.h"

class TBitmap;

class TCheckUpdateForm : public TFormEx {
public:
    // The update host's address (scheme, host and the folder the
    // description and setups are in, with a trailing "/").
    explicit TCheckUpdateForm(const AnsiString& updateHost);
    ~TCheckUpdateForm() override;

    // How the setup's download stands.
    // Asking: the download's thread waits for the answer to a Retry
    // question that the timer shows.
    enum class TDownload { Idle, Running, Asking, Done, Failed };

    void ContinueBtnClick();
    void MoreDetailsBtnClick();
    void UpdtBtnClick();
    // Every 100 ms: the progress bar, and the end of a download.
    void TimerTick();
    // Asks before a running download is stopped; false keeps the form.
    bool CloseQuery() override;

    TDownload DownloadState() const { return download_.load(); }
    // Where the setup is downloaded to (its signature beside it, ".sig").
    const AnsiString& SetupFile() const { return setupFile_; }

    // The program's update picture, resampled to the control's height
    // (the control as wide as the picture then is).
    TPaintBox LogoImg;
    TBevel Frame;
    TLabel IntroLbl, NewVerFoundLbl, UpdtPromptLbl, PreparingLbl;
    TCheckBox AutoCheckChkBx;
    TMemo DetailsMemo;
    TPaintBox ProgressBar;
    TButton ContinueBtn, UpdtBtn, MoreDetailsBtn, CloseBtn;

private:
    // Ends a running download and waits for its thread; deletes the
    // partial files.
    void StopDownload();
    void DownloadFinished();

    std::unique_ptr<TBitmap> logo_;
    const AnsiString host_;
    AnsiString setupPath_;  // on the update host
    AnsiString setupFile_;  // the local copy
    bool closingAllowed_ = true;
    // While a question of the form shows, the timer leaves the download's
    // end for later.
    bool asking_ = false;
    std::atomic<TDownload> download_{TDownload::Idle};
    // The question the download's thread asks (written before the state
    // becomes Asking) and the answer (set before it leaves Asking).
    AnsiString question_;
    std::atomic<bool> retry_{false};
    std::atomic<bool> stop_{false};
    // Raised while the form asks whether to abort: the download waits.
    std::atomic<bool> paused_{false};
    std::atomic<Int64> done_{0}, total_{-1};
    std::thread worker_;
    TTimer timer_;
};

// Runs the dialog against the update host and notes the day of the check
// whatever comes of it.
void RunUpdateCheck(const AnsiString& updateHost);
// Whether the monthly check is on and the last check was 30 days ago or
// longer (in day-index units of about a day).
bool IsUpdateCheckDue(Integer today);
// The program's update host.
extern const char* const UpdateHost;
