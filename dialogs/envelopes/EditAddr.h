#pragma once
// The single-address editor ("New Address" / "Modify Address"): the
// entry's title and address and, when asked for, the book it goes into.

#include <vector>

#include "foundation/controls/EditW.h"
#include "foundation/controls/MemoW.h"
#include "document/layout/envelopes/AddressBook.h"
#include "foundation/forms/StdDlgForm.h"
#include "platform/gui/ComboBox.h"
#include "platform/gui/Edit.h"
#include "platform/gui/Label.h"
#include "platform/gui/Memo.h"

class TEditAddrForm : public TStdDlgForm {
public:
    TEditAddrForm(const AnsiString& title, const AnsiString& address, bool withBookChoice);
    void DlgButtonClick(TControl& sender) override;

    // Filled on OK.
    AnsiString Title, Address, Book;

    TLabel BookLbl, TitleLbl, TitleHintLbl, AddrLbl, ExampleLbl, ExampleTextLbl;
    TComboBox BookCmbBx;
    TEditW AddrNameEdt;
    TMemoW AddrMemo;

private:
    bool withBooks_;
    std::vector<TAddressBookFile> books_;
};

// True on OK with title, address and (with the book choice) the chosen
// book's file.
bool EditAddressDialog(AnsiString& title, AnsiString& address, AnsiString& book, bool withBookChoice);
