#pragma once
// The password prompt of an encrypted document being opened: a masked
// edit of at most 64 characters and the box that keeps the password for
// the session's other encrypted documents. Key timing feeds the
// encryption manager's entropy pool.

#include "foundation/controls/EditW.h"
#include "foundation/forms/StdDlgForm.h"
#include "platform/gui/CheckBox.h"
#include "platform/gui/Label.h"

class TEncPswdForOpeningForm : public TStdDlgForm {
public:
    TEncPswdForOpeningForm();

    // OK with an empty edit keeps the dialog open; OK keeps the password
    // for the session; Cancel turned into Close (the box was used) keeps
    // it too while the document stays closed.
    void DlgButtonClick(TControl& sender) override;

    TLabel PromptLbl;
    TEditW PasswordEdt;  // shows "*" for each character
    TCheckBox MemChkBx;
    TLabel NoteLbl;

private:
    void MemChkBxClick();
    void KeepForSession();

    Cardinal lastKeyTick_ = 0;
    bool ready_ = false;
};

// Shows the prompt; true with the typed password on OK.
bool AskOpeningPassword(AnsiString& password);
