// The Convert Table to Text dialog.

#include "dialogs/tables/TableToText.h"

#include <memory>

#include "dialogs/tables/InsTable.h"
#include "dialogs/tables/TableDialogLayout.h"
#include "foundation/forms/FormEx.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/settings/Options.h"

// Asks what should stand between the cell texts when a table becomes plain text. The constructor
// turns a stored separator code into one checked radio button, and Separator turns the radio
// buttons and the edit box back into a code. ExecuteTableToTextDialog joins the two through an
// option, so the choice made on OK is preset the next time. OK with an empty custom character is
// refused in DlgButtonClick before the code is read.
TTableToTextForm::TTableToTextForm(Integer separator) : TStdDlgForm(220, 148) {
    SetCaption("Convert Table to Text");
    PlaceDesigned(SeparateLbl, *this, 10, 8, 200, 16);
    SeparateLbl.SetCaption("Separate cell text with:");
    const std::pair<TRadioButton*, const char*> radios[] = {{&ParRadBtn, "&Paragraph end marks"},
                                                            {&TabRadBtn, "&Tab characters"},
                                                            {&CommaRadBtn, "&Commas"},
                                                            {&OtherRadBtn, "&Other:"}};
    int y = 28;
    for (const auto& [radio, caption] : radios) {
        PlaceDesigned(*radio, *this, 14, y, radio == &OtherRadBtn ? 70 : 180, 18);
        radio->SetCaption(caption);
        radio->OnClick = [this](TCheckBox& sender) {
            if (sender.Checked()) RadBtnClick();
        };
        group_.push_back(radio);
        y += 22;
    }
    // Each button gets the address of the member list, so the list has to live as long as the
    // buttons do.
    for (TRadioButton* radio : group_) radio->SetGroup(&group_);
    PlaceDesigned(Edt, *this, 86, 94, 30, 21);
    Edt.MaxLength = 1;
    Edt.SetText("-");
    // The paragraph code is tested before the range check because it is itself below 32 and would
    // otherwise select the tab button.
    if (separator == TableSeparatorParagraphs) {
        ParRadBtn.Select();
    } else if (separator == TableSeparatorComma) {
        CommaRadBtn.Select();
    } else if (separator < 32) {
        TabRadBtn.Select();
    } else {
        Edt.SetWideText(WideString(1, static_cast<WideChar>(separator)));
        OtherRadBtn.Select();
    }
    // Brings the edit box into line with the preset, enabled only for a custom character. The form
    // is not visible yet, so no focus is moved.
    RadBtnClick();
    CenterTableDialog(*this);
}

void TTableToTextForm::RadBtnClick() {
    Edt.SetEnabled(OtherRadBtn.Checked());
    if (OtherRadBtn.Checked() && Visible()) Edt.SetFocus();
}

Integer TTableToTextForm::Separator() const {
    if (ParRadBtn.Checked()) return TableSeparatorParagraphs;
    if (CommaRadBtn.Checked()) return TableSeparatorComma;
    // An empty box or a control character falls through to the tab code, so a custom result is
    // always 32 or more.
    if (OtherRadBtn.Checked() && !Edt.WideText().empty() && Edt.WideText()[0] >= 32)
        return static_cast<Integer>(Edt.WideText()[0]);
    return TableSeparatorTab;
}

void TTableToTextForm::DlgButtonClick(TControl& sender) {
    // The base handler runs first because the check below depends on the ModalResult it leaves;
    // setting that back to 0 withdraws the OK.
    TStdDlgForm::DlgButtonClick(sender);
    if (ModalResult == 1 && OtherRadBtn.Checked() && Edt.WideText().empty()) {
        ShowInfoMessage("Please specify character to separate cells.");
        Edt.SetFocus();
        ModalResult = 0;
    }
}

bool ExecuteTableToTextDialog(Integer& separator) {
    auto form = std::make_unique<TTableToTextForm>(Options.Internal.TableToTextCellSep);
    // On cancel neither the caller's separator nor the option is touched.
    if (form->ShowModal() != 1) return false;
    separator = form->Separator();
    Options.Internal.TableToTextCellSep = separator;
    return true;
}
