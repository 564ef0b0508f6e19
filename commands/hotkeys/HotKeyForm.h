#pragma once
// The "Hot Key" dialog: one key for one item (a symbol, a style, a format
// of the palette). The key is pressed in the box or chosen from the free
// keys with "..."; "Clear" leaves the item without a key. OK with a new key
// refuses a reserved one and asks before taking a key that a command, a
// value or a symbol has.

#include "foundation/controls/HotKey.h"
#include "foundation/forms/StdDlgForm.h"
#include "platform/gui/Button.h"
#include "platform/gui/Label.h"

class THotKeyForm : public TStdDlgForm {
public:
    // caption: the item as the questions name it ("'Arial' symbol #169").
    THotKeyForm(Integer code, const AnsiString& caption, bool allowChords);

    void DlgButtonClick(TControl& sender) override;

    TLabel HotKeyLbl;
    THotKey HotKey;
    TButton ChooseBtn;
    TButton ClearBtn;
    TLabel InfoLbl;

private:
    Integer startCode_;
    AnsiString caption_;
};

// Whether the key may go to the new owner: a reserved key is refused with
// a message; a key that a command, a value or a symbol has is taken from it
// when the user says Yes.
bool AcceptKeyForOwner(Integer code, const AnsiString& newOwner);

// Shows the dialog for an item; true and the new code (0 for none) on OK.
bool ExecuteHotKeyDialog(Integer& code, const AnsiString& caption, bool allowChords);
