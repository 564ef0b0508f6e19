#pragma once
// The dialog that asks for one line of text (a bookmark's name, a palette
// item's, a colour scheme's): an edit box with OK and Cancel, and an
// optional validator that keeps the dialog open when it refuses the text.

#include <functional>

#include "foundation/controls/EditW.h"
#include "foundation/forms/StdDlgForm.h"

// Says whether the text may be taken; shows its own message when not.
using TStrValidator = std::function<bool(const AnsiString& text)>;

// The edit box's maximum length for the next dialogs (0: no limit).
extern Integer StrEditMaxLength;

class TStrEditForm : public TStdDlgForm {
public:
    TStrEditForm();

    // OK with a validator that refuses the text: the edit box takes the
    // focus and the dialog stays open.
    void DlgButtonClick(TControl& sender) override;

    TEditW StrEdt;
    TStrValidator Validator;
};

// Shows the dialog with the text; on OK the text takes the edit box's and
// the result is true.
bool ExecuteStrEditDialog(AnsiString& text, const AnsiString& caption, const TStrValidator& validator);
