// The "Optional Messages" dialog.

#include "shell/settings/OptionalMsgForm.h"

#include <memory>

#include "foundation/forms/FormEx.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/graphics/ScreenScaling.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/GdiText.h"
#include "platform/rtl/MulDiv.h"

namespace {


// The messages in the order the list shows them.
constexpr Byte RowMessages[] = {0,  3,  36, 4,  1,  2,  5,  6,  53, 25, 24, 23, 18, 8,  15, 51, 32,
                                38, 45, 16, 35, 9,  10, 12, 33, 22, 19, 37, 14, 29, 30, 31, 39, 40,
                                41, 48, 49, 50, 26, 27, 28, 13, 21, 20, 44, 42, 34, 43, 46, 52};
// Button 3 is bit 3 of a message's Buttons mask, 1 << 3 = 8; RowChosen and SetAsked both pass over
// it.
constexpr int CancelButton = 3;

// The range test stands first, so a message number past the table's end offers no button instead
// of reading beyond it.
bool Offers(Byte message, int button) {
    return message < OptionalMessageCount && (OptionalMessageTable[message].Buttons & (1u << button)) != 0;
}

// The search goes on behind the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty: it would match at every position and
// the loop would not end.
void Replace(AnsiString& text, const AnsiString& what, const AnsiString& with) {
    for (std::size_t at = text.find(what); at != AnsiString::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

}  // namespace

// The row is not checked here; it must lie between 0 and RowCount() - 1, so the handlers leave on
// a negative ItemIndex first.
Byte TOptionalMsgForm::MessageOfRow(int row) { return RowMessages[row]; }

// sizeof gives the number of rows because each entry takes one byte.
int TOptionalMsgForm::RowCount() { return static_cast<int>(sizeof RowMessages); }

// A message past the table, or one without text, gives an empty row. "Save %s?\rContinue" becomes
// "Save ###? Continue".
AnsiString TOptionalMsgForm::RowText(Byte message) {
    const char* source = message < OptionalMessageCount ? OptionalMessageTable[message].Text : nullptr;
    AnsiString text = source != nullptr ? source : "";
    Replace(text, "\r", " ");
    Replace(text, "%s", "###");
    Replace(text, "%d", "#");
    return text;
}

TOptionalMsgForm::TOptionalMsgForm(const std::vector<Byte>& answers) : TStdDlgForm(483, 262), Answers(answers) {
    SetCaption("Optional Messages");
    // A short set of answers is filled up with 0, which means asked, so Answers can be indexed by
    // any message number below OptionalMessageCount.
    Answers.resize(std::max<std::size_t>(Answers.size(), OptionalMessageCount), 0);
    const auto place = [this](TControl& c, int x, int y, int w, int h) { PlaceDesigned(c, *this, x, y, w, h); };
    place(Lbl, 10, 8, 463, 30);
    Lbl.SetCaption("The following &messages are optional. Uncheck boxes for the options that you do not want to be "
                   "asked about:");
    place(ChkLstBx, 10, 40, 463, 130);
    // The message number goes along as the item's object, from which the drawing handler takes it
    // back.
    for (int row = 0; row < RowCount(); ++row) ChkLstBx.AddItem(RowText(MessageOfRow(row)), MessageOfRow(row));
    ChkLstBx.OnDrawItem = [this](TListBox& list, HDC dc, int index, const RECT& rect, bool selected) {
        const Byte message = static_cast<Byte>(list.Object(index));
        // The mark is worked out from Answers at each paint, so a changed answer needs only an
        // Invalidate of the list.
        const bool asked = (Answers[message] & NotAskedBit) == 0;
        HBRUSH back = CreateSolidBrush(GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
        FillRect(dc, rect, back);
        // A GDI brush is not released with the device context; without this each painted row would
        // leak one.
        DeleteObject(back);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        const AnsiString text = AnsiString(asked ? "[x] " : "[  ] ") + list.Item(index);
        RECT clip = rect;
        ExtTextOut(dc, rect.left + 2, rect.top + 1, ETO_CLIPPED, &clip, text.data(), static_cast<int>(text.size()),
                   nullptr);
    };
    ChkLstBx.OnClick = [this](TListBox&) { RowChosen(); };
    place(AskChkBx, 10, 176, 463, 18);
    AskChkBx.SetCaption("&Ask this message");
    AskChkBx.OnClick = [this](TCheckBox& box) {
        // While RowChosen fills the controls setting_ is true, so a change made by the program is
        // not taken for the user's.
        if (!setting_) SetAsked(box.Checked());
    };
    place(Lbl2, 10, 200, 300, 30);
    Lbl2.SetCaption("The highlighted message will not be shown. Quorvane will assume that your default answer is:");
    place(AnswerCmbBx, 316, 202, 157, 21);
    AnswerCmbBx.Style = TComboBoxStyle::csDropDownList;
    AnswerCmbBx.OnChange = [this](TComboBox&) {
        if (!setting_) AnswerChosen();
    };
    ChkLstBx.SetItemIndex(0);
    RowChosen();
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
              Width(), Height());
}

// Brings the check box and the answer list in line with the chosen row; it only reads Answers.
void TOptionalMsgForm::RowChosen() {
    const int row = ChkLstBx.ItemIndex();
    if (row < 0) return;
    const Byte message = MessageOfRow(row);
    const Byte answer = Answers[message];
    const bool asked = (answer & NotAskedBit) == 0;
    setting_ = true;
    AskChkBx.SetChecked(asked);
    AnswerCmbBx.Clear();
    // answerButtons_ runs parallel to the items of AnswerCmbBx, so the two are emptied and filled
    // together.
    answerButtons_.clear();
    if (!asked) {
        for (int button = 0; button < MessageDlgButtonCount; ++button) {
            if (button == CancelButton || !Offers(message, button)) continue;
            AnswerCmbBx.AddItem(StripAccessKeyMarks(MessageDlgButtonCaptions[static_cast<std::size_t>(button)]));
            answerButtons_.push_back(button);
            // The item just added is the last one. An answer byte of 0x86 gives 0x86 & 0x7F = 6,
            // so button 6 is selected if it is offered; otherwise nothing is.
            if (button == (answer & 0x7F)) AnswerCmbBx.SetItemIndex(AnswerCmbBx.Count() - 1);
        }
    }
    Lbl2.SetVisible(!asked);
    AnswerCmbBx.SetVisible(!asked);
    setting_ = false;
}

void TOptionalMsgForm::SetAsked(bool asked) {
    const int row = ChkLstBx.ItemIndex();
    if (row < 0) return;
    const Byte message = MessageOfRow(row);
    Byte& answer = Answers[message];
    if (asked) {
        // The remembered button goes too: unchecking the box later starts from button 0.
        answer = 0;
    } else {
        // The remembered answer when the message offers it, else its first
        // button (never Cancel).
        int button = answer & 0x7F;
        if (!Offers(message, button) || button == CancelButton) {
            button = -1;
            for (int b = 0; b < MessageDlgButtonCount && button < 0; ++b)
                if (b != CancelButton && Offers(message, b)) button = b;
        }
        // With button 6 the byte becomes 0x80 | 6 = 0x86. If Cancel is all the message offers, the
        // low bits stay as they were.
        answer = static_cast<Byte>(NotAskedBit | (button >= 0 ? button : answer & 0x7F));
    }
    ChkLstBx.Invalidate();
    RowChosen();
}

// The list leaves out buttons, so its row is no button number and is translated through
// answerButtons_.
void TOptionalMsgForm::AnswerChosen() {
    const int row = ChkLstBx.ItemIndex();
    const int choice = AnswerCmbBx.ItemIndex();
    if (row < 0 || choice < 0 || choice >= static_cast<int>(answerButtons_.size())) return;
    Answers[MessageOfRow(row)] = static_cast<Byte>(NotAskedBit | answerButtons_[static_cast<std::size_t>(choice)]);
    ChkLstBx.Invalidate();
}

// The caller's bytes are touched only when the dialog ends with 1; any other result leaves them as
// they were.
bool ExecuteOptionalMessagesDialog(std::vector<Byte>& answers) {
    auto form = std::make_unique<TOptionalMsgForm>(answers);
    if (form->ShowModal() != 1) return false;
    answers = form->Answers;
    return true;
}
