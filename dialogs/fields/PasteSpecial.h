#pragma once
// The Paste Special dialog: the formats the clipboard offers now, of plain
// text, UTF-16 text, RTF, metafile, bitmap and files, in that order; the
// one chosen is remembered (Options.Internal.PasteSpecFmt) and preselected
// the next time it is offered.

#include <vector>

#include "foundation/forms/StdDlgForm.h"
#include "platform/gui/Label.h"
#include "platform/gui/ListBox.h"
#include "platform/rtl/SysTypes.h"

class TPasteSpecialForm : public TStdDlgForm {
public:
    // The formats the dialog can offer, in list order.
    struct TPasteFormat {
        const char* Name;
        Integer Format;
    };
    static const std::vector<TPasteFormat>& Table();

    // offered: the clipboard formats on offer; remembered: the format
    // chosen last (preselected when offered, else the first item);
    // pasteable: whether the clipboard content can be pasted at all.
    TPasteSpecialForm(const std::vector<Integer>& offered, Integer remembered, bool pasteable);

    // The format of the chosen item (-1 none).
    Integer Chosen() const;

    TLabel FmtLbl;
    TListBox FmtLstBx;
};

// Runs the dialog on what the clipboard holds: true on OK with the chosen
// clipboard format, which is remembered for the next time.
bool ExecutePasteSpecialDialog(Integer& format);
