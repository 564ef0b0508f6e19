#pragma once
// The "Convert Between Keyboard Layouts" dialog: which installed layout
// was wrongly used to type the selected text and which one should have
// been; the two choices never match while two or more are installed.

#include <vector>

#include "foundation/forms/StdDlgForm.h"
#include "platform/gui/Label.h"
#include "platform/gui/ListBox.h"
#include "platform/rtl/SysTypes.h"

class TChooseKeyLayoutForm : public TStdDlgForm {
public:
    // The layouts' names in the layout manager's order, and the pair
    // chosen first (an index outside the list chooses nothing there).
    TChooseKeyLayoutForm(const std::vector<AnsiString>& names, Integer source, Integer target);

    Integer Source;
    Integer Target;
    // A click in the left (source) or right (target) list: when it meets
    // the other choice, that one moves to the first other layout.
    void SourceClicked();
    void TargetClicked();

    TLabel SrcLayoutLbl, DestLayoutLbl;
    TListBox SrcLayoutLstBx, DestLayoutLstBx;

private:
    void ShowPair();
    Integer FirstOtherThan(Integer index) const;
    bool showing_ = false;
};

// The dialog on the installed layouts (the program's layout manager's),
// preset with the two indexes; on OK the chosen pair is stored and true
// returned.
bool ExecuteLayoutConversionDialog(Integer& source, Integer& target);
