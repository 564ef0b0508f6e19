#pragma once
// The "Font Sizes" dialog: the sizes (half-points, ascending) offered
// wherever a size is picked from a list. Add puts the edit's size in
// (rounded to a half point), Remove takes the chosen one out (never the
// last), Restore Default brings the sixteen default sizes back; OK gives
// the list to the caller.

#include <vector>

#include "foundation/controls/UpDownEdit.h"
#include "foundation/forms/StdDlgForm.h"
#include "platform/gui/Button.h"
#include "platform/gui/ListBox.h"
#include "platform/rtl/SysTypes.h"

class TFontSizesForm : public TStdDlgForm {
public:
    explicit TFontSizesForm(const std::vector<Integer>& sizes);

    // The sizes as the list shows them.
    std::vector<Integer> Sizes;

    TListBox LstBx;
    TUpDownEdit UpDnEdt;  // tenths of a point
    TButton AddBtn, DelBtn, RestoreBtn;

    void AddBtnClick();
    void DelBtnClick();
    void RestoreBtnClick();

private:
    // Fills the list from Sizes and selects the row of the size (the first
    // row when it is not listed); Restore is enabled unless the list is the
    // default one.
    void Refill(Integer selected);
};

// The dialog on the list; true (and the list replaced) on OK.
bool ExecuteFontSizesDialog(std::vector<Integer>& sizes);
