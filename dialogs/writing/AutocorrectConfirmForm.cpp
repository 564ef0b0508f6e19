// The AutoCorrect command's confirmation form.

#include "dialogs/writing/AutocorrectConfirmForm.h"

#include <algorithm>
#include <memory>

#include "dialogs/CommandServices.h"
#include "dialogs/writing/AutocorrectOptionsForm.h"
#include "foundation/app/App.h"
#include "foundation/forms/FormEx.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/text/CodePages.h"
#include "language/autocorrect/AutocorrectDocument.h"
#include "language/autocorrect/AutocorrectLangOptions.h"
#include "language/autocorrect/AutocorrectManager.h"
#include "platform/gui/User.h"
#include "platform/rtl/Format.h"
#include "platform/text/CodePage.h"

namespace {

// The modal results of the answer buttons: past the framework's own.
constexpr int FirstAnswerResult = 100;
// The blinking: a step every 200 ms, the change hidden for one step in
// seven.
constexpr UINT BlinkInterval = 200;
constexpr int BlinkSteps = 7;

// The status bar among the main window's children: shown, along the whole
// bottom edge of the client area and low.
int StatusBarHeight(const TForm& main) {
    const RECT client = main.ClientRect();
    for (const TControl* child : main.Controls()) {
        if (!child->Visible() || child->Left() != 0 || child->Width() != client.right) continue;
        // The height limit keeps a full-width view that reaches the bottom from passing for the
        // status bar: in a client area 800 high the child must be lower than 200.
        if (child->Top() + child->Height() == client.bottom && child->Height() * 4 < client.bottom) return child->Height();
    }
    return 0;
}

}  // namespace

void PlaceOnMainWindow(TForm& form) {
    if (App == nullptr || App->MainForm == nullptr || !App->MainForm->Visible()) {
        form.SetBounds((GetSystemMetrics(SM_CXSCREEN) - form.Width()) / 2,
                       (GetSystemMetrics(SM_CYSCREEN) - form.Height()) / 2, form.Width(), form.Height());
        return;
    }
    TForm& main = *App->MainForm;
    RECT frame{};
    GetWindowRect(main.Handle(), frame);
    // The client area's bottom is turned into screen coordinates to match the frame from
    // GetWindowRect, which is in them already.
    const POINT clientBottom = main.ClientToScreen(POINT{0, main.ClientRect().bottom - StatusBarHeight(main)});
    // Centred on the whole frame: with edges at 100 and 1100, a form 474 wide starts at 100 +
    // (1000 - 474) / 2 = 363.
    form.SetBounds(frame.left + (frame.right - frame.left - form.Width()) / 2, clientBottom.y - form.Height(),
                   form.Width(), form.Height());
}

// Builds what stays the same for the whole run and leaves the parts that depend on the question to
// Ask, so the first question is set up in the same way as the later ones.
TAutocorrectForm::TAutocorrectForm(const WideString& description, const WideString& word, Integer language)
    : TStdDlgForm(474, 130), language_(language), word_(word) {
    SetHelpTopic(20100);
    PlaceOnMainWindow(*this);
    // Cancel is the bar's only button.
    Buttons->ButtonIndexes = "1";
    Buttons->CreateButtons();
    PlaceDesigned(CorrectLbl, *this, 10, 6, 300, 15);
    CorrectLbl.SetCaption("Suggested correction:");
    PlaceDesigned(Correct2Lbl, *this, 10, 22, 424, 45);
    struct {
        TButton& Button;
        const char* Caption;
        int Code;
    } buttons[] = {{AcceptBtn, "&Accept", acfAccept},
                   {AcceptAllBtn, "Accept A&ll", acfAcceptAll},
                   {AutoCorrAllBtn, "A&utoCorrect All", acfAutocorrectAll},
                   {RejectBtn, "&Reject", acfReject},
                   {RejectAllBtn, "R&eject All", acfRejectAll}};
    int left = 10;
    for (const auto& b : buttons) {
        PlaceDesigned(b.Button, *this, left, 72, 86, 23);
        b.Button.SetCaption(b.Caption);
        const int code = b.Code;
        // The code is captured by value, because the local table is gone by the time a button is
        // clicked. AnswerOf takes the offset off again.
        b.Button.OnClick = [this, code](TButton&) { ModalResult = FirstAnswerResult + code; };
        // A width of 86 and a gap of 6: the buttons start at 10, 102, 194, 286 and 378, and the
        // last ends at 464, where the small buttons end too.
        left += 92;
    }
    AcceptBtn.Default = true;
    // The small buttons at the right end of the correction.
    SmallButtons = MakePictureBar(
        {{ExceptionPicture, AnsiString(),
          [this] {
              // The language and the word are read at the click, so they are those of the latest
              // question and not of the one the form was made with.
              TAutocorrectLangOptions& options = GetAutocorrectManager().GetLangOptions(language_);
              // A word already among the exceptions is not added twice.
              if (!options.IsOtherException(word_)) options.OtherExceptions().push_back(word_);
              // Going through the Reject button ends the question with the same result as pressing
              // it.
              RejectBtn.Click();
          }},
         {OptionsPicture, "AutoCorrect options", [this] { ShowAutocorrectOptions(language_); }}},
        ScaleDesign(2));
    // Without a picture bar the correction keeps its full width.
    if (SmallButtons) {
        TWinControl& bar = SmallButtons->Control();
        bar.SetParent(this);
        bar.SetBounds(ScaleDesign(464) - bar.Width(), ScaleDesign(22), bar.Width(), bar.Height());
        // The correction ends where the buttons start.
        Correct2Lbl.SetBounds(Correct2Lbl.Left(), Correct2Lbl.Top(),
                              std::min(Correct2Lbl.Width(), bar.Left() - ScaleDesign(4) - Correct2Lbl.Left()),
                              Correct2Lbl.Height());
    }
    BlinkTimer.SetEnabled(false);
    BlinkTimer.SetInterval(BlinkInterval);
    BlinkTimer.SetOnTimer([this](TTimer&) { BlinkStep(); });
    // Comes last, as it sets up the small buttons made above.
    Ask(description, word, language);
}

void TAutocorrectForm::Ask(const WideString& description, const WideString& word, Integer language) {
    language_ = language;
    word_ = word;
    // The previous answer must not still stand: a result other than 0 is what ends the form and
    // what AutocorrectCancelPressed takes for a Cancel.
    ModalResult = 0;
    // The low ten bits are the primary language and 0x400 adds its first sublanguage: 0x0809
    // becomes 0x009 and then 0x409.
    SetCaption(Format("AutoCorrect: %s", GetLocaleLanguageName(static_cast<LANGID>((language & 0x3FF) | 0x400)).c_str()));
    Correct2Lbl.CaptionFont = Fonts.Pairs(language, true);
    // The description's lines one under the other.
    WideString lines = description;
    // Carriage returns become line feeds, so that the label breaks its lines there.
    std::replace(lines.begin(), lines.end(), static_cast<WideChar>('\r'), static_cast<WideChar>('\n'));
    Correct2Lbl.SetCaption(qrv::FromWide(lines, CP_UI));
    for (TButton* button : {&AcceptBtn, &AcceptAllBtn, &AutoCorrAllBtn, &RejectBtn, &RejectAllBtn})
        button->SetEnabled(true);
    if (SmallButtons) {
        // Undoes the hiding by LeaveOnlyCancel, as the loop above undoes its disabling.
        SmallButtons->Control().SetVisible(true);
        SmallButtons->SetButtonHint(ExceptionPicture,
                                    Format("Add \"%s\" to the exceptions", qrv::FromWide(word, CP_UI).c_str()));
        SmallButtons->SetButtonVisible(ExceptionPicture, !word.empty());
    }
    // Standing between paragraphs with the keys on Cancel, the form gives
    // them back to Accept, its default answer.
    if (Visible()) AcceptBtn.SetFocus();
}

void TAutocorrectForm::BlinkStep() {
    // The count runs from 0 to 6 and starts again.
    blinkCount_ = (blinkCount_ + 1) % BlinkSteps;
    const bool hide = blinkCount_ == BlinkSteps - 1;
    // The callback undoes or redoes an edit, so it is called just when the state changes and not
    // at each tick.
    if (hide == hidden_) return;
    hidden_ = hide;
    if (ShowChange) ShowChange(!hidden_);
}

void TAutocorrectForm::StopBlinking() {
    // The timer stops first, so that no later step hides the change again.
    BlinkTimer.SetEnabled(false);
    blinkCount_ = 0;
    // A change already shown must not be redone a second time.
    if (!hidden_) return;
    hidden_ = false;
    if (ShowChange) ShowChange(true);
}

int TAutocorrectForm::AnswerOf(int modalResult) {
    // 103 gives code 3. A framework result such as 2 gives -98, falls outside the range and counts
    // as Cancel.
    const int code = modalResult - FirstAnswerResult;
    return code >= acfAccept && code < acfCancel ? code : acfCancel;
}

void TAutocorrectForm::LeaveOnlyCancel() {
    // The Cancel button belongs to the form's button bar and is not in this list, so it stays
    // usable.
    for (TButton* button : {&AcceptBtn, &AcceptAllBtn, &AutoCorrAllBtn, &RejectBtn, &RejectAllBtn})
        button->SetEnabled(false);
    if (SmallButtons) SmallButtons->Control().SetVisible(false);
}

namespace {

// The run's form (made at its first question, kept until the run ends, so
// that it stays where the user put it), and whether it stands on screen
// with only Cancel since the last question.
struct TLastConfirmation {
    std::unique_ptr<TAutocorrectForm> Form;
    bool WaitingForCancel = false;
};

// The one place the three functions below share their state through; it is made at the first call
// and lasts between questions.
TLastConfirmation& LastConfirmation() {
    static TLastConfirmation last;
    return last;
}

}  // namespace

int ConfirmAutocorrection(const WideString& description, const WideString& word, Integer language,
                          std::function<void(bool shown)> showChange) {
    TLastConfirmation& last = LastConfirmation();
    if (last.Form) last.Form->Ask(description, word, language);
    else last.Form = std::make_unique<TAutocorrectForm>(description, word, language);
    // The form is about to be used for a question again, so the next AutocorrectCancelPressed has
    // to reduce it to Cancel anew.
    last.WaitingForCancel = false;
    TAutocorrectForm* form = last.Form.get();
    // Set before the timer starts, so that the first blink step already has this question's
    // callback.
    form->ShowChange = std::move(showChange);
    form->BlinkTimer.SetEnabled(true);
    const int result = form->ShowModal();
    // Must run while ShowChange is still set: if the answer came during the hidden step, this is
    // what puts the change back into the document.
    form->StopBlinking();
    // The change's callback belongs to this question alone.
    form->ShowChange = nullptr;
    return TAutocorrectForm::AnswerOf(result);
}

bool AutocorrectCancelPressed() {
    TLastConfirmation& last = LastConfirmation();
    TAutocorrectForm* form = last.Form.get();
    // Done at the first call after a question; later calls find the form already waiting and just
    // handle messages.
    if (form != nullptr && !last.WaitingForCancel) {
        form->LeaveOnlyCancel();
        // Clears the answer of the last question, which would otherwise read as a Cancel below.
        form->ModalResult = 0;
        form->Show();
        last.WaitingForCancel = true;
    }
    // The messages are handled before the form is looked at, so a click on Cancel counts in this
    // very call.
    if (App != nullptr) App->ProcessMessages();
    return form != nullptr && (form->ModalResult != 0 || !form->Visible());
}

void EndAutocorrectConfirmations() {
    // Assigning a fresh value destroys the form and clears the flag together, so the next run
    // starts with a new form.
    LastConfirmation() = TLastConfirmation{};
}
