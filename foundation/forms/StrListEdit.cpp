/*
 * Edits a private sorted copy of a string list and gives it back to the caller only when the
 * dialog ends with 1. The items stay in the language's code page and are converted through UTF-16
 * for display and typing. Each change goes to items_ first, then ShowItems rebuilds the list box
 * from it and UpdateButtons works out which buttons apply. EventsEnabled stops the controls'
 * handlers from reacting while the code itself fills them.
 */
#include "foundation/forms/StrListEdit.h"

#include "foundation/forms/FormEx.h"
#include "foundation/text/CodePages.h"
#include "foundation/forms/DlgButton.h"
#include "foundation/system/FilesAndSystem.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/text/WideStringList.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/MulDiv.h"
#include "platform/text/CodePage.h"

Integer StrLstEditLanguage = 0;
AnsiString StrLstEditInitialText;

namespace {

void PlaceButton(TButton& button, TWinControl& parent, int top, const char* caption) {
    PlaceDesigned(button, parent, 190, top, 95, 22);
    button.SetCaption(caption);
}

}  // namespace

TStrLstEditForm::TStrLstEditForm(const TStrings& list, Integer helpTopic, const TStrLstInitialiser& initialiser,
                                 const TStrings* predefinedList)
    : TStdDlgForm(294, 222),
      OpenDlg(TFileDialogKind::fdOpen),
      SaveDlg(TFileDialogKind::fdSave),
      PredefinedList(predefinedList) {
    SetHelpTopic(helpTopic);
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
              Width(), Height());
    PlaceDesigned(MainLbl, *this, 10, 8, 170, 15);
    PlaceDesigned(StrEdt, *this, 10, 25, 170, 21);
    // The combo box takes the same place as the edit box; only one of the two is made visible
    // below.
    PlaceDesigned(PredefCmbBx, *this, 10, 25, 170, 21);
    PredefCmbBx.Style = TComboBoxStyle::csDropDownList;
    PlaceDesigned(StrLstBx, *this, 10, 47, 170, 144);
    PlaceButton(AddBtn, *this, 47, "&Add");
    PlaceButton(DelBtn, *this, 72, "&Delete");
    PlaceButton(DelAllBtn, *this, 97, "D&elete All");
    PlaceButton(LoadBtn, *this, 132, "Load From File...");
    PlaceButton(SaveBtn, *this, 157, "Save To File...");
    StrEdt.OnChange = [this](TEdit&) { ControlChange(); };
    PredefCmbBx.OnChange = [this](TComboBox&) { ControlChange(); };
    StrLstBx.OnClick = [this](TListBox&) { StrLstBxClick(); };
    AddBtn.OnClick = [this](TButton&) { AddBtnClick(); };
    DelBtn.OnClick = [this](TButton&) { DelBtnClick(); };
    DelAllBtn.OnClick = [this](TButton&) { DelAllBtnClick(); };
    LoadBtn.OnClick = [this](TButton&) { LoadBtnClick(); };
    SaveBtn.OnClick = [this](TButton&) { SaveBtnClick(); };

    OpenDlg.DefaultExt = "txt";
    OpenDlg.Filter = "Text files (*.txt)|*.txt|All files (*.*)|*.*";
    OpenDlg.Options = TFileDialog::ofPathMustExist | TFileDialog::ofFileMustExist;
    OpenDlg.Title = "Load From File";
    SaveDlg.DefaultExt = "txt";
    SaveDlg.Filter = "Text files (*.txt)|*.txt";
    SaveDlg.Options = TFileDialog::ofOverwritePrompt | TFileDialog::ofHideReadOnly | TFileDialog::ofPathMustExist |
                      TFileDialog::ofNoReadOnlyReturn;
    SaveDlg.Title = "Save To File";

    // Filling the controls may fire their change handlers, which must not run UpdateButtons on a
    // half-built form.
    EventsEnabled = false;
    // The label's access key goes to the box the items are typed or chosen in.
    MainLbl.FocusControl = PredefinedList != nullptr ? static_cast<TWinControl*>(&PredefCmbBx) : &StrEdt;
    if (PredefinedList != nullptr) {
        for (Integer i = 0; i < PredefinedList->Count(); ++i)
            PredefCmbBx.AddItem(qrv::FromWide(qrv::ToWide(PredefinedList->Get(i), CodePage()), CP_UI));
        PredefCmbBx.SetVisible(true);
        StrEdt.SetVisible(false);
    } else {
        PredefCmbBx.SetVisible(false);
        StrEdt.SetVisible(true);
        StrEdt.LinkedListBox = &StrLstBx;
    }
    // Sorted ignoring case; words that differ only in case are both kept.
    items_.SetDuplicates(dupAccept);
    // Set before the items are added, so that the order of the caller's list does not matter.
    items_.SetSorted(true);
    for (Integer i = 0; i < list.Count(); ++i) items_.Add(list.Get(i));
    ShowItems(-1);
    EventsEnabled = true;
    UpdateButtons();
    // Picks up the list box's current selection; with none, the edit box is emptied. The initial
    // text has to be set after this or it would be lost.
    if (items_.Count() > 0) StrLstBxClick();
    StrEdt.SetWideText(qrv::ToWide(StrLstEditInitialText, CodePage()));
    // Runs last, so the caller can change anything set up above. ExecuteStrLstEditDialog sets the
    // captions, the file buttons' visibility, ItemValidator and OkCheck only after the constructor
    // returns.
    if (initialiser) initialiser(*this);
}

// Scans every item and compares bytes, because the list's order ignores case: "Word" and "word"
// are different items here.
int TStrLstEditForm::ExactIndexOf(const AnsiString& text) const {
    for (Integer i = 0; i < items_.Count(); ++i)
        if (items_.Strings(i) == text) return i;
    return -1;
}

int TStrLstEditForm::CodePage() const { return GetLangAnsiCodePage(static_cast<LANGID>(StrLstEditLanguage)); }

AnsiString TStrLstEditForm::TypedText() const {
    if (PredefinedList != nullptr) return qrv::FromWide(PredefCmbBx.WideText(), CodePage());
    return qrv::FromWide(StrEdt.GetWideText(), CodePage());
}

// Row i must show item i of items_, since the click and delete handlers use the list box's index
// directly in items_. Clearing the box loses its scroll position, so the top row is saved and put
// back.
void TStrLstEditForm::ShowItems(int selected) {
    const int top = StrLstBx.TopIndex();
    StrLstBx.Clear();
    for (Integer i = 0; i < items_.Count(); ++i)
        StrLstBx.AddItem(qrv::FromWide(qrv::ToWide(items_.Get(i), CodePage()), CP_UI));
    StrLstBx.SetTopIndex(top);
    StrLstBx.SetItemIndex(selected);
}

// Brings the first item found for the typed prefix to the top without selecting it; the list stays
// where it is when nothing matches.
void TStrLstEditForm::ScrollToBestMatch() {
    const Integer i = FindStringByPrefix(items_, TypedText(), true);
    if (i != -1) StrLstBx.SetTopIndex(i);
}

// Add and Delete follow the typed text in edit mode, but Delete follows the list box's selection
// in predefined mode. With "Word" listed and "word" typed, Add is enabled if the validator agrees
// and Delete is not. EventsEnabled is true on return whatever it was before, so a caller that
// needs events off must not call this midway.
void TStrLstEditForm::UpdateButtons() {
    EventsEnabled = false;
    if (!InListClick) ScrollToBestMatch();
    const AnsiString typed = TypedText();
    const bool inList = ExactIndexOf(typed) >= 0;
    if (PredefinedList != nullptr) {
        AddBtn.SetEnabled(PredefCmbBx.ItemIndex() >= 0 && !inList);
        DelBtn.SetEnabled(StrLstBx.ItemIndex() >= 0);
    } else {
        const bool typedSome = !StrEdt.GetWideText().empty();
        AddBtn.SetEnabled(typedSome && !inList && (!ItemValidator || ItemValidator(typed)));
        DelBtn.SetEnabled(typedSome && inList);
    }
    DelAllBtn.SetEnabled(items_.Count() > 0);
    EventsEnabled = true;
}

void TStrLstEditForm::ControlChange() {
    if (EventsEnabled) UpdateButtons();
}

void TStrLstEditForm::StrLstBxClick() {
    if (!EventsEnabled) return;
    if (PredefinedList != nullptr) {
        UpdateButtons();
        return;
    }
    // Keeps UpdateButtons from scrolling the list under the user while the clicked item is copied
    // to the edit box.
    InListClick = true;
    const int i = StrLstBx.ItemIndex();
    StrEdt.SetWideText(i >= 0 ? qrv::ToWide(items_.Get(i), CodePage()) : WideString());
    UpdateButtons();
    // The constructor also comes through here, when there may be no window yet to take the focus.
    if (StrEdt.HandleAllocated() && StrEdt.Visible()) StrEdt.SetFocus();
    StrEdt.SelectAll();
    InListClick = false;
}

void TStrLstEditForm::AddBtnClick() {
    // A press that reaches the button after it was disabled (its item is
    // listed) adds nothing twice.
    if (!AddBtn.Enabled()) return;
    EventsEnabled = false;
    const AnsiString typed = TypedText();
    items_.Add(typed);
    // The sorted list chooses the position, so the index is looked up after the insertion.
    ShowItems(ExactIndexOf(typed));
    EventsEnabled = true;
    // Has to follow the re-enabling of events, because StrLstBxClick returns at once while they
    // are off.
    StrLstBxClick();
}

void TStrLstEditForm::DelBtnClick() {
    EventsEnabled = false;
    // In edit mode the typed text decides what is deleted, not the selected row.
    const int index = PredefinedList != nullptr ? StrLstBx.ItemIndex() : ExactIndexOf(TypedText());
    if (index >= 0 && index < items_.Count()) {
        items_.Delete(index);
        // Selects the item that moved into the gap, or the new last one: deleting index 2 of 3
        // items selects 1, and deleting the only item gives -1, no selection.
        ShowItems(std::min<int>(index, items_.Count() - 1));
    }
    EventsEnabled = true;
    // Copies the newly selected item to the edit box, so pressing Delete again removes that one.
    StrLstBxClick();
}

void TStrLstEditForm::DelAllBtnClick() {
    if (ShowMessageDlg("Are you sure that you want to delete all items in this list?", 3, mbYes | mbNo) != 6) return;
    EventsEnabled = false;
    items_.Clear();
    ShowItems(-1);
    EventsEnabled = true;
    StrLstBxClick();
}

void TStrLstEditForm::LoadBtnClick() {
    OpenDlg.InitialDir = GetDefaultDocFolder(Options);
    OpenDlg.FileName.clear();
    if (!OpenDlg.Execute()) return;
    TStringList loaded;
    loaded.LoadFromFile(OpenDlg.FileName);
    loaded.Sort();
    // Goes backwards so that a deletion does not shift the items still to be checked. An item
    // equal to the one before it is dropped: for "a", "a", "b" index 1 goes and index 0 stays.
    for (Integer i = loaded.Count() - 1; i >= 0; --i) {
        const AnsiString item = loaded.Get(i);
        if (item.empty() || (ItemValidator && !ItemValidator(item)) || (i > 0 && item == loaded.Get(i - 1)))
            loaded.Delete(i);
    }
    // The file's items replace the list rather than being merged into it; the caller's list is
    // still untouched.
    items_.Clear();
    for (Integer i = 0; i < loaded.Count(); ++i) items_.Add(loaded.Get(i));
    ShowItems(-1);
    // Unlike the other changes, this leaves the typed text alone and only checks it against the
    // new items.
    UpdateButtons();
}

void TStrLstEditForm::SaveBtnClick() {
    SaveDlg.InitialDir = GetDefaultDocFolder(Options);
    SaveDlg.FileName = RemoveInvalidFileNameChars(Caption()) + ".txt";
    if (SaveDlg.Execute()) items_.SaveToFile(SaveDlg.FileName);
}

void TStrLstEditForm::DlgButtonClick(TControl& sender) {
    TStdDlgForm::DlgButtonClick(sender);
    auto* button = dynamic_cast<TDlgButton*>(&sender);
    // Only the button of Kind 0 is checked; any other sender keeps the result the base gave it.
    if (button == nullptr || button->Kind != 0) return;
    // An enabled Add button means the pending text is acceptable and not yet listed, so closing
    // now would drop it.
    if (AddBtn.Enabled()) {
        const AnsiString shown = qrv::FromWide(qrv::ToWide(TypedText(), CodePage()), CP_UI);
        if (ShowOptionalMessageDlg(
                Format("Are you sure that you want close this dialog without adding \"%s\" to the list?", shown), 3,
                42) == 7) {
            ModalResult = 0;
            return;
        }
    }
    // Reached only when no text is pending or the user agreed to drop it.
    if (OkCheck && !OkCheck()) ModalResult = 0;
}

bool ExecuteStrLstEditDialog(TStrings& list, const TStrings* predefinedList, const AnsiString& caption,
                             const AnsiString& labelText, Integer language, Integer helpTopic, bool fileButtons,
                             const TStrLstInitialiser& initialiser, const TStrLstOkCheck& okCheck,
                             const TStrLstItemValidator& itemValidator) {
    // Must be set before the form is made, because its constructor already converts texts with
    // this language's code page.
    StrLstEditLanguage = language;
    auto form = std::make_unique<TStrLstEditForm>(list, helpTopic, initialiser, predefinedList);
    form->SetCaption(caption);
    form->MainLbl.SetCaption(labelText);
    form->LoadBtn.SetVisible(fileButtons);
    form->SaveBtn.SetVisible(fileButtons);
    form->ItemValidator = itemValidator;
    form->OkCheck = okCheck;
    if (form->ShowModal() != 1) return false;
    list.Assign(form->Items());
    return true;
}
