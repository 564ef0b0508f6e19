#pragma once
// The Mark Index Entry dialog: the text of one index entry (subentries
// after colons), its reference (the current page, a cross-reference or
// the page range of a bookmark) and whether its page number is bold or
// italic. It opens on an XE instruction and builds the new one; marking
// new entries it offers Mark and Mark All, modifying one only OK.

#include <vector>

#include "document/model/fields/FieldInstructions.h"
#include "foundation/controls/EditW.h"
#include "foundation/forms/StdDlgForm.h"
#include "platform/gui/CheckBox.h"
#include "platform/gui/ComboBox.h"
#include "platform/gui/Label.h"
#include "platform/gui/RadioButton.h"

class TDoc;

// Answers of the dialog.
enum : Integer {
    xeCancel = 2,
    xeMark = 1,     // mark this entry (OK when modifying)
    xeMarkAll = 8,  // mark every occurrence of the text
};

// The XE instruction of a parse: the entry, then a cross-reference or a
// bookmark's page range, then bold and italic, every argument escaped.
WideString BuildXEInstruction(const TXEOptions& options);

class TXEForm : public TStdDlgForm {
public:
    // mode 0 marks new entries, 1 modifies one; doc gives the bookmarks.
    TXEForm(TDoc& doc, const WideString& instruction, Integer mode);

    // The entry as the controls show it.
    TXEOptions Entry() const;
    // The checks of Mark (markAll false) or Mark All, each failure
    // reported with the focus on its control: true when the entry may go.
    bool ValidateData(bool markAll);
    Integer Answer = xeCancel;
    void DlgButtonClick(TControl& sender) override;

    TLabel XELbl, HintLbl, RefLbl, FormatLbl;
    TEditW XEEdt, CrossRefEdt;
    TRadioButton Ref1Btn, Ref2Btn, Ref3Btn;
    TComboBox BookmarkCmbBx;
    TCheckBox BChkBx, IChkBx;

private:
    TDoc& doc_;
    std::vector<TRadioButton*> refGroup_;
};

// Runs the dialog: the answer, and for Mark, OK or Mark All the
// instruction replaced by the new one.
Integer ExecuteMarkIndexEntryDialog(TDoc& doc, WideString& instruction, Integer mode);
