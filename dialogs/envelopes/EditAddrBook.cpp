// The address-book editor and the address chooser.

#include "dialogs/envelopes/EditAddrBook.h"

#include <algorithm>
#include <memory>

#include "dialogs/envelopes/EditAddr.h"
#include "dialogs/envelopes/ImportCSV.h"
#include "dialogs/envelopes/ManageAddrBooks.h"
#include "foundation/forms/DlgButton.h"
#include "foundation/forms/FormEx.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/settings/Options.h"
#include "foundation/text/CodePages.h"
#include "platform/gui/FileDialog.h"
#include "platform/gui/User.h"
#include "platform/rtl/LocaleHook.h"

namespace {

// Serves both as the row of OptionalMessageTable that holds the text and as the number passed to
// ShowOptionalMessageDlg, so the two must stay in step.
constexpr Byte DeleteAddressesQuestion = 21;

}  // namespace

// Build reads editor_ and multiple_, so both are settled before it runs. Refresh comes last
// because it is what puts the loaded entries into the list; its clamp turns an index of -1 into
// row 0.
TEditAddrBookFrm::TEditAddrBookFrm(const AnsiString& bookFile)
    : TStdDlgForm(520, 330), editor_(true), bookFile_(bookFile) {
    SetCaption("Edit Address Book - " + AddressBookDisplayName(bookFile));
    Build();
    LoadAddressBook(bookFile_, Entries);
    if (!Entries.empty()) AddrLstBx.SetItemIndex(0);
    Refresh();
}

// The order matters: the book list is filled before a row is chosen, LoadChosenBook reads that
// row, SelectTitle searches the entries just loaded, and Refresh brings the memo and buttons into
// line.
TEditAddrBookFrm::TEditAddrBookFrm(const AnsiString& leaveOut, bool multiple)
    : TStdDlgForm(520, 330), editor_(false), multiple_(multiple), leaveOut_(leaveOut) {
    SetCaption(multiple ? "Choose Addresses" : "Choose Address From Address Book");
    Build();
    for (const TAddressBookFile& book : ListAddressBooks())
        if (leaveOut.empty() || book.Path != leaveOut) books_.push_back(book);
    for (const TAddressBookFile& book : books_) BookCmbBx.AddItem(Utf8ToAnsi(book.Name));
    if (books_.empty()) {
        BookCmbBx.AddItem("(No Address Books available)");
        BookCmbBx.SetEnabled(false);
    }
    // Stays at the first row when the book used last is gone or is the one left out.
    int chosen = 0;
    for (std::size_t i = 0; i < books_.size(); ++i)
        if (books_[i].Path == Options.Internal.Envelopes.LastAddrBook) chosen = static_cast<int>(i);
    BookCmbBx.SetItemIndex(chosen);
    LoadChosenBook();
    SelectTitle(Options.Internal.Envelopes.LastAddr);
    Refresh();
}

// Lays out both forms of the dialog. The chooser's book row pushes everything down by 36, and its
// list is 32 shorter to make up for it: the list ends at 260 in the editor and at 264 in the
// chooser, above the Manage button at 296.
void TEditAddrBookFrm::Build() {
    int top = 10;
    if (!editor_) {
        PlaceDesigned(BookLbl, *this, 10, top + 3, 90, 16);
        BookLbl.SetCaption("Address &Book:");
        PlaceDesigned(BookCmbBx, *this, 100, top, 250, 21);
        BookCmbBx.Style = TComboBoxStyle::csDropDownList;
        BookCmbBx.OnChange = [this](TComboBox&) {
            LoadChosenBook();
            if (!Entries.empty()) AddrLstBx.SetItemIndex(0);
            Refresh();
        };
        top += 36;
    }
    PlaceDesigned(AddrLbl, *this, 10, top, 200, 16);
    AddrLbl.SetCaption("&Addresses:");
    const int listHeight = editor_ ? 232 : 200;
    PlaceDesigned(AddrLstBx, *this, 10, top + 18, 240, listHeight);
    AddrLstBx.MultiSelect = multiple_;
    AddrLstBx.OnClick = [this](TListBox&) { Refresh(); };
    AddrLstBx.OnDblClick = [this](TListBox&) {
        // The chooser accepts at once by setting ModalResult itself. The editor never accepts this
        // way, since its OK has to pass through DlgButtonClick to save the book.
        if (editor_) ModifyAddress();
        else if (!Entries.empty()) ModalResult = 1;
    };
    PlaceDesigned(HintLbl, *this, 10, top + 22 + listHeight, 500, 30);
    HintLbl.SetCaption(
        "Hold Ctrl then click addresses to make multiple selections. Press Ctrl+A to select all addresses.");
    HintLbl.SetVisible(multiple_);
    PlaceDesigned(SelLbl, *this, 262, top, 200, 16);
    SelLbl.SetCaption("&Selected Address:");
    PlaceDesigned(AddrMemo, *this, 262, top + 18, 248, editor_ ? 140 : listHeight);
    AddrMemo.ReadOnly = true;
    struct TAction {
        TButton& Button;
        const char* Caption;
        int X, Y;
        void (TEditAddrBookFrm::*Run)();
    };
    const TAction actions[] = {
        {NewBtn, "&New...", 262, top + 166, &TEditAddrBookFrm::NewAddress},
        {ModifyBtn, "&Modify...", 346, top + 166, &TEditAddrBookFrm::ModifyAddress},
        {DeleteBtn, "&Delete", 430, top + 166, &TEditAddrBookFrm::DeleteAddresses},
        {ImportBookBtn, "Import from B&ook...", 262, top + 198, &TEditAddrBookFrm::ImportFromBook},
        {ImportCsvBtn, "Import from &CSV File...", 386, top + 198, &TEditAddrBookFrm::ImportFromCsv},
    };
    // The buttons are created in the chooser too, only hidden, so Refresh can enable or disable
    // them without asking which form it serves.
    for (const TAction& a : actions) {
        const bool wide = &a.Button == &ImportBookBtn || &a.Button == &ImportCsvBtn;
        PlaceDesigned(a.Button, *this, a.X, a.Y, wide ? 120 : 80, 23);
        a.Button.SetCaption(a.Caption);
        a.Button.SetVisible(editor_);
        // Copied out of the table because the click comes after Build has returned and the local
        // table is gone.
        const auto run = a.Run;
        a.Button.OnClick = [this, run](TButton&) { (this->*run)(); };
    }
    PlaceDesigned(ManageBtn, *this, 10, 296, 170, 23);
    ManageBtn.SetCaption("&Manage Address Books...");
    // Hidden while the manager is already open, so an editor shown during that time does not offer
    // to open it again.
    ManageBtn.SetVisible(!AddressBookManagerOpen());
    ManageBtn.OnClick = [this](TButton&) {
        ShowAddressBooksDialog();
        if (editor_) return;
        // The path is remembered, not the row, because books may have been added, removed or
        // renamed meanwhile. If the path is no longer listed, the first row is chosen.
        const AnsiString book = BookCmbBx.ItemIndex() >= 0 && !books_.empty()
                                    ? books_[static_cast<std::size_t>(BookCmbBx.ItemIndex())].Path
                                    : AnsiString();
        books_.clear();
        BookCmbBx.Clear();
        for (const TAddressBookFile& b : ListAddressBooks())
            if (leaveOut_.empty() || b.Path != leaveOut_) books_.push_back(b);
        int chosen = 0;
        for (std::size_t i = 0; i < books_.size(); ++i) {
            BookCmbBx.AddItem(Utf8ToAnsi(books_[i].Name));
            if (books_[i].Path == book) chosen = static_cast<int>(i);
        }
        if (books_.empty()) BookCmbBx.AddItem("(No Address Books available)");
        BookCmbBx.SetEnabled(!books_.empty());
        BookCmbBx.SetItemIndex(chosen);
        LoadChosenBook();
        Refresh();
    };
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
              Width(), Height());
}

// The range check also covers the placeholder row: with no books, index 0 is a row of the combo
// box but gives an empty path.
AnsiString TEditAddrBookFrm::BookPath(int index) const {
    return index >= 0 && index < static_cast<int>(books_.size()) ? books_[static_cast<std::size_t>(index)].Path
                                                                  : AnsiString();
}

// Changes only Entries; the list still shows the old rows until the caller runs Refresh. With the
// placeholder row chosen, Entries stays empty.
void TEditAddrBookFrm::LoadChosenBook() {
    Entries.clear();
    const int book = BookCmbBx.ItemIndex();
    if (book >= 0 && book < static_cast<int>(books_.size()))
        LoadAddressBook(books_[static_cast<std::size_t>(book)].Path, Entries);
}

void TEditAddrBookFrm::SelectTitle(const AnsiString& title) {
    // The list shows the entries first, so that the row can be chosen.
    AddrLstBx.Clear();
    for (const TEnvAddress& entry : Entries) AddrLstBx.AddItem(entry.Title);
    // Starts at the first entry in case no title matches, or at -1 without entries. Where several
    // titles match, the last one wins.
    int row = Entries.empty() ? -1 : 0;
    for (std::size_t i = 0; i < Entries.size(); ++i)
        if (LocaleCompare(Entries[i].Title, title, false) == 0) row = static_cast<int>(i);
    // Old selections are cleared because Refresh carries over every selected row, which would
    // leave more than the wanted one.
    for (int i = 0; i < static_cast<int>(Entries.size()); ++i) AddrLstBx.SetSelected(i, false);
    AddrLstBx.SetItemIndex(row);
    AddrLstBx.SetSelected(row, true);
}

// Counts by Entries, not by the rows of the list, because an empty book shows a placeholder row
// that must not be taken for an entry.
std::vector<Integer> TEditAddrBookFrm::SelectedRows() const {
    std::vector<Integer> rows;
    for (int i = 0; i < static_cast<int>(Entries.size()); ++i)
        if (AddrLstBx.Selected(i)) rows.push_back(i);
    return rows;
}

// Rebuilds the list from Entries and then sets the memo and buttons. The selection is carried over
// by row number, not by title, so a method that reorders or removes entries has to set the
// selection itself, through SelectTitle or as DeleteAddresses does.
void TEditAddrBookFrm::Refresh() {
    std::vector<bool> selected;
    for (int i = 0; i < static_cast<int>(Entries.size()); ++i) selected.push_back(AddrLstBx.Selected(i));
    const int index = AddrLstBx.ItemIndex();
    AddrLstBx.Clear();
    for (const TEnvAddress& entry : Entries) AddrLstBx.AddItem(entry.Title);
    const bool any = !Entries.empty();
    if (!any)
        AddrLstBx.AddItem(books_.empty() && !editor_ ? "(No Address Books available)"
                                                      : "(No Addresses in this Address Book)");
    if (any) {
        // The upper bound would be -1 for an empty book, which std::clamp does not allow, hence
        // the test for entries around it.
        AddrLstBx.SetItemIndex(std::clamp(index, 0, static_cast<int>(Entries.size()) - 1));
        bool none = true;
        for (std::size_t i = 0; i < selected.size() && i < Entries.size(); ++i) {
            AddrLstBx.SetSelected(static_cast<int>(i), selected[i]);
            none = none && !selected[i];
        }
        // A book with entries has at least one selected row, which is why Delete needs no more
        // than the presence of entries to be enabled.
        if (none) AddrLstBx.SetSelected(AddrLstBx.ItemIndex(), true);
    }
    const std::vector<Integer> rows = any ? SelectedRows() : std::vector<Integer>{};
    // With several rows selected the memo is emptied, as it can show one address only.
    AddrMemo.SetWideText(rows.size() == 1 ? Utf8ToWide(Entries[static_cast<std::size_t>(rows[0])].Address) : WideString());
    AddrLstBx.SetEnabled(any);
    AddrMemo.SetEnabled(any);
    ModifyBtn.SetEnabled(rows.size() == 1);
    DeleteBtn.SetEnabled(any);
    // Only the chooser needs an entry to accept; the editor may save an emptied book.
    if (!editor_ && Buttons && Buttons->Buttons[0]) Buttons->Buttons[0]->SetEnabled(any);
}

void TEditAddrBookFrm::NewAddress() {
    AnsiString title, address, book;
    if (!EditAddressDialog(title, address, book, false)) return;
    Entries.push_back({title, address});
    // The new entry is not assumed to be still the last one after this call, so SelectTitle looks
    // it up by its title.
    NormalizeAddressList(Entries);
    SelectTitle(title);
    Refresh();
}

void TEditAddrBookFrm::ModifyAddress() {
    const std::vector<Integer> rows = SelectedRows();
    if (rows.size() != 1) return;
    // The reference holds only while Entries keeps its elements in place, so it is not used after
    // NormalizeAddressList. The dialog works on copies, and a Cancel leaves the entry untouched.
    TEnvAddress& entry = Entries[static_cast<std::size_t>(rows[0])];
    AnsiString title = entry.Title, address = entry.Address, book;
    if (!EditAddressDialog(title, address, book, false)) return;
    entry = {title, address};
    NormalizeAddressList(Entries);
    SelectTitle(title);
    Refresh();
}

void TEditAddrBookFrm::DeleteAddresses() {
    const std::vector<Integer> rows = SelectedRows();
    if (rows.empty()) return;
    if (ShowOptionalMessageDlg(OptionalMessageTable[DeleteAddressesQuestion].Text, mtConfirmation,
                               DeleteAddressesQuestion) != IDYES)
        return;
    // Erasing from the back keeps the remaining row numbers right: for rows 1 and 3, erasing 1
    // first would move the entry at 3 to 2.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) Entries.erase(Entries.begin() + *it);
    for (int i = 0; i < AddrLstBx.Count(); ++i) AddrLstBx.SetSelected(i, false);
    // The row that moves up into the gap is selected next. Deleting row 1 of five gives min(1, 3)
    // = 1, deleting the last row 4 gives 3, and deleting everything gives -1.
    const int next = std::min<int>(static_cast<int>(rows.front()), static_cast<int>(Entries.size()) - 1);
    AddrLstBx.SetItemIndex(-1);
    // The first Refresh rebuilds the rows so that next exists among them; the second one takes the
    // new selection over to the memo and the buttons.
    Refresh();
    if (next >= 0) {
        AddrLstBx.SetItemIndex(next);
        AddrLstBx.SetSelected(next, true);
        Refresh();
    }
}

void TEditAddrBookFrm::ImportFromBook() {
    // The edited book is itself among the listed ones, so a count of one means there is nothing to
    // import from.
    if (ListAddressBooks().size() <= 1) {
        ShowMessageDlg("Sorry but no other Quorvane Address Book is available. Note that you can only import "
                       "addresses from proprietary Quorvane Address Books.",
                       mtInformation, mbOK);
        return;
    }
    TEnvAddressList chosen;
    if (!ChooseAddresses(bookFile_, chosen, true) || chosen.empty()) return;
    // Copied before the loop, which moves the titles out of chosen.
    const AnsiString last = chosen.back().Title;
    for (TEnvAddress& entry : chosen) Entries.push_back(std::move(entry));
    NormalizeAddressList(Entries);
    SelectTitle(last);
    Refresh();
}

void TEditAddrBookFrm::ImportFromCsv() {
    TFileDialog dialog(TFileDialogKind::fdOpen);
    dialog.Title = "Open CSV File";
    dialog.DefaultExt = "csv";
    dialog.Filter = "Comma Separated Values Files (*.csv)|*.csv";
    dialog.Options = TFileDialog::ofFileMustExist | TFileDialog::ofPathMustExist;
    if (!dialog.Execute()) return;
    TEnvAddressList imported;
    if (!ImportAddressesFromCSV(dialog.FileName, imported)) return;
    // The number reported is that of the addresses read from the file, whatever
    // NormalizeAddressList then makes of the list.
    const std::size_t count = imported.size();
    const AnsiString last = count > 0 ? imported.back().Title : AnsiString();
    for (TEnvAddress& entry : imported) Entries.push_back(std::move(entry));
    NormalizeAddressList(Entries);
    if (count > 0) SelectTitle(last);
    Refresh();
    ShowMessageDlg("Imported " + std::to_string(count) + " address(es).", mtInformation, mbOK);
}

// The edits live in Entries until this point; Cancel simply drops them. If writing fails,
// ModalResult returns to 0 so that the dialog does not close on unsaved changes.
void TEditAddrBookFrm::DlgButtonClick(TControl& sender) {
    TStdDlgForm::DlgButtonClick(sender);
    if (ModalResult != 1 || !editor_) return;
    try {
        SaveAddressBook(bookFile_, Entries);
    } catch (const std::exception& error) {
        ShowMessageDlg(error.what(), mtError, mbOK);
        ModalResult = 0;
    }
}

void EditAddressBook(const AnsiString& bookFile) {
    auto form = std::make_unique<TEditAddrBookFrm>(bookFile);
    form->ShowModal();
}

// The form is still alive after ShowModal, so its selection and entries can be copied from it. On
// Cancel neither chosen nor the remembered options change; OK in a book without entries clears
// chosen and returns false.
bool ChooseAddresses(const AnsiString& leaveOut, TEnvAddressList& chosen, bool multiple) {
    auto form = std::make_unique<TEditAddrBookFrm>(leaveOut, multiple);
    if (form->ShowModal() != 1) return false;
    chosen.clear();
    for (Integer row : form->SelectedRows()) chosen.push_back(form->Entries[static_cast<std::size_t>(row)]);
    TEnvelopeOptions& options = Options.Internal.Envelopes;
    const int book = form->BookCmbBx.ItemIndex();
    if (book >= 0) {
        const AnsiString path = form->BookPath(book);
        // The path is empty for the placeholder row, and then the earlier book stays remembered.
        if (!path.empty()) options.LastAddrBook = path;
    }
    // Picking several entries leaves the title remembered from the last single pick.
    if (chosen.size() == 1) options.LastAddr = chosen.front().Title;
    return !chosen.empty();
}
