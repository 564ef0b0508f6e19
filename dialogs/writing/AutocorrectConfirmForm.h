#pragma once
// The "AutoCorrect: <language>" form of the AutoCorrect command: the
// suggested correction (already made in the document, which shows it,
// blinking) and the answers Accept, Accept All, AutoCorrect All, Reject,
// Reject All and Cancel; two small picture buttons (toolbar buttons) add
// the changed word to the language's exceptions (and reject the change) or
// open the language's AutoCorrect options.

#include <functional>
#include <memory>

#include "dialogs/PictureButtonBar.h"
#include "dialogs/writing/AutocorrectFonts.h"
#include "foundation/forms/StdDlgForm.h"
#include "platform/gui/Button.h"
#include "platform/gui/Label.h"
#include "platform/gui/Timer.h"
#include "platform/rtl/SysTypes.h"

// Centred on the main window, its bottom on the main window's bottom edge
// above the status bar, so that the text the form is about stays in view;
// centred on the screen without a main window. The spell-check dialog
// stands there too.
void PlaceOnMainWindow(TForm& form);

class TAutocorrectForm : public TStdDlgForm {
public:
    // The word is the text the change replaced (none: no exception button).
    TAutocorrectForm(const WideString& description, const WideString& word, Integer language);
    // The form of the next question of the run: its change, word and
    // language, every answer to press again.
    void Ask(const WideString& description, const WideString& word, Integer language);

    // The correction's face (outliving the label that shows it).
    TAutocorrectFonts Fonts;
    TLabel CorrectLbl;
    TLabel Correct2Lbl;
    TButton AcceptBtn;
    TButton AcceptAllBtn;
    TButton AutoCorrAllBtn;
    TButton RejectBtn;
    TButton RejectAllBtn;
    // The small buttons at the right end of the correction, by their
    // pictures; the exception button shows only for a change with a word.
    // None when the program makes no picture bars.
    static constexpr Integer ExceptionPicture = 1000000020;
    static constexpr Integer OptionsPicture = 1000000021;
    std::unique_ptr<TPictureButtonBar> SmallButtons;

    // Hides (false) or shows again (true) the change in the document: the
    // caller undoes and redoes it.
    std::function<void(bool shown)> ShowChange;
    // One step of the 200 ms blinking: the change is hidden at the sixth
    // step and shown at the next, so it shows for 1.2 s and hides for 0.2 s.
    void BlinkStep();
    // Ends the blinking with the change shown.
    void StopBlinking();
    bool ChangeHidden() const { return hidden_; }
    TTimer BlinkTimer;

    // The answer of a modal result: the buttons' codes 1..5, Cancel or
    // closing the form 6.
    static int AnswerOf(int modalResult);
    // While the run goes on between questions: only Cancel can be pressed
    // and the small buttons are gone.
    void LeaveOnlyCancel();

private:
    Integer language_;
    WideString word_;
    int blinkCount_ = 0;
    bool hidden_ = false;
};

// Shows the change's description, blinking the change through
// showChange, and waits for the answer (the codes of
// AutocorrectDocument.h); the change is shown again whatever the answer.
// One form asks every question of the run, kept until
// EndAutocorrectConfirmations.
int ConfirmAutocorrection(const WideString& description, const WideString& word, Integer language,
                          std::function<void(bool shown)> showChange);
// Between two paragraphs of the run, once a change was asked: the last
// form stands on screen with only Cancel to press while the pending
// messages are handled; true when Cancel was pressed or the form closed.
// Before the first question only the messages are handled.
bool AutocorrectCancelPressed();
// The run is over: the kept form goes.
void EndAutocorrectConfirmations();
