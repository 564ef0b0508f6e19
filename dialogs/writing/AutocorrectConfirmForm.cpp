// The AutoCorrect command's confirmation form.

#include "dialogs/writing/AutocorrectConfirmForm.h"

#include <algorithm>
#include <memory>

#include "foundation/forms/FormEx.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/text/CodePages.h"
#include "language/autocorrect/AutocorrectDocument.h"
#include "platform/gui/User.h"
#include "platform/rtl/Format.h"
#include "platform/text/CodePage.h"

namespace {

// The modal results of the answer buttons: past the framework's own.
constexpr int FirstAnswerResult = 100;

}  // namespace

TAutocorrectForm::TAutocorrectForm(const WideString& description, Integer language) : TStdDlgForm(474, 130) {
    SetHelpTopic(20100);
    SetCaption(Format("AutoCorrect: %s", GetLocaleLanguageName(static_cast<LANGID>((language & 0x3FF) | 0x400)).c_str()));
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
              Width(), Height());
    // Cancel is the bar's only button.
    Buttons->ButtonIndexes = "1";
    Buttons->CreateButtons();
    PlaceDesigned(CorrectLbl, *this, 10, 6, 300, 15);
    CorrectLbl.SetCaption("Suggested correction:");
    PlaceDesigned(Correct2Lbl, *this, 10, 22, 454, 45);
    // The description's lines one under the other.
    WideString lines = description;
    std::replace(lines.begin(), lines.end(), static_cast<WideChar>('\r'), static_cast<WideChar>('\n'));
    Correct2Lbl.SetCaption(qrv::FromWide(lines, CP_UI));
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
        b.Button.OnClick = [this, code](TButton&) { ModalResult = FirstAnswerResult + code; };
        left += 92;
    }
}

int TAutocorrectForm::AnswerOf(int modalResult) {
    const int code = modalResult - FirstAnswerResult;
    return code >= acfAccept && code < acfCancel ? code : acfCancel;
}

int ConfirmAutocorrection(const WideString& description, Integer language) {
    auto form = std::make_unique<TAutocorrectForm>(description, language);
    return TAutocorrectForm::AnswerOf(form->ShowModal());
}
