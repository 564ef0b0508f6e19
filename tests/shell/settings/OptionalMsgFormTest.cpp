// The Optional Messages dialog: its rows name the messages in their order
// with "###" and "#" for the blanks, a message that is no longer asked
// takes an answer the message offers (never Cancel), and the answers reach
// the caller only on OK.

#include <gtest/gtest.h>

#include <vector>

#include "foundation/forms/MessageDlg.h"
#include "platform/gui/TestHooks.h"
#include "shell/settings/OptionalMsgForm.h"

namespace {

constexpr Byte NotAsked = TOptionalMsgForm::NotAskedBit;

TEST(OptionalMsgFormTest, RowsShowTheMessagesWithTheirBlanksMarked) {
    EXPECT_EQ(TOptionalMsgForm::RowCount(), 50);
    EXPECT_EQ(TOptionalMsgForm::MessageOfRow(0), 0);
    EXPECT_EQ(TOptionalMsgForm::MessageOfRow(1), 3);
    EXPECT_EQ(TOptionalMsgForm::RowText(0), "File \"###\" is used by another program. Make a copy?");
    EXPECT_EQ(TOptionalMsgForm::RowText(4), "Quorvane has found Safe Copies (#). Restore documents?");
    EXPECT_EQ(TOptionalMsgForm::RowText(19).find('\r'), AnsiString::npos);
}

TEST(OptionalMsgFormTest, AMessageNoLongerAskedTakesAnAnswerItOffers) {
    // Message 0 offers Yes and No; message 6 Yes, No and Cancel.
    std::vector<Byte> answers(54, 0);
    answers[6] = 3;  // Cancel remembered
    TOptionalMsgForm form(answers);
    const struct {
        const char* Name;
        int Row;
        bool Asked;
        Byte Expected;
    } steps[] = {
        {"unchecked: the remembered Yes", 0, false, NotAsked | 0},
        {"checked again: asked", 0, true, 0},
        {"Cancel remembered gives the first button, Yes", 6, false, NotAsked | 0},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.Name);
        form.ChkLstBx.SetItemIndex(s.Row);
        form.RowChosen();
        form.SetAsked(s.Asked);
        const Byte message = TOptionalMsgForm::MessageOfRow(s.Row);
        EXPECT_EQ(form.Answers[message], s.Expected);
        EXPECT_EQ(form.AnswerCmbBx.Visible(), !s.Asked);
    }
    // The answers offered leave Cancel out; another one is taken.
    ASSERT_EQ(form.AnswerCmbBx.Count(), 2);
    EXPECT_EQ(form.AnswerCmbBx.Item(0), "Yes");
    EXPECT_EQ(form.AnswerCmbBx.Item(1), "No");
    form.AnswerCmbBx.SetItemIndex(1);
    form.AnswerChosen();
    EXPECT_EQ(form.Answers[TOptionalMsgForm::MessageOfRow(6)], NotAsked | 1);
}

TEST(OptionalMsgFormTest, TheAnswersChangeOnlyOnOk) {
    ClearModalAnswers();
    for (int answer : {2, 1}) {
        SCOPED_TRACE(answer);
        std::vector<Byte> answers(54, 0);
        OnNextModalForm([](HWND wnd) {
            auto* form = dynamic_cast<TOptionalMsgForm*>(TWinControl::FromHandle(wnd));
            ASSERT_NE(form, nullptr);
            form->SetAsked(false);
        });
        QueueModalAnswer(answer);
        EXPECT_EQ(ExecuteOptionalMessagesDialog(answers), answer == 1);
        EXPECT_EQ(answers[0], answer == 1 ? NotAsked : 0);
    }
}

}  // namespace
