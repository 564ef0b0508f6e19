#pragma once
// The "AutoCorrect: <language>" form of the AutoCorrect command: the
// suggested correction (already made in the document, which shows it) and
// the answers Accept, Accept All, AutoCorrect All, Reject, Reject All and
// Cancel.

#include "foundation/forms/StdDlgForm.h"
#include "platform/gui/Button.h"
#include "platform/gui/Label.h"
#include "platform/rtl/SysTypes.h"

class TAutocorrectForm : public TStdDlgForm {
public:
    TAutocorrectForm(const WideString& description, Integer language);

    TLabel CorrectLbl;
    TLabel Correct2Lbl;
    TButton AcceptBtn;
    TButton AcceptAllBtn;
    TButton AutoCorrAllBtn;
    TButton RejectBtn;
    TButton RejectAllBtn;

    // The answer of a modal result: the buttons' codes 1..5, Cancel or
    // closing the form 6.
    static int AnswerOf(int modalResult);
};

// Shows the change's description and waits for the answer (the codes of
// AutocorrectDocument.h).
int ConfirmAutocorrection(const WideString& description, Integer language);
