#pragma once
// The "Delete Backup Files" dialog: one row per document that has backups
// (the backup names without their stamps, each once); the checked
// documents lose every backup when Delete is pressed, after which the
// dialog ends with OK. Each row has a check box, ticked by a click on it or
// the space bar; the deletion shows its progress in the status bar.

#include <vector>

#include "foundation/forms/StdDlgForm.h"
#include "platform/gui/Button.h"
#include "platform/gui/Label.h"
#include "platform/gui/ListBox.h"
#include "platform/rtl/SysTypes.h"

class TDelBackupFilesForm : public TStdDlgForm {
public:
    TDelBackupFilesForm();

    // The documents, sorted, each once; row i of the check list.
    std::vector<AnsiString> Documents;

    TLabel Lbl;
    TListBox ChkLstBx;
    TButton SelectAllBtn;

    void SelectAll();
    // Deletes the checked documents' backups; false (with a message) when
    // none is checked.
    bool DeleteChecked();
    void DlgButtonClick(TControl& sender) override;
};

// Shows the dialog; true when it deleted.
bool ExecuteDelBackupFilesDialog();
