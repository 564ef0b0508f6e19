#pragma once
// The "Optional Messages" dialog: every optional message with whether it
// is still asked; a message that is not asked shows the answer taken in
// its place, which the user may change. Works on a copy of the answer
// bytes (bit 7: not asked; the low bits: the button assumed) and gives it
// back on OK.

#include <vector>

#include "foundation/forms/StdDlgForm.h"
#include "platform/gui/CheckBox.h"
#include "platform/gui/ComboBox.h"
#include "platform/gui/Label.h"
#include "platform/gui/ListBox.h"
#include "platform/rtl/SysTypes.h"

class TOptionalMsgForm : public TStdDlgForm {
public:
    static constexpr Byte NotAskedBit = 0x80;

    explicit TOptionalMsgForm(const std::vector<Byte>& answers);

    std::vector<Byte> Answers;

    TLabel Lbl, Lbl2;
    // One row per message: "[x]" while it is asked.
    TListBox ChkLstBx;
    TCheckBox AskChkBx;
    TComboBox AnswerCmbBx;

    // The message of a row; the text a row shows ("%s" as "###", "%d" as
    // "#", line breaks as spaces).
    static Byte MessageOfRow(int row);
    static AnsiString RowText(Byte message);
    static int RowCount();

    // The handlers: another row chosen, the row's message asked or not,
    // another answer chosen.
    void RowChosen();
    void SetAsked(bool asked);
    void AnswerChosen();

private:
    bool setting_ = false;
    // The buttons of the answer list, by row of the list.
    std::vector<int> answerButtons_;
};

// The dialog on the answer bytes; true (and the bytes replaced) on OK.
bool ExecuteOptionalMessagesDialog(std::vector<Byte>& answers);
