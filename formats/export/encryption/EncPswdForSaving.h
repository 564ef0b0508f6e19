#pragma once
// The "Specify Password" dialog of a document being saved in the encrypted
// format: the password typed twice into masked edits of at most 64
// characters, and the box that suggests it for the next encrypted
// documents of the session. The password is kept only obscured in memory.
// Key timing feeds the encryption manager's entropy pool.

#include "foundation/controls/EditW.h"
#include "foundation/forms/StdDlgForm.h"
#include "platform/gui/CheckBox.h"
#include "platform/gui/Label.h"

class TEncPswdForSavingForm : public TStdDlgForm {
public:
    TEncPswdForSavingForm();

    // OK checks the two entries (not empty, long enough, the same) and
    // keeps the password for the session; Close (Cancel after the box was
    // used) keeps the first entry.
    void DlgButtonClick(TControl& sender) override;

    TLabel InfoLbl;
    TLabel Pswd1Lbl;
    TEditW Pswd1Edt;  // both edits show "*" for each character
    TLabel Pswd2Lbl;
    TEditW Pswd2Edt;
    TCheckBox SuggestChkBx;
    TLabel NoteLbl;
    TLabel WarningLbl;

private:
    void SuggestChkBxClick();
    void KeepForSession();
    void FeedKeyTiming();

    Cardinal lastKeyTick_ = 0;
    bool ready_ = false;
};

// Shows the dialog; true with the password on OK.
bool AskPasswordForSaving(AnsiString& password);
