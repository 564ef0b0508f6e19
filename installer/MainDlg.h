#pragma once
// The setup wizard: one window whose pages (Welcome, License Agreement,
// destination folder, components with disk space, Ready, Installing, file
// associations, Finish) the user walks through with Back and Next. It owns
// the install plan and the worker; the payload is the caller's and must
// outlive it. Page 8 is the Finish button's action.

#include <array>
#include <memory>
#include <vector>

#include "platform/gui/Button.h"
#include "platform/gui/CheckBox.h"
#include "platform/gui/ComboBox.h"
#include "platform/gui/Edit.h"
#include "platform/gui/Form.h"
#include "platform/gui/Label.h"
#include "platform/gui/Memo.h"
#include "platform/gui/PaintBox.h"
#include "platform/gui/Timer.h"
#include "installer/InstallPlan.h"
#include "foundation/controls/FolderListBox.h"
#include "foundation/controls/ProgressBar.h"

class TAttachedFiles;
class TInstallThread;

class TMainDlgForm : public TForm {
public:
    // firstParameter: the program's first command-line parameter ("-d"
    // followed by a folder chooses the destination).
    TMainDlgForm(TAttachedFiles& files, const AnsiString& firstParameter);
    ~TMainDlgForm() override;

    void GoToPage(int from, int to);
    int CurrentPage() const { return page_; }
    bool CloseQuery() override;
    // After the window has closed: waits for the worker, then, when the
    // installation had started, writes the settings and the install log.
    void FinishRun();

    bool IsPortableTarget() const { return plan_.IsPortableTarget(); }
    static bool IsQuorvaneRunning();
    void NormalizeDestDir();
    // A row of the folder list chosen (a click, the arrow keys) or opened
    // (a double click): the edit takes its folder, normalised once the
    // wizard is ready.
    void DestDirLstBxChange();
    // The drive box's choice: the folder list opens the drive's root.
    void DriveChosen();
    // Every second: the drives read again; a new one is chosen, and after
    // one went the one chosen before or the programs folder's drive.
    void RefreshDrives();
    // The root of the drive the drive box shows, empty for none.
    AnsiString SelectedDrive() const;
    void UpdateDiskSpace();
    // The main thread's side of the worker's status, every 100 ms.
    void PollWorker();

    bool InstallStarted = false;
    bool CloseAllowed = false;

    TLabel TitleLbl;
    TPaintBox LogoImg, LogoSmallImg;
    TButton BackBtn, NextBtn, CancelBtn;
    TLabel WelcomeLbl;
    TLabel LicenseLbl;
    TMemo LicenseMemo;
    TCheckBox LicenseChkBx;
    TLabel DestDirLbl;
    TEdit DestDirEdt;
    TFolderListBox DestDirLstBx;
    TComboBox DestDirCmbBx;
    TLabel SelCompLbl;
    std::array<TCheckBox, 6> SelCompChkBx;
    std::array<TLabel, 6> SelCompSizeLbl;
    TLabel SelCompDiskSpaceReqLbl, SelCompDiskSpaceReqLbl2, SelCompDiskSpaceAvailLbl, SelCompDiskSpaceAvailLbl2;
    TLabel StartLbl;
    TCheckBox InstallToAllChkBx, DesktopChkBx;
    TLabel InstallingLbl, InstallingLbl2, InstallingWaitLbl;
    TProgressBar InstallingProgressBar;
    TLabel AssocLbl;
    std::array<TCheckBox, 4> AssocChkBx;
    TLabel FinishLbl;
    TCheckBox FinishChkBx;

    void WndProc(TMessage& message) override;

private:
    void ShowPage(int page);
    bool EnterLicensePage();
    void StartInstallation();
    void ComputeComponentSizes();

    TAttachedFiles& files_;
    TInstallPlan plan_;
    std::array<Int64, 6> rowSizes_{};
    std::vector<std::vector<TControl*>> pages_;
    std::unique_ptr<TInstallThread> worker_;
    TTimer workerTimer_;
    TTimer driveTimer_;
    // The drive roots the drive box lists.
    std::vector<AnsiString> drives_;
    int page_ = -1;
    bool ready_ = false;
};

// "3 MB", "3 072 KB", "19 MB": a disk size as the component page shows it.
AnsiString FormatDiskSize(Int64 bytes);
// Decimal digits with a blank before every group of three from the right.
AnsiString IntToStrGrouped(Int64 n);
