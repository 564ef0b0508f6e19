// The Style by Name dialog.

#include "dialogs/styles/StyleNameFrm.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "document/model/Document.h"
#include "foundation/forms/FormEx.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/styles/StyleList.h"
#include "platform/rtl/MulDiv.h"
#include "platform/rtl/TextCompare.h"

TStyleNameForm::TStyleNameForm(const TDoc& doc, const AnsiString& name) : TStdDlgForm(266, 309), doc_(doc) {
    SetCaption("Style");
    const auto place = [this](TControl& c, int x, int y, int w, int h) { PlaceDesigned(c, *this, x, y, w, h); };
    place(EdtLbl, 10, 8, 246, 16);
    EdtLbl.SetCaption("&Style:");
    place(Edt, 10, 26, 246, 21);
    place(LstBx, 10, 50, 246, 150);
    place(DescLbl, 10, 208, 246, 16);
    DescLbl.SetCaption("&Description:");
    place(DescMemo, 10, 226, 246, 73);
    DescMemo.ReadOnly = true;

    if (doc_.Styles) {
        const TStyleList& styles = *doc_.Styles;
        std::vector<std::pair<AnsiString, Integer>> names;
        // The style's index travels with its name, because sorting breaks the match between list
        // rows and positions in the style list.
        for (Integer i = 0; i < styles.Count(); ++i) names.emplace_back(styles[i]->DisplayName, i);
        // Names that differ only in case count as equal here and keep the document's order, so
        // NameChanged selects the earlier style of such a pair.
        std::stable_sort(names.begin(), names.end(),
                         [](const auto& a, const auto& b) { return CompareText(a.first, b.first) < 0; });
        for (const auto& [text, index] : names) LstBx.AddItem(text, index);
    }
    LstBx.OnClick = [this](TListBox& box) { PickRow(box.ItemIndex()); };
    LstBx.OnDblClick = [this](TListBox& box) { DlgButtonClick(box); };
    Edt.OnChange = [this](TEdit&) { NameChanged(); };
    Edt.SetAnsiText(name);
    // Called outright so that the selection and description fit the starting name even if setting
    // the text raised no change event.
    NameChanged();
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
              Width(), Height());
}

// The selected row doubles as the verdict on the name: DlgButtonClick reads a selection of -1 as
// "no such style". An empty name skips the search and so selects nothing.
void TStyleNameForm::NameChanged() {
    const AnsiString name = Edt.AnsiText();
    int found = -1;
    if (!name.empty())
        for (int row = 0; row < LstBx.Count() && found < 0; ++row)
            if (CompareText(LstBx.Item(row), name) == 0) found = row;
    LstBx.SetItemIndex(found);
    AnsiString description;
    if (found >= 0 && doc_.Styles) {
        // The row's object, not the row number, is the position in the document's style list.
        const Integer style = Integer(LstBx.Object(found));
        if (style >= 0 && style < doc_.Styles->Count()) description = (*doc_.Styles)[style]->GetDescription(true);
    }
    DescMemo.SetText(description);
}

void TStyleNameForm::PickRow(int row) {
    if (row < 0 || row >= LstBx.Count()) return;
    Edt.SetAnsiText(LstBx.Item(row));
}

void TStyleNameForm::DlgButtonClick(TControl& sender) {
    TStdDlgForm::DlgButtonClick(sender);
    if (ModalResult != 1) return;
    const AnsiString name = Edt.AnsiText();
    if (name.empty() || LstBx.ItemIndex() >= 0) return;
    // Clearing the result that the base class set keeps the dialog open for another try.
    ModalResult = 0;
    ShowInfoMessage("The \"" + name +
                    "\" style is not present in the active document.\r\rPlease choose a style from the list, or "
                    "clear the \"Style\" box.");
    Edt.SetFocus();
}

bool ExecuteStyleNameDialog(const TDoc& doc, AnsiString& name) {
    auto form = std::make_unique<TStyleNameForm>(doc, name);
    if (form->ShowModal() != 1) return false;
    // This is the text as typed: "heading 1" is accepted for a style shown as "Heading 1" and
    // returned in lower case. On any other result the caller's name stays untouched.
    name = form->Edt.AnsiText();
    return true;
}
