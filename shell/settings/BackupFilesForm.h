#pragma once
// The "Backup Files" dialog: backups on or off and how often, one backup
// subfolder per document, how many backups a document keeps, the disk
// quota and the backup folder. Lowering the number kept, or switching the
// subfolders, removes backups after a question; a new folder takes effect
// at once (its files copied or moved after the System Folders question),
// after which the dialog's Cancel is a Close that keeps what was chosen.

#include "foundation/controls/EditW.h"
#include "foundation/controls/UpDownEdit.h"
#include "foundation/forms/StdDlgForm.h"
#include "foundation/settings/Options.h"
#include "platform/gui/Button.h"
#include "platform/gui/CheckBox.h"
#include "platform/gui/ComboBox.h"
#include "platform/gui/Edit.h"
#include "platform/gui/Label.h"
#include "platform/gui/TrackBar.h"

class TBackupFilesForm : public TStdDlgForm {
public:
    explicit TBackupFilesForm(const TLoadSaveOptions& options);

    TLoadSaveOptions Data;
    // Set once the backup folder changed: the dialog then ends like OK.
    bool FolderChanged = false;

    void DlgButtonClick(TControl& sender) override;
    // The program active again: the folder's usage shown afresh (files may
    // have come or gone meanwhile).
    void WndProc(TMessage& message) override;

    TCheckBox BackupChkBx, SubfolderChkBx;
    TComboBox IntervalCmbBx, MaxFilesCmbBx;
    TLabel MaxFilesLbl, QuotaLbl, FolderLbl, UsageLbl;
    // The quota: the track bar and the number field keep each other in step.
    TTrackBar QuotaTrkBr;
    TUpDownEdit QuotaEdt;
    TEditW FolderEdt;
    TButton BrowseBtn, ViewBtn, DeleteBtn;

    // The handlers of the controls, also for the tests.
    void MaxFilesChanged();
    void SubfolderClicked();
    // Makes the folder the backup folder, with the files of the old one
    // handled as the System Folders question says; false when refused or
    // cancelled.
    bool ChangeFolder(const AnsiString& folder);

private:
    void SetDataToControls();
    // The quota's range from the size of the drive that holds the folder.
    void SetQuotaRange(const AnsiString& folder);
    void RefreshFolder();
    void Browse();
    bool setting_ = false;
};

// The backup folder holds at least one file (in any subfolder).
bool BackupFolderHoldsFiles();
