// The Import Styles dialog.

#include "dialogs/styles/ImportStylesFrm.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "document/model/Document.h"
#include "foundation/forms/FormEx.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/settings/Options.h"
#include "foundation/styles/StyleList.h"
#include "platform/gui/DialogFont.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/GdiText.h"
#include "platform/rtl/MulDiv.h"
#include "platform/rtl/TextCompare.h"

// The handlers are wired before the first source is loaded. The item data of the source list is
// the index into sources_, in the same order as the rows, so a row number serves as that index
// elsewhere.
TImportStylesForm::TImportStylesForm(TDoc& target) : TStdDlgForm(422, 250), target_(target) {
    SetCaption("Import Styles");
    const auto place = [this](TControl& c, int x, int y, int w, int h) { PlaceDesigned(c, *this, x, y, w, h); };
    place(IntroLbl, 10, 8, 402, 44);
    IntroLbl.SetCaption("Please choose from the list below the document or template\rwhose styles you want to import "
                        "to the active document.\rSelect the styles to import, then click OK.");
    IntroLbl.CaptionFont = GetBoldDialogFont();
    place(SrcLbl, 10, 56, 200, 16);
    SrcLbl.SetCaption("&Documents && templates:");
    place(SrcStyleLstLstBx, 10, 74, 200, 136);
    place(StylesLbl, 220, 56, 192, 16);
    StylesLbl.SetCaption("&Styles to import:");
    place(StylesToImportLstBx, 220, 74, 192, 136);

    sources_ = ListStyleSources(target_);
    // The first source is the fallback and -1 stands for an empty list; a source whose name
    // matches the remembered one overrides either.
    int preselected = sources_.empty() ? -1 : 0;
    for (std::size_t i = 0; i < sources_.size(); ++i) {
        SrcStyleLstLstBx.AddItem(sources_[i].Text, std::intptr_t(i));
        if (!Options.Internal.ImportStylesLastUsedFile.empty() && sources_[i].Name == Options.Internal.ImportStylesLastUsedFile)
            preselected = int(i);
    }
    SrcStyleLstLstBx.OnClick = [this](TListBox& box) { LoadSource(box.ItemIndex()); };
    StylesToImportLstBx.OnClick = [this](TListBox& box) { ToggleStyle(box.ItemIndex()); };
    // A chosen style shows a check mark before its name.
    StylesToImportLstBx.OnDrawItem = [this](TListBox& box, HDC dc, int index, const RECT& rect, bool) {
        // The item data is the style's index in the source, not the row, because the rows are
        // sorted by name while chosen_ follows the source's order.
        const int style = int(box.Object(index));
        const bool on = style >= 0 && style < int(chosen_.size()) && chosen_[size_t(style)];
        const AnsiString text = AnsiString(on ? "[x] " : "[  ] ") + box.Item(index);
        TextOut(dc, rect.left + 2, rect.top + 1, text.c_str(), int(text.size()));
    };
    SrcStyleLstLstBx.SetItemIndex(preselected);
    // Called directly with the same row, so the style list is filled when the dialog opens; -1
    // leaves it empty.
    LoadSource(preselected);
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
              Width(), Height());
}

// Everything from the earlier source is dropped before the new one is opened. An early return
// therefore leaves no rows, no choice and an empty source_, never styles of one document beside
// another.
void TImportStylesForm::LoadSource(int row) {
    StylesToImportLstBx.Clear();
    chosen_.clear();
    source_ = TTemplateDoc();
    if (row < 0 || row >= int(sources_.size())) return;
    source_ = target_.OpenTemplate(sources_[size_t(row)].Name);
    if (!source_ || !source_.Doc->Styles) return;
    const TStyleList& styles = *source_.Doc->Styles;
    std::vector<std::pair<AnsiString, Integer>> names;
    for (Integer i = 0; i < styles.Count(); ++i) names.emplace_back(styles[i]->DisplayName, i);
    // Sorts by display name without losing the link to the source: with style 0 "Title" and style
    // 1 "Body", row 0 shows "Body" with item data 1 and row 1 shows "Title" with item data 0.
    // Equal names keep the source's order.
    std::stable_sort(names.begin(), names.end(),
                     [](const auto& a, const auto& b) { return CompareText(a.first, b.first) < 0; });
    for (const auto& [name, index] : names) StylesToImportLstBx.AddItem(name, index);
    chosen_.assign(size_t(styles.Count()), false);
}

// Flips the flag of the style behind the row. A row outside the list, such as -1 for no selection,
// is ignored.
void TImportStylesForm::ToggleStyle(int row) {
    if (row < 0 || row >= StylesToImportLstBx.Count()) return;
    const auto style = std::size_t(StylesToImportLstBx.Object(row));
    if (style < chosen_.size()) chosen_[style] = !chosen_[style];
    // The mark is drawn from chosen_ and not kept in the item text, so the list must be redrawn to
    // show the change.
    StylesToImportLstBx.Invalidate();
}

// Walks the rows, so the result is in name order: in the example of "Title" 0 and "Body" 1,
// choosing both gives 1, 0.
std::vector<Integer> TImportStylesForm::ChosenStyles() const {
    std::vector<Integer> out;
    for (int row = 0; row < StylesToImportLstBx.Count(); ++row) {
        const auto style = std::size_t(StylesToImportLstBx.Object(row));
        if (style < chosen_.size() && chosen_[style]) out.push_back(Integer(style));
    }
    return out;
}

void TImportStylesForm::DlgButtonClick(TControl& sender) {
    // The base handler comes first because it settles ModalResult, which is tested next. Setting
    // it back to 0 withdraws the OK, so the dialog stays open.
    TStdDlgForm::DlgButtonClick(sender);
    if (ModalResult != 1 || !ChosenStyles().empty()) return;
    ModalResult = 0;
    ShowInfoMessage("Please select the styles to be imported.");
    StylesToImportLstBx.SetFocus();
}

// On cancel, source, chosen and the remembered file stay untouched.
bool ExecuteImportStylesDialog(TDoc& target, TTemplateDoc& source, std::vector<Integer>& chosen) {
    auto form = std::make_unique<TImportStylesForm>(target);
    if (form->ShowModal() != 1) return false;
    chosen = form->ChosenStyles();
    const int row = form->SrcStyleLstLstBx.ItemIndex();
    if (row >= 0 && row < int(form->Sources().size()))
        Options.Internal.ImportStylesLastUsedFile = form->Sources()[size_t(row)].Name;
    // The document is moved out of the form, which is destroyed on return; the chosen indexes
    // refer to this document's style list.
    source = std::move(form->Source());
    return source.Doc != nullptr;
}
