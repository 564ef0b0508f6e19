#pragma once
// The address-book editor and the address chooser (TEditAddrBookFrm). As
// an editor it shows one book's entries with New, Modify, Delete and the
// two imports (another book, a CSV file), saved on OK; as a chooser it
// lists the entries of a book picked from all books (but one left out)
// for one or several entries to be taken.

#include <vector>

#include "foundation/controls/MemoW.h"
#include "document/layout/envelopes/AddressBook.h"
#include "foundation/forms/StdDlgForm.h"
#include "platform/gui/Button.h"
#include "platform/gui/ComboBox.h"
#include "platform/gui/Label.h"
#include "platform/gui/ListBox.h"
#include "platform/gui/Memo.h"

class TEditAddrBookFrm : public TStdDlgForm {
public:
    // The editor of one book.
    explicit TEditAddrBookFrm(const AnsiString& bookFile);
    // The chooser over every book but leaveOut.
    TEditAddrBookFrm(const AnsiString& leaveOut, bool multiple);

    void DlgButtonClick(TControl& sender) override;

    void Refresh();
    void NewAddress();
    void ModifyAddress();
    void DeleteAddresses();
    void ImportFromBook();
    void ImportFromCsv();
    // The entries selected (in list order).
    std::vector<Integer> SelectedRows() const;
    // The file of the book list's row (empty for none).
    AnsiString BookPath(int index) const;

    // The entries shown (the edited book, or the chosen book in the chooser).
    TEnvAddressList Entries;

    TLabel BookLbl, AddrLbl, HintLbl, SelLbl;
    TComboBox BookCmbBx;
    TListBox AddrLstBx;
    TMemoW AddrMemo;
    TButton NewBtn, ModifyBtn, DeleteBtn, ImportBookBtn, ImportCsvBtn, ManageBtn;

private:
    void Build();
    void LoadChosenBook();
    void SelectTitle(const AnsiString& title);

    bool editor_;
    bool multiple_ = false;
    AnsiString bookFile_, leaveOut_;
    std::vector<TAddressBookFile> books_;
};

// Edits one book and saves it on OK.
void EditAddressBook(const AnsiString& bookFile);
// Lets the user pick entries from any book but leaveOut; true on OK with
// the chosen entries in display order. Remembers the book and, for one
// entry, its title.
bool ChooseAddresses(const AnsiString& leaveOut, TEnvAddressList& chosen, bool multiple);
