#pragma once
// The "Address Books" manager (the books of the address-book folder, with
// New, Edit and Delete) and the calls around the books that the envelopes
// and the address insertion use.

#include <vector>

#include "foundation/controls/EditW.h"
#include "document/layout/envelopes/AddressBook.h"
#include "foundation/forms/StdDlgForm.h"
#include "platform/gui/Button.h"
#include "platform/gui/Edit.h"
#include "platform/gui/Label.h"
#include "platform/gui/ListBox.h"

class TManageAddrBookFrm : public TStdDlgForm {
public:
    TManageAddrBookFrm();

    // Lists the books again, keeping the selected one (else the first).
    void Refresh();
    void ViewFolder();
    // Asks for a new book's name in the folder and creates it empty; false
    // when the user cancelled.
    bool NewBook();
    void EditBook();
    void DeleteBook();
    const std::vector<TAddressBookFile>& Books() const { return books_; }

    TLabel FolderLbl, AvailLbl;
    TEditW FldrEdt;
    TButton ViewBtn, NewBtn, EditBtn, DeleteBtn;
    TListBox AvailLstBx;

private:
    std::vector<TAddressBookFile> books_;
};

// Shows the manager modally; AddressBookManagerOpen is true meanwhile.
void ShowAddressBooksDialog();
bool AddressBookManagerOpen();
// True when a book exists; otherwise offers the manager and gives false.
bool CheckAddressBooksAvailable();
// After an envelope was made: offers to keep a delivery address that no
// book holds in a book of the user's choice.
void OfferToAddEnvelopeAddress(const AnsiString& address);
