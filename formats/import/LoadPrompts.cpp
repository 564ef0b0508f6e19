// The program's answers to the opening questions: its message boxes and the
// password prompt.

#include "document/model/LoadPrompts.h"

#include "formats/import/encryption/EncPswdForOpening.h"
#include "foundation/forms/MessageDlg.h"

// Supplies the answers a load gets when it has to ask something, as two sets of four callbacks:
// one shows real message boxes and the password prompt, the other answers no to each question and
// keeps the latest text for the caller.
const TLoadPrompts& DefaultLoadPrompts() {
    static const TLoadPrompts prompts{
        [](const AnsiString& text) { return ShowMessageDlg(text, mtError, mbRetry | mbCancel) == 4; },
        [](const AnsiString& text) { ShowErrorMessage(text); },
        [](const AnsiString& text, Byte optionalIndex) {
            // Index 255 asks a plain yes or no; other values go on as the index of an optional
            // message.
            const Word result = optionalIndex == 255 ? ShowMessageDlg(text, mtConfirmation, mbYes | mbNo)
                                                     : ShowOptionalMessageDlg(text, mtConfirmation, optionalIndex);
            return result == 6;
        },
        [](AnsiString& password) { return AskOpeningPassword(password); },
    };
    return prompts;
}

TLoadPrompts SilentLoadPrompts(AnsiString& lastMessage) {
    // The callbacks write through this pointer, so the caller's string must outlive them.
    AnsiString* last = &lastMessage;
    return TLoadPrompts{
        [last](const AnsiString& text) {
            *last = text;
            return false;
        },
        [last](const AnsiString& text) { *last = text; },
        [last](const AnsiString& text, Byte) {
            *last = text;
            return false;
        },
        [](AnsiString&) { return false; },
    };
}
