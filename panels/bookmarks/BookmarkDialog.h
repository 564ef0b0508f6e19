#pragma once
// The "Bookmarks" dialog, through which another dialog (the hyperlink
// dialog) picks an existing bookmark of the document by name: the name
// box (typing selects the best-matching row, Up and Down move through the
// list), the list of the bookmarks by name or in text order ("Internal"
// "Flags" bit 17, switched by the two radio buttons) and OK, which takes
// only the name of a bookmark the document has.

#include "foundation/controls/EditW.h"
#include "foundation/forms/StdDlgForm.h"
#include "panels/board/BoardListBox.h"
#include "platform/gui/Label.h"
#include "platform/gui/RadioButton.h"

#include <vector>

class TDoc;

class TBookmarkForm : public TStdDlgForm {
public:
    // The list filled from the document, the row of the name (or the
    // first) selected.
    TBookmarkForm(TDoc& doc, const AnsiString& name);

    // OK: an empty name or one the document has no bookmark of keeps the
    // dialog open after a message.
    void DlgButtonClick(TControl& sender) override;

    // The list in the order the radio buttons say, keeping the selected
    // name.
    void Refill();
    // The typed name selects the row that best matches it.
    void NameChanged();

    // The name taken: the name box's text.
    AnsiString Name() const { return NameEdt.Text(); }

    TLabel NameLbl;
    TEditW NameEdt;
    TBoardListBox NameLstBx;
    TLabel SortLbl;
    TRadioButton SortByNameRadBtn;
    TRadioButton SortByLocatRadBtn;

private:
    TDoc& doc_;
    std::vector<TRadioButton*> sortGroup_;
    bool filling_ = false;
};

// Shows the dialog; on OK the name is the chosen bookmark's and the result
// true.
bool ExecuteBookmarkDialog(TDoc& doc, AnsiString& name);
