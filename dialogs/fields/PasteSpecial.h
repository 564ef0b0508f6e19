#pragma once
// The Paste Special dialog: the formats the clipboard offers now, of plain
// text, UTF-16 text, RTF, metafile, bitmap and files, in that order; the
// one chosen is remembered (Options.Internal.PasteSpecFmt) and preselected
// the next time it is offered. While the dialog shows, a change of the
// clipboard (by this or another program) fills the list again.

#include <vector>

#include "foundation/forms/StdDlgForm.h"
#include "platform/gui/Label.h"
#include "platform/gui/ListBox.h"
#include "platform/gui/Timer.h"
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
    // Fills the list with the formats on offer in table order, the format
    // chosen (else the remembered one, else the first) selected; OK only
    // with something to paste.
    void Fill(const std::vector<Integer>& offered, bool pasteable);
    // Fills the list again from the clipboard when it changed since the
    // last look; the dialog's timer asks while it shows.
    void FollowClipboard();

    TLabel FmtLbl;
    TListBox FmtLstBx;

private:
    Integer remembered_;
    Cardinal sequence_;
    TTimer clipboardTimer_;
};

// Runs the dialog on what the clipboard holds: true on OK with the chosen
// clipboard format, which is remembered for the next time.
bool ExecutePasteSpecialDialog(Integer& format);
