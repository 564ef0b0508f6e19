// The Page margins dialog of the eBook dialog.

#include "shell/files/EbookPgMarg.h"

#include "foundation/forms/DlgButton.h"
#include "foundation/forms/FormEx.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/settings/Options.h"
#include "platform/gui/Gdi.h"

// Builds the result in a local string in one pass and sets value only on success, so after false
// the caller's value is as it was. Spaces are dropped wherever they stand, and a second separator
// or a sign falls through to the refusal: " 1 ,5" gives "1.5", ",5" gives "0.5", "5." stays "5.",
// while "1.2.3" and "-1" are refused.
bool ParseEbookMargin(const AnsiString& text, AnsiString& value) {
    AnsiString out;
    bool separator = false, digit = false;
    for (const char c : text) {
        if (c == ' ' && out.empty()) continue;
        if ((c == '.' || c == ',') && !separator) {
            separator = true;
            out += '.';
        } else if (c >= '0' && c <= '9') {
            digit = true;
            out += c;
        } else if (c == ' ') {
            continue;
        } else {
            return false;
        }
    }
    // Refuses blank text and a lone separator; it also keeps front() below from being called on an
    // empty string.
    if (!digit) return false;
    value = out.front() == '.' ? "0" + out : out;
    return true;
}

TEbookPgMargForm::TEbookPgMargForm() : TStdDlgForm(250, 190) {
    SetCaption("Page margins");
    const TLoadSaveOptions& o = Options.LoadSave;
    const auto row = [this](TLabel& label, const char* caption, TEditW& edit, const AnsiString& value, int y) {
        PlaceDesigned(label, *this, 10, y + 3, 90, 16);
        label.SetCaption(caption);
        PlaceDesigned(edit, *this, 110, y, 120, 21);
        edit.SetText(value);
    };
    row(TopLbl, "&Top:", TopEdt, o.EbookMargT, 10);
    row(LeftLbl, "&Left:", LeftEdt, o.EbookMargL, 38);
    row(RightLbl, "&Right:", RightEdt, o.EbookMargR, 66);
    row(BottomLbl, "&Bottom:", BottomEdt, o.EbookMargB, 94);
    PlaceDesigned(UnitLbl, *this, 10, 125, 90, 16);
    UnitLbl.SetCaption("&Units:");
    PlaceDesigned(UnitCmbBx, *this, 110, 122, 120, 21);
    UnitCmbBx.Style = TComboBoxStyle::csDropDownList;
    for (const char* unit : {"%", "in", "cm", "em", "pt", "px"}) UnitCmbBx.AddItem(unit);
    // The setting is the index into the six units above; a stored value past 5 falls back to 2,
    // "cm".
    UnitCmbBx.SetItemIndex(o.EbookMargUnit <= 5 ? o.EbookMargUnit : 2);
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
              Width(), Height());
}

void TEbookPgMargForm::DlgButtonClick(TControl& sender) {
    auto* button = dynamic_cast<TDlgButton*>(&sender);
    // The base handler runs before the margins are checked, so that ModalResult = 0 below has the
    // last word and keeps the dialog open.
    TStdDlgForm::DlgButtonClick(sender);
    if (button == nullptr || button->Kind != 0) return;
    // All four margins are parsed before a setting is written, so a bad last one leaves the stored
    // margins untouched. The order of edits must match the assignments at the end.
    AnsiString values[4];
    TEditW* edits[4] = {&TopEdt, &LeftEdt, &RightEdt, &BottomEdt};
    for (int i = 0; i < 4; ++i) {
        if (!ParseEbookMargin(edits[i]->Text(), values[i])) {
            ShowWarningMessage("The specified number is invalid.");
            edits[i]->SetFocus();
            ModalResult = 0;
            return;
        }
    }
    TLoadSaveOptions& o = Options.LoadSave;
    o.EbookMargUnit = static_cast<Byte>(UnitCmbBx.ItemIndex() < 0 ? 2 : UnitCmbBx.ItemIndex());
    o.EbookMargT = values[0];
    o.EbookMargL = values[1];
    o.EbookMargR = values[2];
    o.EbookMargB = values[3];
}
