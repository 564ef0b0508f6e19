#pragma once
// The "File Associations" dialog: makes the program the desktop's opener of
// a file extension (one of the eight offered or any typed), and gives an
// extension it holds back to its previous opener. The left list offers
// the extensions the program does not hold; the right one lists those it
// holds (recorded in "FileAssoc" and still its own in the class registry).

#include <vector>

#include "foundation/forms/FormEx.h"
#include "platform/gui/Bevel.h"
#include "platform/gui/Button.h"
#include "platform/gui/ComboBox.h"
#include "platform/gui/Label.h"
#include "platform/gui/ListBox.h"
#include "platform/rtl/SysTypes.h"

class TAssociateForm : public TFormEx {
public:
    TAssociateForm();

    TLabel Lbl1, CmbBxLbl, Lbl2, LstBxLbl;
    TComboBox CmbBx;
    TButton AssocBtn, UnAssocBtn, CloseBtn;
    TBevel Bevel1, Bevel2;
    TListBox LstBx;

    // The extensions (without dots) the program holds, sorted.
    static std::vector<AnsiString> AssociatedExtensions();
    void FillLists();
    void AssocBtnClick();
    void UnAssocBtnClick();
};

// The File Associations command.
void RunFileAssociations();
