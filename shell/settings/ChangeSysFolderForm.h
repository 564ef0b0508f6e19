#pragma once
// The "Quorvane System Folders" question: what becomes of the files of a
// system folder (the backups') that moves: ignored, copied or moved, and
// whether files of the new folder are overwritten.

#include "foundation/forms/StdDlgForm.h"
#include "platform/gui/CheckBox.h"
#include "platform/gui/Label.h"
#include "platform/gui/RadioButton.h"

class TChangeSysFolderFrm : public TStdDlgForm {
public:
    enum { faIgnore, faCopy, faMove };

    TChangeSysFolderFrm();

    TLabel Lbl;
    TRadioButton IgnoreRdBtn, CopyRdBtn, MoveRdBtn;
    TCheckBox OverwriteChkBx;

    int Action() const;

private:
    void ActionChanged();
};

// True on OK, with the action (faIgnore, faCopy, faMove) and the
// overwrite choice.
bool ExecuteChangeSysFolderDialog(int& action, bool& overwrite);
