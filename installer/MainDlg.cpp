/*
 * Drives the setup wizard: one form holds the controls of eight pages, 0 to 7. GoToPage checks a
 * move, does the work tied to the new page and has ShowPage swap the visible controls. The choices
 * live in plan_; they start from the registry and are updated from the controls on the way. Page 5
 * starts the worker thread, and PollWorker follows it through the shared status record and moves
 * on when it is done. FinishRun ends the worker before it saves the settings and the log.
 */
#include "installer/MainDlg.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>

#include "foundation/app/SingleInstance.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/graphics/DrawUtils.h"
#include "foundation/system/AppDataFolders.h"
#include "foundation/system/FilesAndSystem.h"
#include "installer/AttachFiles.h"
#include "installer/InstallLog.h"
#include "installer/InstallThread.h"
#include "installer/WizardLayout.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/DialogFont.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/User.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/PathParts.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/TextTrim.h"
#include "platform/sys/Drives.h"
#include "platform/sys/Files.h"
#include "platform/sys/SpecialFolders.h"

namespace {

using namespace WizardLayout;

constexpr const char* RunningMessage =
    "A copy of Quorvane Word Processor is already running on your system.\r"
    "Please close any running instance(s) of Quorvane Word Processor, then click OK in this dialog.";

// Indexed by page number, so the order must match pages_ and the cases of GoToPage.
constexpr const char* PageTitles[8] = {
    "Welcome to the Quorvane Word Processor Setup",
    "License Agreement",
    "Choose Destination Folder",
    "Select Components",
    "Ready to Install",
    "Installing",
    "Associate With Document Types",
    "Installation Complete",
};

// Box i pairs this caption with AssocLetterOf[i]. MakeAssociationsAndShortcuts has its own table
// from letters to file types, so a new type needs an entry there too.
constexpr const char* AssocCaptions[4] = {"RTF Documents", "Encrypted COD Documents", "MS Word DOC Documents",
                                          "MS Word DOCX Documents"};
constexpr char AssocLetterOf[4] = {'A', 'B', 'C', 'D'};

bool RegistryFlag(TRegistry& r, const char* name, bool absent) {
    const std::optional<Integer> v = r.ReadInteger(name);
    return v ? *v != 0 : absent;
}

// Later sources win. The saved folder counts only if it still exists, else the default is taken,
// and a "-d" parameter replaces either without that test: "-d/media/usb/q" gives "/media/usb/q".
TInstallChoices ReadChoices(const AnsiString& firstParameter) {
    TInstallChoices c;
    TRegistry r(HKEY_CURRENT_USER);
    const bool open = r.OpenKey(InstallKey, true);
    // Installing for all users needs the rights to write there.
    c.InstallToAll = open ? RegistryFlag(r, "INSTALLTOALL", geteuid() == 0) : geteuid() == 0;
    c.DestDir = open ? r.ReadString("MAINDIR").value_or(AnsiString()) : AnsiString();
    if (c.DestDir.empty() || !FolderExists(c.DestDir)) c.DestDir = DefaultDestination(c.InstallToAll);
    if (firstParameter.compare(0, 2, "-d") == 0) c.DestDir = firstParameter.substr(2);
    // A missing value has all these bits set, so a first installation starts with every component
    // ticked. A saved 10 (binary 1010) ticks 1 and 3, and component 0 is added regardless.
    const Integer bits = open ? r.ReadInteger("COMPS (1.6.6.2)").value_or(0x7FFFFFFF) : 0x7FFFFFFF;
    for (int i = 0; i < 6; ++i) c.Components[i] = i == 0 || (bits & (1 << i)) != 0;
    if (open) {
        c.DesktopShortcut = RegistryFlag(r, "DSKSHORTCUT", true);
        c.Launch = RegistryFlag(r, "LAUNCH", true);
        c.AssocLetters = r.ReadString("EXTENSIONS").value_or(AnsiString("B"));
    }
    // Opened without creating the key. If the key or the value is missing, LastRunVer stays at
    // 0x7FFFFFFF, which BuildFileList treats as no old version to upgrade.
    TRegistry internal(HKEY_CURRENT_USER);
    if (internal.OpenKey("\\Software\\Quorvane Word Processor\\Internal", false))
        c.LastRunVer = internal.ReadInteger("LastRunVer").value_or(0x7FFFFFFF);
    return c;
}

// The nearest folder of the path that exists, for the free space of its drive.
AnsiString ExistingFolderOf(AnsiString path) {
    while (!path.empty() && !DirectoryExists(path)) {
        const auto slash = path.rfind(PathDelim);
        // Cuts one folder per turn: a missing "/opt/quorvane" becomes "/opt". A path with no
        // further parent becomes "/", which exists and so ends the loop.
        path = slash == AnsiString::npos || slash == 0 ? AnsiString("/") : path.substr(0, slash);
    }
    return path.empty() ? AnsiString("/") : path;
}

// Draws the PNG resource at the box's top left; nothing when it is missing.
void PaintPicture(const char* name, HDC dc) {
    TBitmap picture;
    try {
        LoadPngResource(name, picture);
    } catch (const std::exception&) {
        return;
    }
    BitBlt(dc, 0, 0, picture.Width(), picture.Height(), picture.Canvas().Handle(), 0, 0, SRCCOPY);
}

}  // namespace

TMainDlgForm::TMainDlgForm(TAttachedFiles& files, const AnsiString& firstParameter)
    : files_(files), plan_(files, ReadChoices(firstParameter)) {
    // Tab, access keys, Enter (Next) and Esc (Cancel) work as in any dialog.
    DialogNavigation = true;
    SetCaption("Quorvane Word Processor - Setup");
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - ClientWidth) / 2, (GetSystemMetrics(SM_CYSCREEN) - ClientHeight) / 2,
              ClientWidth, ClientHeight);
    // During the installation this is called on the worker thread, which must not show a dialog
    // itself. The question travels through the status record, and PollWorker serves it on the main
    // thread when it sees state 5.
    files_.AskWriteError = [](const AnsiString& message) {
        return ShowMessageFromThread(message, mtError, mbAbort | mbRetry | mbIgnore);
    };

    auto place = [this](TControl& c, int left, int top, int width, int height) {
        c.SetParent(this);
        c.SetBounds(left, top, width, height);
    };
    // The page title in the white band, the small logo at its right and
    // the tall picture beside the pages.
    place(TitleLbl, TitleLeft, TitleTop, ClientWidth - TitleLeft - 70, 20);
    TitleLbl.BackColor = COLOR_WINDOW;
    TitleLbl.CaptionFont = GetBoldDialogFont();
    TitleLbl.TextColor = RGB(0, 0, 128);
    place(LogoSmallImg, ClientWidth - 44 - 10, (BandHeight - 44) / 2, 44, 44);
    LogoSmallImg.OnPaint = [](TPaintBox&, HDC dc, const RECT&) { PaintPicture("LOGOSMALL", dc); };
    place(LogoImg, LogoLeft, LogoTop, 100, 230);
    LogoImg.OnPaint = [](TPaintBox&, HDC dc, const RECT&) { PaintPicture("LOGO", dc); };
    place(BackBtn, BackLeft, ButtonTop, ButtonWidth, ButtonHeight);
    place(NextBtn, NextLeft, ButtonTop, ButtonWidth, ButtonHeight);
    place(CancelBtn, CancelLeft, ButtonTop, ButtonWidth, ButtonHeight);
    BackBtn.SetCaption("< &Back");
    NextBtn.Default = true;
    CancelBtn.Cancel = true;
    CancelBtn.SetCaption("Cancel");
    BackBtn.OnClick = [this](TButton&) { GoToPage(page_, page_ - 1); };
    NextBtn.OnClick = [this](TButton&) { GoToPage(page_, page_ + 1); };
    // Close goes through CloseQuery, so Cancel and Esc lead to the same question as closing the
    // window.
    CancelBtn.OnClick = [this](TButton&) { Close(); };

    const AnsiString title = ProgramTitle;
    place(WelcomeLbl, PageLeft, PageTop, PageWidth, 150);
    WelcomeLbl.SetCaption("This program will install " + title + " (version 4.0.2.2) on your computer.\r\r\r\r\r"
                          "Click Next to continue. Click Cancel to quit Setup.");

    place(LicenseLbl, PageLeft, PageTop, PageWidth, 18);
    LicenseLbl.SetCaption("Please read the following License Agreement:");
    place(LicenseMemo, PageLeft, PageTop + 22, PageWidth, 170);
    LicenseMemo.ReadOnly = true;
    place(LicenseChkBx, PageLeft, PageTop + 200, PageWidth, CheckBoxHeight);
    LicenseChkBx.SetCaption("I &accept all the terms of the above License Agreement");
    LicenseChkBx.SetChecked(true);

    place(DestDirLbl, PageLeft, PageTop, PageWidth, 36);
    DestDirLbl.SetCaption("Specify the &folder where you want to install Quorvane Word Processor:");
    place(DestDirEdt, PageLeft, DestEditTop, PageWidth, DestEditHeight);
    place(DestDirLstBx, PageLeft, FolderListTop, PageWidth, FolderListHeight);
    DestDirLstBx.ItemHeight = FolderRowHeight;
    DestDirLstBx.OnClick = [this](TListBox&) { DestDirLstBxChange(); };
    DestDirLstBx.OnChange = [this](TFolderListBox&) { DestDirLstBxChange(); };
    place(DestDirCmbBx, PageLeft, DriveBoxTop, PageWidth, 21);
    DestDirCmbBx.Style = TComboBoxStyle::csDropDownList;
    DestDirCmbBx.OnChange = [this](TComboBox&) { DriveChosen(); };

    place(SelCompLbl, PageLeft, PageTop, PageWidth, 48);
    SelCompLbl.SetCaption("Uncheck boxes for the &components that you do not wish to install or upgrade (the "
                          "required disk space is displayed on the right):");
    for (int i = 0; i < 6; ++i) {
        place(SelCompChkBx[i], PageLeft, ComponentTop + i * ComponentRowHeight, ComponentBoxWidth, CheckBoxHeight);
        SelCompChkBx[i].SetCaption(Components[i].Caption);
        SelCompChkBx[i].SetChecked(plan_.Choices().Components[i]);
        // A tick changes only the sum; the row sizes stay as they were computed on entering the
        // page.
        SelCompChkBx[i].OnClick = [this](TCheckBox&) { UpdateDiskSpace(); };
        place(SelCompSizeLbl[i], PageLeft + ComponentBoxWidth, ComponentTop + i * ComponentRowHeight + 2,
              PageWidth - ComponentBoxWidth, CheckBoxHeight);
    }
    // The program itself is always installed.
    SelCompChkBx[0].SetChecked(true);
    // Ticked and locked, so UpdateDiskSpace counts it and StartInstallation copies it like the
    // other boxes.
    SelCompChkBx[0].SetEnabled(false);
    const int spaceTop = ComponentTop + 6 * ComponentRowHeight + 8;
    place(SelCompDiskSpaceReqLbl, PageLeft, spaceTop, 200, 18);
    SelCompDiskSpaceReqLbl.SetCaption("Required disk space:");
    place(SelCompDiskSpaceReqLbl2, PageLeft + 200, spaceTop, PageWidth - 200, 18);
    place(SelCompDiskSpaceAvailLbl, PageLeft, spaceTop + 20, 200, 18);
    SelCompDiskSpaceAvailLbl.SetCaption("Available disk space:");
    place(SelCompDiskSpaceAvailLbl2, PageLeft + 200, spaceTop + 20, PageWidth - 200, 18);

    place(StartLbl, PageLeft, PageTop, PageWidth, 80);
    StartLbl.SetCaption("You are now ready to install Quorvane Word Processor.\r\rClick Next to begin installation. "
                        "Click Back if you want to review or change installation settings.");
    place(InstallToAllChkBx, PageLeft, ReadyBoxTop, PageWidth, CheckBoxHeight);
    InstallToAllChkBx.SetCaption("Install for &anyone who uses this computer");
    InstallToAllChkBx.SetChecked(plan_.Choices().InstallToAll);
    place(DesktopChkBx, PageLeft, ReadyBoxTop + CheckRowHeight, PageWidth, CheckBoxHeight);
    DesktopChkBx.SetCaption("Create a &Desktop shortcut");
    DesktopChkBx.SetChecked(plan_.Choices().DesktopShortcut);

    place(InstallingLbl, PageLeft, PageTop, PageWidth, 18);
    InstallingLbl.SetCaption("Installing");
    place(InstallingLbl2, PageLeft, PageTop + 22, PageWidth, 18);
    place(InstallingWaitLbl, PageLeft, PageTop + 44, PageWidth, 18);
    InstallingWaitLbl.SetCaption("Please wait...");
    place(InstallingProgressBar, PageLeft, PageTop + 70, PageWidth, 18);

    place(AssocLbl, PageLeft, PageTop, PageWidth, 48);
    AssocLbl.SetCaption("Please check the document types that you want to associate with Quorvane Word Processor:");
    for (int i = 0; i < 4; ++i) {
        place(AssocChkBx[i], PageLeft, AssocBoxTop + i * CheckRowHeight, PageWidth, CheckBoxHeight);
        AssocChkBx[i].SetCaption(AssocCaptions[i]);
    }

    place(FinishLbl, PageLeft, PageTop, PageWidth, 80);
    FinishLbl.SetCaption(title + " 4.0.2.2 has been successfully installed on your system.\r\r"
                                 "Click Finish to exit this Setup.");
    place(FinishChkBx, PageLeft, FinishBoxTop, PageWidth, CheckBoxHeight);
    FinishChkBx.SetCaption("&Launch Quorvane Word Processor");
    FinishChkBx.SetChecked(plan_.Choices().Launch);

    // The index is the page number. ShowPage can show or hide only what is listed here, so a
    // control left out would stay visible on all pages. The component and association boxes are
    // added in the loops below.
    pages_ = {
        {&WelcomeLbl},
        {&LicenseLbl, &LicenseMemo, &LicenseChkBx},
        {&DestDirLbl, &DestDirEdt, &DestDirLstBx, &DestDirCmbBx},
        {&SelCompLbl, &SelCompDiskSpaceReqLbl, &SelCompDiskSpaceReqLbl2, &SelCompDiskSpaceAvailLbl,
         &SelCompDiskSpaceAvailLbl2},
        {&StartLbl, &InstallToAllChkBx, &DesktopChkBx},
        {&InstallingLbl, &InstallingLbl2, &InstallingWaitLbl, &InstallingProgressBar},
        {&AssocLbl},
        {&FinishLbl, &FinishChkBx},
    };
    for (int i = 0; i < 6; ++i) {
        pages_[3].push_back(&SelCompChkBx[i]);
        pages_[3].push_back(&SelCompSizeLbl[i]);
    }
    for (TCheckBox& box : AssocChkBx) pages_[6].push_back(&box);
    for (auto& page : pages_)
        for (TControl* c : page) c->SetVisible(false);

    // The order matters: with no drive selected yet, RefreshDrives takes the drive from this
    // field's text, and SetFolder then needs that selected drive.
    DestDirEdt.SetText(plan_.Choices().DestDir);
    RefreshDrives();
    DestDirLstBx.SetFolder(plan_.Choices().DestDir, SelectedDrive());
    workerTimer_.SetInterval(100);
    workerTimer_.SetOnTimer([this](TTimer&) { PollWorker(); });
    driveTimer_.SetInterval(1000);
    driveTimer_.SetOnTimer([this](TTimer&) { RefreshDrives(); });
    driveTimer_.SetEnabled(true);
    // 255 is no page, so none of the tests on the page being left apply to this first move.
    GoToPage(255, 0);
    // Until here DestDirLstBxChange took folders as they came. From now on a folder picked in the
    // list is also normalized.
    ready_ = true;
}

// The timers stop first, so that no tick looks at the worker while it goes. Resetting worker_ then
// waits for the thread to end, before the form's members disappear.
TMainDlgForm::~TMainDlgForm() {
    workerTimer_.SetEnabled(false);
    driveTimer_.SetEnabled(false);
    worker_.reset();
}

void TMainDlgForm::WndProc(TMessage& message) {
    if (message.Msg == WM_PAINT) {
        // The dialog face, the white band along the top and its edge.
        PaintMessage(message, [this](HDC dc) {
            FillSysColor(dc, ClientRect(), COLOR_BTNFACE);
            FillSysColor(dc, RECT{0, 0, ClientWidth, BandHeight}, COLOR_WINDOW);
            FillSysColor(dc, RECT{0, BandHeight, ClientWidth, BandHeight + 1}, COLOR_BTNSHADOW);
            FillSysColor(dc, RECT{0, BandHeight + 1, ClientWidth, BandHeight + 2}, COLOR_BTNHIGHLIGHT);
        });
        return;
    }
    TForm::WndProc(message);
}

bool TMainDlgForm::IsQuorvaneRunning() { return !FindRunningInstance(0).empty(); }

// Expects a page from 0 to 7, as it indexes PageTitles; GoToPage tests the range before the call.
void TMainDlgForm::ShowPage(int page) {
    for (std::size_t i = 0; i < pages_.size(); ++i)
        for (TControl* c : pages_[i]) c->SetVisible(int(i) == page);
    // The pass above made these two boxes visible with the rest of the page. A portable copy gets
    // no desktop entries, so they are hidden again.
    if (page == 4) {
        const bool fixed = !IsPortableTarget();
        InstallToAllChkBx.SetVisible(fixed);
        DesktopChkBx.SetVisible(fixed);
    }
    page_ = page;
    BackBtn.SetVisible(page >= 1 && page <= 7);
    // From page 5 on the files are being written or already in place, so there is no way back to
    // the choices. Page 5 has no Next either, because the end of the worker moves the wizard on.
    BackBtn.SetEnabled(page < 5);
    NextBtn.SetEnabled(page != 5);
    NextBtn.SetCaption(page == 7 ? "&Finish" : "&Next >");
    CancelBtn.SetEnabled(page != 7);
    TitleLbl.SetCaption(PageTitles[page]);
}

// Fills the licence box by unpacking the text to a temporary file, loading it and deleting the
// file. False keeps the wizard on the welcome page, or closes it if the text could not be
// unpacked. A text that unpacks but does not load still returns true, with an empty box, so a
// later move from page 0 tries again.
bool TMainDlgForm::EnterLicensePage() {
    if (IsQuorvaneRunning()) {
        ShowMessageDlg(RunningMessage, mtInformation, mbOK);
        return false;
    }
    // Both buttons are off while the text is unpacked, so a click cannot begin another move or
    // close the dialog halfway.
    NextBtn.SetEnabled(false);
    CancelBtn.SetEnabled(false);
    const AnsiString temp = GetTempFileNameEx();
    bool written;
    {
        // The temporary file is no part of the installation and must not get a line in the install
        // log.
        TInstallLogPause pause;
        written = files_.ExtractFile(nullptr, "License.txt", temp);
    }
    NextBtn.SetEnabled(true);
    CancelBtn.SetEnabled(true);
    if (!written) {
        // Set before ModalResult so that CloseQuery lets the dialog go without asking.
        CloseAllowed = true;
        ModalResult = mrCancel;
        return false;
    }
    TStringList text;
    try {
        text.LoadFromFile(temp);
        LicenseMemo.SetText(text.Text());
    } catch (const Exception&) {
    }
    DeleteFile(temp);
    return true;
}

// A return inside the switch refuses the move and leaves the current page showing. Checks that
// look at from run only when going forward, so Back does not repeat them.
void TMainDlgForm::GoToPage(int from, int to) {
    // A portable copy makes no associations, so it skips their page. The switch below then runs
    // the work of page 7 directly.
    if (to == 6 && IsPortableTarget()) to = 7;
    switch (to) {
        case 1:
            if (from == 0 && LicenseMemo.Text().empty() && !EnterLicensePage()) return;
            break;
        case 2:
            if (from == 1 && !LicenseChkBx.Checked()) {
                if (ShowMessageDlg("To install this program, you need to agree to all the terms\rof the Quorvane Word "
                                   "Processor License Agreement.\rDo you really want to cancel the Quorvane install?",
                                   mtInformation, mbYes | mbNo) == mrYes) {
                    CloseAllowed = true;
                    ModalResult = mrCancel;
                }
                return;
            }
            break;
        case 3:
            if (from == 2) NormalizeDestDir();
            // The plan takes the folder here and keeps it. The drive timer may still change the
            // field on later pages, but that does not reach the plan unless this page is entered
            // again.
            plan_.Choices().DestDir = DestDirEdt.Text();
            ComputeComponentSizes();
            break;
        case 5:
            // Asked again although the licence page did so, because the program may have been
            // started since, and its files are about to be replaced.
            if (IsQuorvaneRunning()) {
                ShowMessageDlg(RunningMessage, mtInformation, mbOK);
                return;
            }
            break;
        case 6:
            // The last poll may have seen a position short of the end, so the bar is filled by
            // hand.
            InstallingProgressBar.SetPosition(InstallingProgressBar.Max());
            for (int i = 0; i < 4; ++i)
                AssocChkBx[i].SetChecked(plan_.Choices().AssocLetters.find(AssocLetterOf[i]) != AnsiString::npos);
            break;
        case 7:
            // On a removable drive the boxes were never filled from the choices; reading them
            // would wipe the saved letters. Otherwise the ticked boxes form the string, so the
            // first and third give "AC", and it must be stored before the plan makes the
            // associations.
            if (!IsPortableTarget()) {
                AnsiString letters;
                for (int i = 0; i < 4; ++i)
                    if (AssocChkBx[i].Checked()) letters += AssocLetterOf[i];
                plan_.Choices().AssocLetters = letters;
                plan_.MakeAssociationsAndShortcuts();
            }
            break;
        case 8:
            // Stored for SaveSettings, which FinishRun calls later. The update log is written
            // before the program is started.
            plan_.Choices().Launch = FinishChkBx.Checked();
            plan_.WriteUpdateLog();
            if (FinishChkBx.Checked()) plan_.LaunchProgram();
            CloseAllowed = true;
            ModalResult = mrOK;
            return;
        default: break;
    }
    if (to < 0 || to > 7) return;
    ShowPage(to);
    // The licence's box takes the keyboard and the wheel, which scroll it.
    if (to == 1) LicenseMemo.SetFocus();
    if (to == 2) DestDirEdt.SetFocus();
    // Comes after ShowPage, because the page must be visible while the queues are built, and
    // PollWorker accepts the worker's end only when page_ is 5.
    if (to == 5) StartInstallation();
}

// The sizes depend on the destination, so they are computed anew each time page 3 is entered and
// kept in rowSizes_ for UpdateDiskSpace.
void TMainDlgForm::ComputeComponentSizes() {
    for (int i = 0; i < 6; ++i) {
        rowSizes_[i] = files_.GetComponentSize(Components[i].FileList, plan_.Choices().DestDir);
        SelCompSizeLbl[i].SetCaption(FormatDiskSize(rowSizes_[i]));
    }
    UpdateDiskSpace();
}

void TMainDlgForm::UpdateDiskSpace() {
    Int64 required = 0;
    for (int i = 0; i < 6; ++i)
        if (SelCompChkBx[i].Checked()) required += rowSizes_[i];
    TDiskSpace space;
    // The destination often does not exist yet, so its nearest existing parent is asked. If the
    // query fails the free space counts as 0.
    const Int64 available =
        GetDiskFreeSpace(ExistingFolderOf(plan_.Choices().DestDir), space) ? space.FreeBytesAvailable : 0;
    SelCompDiskSpaceReqLbl2.SetCaption(FormatDiskSize(required));
    SelCompDiskSpaceAvailLbl2.SetCaption(FormatDiskSize(available));
    if (page_ == 3) NextBtn.SetEnabled(required <= available);
}

// Turns what was typed or picked into an absolute folder without a closing "/". An empty field
// becomes the programs folder and then, by the last rule, "quorvane" inside it.
void TMainDlgForm::NormalizeDestDir() {
    AnsiString text = WithoutEndBlanks(DestDirEdt.Text());
    const AnsiString programs = GetSpecialFolderPath(CSIDL_PROGRAM_FILES);
    // A relative folder is taken on the drive box's drive: in the programs
    // folder when that lies on it, else from the drive's root.
    if (text.empty() || text[0] != PathDelim) {
        const AnsiString drive = PathWithoutFolderEnd(SelectedDrive());
        const bool programsThere =
            drive.empty() || PathWithoutFolderEnd(GetDriveRoot(programs)) == drive;
        // With "/media/usb" selected and the programs folder on another drive, "Apps/Q" becomes
        // "/media/usb/Apps/Q". If the programs folder lies on the selected drive, the same text
        // goes below that folder.
        const AnsiString base = programsThere ? programs : drive;
        text = (base == "/" ? AnsiString() : base) + "/" + text;
    }
    // The end is cut before the comparisons below, so that "/opt/" is recognised like "/opt" and
    // both become "/opt/quorvane".
    text = PathWithoutFolderEnd(text);
    if (text.compare(0, 2, "//") == 0) text.erase(0, 1);
    // A drive's root or the programs folder itself gets a folder of ours.
    if (text == "/" || text == PathWithoutFolderEnd(GetDriveRoot(text)) || text == programs || text == "/opt")
        text += text == "/" ? "quorvane" : "/quorvane";
    DestDirEdt.SetText(text);
}

void TMainDlgForm::DestDirLstBxChange() {
    const AnsiString folder = DestDirLstBx.SelectedFolder();
    if (folder.empty()) return;
    DestDirEdt.SetText(folder);
    // Not while the constructor runs: setting up the list may call this handler, and the
    // destination from the saved choices should then stay as it is.
    if (ready_) NormalizeDestDir();
}

// Empty when nothing is selected, which RefreshDrives takes as the start and DriveChosen as
// nothing to do.
AnsiString TMainDlgForm::SelectedDrive() const {
    const int at = DestDirCmbBx.ItemIndex();
    return at >= 0 && at < DestDirCmbBx.Count() ? DestDirCmbBx.Item(at) : AnsiString();
}

void TMainDlgForm::DriveChosen() {
    const AnsiString drive = SelectedDrive();
    if (drive.empty()) return;
    DestDirLstBx.SetFolder(drive, drive);
    // Called directly so that the field follows the list: choosing "/media/usb" puts
    // "/media/usb/quorvane" into it.
    DestDirLstBxChange();
}

// Runs once a second and rebuilds the drive box only when the list of drives has changed, so an
// open box is left alone otherwise. The new selection depends on whether a drive went away or
// came.
void TMainDlgForm::RefreshDrives() {
    const std::vector<AnsiString> fresh = ListDriveRoots();
    if (!drives_.empty() && fresh == drives_) return;
    const AnsiString before = SelectedDrive();
    AnsiString chosen;
    bool plugged = false;
    if (before.empty()) {
        // At the start: the drive of the destination.
        chosen = PathWithoutFolderEnd(GetDriveRoot(DestDirEdt.Text()));
    } else if (fresh.size() < drives_.size()) {
        // With fewer drives than before, the selection stays if its drive is still there, else it
        // moves to the drive of the programs folder.
        chosen = std::find(fresh.begin(), fresh.end(), before) != fresh.end()
                     ? before
                     : PathWithoutFolderEnd(GetDriveRoot(GetSpecialFolderPath(CSIDL_PROGRAM_FILES)));
    } else {
        // Takes the first drive that was not listed before. This also covers one drive swapped for
        // another between two ticks, where the count stays the same. If nothing is new, the old
        // selection stays.
        for (const AnsiString& drive : fresh)
            if (std::find(drives_.begin(), drives_.end(), drive) == drives_.end()) {
                chosen = drive;
                plugged = true;
                break;
            }
        if (chosen.empty()) chosen = before;
    }
    drives_ = fresh;
    DestDirCmbBx.Clear();
    for (const AnsiString& drive : drives_) DestDirCmbBx.AddItem(drive);
    auto at = std::find(drives_.begin(), drives_.end(), chosen);
    // The chosen drive may be missing from the list. Then "/" is selected, and if that is missing
    // too, nothing is (-1).
    if (at == drives_.end()) at = std::find(drives_.begin(), drives_.end(), AnsiString("/"));
    DestDirCmbBx.SetItemIndex(at == drives_.end() ? -1 : static_cast<int>(at - drives_.begin()));
    // A drive plugged in opens its root.
    if (plugged) DriveChosen();
}

void TMainDlgForm::StartInstallation() {
    // Tells FinishRun that there is something to save, even if the user quits halfway.
    InstallStarted = true;
    TInstallChoices& c = plan_.Choices();
    for (int i = 0; i < 6; ++i) c.Components[i] = SelCompChkBx[i].Checked();
    c.InstallToAll = InstallToAllChkBx.Checked();
    c.DesktopShortcut = DesktopChkBx.Checked();
    // Reads the choices set above, so they must be complete by now. The progress bar's maximum
    // comes after it, as it is the total of the queues filled here.
    plan_.BuildFileList();
    InstallingProgressBar.SetMax(files_.GetTotalSize());
    InstallingProgressBar.SetPosition(0);
    // Reset, then state 1, then the thread: a reset after the start would wipe out what the worker
    // has already reported.
    ResetInstallStatus();
    InstallStatus().State = 1;
    worker_ = std::make_unique<TInstallThread>(files_);
}

// Acts on the worker's state on the main thread: 1 is running, 5 is a waiting question, 3 is the
// end and 4 is a file that could not be written.
void TMainDlgForm::PollWorker() {
    TInstallThreadStatus& s = InstallStatus();
    switch (s.State.load()) {
        case 1:
            // 255 means that no component has begun, and it would be far outside the Components
            // table.
            if (s.Component != 255) {
                InstallingProgressBar.SetPosition(s.Position);
                const AnsiString caption = EscapeMenuCaption(Components[s.Component].Caption);
                // Set only when the component changes, so the label is not redrawn on every tick.
                if (InstallingLbl2.Caption() != caption) InstallingLbl2.SetCaption(caption);
            }
            break;
        case 5: ServeWorkerMessage(); break;
        case 3:
            if (page_ != 5) break;
            // Cleared first so that a later tick does not handle the same end twice. The worker's
            // destructor ignores state 0 and simply waits for the thread.
            s.State = 0;
            worker_.reset();
            // Saved now as well as at exit, so that the uninstaller finds
            // the files even if the setup never reaches its end.
            if (!IsPortableTarget()) InstallLog::Save();
            GoToPage(5, 6);
            break;
        case 4:
            // The setup cannot be completed, so it closes without the question. FinishRun still
            // saves the log of what was written before the failure.
            CloseAllowed = true;
            ModalResult = mrCancel;
            break;
        default: break;
    }
}

// Holds a running worker at state 2 while the question is open, then sends it on (1) or stops it
// (3). The worker looks at the state between files, so the file in progress is still finished.
bool TMainDlgForm::CloseQuery() {
    TInstallThreadStatus& s = InstallStatus();
    if (s.State == 1) s.State = 2;
    bool allowed = CloseAllowed;
    if (!allowed) {
        allowed = ShowMessageDlg("Setup is not complete. If you quit this setup program now,\rQuorvane will not be "
                                 "correctly installed.\r\rYou may relaunch the setup program at a later time\rto "
                                 "complete the installation of Quorvane.\r\rTo continue installing, click No.\rTo quit "
                                 "this setup program, click Abort.",
                                 mtConfirmation, mbNo | mbAbort) == mrAbort;
        // Remembered, so that a second close request does not ask again.
        CloseAllowed = allowed;
    }
    // Tested again because the worker may have reported a failure (4) or a question (5) while the
    // dialog was open, and that must not be overwritten.
    if (s.State == 2) s.State = allowed ? 3 : 1;
    return allowed;
}

// Ends the worker first, so that neither the log nor the folder size that SaveSettings measures
// can change underneath. After a setup that never reached page 5 nothing is saved. The log is
// saved a second time because the desktop entries were added after PollWorker saved it.
void TMainDlgForm::FinishRun() {
    workerTimer_.SetEnabled(false);
    worker_.reset();
    if (!InstallStarted) return;
    plan_.SaveSettings();
    if (!IsPortableTarget()) InstallLog::Save();
}

AnsiString IntToStrGrouped(Int64 n) {
    AnsiString digits = std::to_string(n < 0 ? -n : n);
    // Inserts from the right, so the positions still to come do not shift: 1234567 becomes "1234
    // 567" and then "1 234 567".
    for (int at = int(digits.size()) - 3; at > 0; at -= 3) digits.insert(std::size_t(at), " ");
    return n < 0 ? "-" + digits : digits;
}

// Picks the unit by size: large values in rounded megabytes, whole megabytes as such, the rest in
// kilobytes rounded down. 20000000 gives "19 MB", and 0 gives "0 KB".
AnsiString FormatDiskSize(Int64 bytes) {
    const double m = std::round(double(bytes) / 1048576.0);
    // The limit is one byte below 16 MB; that value itself rounds to "16 MB".
    if (bytes >= 16777215) return IntToStrGrouped(Int64(m)) + " MB";
    // Only an exact multiple passes: 5242880 gives "5 MB", while 1572864 rounds to 2, does not
    // match 2097152 and ends as "1 536 KB".
    if (bytes != 0 && double(bytes) == std::trunc(m * 1048576.0)) return std::to_string(Int64(m)) + " MB";
    return IntToStrGrouped(bytes / 1024) + " KB";
}
