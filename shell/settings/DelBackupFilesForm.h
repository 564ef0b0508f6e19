#pragma once
// The "Delete Backup Files" dialog: one row per document that has backups
// (the backup names without their stamps, each once); the checked
// documents lose every backup when Delete is pressed, after which the
// dialog ends with OK. No check list control yet: a row shows "[x]" while
// checked and a click on it switches it.

#include <vector>

#include "foundation/forms/StdDlgForm.h"
#include "platform/gui/Button.h"
#include "platform/gui/Label.h"
#include "platform/gui/ListBox.h"
#include "platform/rtl/SysTypes.h"

class TDelBackupFilesForm : public TStdDlgForm {
public:
    TDelBackupFilesForm();

    // The documents, sorted, and whether each is checked.
    std::vector<AnsiString> Documents;
    std::vector<bool> Checked;

    TLabel Lbl;
    TListBox ChkLstBx;
    TButton SelectAllBtn;

    void Toggle(int row);
    void SelectAll();
    // Deletes the checked documents' backups; false (with a message) when
    // none is checked.
    bool DeleteChecked();
    void DlgButtonClick(TControl& sender) override;

private:
    void Refill(int selected);
};

// Shows the dialog; true when it deleted.
bool ExecuteDelBackupFilesDialog();
