#pragma once
// The "Assigned Hot Keys" report: every key in use, sorted, with what it
// runs: the commands (a key the user gave, not one of the command's
// defaults, in bold), the values and the symbols.
// "Copy To Clipboard" puts the list there as text, one line per key.

#include <vector>

#include "foundation/forms/StdDlgForm.h"
#include "platform/gui/Button.h"
#include "platform/gui/Label.h"
#include "platform/gui/ListBox.h"

class TAssignedHotKeysForm : public TStdDlgForm {
public:
    TAssignedHotKeysForm();

    struct TReportLine {
        AnsiString Text;  // the key text, a TAB and the owner
        bool UserKey = false;
    };
    static std::vector<TReportLine> ReportLines();
    void CopyToClipboard() const;

    TLabel KeysLbl;
    TLabel CommandsLbl;
    TListBox LstBx;
    TButton A;
    TButton B;
};

void ShowAssignedHotKeys();
