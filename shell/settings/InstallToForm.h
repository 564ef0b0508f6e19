#pragma once
// "Install to Removable Drive": copies the program, its data folder and its
// current settings into a folder on a removable drive, where the copy runs
// as a portable one that keeps its settings in "Quorvane.ini" beside
// itself. Three pages: the introduction, the destination folder, the
// progress of the worker.

#include <memory>
#include <vector>

#include "foundation/forms/FormEx.h"
#include "platform/gui/Button.h"
#include "platform/gui/Edit.h"
#include "platform/gui/Label.h"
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

// The typed destination made whole: blanks trimmed, no trailing delimiter,
// and "Quorvane" appended to the root of a drive.
AnsiString NormalizeInstallFolder(const AnsiString& typed);

class TInstallToForm : public TFormEx {
public:
    TInstallToForm();
    ~TInstallToForm() override;

    TLabel IntroLbl, DestLbl, PSLbl, ProgressLbl;
    TEdit DestDirEdt;
    TButton NextBtn, InstallBtn, CancelBtn;

    // From the introduction to the destination page.
    void NextBtnClick();
    // Makes the folder and starts copying into it; a folder that cannot be
    // made, or that is not on a removable drive, keeps the dialog open.
    void InstallBtnClick();
    // While copying, asks whether to abort; true when the dialog may close.
    bool CloseQuery() override;

private:
    void TimerTick();
    void Finish();

    TTimer timer_;
    AnsiString destination_;
    AnsiString settingsFile_;
    TInstallCopyList list_;
    std::unique_ptr<TInstallToThread> worker_;
};

// The command: the dialog, modal.
void RunInstallToRemovableDrive();
