#pragma once
// The "Clip Library Options" dialog: where the clip library lives (a
// read-only box, "&View..." opens the folder, made first when missing) and
// whether clip names typed after asterisks are offered for replacement
// ("ClipLib" "Flags" bit 0x04, switched at once: the dialog has no Cancel).

#include "foundation/controls/EditW.h"
#include "foundation/forms/StdDlgForm.h"
#include "platform/gui/Button.h"
#include "platform/gui/CheckBox.h"
#include "platform/gui/Edit.h"
#include "platform/gui/Label.h"

// "ClipLib" "Flags": replace clip names as you type.
constexpr Byte ClipLibReplaceNamesFlag = 0x04;

class TOrganizeClipLibForm : public TStdDlgForm {
public:
    TOrganizeClipLibForm();

    void ViewFldrBtnClick();
    void RplcChkBxClick();

    TLabel LocatLbl;
    TEditW LocatEdt;
    TButton B;
    TCheckBox RplcChkBx;
};

// Shows the dialog; the caller marks the library for a rescan afterwards.
void RunClipLibOptions();
