#pragma once
// "Install to Removable Drive" (mode 0): copies the program, its data
// folder and its current settings into a folder on a removable drive,
// where the copy runs as a portable one that keeps its settings in
// "Quorvane.ini" beside itself. "Install to PC" (mode 1, offered by a
// portable copy): copies the portable copy back as a copy of the PC's,
// with desktop entries, its install log and its settings moved into the
// user's store. Three pages: the introduction, the destination drive and
// folder, the progress of the worker.

#include <memory>
#include <vector>

#include "foundation/controls/EditW.h"
#include "foundation/controls/FolderListBox.h"
#include "foundation/controls/ProgressBar.h"
#include "foundation/forms/FormEx.h"
#include "platform/gui/Button.h"
#include "platform/gui/ComboBox.h"
#include "platform/gui/Edit.h"
#include "platform/gui/Label.h"
#include "platform/gui/ListBox.h"
#include "platform/gui/PaintBox.h"
#include "platform/gui/Timer.h"
#include "platform/rtl/SysTypes.h"

class TInstallToThread;

// The parallel source and destination lists of a portable copy into
// folder (with a trailing delimiter): the program's files and
// spellcheckers from its own folder (with a trailing delimiter), the data
// folder's tree (empty subfolders as folder entries) and the settings
// file, each source to its place under the folder.
struct TInstallCopyList {
    std::vector<AnsiString> Sources;
    std::vector<AnsiString> Targets;
};
TInstallCopyList BuildPortableCopyList(const AnsiString& folder, const AnsiString& programFolder,
                                       const AnsiString& dataFolder, const AnsiString& settingsFile);

// The copy of a portable copy in portableFolder onto the PC: each
// subfolder into the same-named subfolder of the user's data folder, the
// other files (but the program, its window layer module, its icon, its
// hyphenation data, licence and settings file, and temporary files) into
// the data folder, the program, its window layer module, its icon and its
// hyphenation data into the destination. Folders with a trailing
// delimiter.
TInstallCopyList BuildPcCopyList(const AnsiString& destination, const AnsiString& portableFolder,
                                 const AnsiString& dataFolder);

// The typed destination made whole for the mode (0 onto a removable drive,
// 1 onto the PC) and the chosen drive's root: blanks trimmed; a relative
// path put on the drive; a path on the wrong kind of drive moved onto it;
// no trailing delimiter; "Quorvane" appended to a drive's root and to the
// programs folder itself.
AnsiString NormalizeInstallFolder(const AnsiString& typed, const AnsiString& drive, int mode);

// The drives the mode installs to: the removable ones for 0, the others
// for 1.
std::vector<AnsiString> ListInstallDrives(int mode);

// After a copy onto the PC into destination (with a trailing delimiter):
// desktop entries in the applications and desktop folders; they, the
// program, its icon and its hyphenation data listed as copied in the destination's
// "Install.log" (a line already there is not added again); the uninstall
// entry.
void RecordPcInstall(const AnsiString& destination);

// The left panel's picture for the mode (0 from the PC to a removable
// drive, 1 back): white, the source device on top, an arrow down, the
// target below, centred.
void PaintDevices(HDC dc, const RECT& client, int mode);

class TInstallToForm : public TFormEx {
public:
    explicit TInstallToForm(int mode);
    ~TInstallToForm() override;

    const int Mode;
    // The white panel at the left: the device copied from on top, an
    // arrow down, the device copied to below.
    TPaintBox Img;
    TLabel IntroLbl, DestLbl, PSLbl, ProgressLbl;
    TComboBox DestDirCmbBx;
    TProgressBar ProgressBar;
    TEditW DestDirEdt;
    // The folders of the chosen drive, open at the folder the edit names.
    TFolderListBox DestDirLstBx;
    TButton NextBtn, InstallBtn, CancelBtn;

    // From the introduction to the destination page.
    void NextBtnClick();
    // The drive list read again; a drive that went gives way to the one
    // chosen before or the programs folder's, a new one is chosen; without
    // a removable drive the page asks for one.
    void RefreshDrives();
    // The folder edit on the chosen drive.
    void DriveChosen();
    // The folder list's row chosen (a click, the arrow keys): the edit
    // takes its folder, normalised.
    void DestDirLstBxChange();
    // Makes the folder and starts copying into it; a folder that cannot be
    // made, or that is not on a removable drive, keeps the dialog open.
    void InstallBtnClick();
    // While copying, asks whether to abort; true when the dialog may close.
    bool CloseQuery() override;

private:
    void TimerTick();
    void Finish();
    AnsiString SelectedDrive() const;
    void ShowDestinationPage();

    TTimer timer_;
    // Watches the drives while the destination page shows (mode 0).
    TTimer driveTimer_;
    std::vector<AnsiString> drives_;
    bool drivesListed_ = false;
    AnsiString destination_;
    AnsiString settingsFile_;
    TInstallCopyList list_;
    std::unique_ptr<TInstallToThread> worker_;
};

// The command: the dialog, modal, in the mode of this copy (a portable
// copy installs to the PC).
void RunInstallTo();
