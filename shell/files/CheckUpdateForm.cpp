// The "Check for Updates" dialog and its download thread.

#include "shell/files/CheckUpdateForm.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <initializer_list>
#include <thread>

#include "foundation/forms/MessageDlg.h"
#include "foundation/graphics/DrawUtils.h"
#include "foundation/settings/Options.h"
#include "foundation/sound/SoundEvents.h"
#include "foundation/sound/SoundManager.h"
#include "foundation/system/AppDataFolders.h"
#include "foundation/system/FilesAndSystem.h"
#include "foundation/system/ShellUtils.h"
#include "foundation/system/VersionNumber.h"
#include "foundation/text/CodePages.h"
#include "foundation/text/DateTimeFormatInfo.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/DialogFont.h"
#include "platform/gui/Gdi.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/MulDiv.h"
#include "platform/sys/Files.h"
#include "platform/text/Locale.h"
#include "shell/mainwindow/Main.h"
#include "shell/files/ContactingForm.h"
#include "shell/files/HttpDownload.h"
#include "shell/files/UpdateCheck.h"

// Runs the update dialog in two stages and the download behind it. The first stage fetches a text
// description on the form's own thread and compares its releases with the running version; newer
// ones switch the same form over to the list and the Update button. The second stage downloads the
// setup and its signature on a worker thread, which speaks to the form through the atomic state,
// counts and flags. The form's timer polls that state, shows the worker's questions and handles
// the end. The worker must be joined before the form's members go, which StopDownload and
// DownloadFinished see to.
const char* const UpdateHost = "http://update.quorvane.example/";

namespace {

// Bit 4 of the internal flags: remind of the check once a month.
constexpr Integer MonthlyUpdateCheck = 0x10;
// Passed to the description fetch as well as to both downloads of the update, so a change here
// affects the wait on the form's thread too.
constexpr long UpdateTimeoutMs = 30000;
// The modal result of a question's Retry button.
constexpr int RetryResult = 4;
// The first beta number above the running version.
constexpr Int64 FirstNewerBeta = 40002003;
// The running version is appended as it stands, so the address has to end with the open query
// parameter.
const char* const ReleaseNotesPage = "http://www.quorvane.example/en/news/release_notes.php?v=";

// A release's YYYYMMDD as a short date; a number that is no date shows as
// it is.
AnsiString ReleaseDateText(Integer yyyymmdd) {
    // The digits are split by division: 20071340 gives year 2007, month 13 and day 40, which
    // TryEncodeDate refuses, so the text "20071340" comes back unchanged.
    TDateTime date = 0;
    if (!TryEncodeDate(static_cast<Word>(yyyymmdd / 10000), static_cast<Word>(yyyymmdd / 100 % 100),
                       static_cast<Word>(yyyymmdd % 100), date))
        return std::to_string(yyyymmdd);
    return FormatDateTimeForLanguage(GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE), GetUserDefaultLangID(),
                                     date);
}

// The releases as the details list them, newest first.
AnsiString ReleaseList(const std::vector<TUpdateRelease>& releases) {
    AnsiString text;
    // Keeps the order of the vector it is given. The result is UTF-8 joined with CR LF line ends,
    // and the caller converts it to wide text for the memo.
    for (const TUpdateRelease& r : releases)
        text += Format("Version %s (released on %s)", r.Version, ReleaseDateText(r.ReleaseDate)) + "\r\n-------\r\n" +
                r.Details + "\r\n\r\n";
    return text;
}

// The picture resource "CHK4UPDATES" resampled to the height, its width
// in proportion; nullptr when the resource is missing or unreadable.
std::unique_ptr<TBitmap> ResampledLogo(int height) {
    TBitmap picture;
    // A picture that cannot be loaded costs the dialog only its logo: the exception ends here and
    // the paint handler leaves the area blank.
    try {
        LoadPngResource("CHK4UPDATES", picture);
    } catch (const std::exception&) {
        return nullptr;
    }
    // Guards the division by the picture's height below and refuses a bitmap without area.
    if (picture.Width() <= 0 || picture.Height() <= 0 || height <= 0) return nullptr;
    auto logo = std::make_unique<TBitmap>();
    // A picture of 200 by 400 at height 260 becomes 130 wide. The lower bound of 1 keeps a very
    // narrow picture from rounding to no width.
    logo->SetSize(std::max(1, MulDiv(picture.Width(), height, picture.Height())), height);
    HDC dc = logo->Canvas().Handle();
    // HALFTONE averages the source pixels when shrinking; the default mode would drop or combine
    // lines and spoil the picture.
    SetStretchBltMode(dc, HALFTONE);
    StretchBlt(dc, 0, 0, logo->Width(), logo->Height(), picture.Canvas().Handle(), 0, 0, picture.Width(),
               picture.Height(), SRCCOPY);
    return logo;
}

void SetShown(std::initializer_list<TControl*> controls, bool visible) {
    for (TControl* c : controls) c->SetVisible(visible);
}

}  // namespace

TCheckUpdateForm::TCheckUpdateForm(const AnsiString& updateHost) : host_(updateHost) {
    ReadState(477, 280);
    SetCaption("Check for Updates");
    PlaceDesigned(LogoImg, *this, 10, 10, 90, 260);
    // Needs the placed control, because the logo is resampled to the height the box has on this
    // screen and not to the design height of 260.
    logo_ = ResampledLogo(LogoImg.Height());
    if (logo_ != nullptr) LogoImg.SetBounds(LogoImg.Left(), LogoImg.Top(), logo_->Width(), LogoImg.Height());
    // Fills the background even without a logo, then centres the bitmap, which is already at its
    // final size and is copied without stretching.
    LogoImg.OnPaint = [this](TPaintBox&, HDC dc, const RECT& client) {
        FillSysColor(dc, client, COLOR_BTNFACE);
        if (logo_ == nullptr) return;
        BitBlt(dc, (client.right - logo_->Width()) / 2, (client.bottom - logo_->Height()) / 2, logo_->Width(),
               logo_->Height(), logo_->Canvas().Handle(), 0, 0, SRCCOPY);
    };
    PlaceDesigned(Frame, *this, 110, 10, 360, 228);
    PlaceDesigned(IntroLbl, *this, 120, 20, 340, 170);
    IntroLbl.SetCaption(
        "When you press the Continue button below, Quorvane will attempt to connect to our Web server to check for "
        "newer releases of Quorvane.\r\r\r\rClick Continue to check for updates now,\ror click Close if you do not "
        "wish to do the checking at present.");
    PlaceDesigned(AutoCheckChkBx, *this, 120, 205, 340, 18);
    AutoCheckChkBx.SetCaption("&Remind me to check for updates on a monthly basis");
    AutoCheckChkBx.CaptionFont = GetBoldDialogFont();
    // The box mirrors the stored flag; the destructor writes it back, so the option changes when
    // the form goes and not on the click.
    AutoCheckChkBx.SetChecked((Options.Internal.Flags & MonthlyUpdateCheck) != 0);
    PlaceDesigned(NewVerFoundLbl, *this, 120, 20, 340, 54);
    NewVerFoundLbl.CaptionFont = GetBoldDialogFont();
    PlaceDesigned(DetailsMemo, *this, 120, 76, 340, 123);
    DetailsMemo.ReadOnly = true;
    PlaceDesigned(UpdtPromptLbl, *this, 120, 207, 340, 16);
    UpdtPromptLbl.SetCaption("Click Update to continue.");
    UpdtPromptLbl.CaptionFont = GetBoldDialogFont();
    PlaceDesigned(PreparingLbl, *this, 120, 40, 340, 16);
    PreparingLbl.SetCaption("Preparing the Quorvane update. Please wait...");
    PreparingLbl.CaptionFont = GetBoldDialogFont();
    PlaceDesigned(ProgressBar, *this, 120, 180, 340, 16);
    ProgressBar.OnPaint = [this](TPaintBox&, HDC dc, const RECT& client) {
        FillSysColor(dc, client, COLOR_BTNFACE);
        FrameSysColor(dc, client, COLOR_BTNSHADOW);
        // Both counts are read once, so that the test and the division below use the same total
        // even while the worker updates them.
        const Int64 total = total_.load(), done = done_.load();
        // The total is -1 until the worker reports one, and until then only the empty frame is
        // drawn.
        if (total <= 0) return;
        RECT bar = client;
        InflateRect(bar, -2, -2);
        // With 336 pixels inside the frame, 25 of 100 bytes fill 84. The product is formed in 64
        // bits, and the minimum keeps a count above the total from running past the frame.
        bar.right = bar.left + static_cast<int>((bar.right - bar.left) * std::min(done, total) / total);
        FillSysColor(dc, bar, COLOR_HIGHLIGHT);
    };
    // Hides the controls of the later stages, which share the frame's area with the introduction.
    // ContinueBtnClick and UpdtBtnClick switch them in.
    SetShown({&NewVerFoundLbl, &DetailsMemo, &UpdtPromptLbl, &PreparingLbl, &ProgressBar, &UpdtBtn, &MoreDetailsBtn},
         false);

    PlaceDesigned(MoreDetailsBtn, *this, 110, 248, 100, 23);
    MoreDetailsBtn.SetCaption("More Details...");
    MoreDetailsBtn.OnClick = [this](TButton&) { MoreDetailsBtnClick(); };
    // Both buttons take the same place, so no more than one of them may be visible at a time.
    for (TButton* b : {&ContinueBtn, &UpdtBtn}) PlaceDesigned(*b, *this, 290, 248, 85, 23);
    ContinueBtn.SetCaption("Continue >");
    ContinueBtn.Default = true;
    ContinueBtn.OnClick = [this](TButton&) { ContinueBtnClick(); };
    UpdtBtn.SetCaption("Update >");
    UpdtBtn.OnClick = [this](TButton&) { UpdtBtnClick(); };
    PlaceDesigned(CloseBtn, *this, 385, 248, 85, 23);
    CloseBtn.SetCaption("Close");
    CloseBtn.Cancel = true;
    // The modal result 2 is the value the handlers below also set to end the dialog.
    CloseBtn.ModalResult = 2;

    timer_.SetInterval(100);
    timer_.SetOnTimer([this](TTimer&) { TimerTick(); });
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
              Width(), Height());
}

// The timer is stopped first, so that no tick acts on a form being taken down. StopDownload then
// joins the worker, which uses this object and whose std::thread may not be destroyed while
// joinable. The reminder choice is stored however the dialog was closed.
TCheckUpdateForm::~TCheckUpdateForm() {
    timer_.SetEnabled(false);
    StopDownload();
    if (AutoCheckChkBx.Checked()) Options.Internal.Flags |= MonthlyUpdateCheck;
    else Options.Internal.Flags &= ~MonthlyUpdateCheck;
}

// Fetches and evaluates the description while the form waits. Newer releases keep the dialog open
// with the Update button; a failed fetch, an up-to-date program or a beta answer ends it through
// ModalResult.
void TCheckUpdateForm::ContinueBtnClick() {
    CloseBtn.SetCaption("Cancel");
    const AnsiString file = MakeTempFileName(".txt");
    bool fetched = false;
    {
        // The block limits the waiting window's life to the fetch, so it is gone before any result
        // or message appears. ShowNow must come before the download, since the download call
        // blocks this thread and its painting.
        TContactingForm contacting(Caption(), HostOfUrl(host_));
        contacting.ShowNow();
        fetched = DownloadFileWithRetries(host_ + "update_quorvane_en.txt", file, 0, UpdateTimeoutMs);
    }
    if (!fetched) {
        ModalResult = 2;
        return;
    }
    const TUpdateDescription description = ReadUpdateDescription(file);
    DeleteFile(file);
    // The host address ends with "/", so leading slashes are removed before the two are joined:
    // "/setup.exe" becomes "setup.exe". UpdtBtnClick uses the path later.
    setupPath_ = description.SetupPath;
    while (!setupPath_.empty() && setupPath_.front() == '/') setupPath_.erase(0, 1);
    const std::vector<TUpdateRelease> newer = NewerReleases(description, RunningVersion);
    if (!newer.empty()) {
        SetShown({&IntroLbl, &AutoCheckChkBx, &ContinueBtn}, false);
        // The default role moves from Continue to Update, so that Enter acts on the visible
        // button.
        ContinueBtn.Default = false;
        NewVerFoundLbl.SetCaption(Format("Version %s of Quorvane is available.\rCompared to your current version of "
                                         "Quorvane, this latest version of Quorvane contains the following changes:",
                                         newer.front().Version));
        DetailsMemo.SetWideText(Utf8ToWide(ReleaseList(newer)));
        SetShown({&NewVerFoundLbl, &DetailsMemo, &UpdtPromptLbl, &MoreDetailsBtn, &UpdtBtn}, true);
        UpdtBtn.Default = true;
        UpdtBtn.SetFocus();
        PlayEventSound(seInformationMsg);
        return;
    }
    // Reached only without a newer public release. A beta number of 40002002 still counts as up to
    // date, 40002003 is offered. The bound is a constant, so it has to be kept in step with the
    // running version.
    if (VersionToNumber(description.BetaVersion) < FirstNewerBeta) {
        ShowMessageDlg("You are using the latest version of Quorvane.\r\rPlease try checking at a later date.",
                       mtInformation, mbOK);
    } else if (ShowMessageDlg(Format("You are using the latest public version of Quorvane.\r\rBut a new beta version "
                                     "of Quorvane - %s - is available for download from our site.\r\rWould you like "
                                     "to visit the Betatesting page of the Quorvane site for information on this new "
                                     "beta version?",
                                     description.BetaVersion),
                              mtConfirmation, mbYes | mbNo) == IDYES) {
        OpenHyperlink(description.BetaUrl);
    }
    ModalResult = 2;
}

void TCheckUpdateForm::MoreDetailsBtnClick() { OpenHyperlink(AnsiString(ReleaseNotesPage) + RunningVersion); }

// Switches the form to its progress view and starts the worker. The state, counts and stop flag
// are reset before the thread exists, so it cannot see values left from before.
void TCheckUpdateForm::UpdtBtnClick() {
    SetShown({&NewVerFoundLbl, &DetailsMemo, &UpdtPromptLbl, &MoreDetailsBtn}, false);
    UpdtBtn.SetEnabled(false);
    SetShown({&PreparingLbl, &ProgressBar}, true);
    // Makes CloseQuery ask before closing while the download runs.
    closingAllowed_ = false;
    setupFile_ = GetTempFolder() + "Quorvane Word Processor Setup";
    stop_ = false;
    done_ = 0;
    // Marks the size as unknown, so the bar stays empty until the first progress report.
    total_ = -1;
    download_ = TDownload::Running;
    // The thread touches only the flags, the counts and its own files;
    // message boxes belong to this thread, so the Retry questions wait
    // for the timer to show them.
    worker_ = std::thread([this, url = host_ + setupPath_, file = setupFile_] {
        const auto progress = [this](const TFileDownloadProgress& p) {
            done_ = p.Done;
            total_ = p.Total;
        };
        const auto ask = [this](const AnsiString& text) {
            // The plain string is written before the atomic state changes; the timer reads it only
            // after seeing Asking, so the two threads do not touch it at the same time.
            question_ = text;
            download_ = TDownload::Asking;
            // Waits until the timer moves the state away from Asking. Testing the stop flag as
            // well lets StopDownload join the thread even when the question is never answered.
            while (download_.load() == TDownload::Asking && !stop_.load())
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            return retry_.load() && !stop_.load();
        };
        // The signature is fetched only after the setup has arrived. It reports no progress, so
        // the bar keeps the setup's last counts.
        const bool done =
            DownloadFileWithRetries(url, file, dlQuiet, UpdateTimeoutMs, progress, &stop_, ask, &paused_) &&
            DownloadFileWithRetries(url + ".sig", file + ".sig", dlQuiet, UpdateTimeoutMs, {}, &stop_, ask, &paused_);
        // The worker's last access to the form; a join after this state is seen waits only for the
        // thread to return.
        download_ = done ? TDownload::Done : TDownload::Failed;
    });
}

void TCheckUpdateForm::TimerTick() {
    // Message boxes keep dispatching messages, so ticks arrive while one is open. Returning here
    // prevents a second question or the end of the download from being handled beneath it.
    if (asking_) return;
    const TDownload state = download_.load();
    if (state == TDownload::Running) ProgressBar.Invalidate();
    else if (state == TDownload::Asking) {
        asking_ = true;
        // The answer is stored before the state returns to Running, because that change releases
        // the worker to read it.
        retry_ = ShowMessageDlg(question_, mtError, mbAbort | mbRetry) == RetryResult;
        asking_ = false;
        download_ = TDownload::Running;
    } else if (state == TDownload::Done) DownloadFinished();
    else if (state == TDownload::Failed) {
        // Failed is not Idle, so StopDownload treats the download as pending and deletes the
        // partial files.
        StopDownload();
        ModalResult = 2;
    }
}

void TCheckUpdateForm::DownloadFinished() {
    if (worker_.joinable()) worker_.join();
    // Idle tells later ticks that nothing is left to do and tells StopDownload in the destructor
    // to keep the files.
    download_ = TDownload::Idle;
    closingAllowed_ = true;
    ModalResult = 2;
    const AnsiString key = PublisherKeyPem(Options.Internal.PublisherKey);
    const AnsiString signature = setupFile_ + ".sig";
    // Checked before the question, so that nothing unsigned is offered.
    if (!VerifySignatureFile(setupFile_, signature, key)) {
        DeleteFile(setupFile_);
        DeleteFile(signature);
        ShowErrorMessage("The downloaded update does not carry a valid signature of its publisher and was not "
                         "installed.");
        return;
    }
    asking_ = true;
    const int answer = ShowMessageDlg("Quorvane needs to be closed now for the update process to continue.\rThis "
                                      "will be done automatically after you have pressed the OK button.",
                                      mtInformation, mbOK | mbCancel);
    asking_ = false;
    // Cancel skips the queueing and leaves the downloaded files in place. The main form is closed
    // only when the setup was really queued.
    if (answer != IDOK || !QueueVerifiedSetup(setupFile_, signature, key, AppExeFolder())) return;
    if (TMainForm* main = GetMainForm()) main->Close();
}

// Can be called more than once: after the first call the state is Idle and the thread no longer
// joinable, so a second one deletes nothing.
void TCheckUpdateForm::StopDownload() {
    // A download not dealt with yet leaves nothing behind; a setup the
    // form has dealt with (kept by Cancel, or queued) stays.
    const bool pending = download_.load() != TDownload::Idle;
    stop_ = true;
    // The files are deleted after the join, when the worker can no longer be writing them.
    if (worker_.joinable()) worker_.join();
    if (pending) {
        DeleteFile(setupFile_);
        DeleteFile(setupFile_ + ".sig");
    }
    // Set after the join, since the worker ends by storing Done or Failed and would otherwise
    // overwrite it.
    download_ = TDownload::Idle;
    closingAllowed_ = true;
}

bool TCheckUpdateForm::CloseQuery() {
    if (download_.load() == TDownload::Running && !closingAllowed_) {
        asking_ = true;
        // Holds the download while the user decides, and asking_ holds back the timer in the same
        // time.
        paused_ = true;
        const bool abort = ShowMessageDlg("Do you really want to abort updating Quorvane?", mtConfirmation,
                                          mbYes | mbNo) == IDYES;
        // The stop flag is raised before the pause is lifted, so the worker does not resume the
        // transfer in between.
        if (abort) stop_ = true;
        paused_ = false;
        asking_ = false;
        if (!abort) {
            // Clears the result that the Close button set, so the modal loop goes on with the
            // download.
            ModalResult = 0;
            return false;
        }
        StopDownload();
    }
    return TFormEx::CloseQuery();
}

bool IsUpdateCheckDue(Integer today) {
    constexpr Integer monthDays = 30;
    // With the last check on day 100, day 129 is not yet due and day 130 is.
    return (Options.Internal.Flags & MonthlyUpdateCheck) != 0 && today - Options.Internal.LastChkForUpd >= monthDays;
}

// The inner block destroys the form first, so its thread has ended and its reminder flag is stored
// before the day is noted.
void RunUpdateCheck(const AnsiString& updateHost) {
    {
        TCheckUpdateForm form(updateHost);
        form.ShowModal();
    }
    Options.Internal.LastChkForUpd = DateToDayIndex(Date());
}
